// The two columns of a dual dialogue as the pages print them, in every stylesheet and on both
// papers: each line of the first speaker ends at least two blanks before the text the second
// speaker prints beside it, each line of the second ends inside the template's own right edge,
// and every text breaks its lines where the usual width of 1/1.2 breaks them unless one of
// those lines would not.

#include "PaginatorFixtures.h"

#include "documents/TemplateType.h"
#include "platform/TextMeasurer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace tw;
using namespace PaginatorFixtures;
using namespace Qt::StringLiterals;

namespace DualDialogueColumnsTests {

// Dual dialogues with long speeches, long cues with extensions (one beside a short cue),
// parentheticals and lyrics in both columns, a first speech whose lines run long beside a short
// one, and one taller than a page, whose repeated cues are longer than its cues.
QString dualDialogues()
{
    QString text = uR"(INT. ROOM - DAY

ALICE
I never said that you could borrow the car for the whole weekend.

BOB ^
You did not say that I could not borrow it either.

They stare at each other.

THE EXTREMELY TALL GENTLEMAN (O.S.)
(whispering, so that nobody on the other bench can hear him)
Did you see the man with the umbrella standing by the gate?

THE SURPRISINGLY SHORT LADY (V.O.) ^
(not looking up from her newspaper at all)
I see everything that happens in this park, every single day of the week.

ALICE
~Oh the river runs so deep and wide beneath the silver moon

BOB ^
~Oh the mountain stands so tall and proud above the sleeping town

They part.

THE EXTREMELY TALL GENTLEMAN (O.S.)
Did you see a man with an umbrella standing by our gate?

STEEL ^
No one came past here tonight.

HAROLD
(wiping his hands)
You always say that and then you come home later every single evening.

MARGARET ^
Worse than any night before.

THE EXTREMELY TALL GENTLEMAN (O.S.)
)"_s;
    for (int line = 1; line <= 70; ++line)
        text += u"Line %1 of the first speech.\n"_s.arg(line);
    text += u"\nTHE EXTREMELY SHORT GIRL (V.O.) ^\n"_s;
    for (int line = 1; line <= 70; ++line)
        text += u"Line %1 of the second speech.\n"_s.arg(line);
    return text + u"\nThe end.\n"_s;
}

// One printed line, in points within the text block.
struct PrintedLine {
    qreal top = 0;
    qreal bottom = 0;
    qreal left = 0;
    qreal right = 0;
};

bool besideEachOther(const PrintedLine& one, const PrintedLine& other)
{
    return one.top < other.bottom - 0.01 && other.top < one.bottom - 0.01;
}

// The lines `element` prints laid out at `width` where its frame stands, as a page draws them
// (without line padding); trailing blanks and separators draw nothing.
QList<PrintedLine> printedLines(const PaginatedElement& element, qreal width)
{
    const AttributedString& text = element.attributedString;
    const QString& string = text.string();
    QList<PrintedLine> printed;
    for (const TextMeasurer::Line& line : TextMeasurer::lines(text, width)) {
        qsizetype length = line.range.length;
        while (length > 0 && string.at(line.range.location + length - 1).isSpace())
            --length;
        if (length == 0)
            continue;
        for (const QRectF& rect :
            TextMeasurer::boundingRects(text, Range(line.range.location, length), width))
            printed.append({ element.frame.y() + rect.top(), element.frame.y() + rect.bottom(),
                element.frame.x() + rect.left(), element.frame.x() + rect.right() });
    }
    return printed;
}

// The line ranges of `element`'s text laid out at `width`.
QList<Range> lineRanges(const PaginatedElement& element, qreal width)
{
    return TextMeasurer::lineRanges(element.attributedString, width);
}

// The two columns of one dual dialogue as a page holds them.
struct DualDialogue {
    QList<PaginatedElementPtr> columns[2];
};

// The dual dialogues of every page. A cue's frame tells its column (the second speaker's stands
// right of the usual place, the first's left of it); a column runs on through the kinds a
// speech holds (the first also through the blank before the second speaker).
QList<DualDialogue> dualDialoguesOf(const Paginator& paginator, const PageMetrics& metrics)
{
    const qreal usualCue = metrics.leftMarginForElementType(ElementType::dualDialogueCharacterCue, 0);
    QList<DualDialogue> found;
    for (const PagePtr& page : paginator.pages()) {
        int column = -1;
        for (const PaginatedElementPtr& element : page->elements) {
            if (element->element->type == ElementType::dualDialogueCharacterCue) {
                const int side = element->frame.x() > usualCue ? 1 : 0;
                if (side == 0 || column != 0)
                    found.append(DualDialogue {});
                column = side;
            } else if (!element->element->isTypeOf({ ElementType::dialogue, ElementType::parenthetical,
                           ElementType::lyric, ElementType::lineBreak })
                && !(column == 0 && element->element->type == ElementType::paragraphBreak)) {
                column = -1;
            }
            if (column >= 0)
                found.last().columns[column].append(element);
        }
    }
    return found;
}

struct Layout {
    std::string name;
    std::shared_ptr<PageMetrics> metrics;
    // The template's own right edge.
    qreal edge = 0;
    // Two blanks of the body font, which dual-dialogue texts are set in: the least room
    // between the columns.
    qreal gap = 0;
};

qreal blankIn(const FontSpec& font)
{
    AttributedString::Attributes attributes;
    attributes.setFont(font);
    return TextMeasurer::boundingSize(AttributedString(u" "_s, attributes), 999).width();
}

QList<Layout> everyStylesheetOnBothPapers()
{
    const QSizeF papers[] = { { 612, 792 }, { 595.28, 841.89 } };
    QList<Layout> layouts;
    for (const TemplateType type : allTemplates()) {
        for (const QSizeF& paper : papers) {
            auto metrics = withApplicationSettings(TemplateController::pageMetricsForTemplateType(type));
            metrics->pageSize = paper;
            const PaginationContext context(metrics);
            layouts.append(
                { templateTypeRawValue(type).toStdString() + (paper.width() < 600 ? " (A4)" : " (Letter)"),
                    metrics, PaginatedElementFactory(context).rightEdge(), 2 * blankIn(metrics->bodyFont) });
        }
    }
    return layouts;
}

TEST(DualDialogueColumnsTest, ColumnsStayApartAndInsideTheTemplateInEveryStylesheet)
{
    ASSERT_TRUE(courierPrimeResolves());
    for (const Layout& layout : everyStylesheetOnBothPapers()) {
        const auto paginator = paginate(parse(dualDialogues(), ParsedDocumentType::fountain), layout.metrics);
        std::set<ElementType> kinds[2];
        int index = 0;
        const QList<DualDialogue> found = dualDialoguesOf(*paginator, *layout.metrics);
        for (const DualDialogue& dual : found) {
            const std::string where = layout.name + ", dual dialogue " + std::to_string(++index);
            QList<PrintedLine> lines[2];
            for (int side = 0; side < 2; ++side) {
                for (const PaginatedElementPtr& element : dual.columns[side]) {
                    const QList<PrintedLine> printed = printedLines(*element, element->frame.width());
                    // A MORE is set as a parenthetical in any template.
                    if (!printed.isEmpty() && element->attributedString.string() != Paginator::MoreString)
                        kinds[side].insert(element->element->type);
                    lines[side] += printed;
                }
            }
            for (const PrintedLine& first : std::as_const(lines[0])) {
                for (const PrintedLine& second : std::as_const(lines[1])) {
                    if (besideEachOther(first, second)) {
                        EXPECT_LE(first.right, second.left - layout.gap + 0.01)
                            << where << ": the first column prints over the second";
                    }
                }
            }
            for (const PrintedLine& second : std::as_const(lines[1]))
                EXPECT_LE(second.right, layout.edge + 0.01)
                    << where << ": the second column runs past the template";
        }
        // Five dual dialogues, and one over at least two pages.
        EXPECT_GE(found.size(), 7) << layout.name;
        // Every kind a speech holds was measured in both columns (parentheticals are part of
        // the line after them where the template keeps them with it).
        std::set<ElementType> expected { ElementType::dualDialogueCharacterCue, ElementType::dialogue,
            ElementType::lyric };
        if (!layout.metrics->keepParentheticalsWithDialogueLines)
            expected.insert(ElementType::parenthetical);
        EXPECT_EQ(kinds[0], expected) << layout.name;
        EXPECT_EQ(kinds[1], expected) << layout.name;
    }
}

TEST(DualDialogueColumnsTest, LinesBreakAtTheUsualWidthUnlessTheyWouldCross)
{
    ASSERT_TRUE(courierPrimeResolves());
    for (const Layout& layout : everyStylesheetOnBothPapers()) {
        const auto paginator = paginate(parse(dualDialogues(), ParsedDocumentType::fountain), layout.metrics);
        int index = 0;
        int kept = 0;
        for (const DualDialogue& dual : dualDialoguesOf(*paginator, *layout.metrics)) {
            const std::string where = layout.name + ", dual dialogue " + std::to_string(++index);
            QList<PrintedLine> second;
            for (const PaginatedElementPtr& element : dual.columns[1])
                second += printedLines(*element, element->frame.width());
            for (int side = 0; side < 2; ++side) {
                for (const PaginatedElementPtr& element : dual.columns[side]) {
                    // The continued part of a speech cut across pages is measured as dialogue.
                    if (element->continuous || element->element->range.length == 0)
                        continue;
                    const qreal usual = layout.metrics->widthForElementType(element->element->type, 0) / 1.2;
                    if (lineRanges(*element, element->frame.width()) == lineRanges(*element, usual)) {
                        ++kept;
                        continue;
                    }
                    bool crosses = false;
                    for (const PrintedLine& line : printedLines(*element, usual)) {
                        crosses = crosses || line.right > layout.edge + 0.01;
                        for (const PrintedLine& other : std::as_const(second)) {
                            crosses = crosses
                                || (side == 0 && besideEachOther(line, other)
                                    && line.right > other.left - layout.gap + 0.01);
                        }
                    }
                    EXPECT_TRUE(crosses)
                        << where << ": \"" << element->attributedString.string().left(40).toStdString()
                        << "\" breaks its lines elsewhere than at the usual width, where nothing crossed";
                }
            }
        }
        EXPECT_GT(kept, 0) << layout.name;
    }
}

TEST(DualDialogueColumnsTest, TheTemplatesOwnRightEdgeIsWhereItsWidestElementEnds)
{
    struct Case {
        TemplateType type;
        qreal paperWidth;
        qreal edge;
    };
    // The screenplay templates' full-width kinds start 36 points in and run 456 (Letter) or
    // 443.33 (A4) wide; elsewhere they start at the text block's edge and run 468 or 455 wide
    // (the geometry follows the paper's width, not the margins).
    const Case cases[] = { { TemplateType::Screenplay, 612, 492 }, { TemplateType::Screenplay, 595, 479.33 },
        { TemplateType::MultiCam, 612, 492 }, { TemplateType::GraphicNovel, 612, 492 },
        { TemplateType::Stageplay, 612, 468 }, { TemplateType::Stageplay, 595, 455 },
        { TemplateType::Modern, 612, 468 }, { TemplateType::Novel, 595, 455 } };
    for (const Case& testCase : cases) {
        auto metrics = TemplateController::pageMetricsForTemplateType(testCase.type);
        metrics->pageSize = QSizeF(testCase.paperWidth, 842);
        const PaginationContext context(metrics);
        EXPECT_NEAR(PaginatedElementFactory(context).rightEdge(), testCase.edge, 0.01)
            << templateTypeRawValue(testCase.type).toStdString() << " " << testCase.paperWidth;
    }
}

} // namespace DualDialogueColumnsTests
