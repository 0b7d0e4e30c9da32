// The two columns of a dual dialogue never print over each other, in every stylesheet and on
// both papers: each line of the first speaker ends left of where the second speaker's column
// starts, and each line of the second speaker ends inside the text block.

#include "PaginatorFixtures.h"

#include "documents/TemplateType.h"
#include "platform/TextMeasurer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>

using namespace tw;
using namespace PaginatorFixtures;
using namespace Qt::StringLiterals;

namespace {

// Dual dialogues with long speeches, long cues with extensions, parentheticals and lyrics in
// both columns.
const QString DualDialogues = uR"(INT. ROOM - DAY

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
)"_s;

struct Column {
    // Where the column's printed text starts and ends at its widest, in points from the text
    // block's left edge.
    qreal start = std::numeric_limits<qreal>::max();
    qreal end = std::numeric_limits<qreal>::lowest();
    std::set<ElementType> kinds;
};

// Widens `column` by the lines `element` prints, as a page draws them: at the frame's width,
// without line padding; trailing blanks and separators draw nothing.
void addPrintedLines(Column& column, const PaginatedElement& element)
{
    const AttributedString& text = element.attributedString;
    const QString& string = text.string();
    if (string.trimmed().isEmpty())
        return;
    column.kinds.insert(element.element->type);
    column.start = std::min(column.start, element.frame.x());
    for (const TextMeasurer::Line& line : TextMeasurer::lines(text, element.frame.width())) {
        qsizetype length = line.range.length;
        while (length > 0 && string.at(line.range.location + length - 1).isSpace())
            --length;
        if (length == 0)
            continue;
        for (const QRectF& rect :
            TextMeasurer::boundingRects(text, Range(line.range.location, length), element.frame.width()))
            column.end = std::max(column.end, element.frame.x() + rect.right());
    }
}

TEST(DualDialogueColumnsTest, ColumnsStayApartAndInsideTheTextBlockInEveryStylesheet)
{
    const QSizeF papers[] = { { 612, 792 }, { 595.28, 841.89 } };
    for (const TemplateType type : allTemplates()) {
        for (const QSizeF& paper : papers) {
            const std::string name
                = templateTypeRawValue(type).toStdString() + (paper.width() < 600 ? " (A4)" : " (Letter)");
            auto metrics = withApplicationSettings(TemplateController::pageMetricsForTemplateType(type));
            metrics->pageSize = paper;
            const qreal textBlockWidth = paper.width() - metrics->margins.left() - metrics->margins.right();
            const PaginationContext context(metrics);
            ElementGrouper grouper(context, ElementGrouper::Options {});
            const auto document = parse(DualDialogues, ParsedDocumentType::fountain);

            std::set<ElementType> kinds[2];
            int dualGroups = 0;
            for (const PaginatedGroup& group : grouper.groupElements(document->elements)) {
                // The first speaker's column runs up to the second speaker's cue.
                Column columns[2];
                int column = -1;
                for (const PaginatedElementPtr& element : group) {
                    if (element->element->type == ElementType::dualDialogueCharacterCue)
                        ++column;
                    if (column >= 0)
                        addPrintedLines(columns[std::min(column, 1)], *element);
                }
                if (column < 1)
                    continue;
                ++dualGroups;
                EXPECT_LT(columns[0].end, columns[1].start) << name << ", dual dialogue " << dualGroups
                                                            << ": the first column prints over the second";
                EXPECT_LE(columns[1].end, textBlockWidth + 0.01)
                    << name << ", dual dialogue " << dualGroups
                    << ": the second column runs past the text block";
                for (int side = 0; side < 2; ++side)
                    kinds[side].insert(columns[side].kinds.begin(), columns[side].kinds.end());
            }
            EXPECT_EQ(dualGroups, 3) << name;
            // Every kind a speech holds was measured in both columns (parentheticals are part of
            // the line after them where the template keeps them with it).
            std::set<ElementType> expected { ElementType::dualDialogueCharacterCue, ElementType::dialogue,
                ElementType::lyric };
            if (!metrics->keepParentheticalsWithDialogueLines)
                expected.insert(ElementType::parenthetical);
            EXPECT_EQ(kinds[0], expected) << name;
            EXPECT_EQ(kinds[1], expected) << name;
        }
    }
}

} // namespace
