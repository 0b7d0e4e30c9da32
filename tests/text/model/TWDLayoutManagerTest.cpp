/*
 * Checks the marks drawn along with the editor's text: highlights, page breaks and page numbers,
 * signs for invisible characters, and the area where the background can be left out. LaidOutText
 * stacks the paragraphs of a string and supplies the document, the attribute store and the
 * geometry that the manager works from. A test sets attributes or page locations, asks for the
 * marks and compares their rectangles with sums of Inset, Width and the paragraph tops. Paragraphs
 * are stacked from y = 0 while the view's origin lies at y = 10, which is why 10 turns up in the
 * expected values.
 */
#include "text/model/TWDLayoutManager.h"
#include "common/Global.h"
#include "documents/TextStorage.h"
#include "platform/UserDefaults.h"
#include "text/model/AttributeStore.h"
#include "text/model/EditorFormats.h"
#include "text/model/LineGeometry.h"
#include "text/model/ParagraphLayout.h"

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextLayout>

using namespace tw;

namespace {

constexpr qreal Inset = 20;
constexpr qreal Width = 400;

// A text laid out as the editor lays it out: paragraphs stacked from y = 0.
struct LaidOutText {
    explicit LaidOutText(const QString& text, const FontSpec& font = FontSpec(QStringLiteral("Courier"), 12))
    {
        document.setDefaultFont(EditorFormats::screenFont(font));
        document.setString(text);
        // The store gets the same text as the document, so that an attribute's range and a
        // position in the layout mean the same characters.
        store.reset(text);
        qreal y = 0;
        for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next()) {
            // The top is noted before the paragraph's own height is added, so tops[n] is the
            // height of all paragraphs before n. The index is the block number.
            tops.push_back(y);
            y += ParagraphLayout::layout(*block.layout(), block.blockFormat(), Inset, Width);
        }
    }
    // The geometry looks up the tops through this object, so the LaidOutText must outlive what is
    // returned here.
    LineGeometry geometry() const
    {
        return LineGeometry(
            document, [this](const QTextBlock& block) { return tops[size_t(block.blockNumber())]; }, Inset);
    }
    // The selection is empty unless a test passes one, so highlights are not split by default. The
    // bounds are 400 + 2 × 20 = 440 wide, with the column's right end at 420.
    TWDLayoutManager::ViewGeometry view(Range selection = Range(0, 0)) const
    {
        TWDLayoutManager::ViewGeometry geometry;
        geometry.origin = QPointF(Inset, 10);
        geometry.insetWidth = Inset;
        geometry.containerWidth = Width;
        geometry.boundsWidth = Width + 2 * Inset;
        geometry.selection = selection;
        return geometry;
    }

    TextStorage document;
    AttributeStore store;
    std::vector<qreal> tops;
};

// Holds a setting for the length of a block, also when an ASSERT leaves the test early. The
// destructor removes the key and does not bring back a value it had before, so use it for keys
// that are otherwise unset.
class SettingScope {
public:
    SettingScope(const QString& key, const QVariant& value)
        : m_key(key)
    {
        UserDefaults::standard().set(key, value);
    }
    ~SettingScope() { UserDefaults::standard().removeObject(m_key); }

private:
    QString m_key;
};

} // namespace

TEST(TWDLayoutManager, PageNumbersSkipStartsTooCloseToThePreviousOne)
{
    struct Case {
        QList<qint64> starts;
        bool show;
        QList<qint64> drawn;
    };
    // A gap of 15 is too small and one of 25 is enough: in 0, 15, 40 the 15 is dropped, and 40 is
    // drawn because it lies 25 after 15. The first start has none before it, so 5 is drawn.
    const QList<Case> cases = {
        { { 0, 15, 40 }, true, { 0, 40 } },
        { { 0, 15, 30 }, true, { 0 } }, // 30 is compared with 15, which was not drawn
        { { 0, 15, 40 }, false, {} },
        { { 5, 100 }, true, { 5, 100 } },
    };
    for (const Case& test : cases) {
        TWDLayoutManager manager;
        manager.setShowPageBreaks(test.show);
        QList<PageBreakLocation> locations;
        for (qint64 start : test.starts)
            locations.append(PageBreakLocation(start, QString::number(locations.size() + 1)));
        manager.setPageBreakLocations(locations);
        QList<qint64> drawn;
        for (const PageBreakLocation& page : manager.pageNumbersToDraw(Range(0, 1000)))
            drawn.append(page.location);
        EXPECT_EQ(drawn, test.drawn);
    }
    // Only starts inside the drawn range are drawn, but every start moves the comparison on.
    TWDLayoutManager manager;
    manager.setShowPageBreaks(true);
    manager.setPageBreakLocations(
        { PageBreakLocation(0, QStringLiteral("1")), PageBreakLocation(50, QStringLiteral("2")) });
    ASSERT_EQ(manager.pageNumbersToDraw(Range(10, 100)).size(), 1);
    EXPECT_EQ(manager.pageNumbersToDraw(Range(10, 100)).first().pageNumber, QStringLiteral("2"));
}

TEST(TWDLayoutManager, LineHighlightsLeaveTheSelectionOut)
{
    // Three lines; the highlight covers all of them, the selection sits inside the second.
    LaidOutText text(QStringLiteral("first line\nsecond line\nthird line"));
    // The lines start at 0, 11 and 23. The highlight runs from 2 to 31 and the selection from 14
    // to 17 splits the second line's part, so three lines give four pieces.
    const Range highlight(2, 29);
    const Range selection(14, 3);
    const auto pieces = TWDLayoutManager::highlightPieces(text.geometry(), highlight, selection);
    ASSERT_EQ(pieces.size(), 4);
    // The flag is true where a piece takes in its line's break, as 2 to 11 does. The last piece
    // ends at 31, short of the text's end at 33, and does not run on.
    EXPECT_EQ(pieces[0], std::make_pair(Range(2, 9), true)); // to the end of line one, runs on
    EXPECT_EQ(pieces[1], std::make_pair(Range(11, 3), false)); // before the selection
    EXPECT_EQ(pieces[2], std::make_pair(Range(17, 6), true)); // after it, to the line's end
    EXPECT_EQ(pieces[3], std::make_pair(Range(23, 8), false));

    text.store.addAttribute(TWDLayoutManager::ForcedHighlightAttribute, QColor(Qt::yellow), highlight);
    TWDLayoutManager manager;
    // The selection now reaches the manager through the view, and the same four pieces have to
    // come back as marks.
    const auto marks
        = manager.backgroundMarks(text.store, text.geometry(), text.view(selection), Range(0, 33));
    ASSERT_EQ(marks.size(), 4);
    // Pieces that run on reach to the container width less the origin's x.
    EXPECT_DOUBLE_EQ(marks[0].rect.width(), Width - Inset);
    // This piece starts further right than the first and is still as wide: the width of a piece
    // that runs on does not depend on where it begins.
    EXPECT_DOUBLE_EQ(marks[2].rect.width(), Width - Inset);
    EXPECT_LT(marks[1].rect.width(), Width - Inset);
    // The origin's 10, less 1, plus the top of the second paragraph, where this piece lies.
    EXPECT_DOUBLE_EQ(marks[1].rect.top(), 10 - 1 + text.tops[1]);
    EXPECT_DOUBLE_EQ(marks[3].rect.left(), Inset) << "a piece at a line's start begins at the origin";
    EXPECT_GT(marks[2].rect.left(), Inset) << "the piece after the selection begins at its text";
    for (const auto& mark : marks)
        EXPECT_EQ(mark.color, QColor(Qt::yellow));
}

TEST(TWDLayoutManager, FullWidthHighlightsStartAtTheEdgeOrAtTheRun)
{
    LaidOutText text(QStringLiteral("BOB\nHello there.\n\nOther"));
    // 0 to 17 takes in the first two paragraphs with their line breaks. The other run starts at 9,
    // in the middle of the second one, so the two kinds can be told apart by their left edge.
    text.store.addAttribute(TWDLayoutManager::CharacterHighlightAttribute, QColor(Qt::green), Range(0, 17));
    text.store.addAttribute(TWDLayoutManager::HighlightFullAttribute, QColor(Qt::cyan), Range(9, 5));
    TWDLayoutManager manager;
    const auto marks = manager.backgroundMarks(text.store, text.geometry(), text.view(), Range(0, 23));
    ASSERT_EQ(marks.size(), 2);
    // The flash comes first, the character highlight covers it.
    EXPECT_EQ(marks[0].color, QColor(Qt::cyan));
    // This fill starts at its run, the character highlight below at the view's edge. Both are 400
    // + 20 = 420 wide all the same.
    EXPECT_GT(marks[0].rect.x(), 0);
    EXPECT_DOUBLE_EQ(marks[0].rect.width(), Width + Inset);
    EXPECT_EQ(marks[1].color, QColor(Qt::green));
    EXPECT_DOUBLE_EQ(marks[1].rect.x(), 0);
    EXPECT_DOUBLE_EQ(marks[1].rect.width(), Width + Inset);
    EXPECT_DOUBLE_EQ(marks[1].rect.top(), 10);
    // The third paragraph's top is the second one's bottom, so the fill has to reach down over
    // both highlighted paragraphs.
    EXPECT_GE(marks[1].rect.bottom(), 10 + text.tops[2]);

    // Runs past the end of the text draw nothing.
    EXPECT_TRUE(manager.backgroundMarks(text.store, text.geometry(), text.view(), Range(0, 99)).isEmpty());
}

TEST(TWDLayoutManager, VerticalBoundsAreTheBoundingRectsTopAndHeight)
{
    // A paragraph long enough to wrap at the container width, between two short ones.
    LaidOutText text(QStringLiteral("BOB\n") + QString(u"word "_qs).repeated(40) + QStringLiteral("\n\nEnd"));
    const LineGeometry lines = text.geometry();
    const qsizetype length = text.store.length();
    // Covers a plain run, empty ranges at the start, inside a line and at the end of the text, a
    // line break alone, parts of the wrapped paragraph, the whole text and its last word.
    const Range cases[] = { Range(0, 3), Range(0, 0), Range(2, 0), Range(3, 1), Range(4, 30), Range(10, 150),
        Range(0, length), Range(length - 3, 3), Range(length, 0) };
    for (const Range range : cases) {
        // boundingRect is the reference here: a change to how it treats an empty range or a line
        // break has to be made in verticalBounds too.
        const QRectF bounding = lines.boundingRect(range);
        const QRectF vertical = lines.verticalBounds(range);
        EXPECT_DOUBLE_EQ(vertical.top(), bounding.top()) << range.location << "+" << range.length;
        EXPECT_DOUBLE_EQ(vertical.height(), bounding.height()) << range.location << "+" << range.length;
    }
    // A range that was not found has no place in the text and gives a rectangle with neither width
    // nor height.
    EXPECT_TRUE(lines.verticalBounds(Range::notFound()).isNull());
}

TEST(TWDLayoutManager, PageBreakRuleRunsFromAfterTheMarksToFiftyBeforeTheEdge)
{
    LaidOutText text(QStringLiteral("Action.\n===\nMore."));
    text.store.addAttribute(TWDLayoutManager::PageBreakAttribute, QColor(Qt::gray), Range(8, 3));
    TWDLayoutManager manager;
    const auto marks = manager.backgroundMarks(text.store, text.geometry(), text.view(), Range(0, 17));
    ASSERT_EQ(marks.size(), 1);
    const QRectF marksRect = text.geometry().boundingRect(Range(8, 3));
    // The rule begins 10 after the right end of the "===": the origin's 20, the marks' own x and
    // width, then 10.
    const qreal x = Inset + marksRect.width() + 10 + marksRect.x();
    EXPECT_DOUBLE_EQ(marks[0].rect.x(), x);
    // The right end comes to 440 − 20 − 50 = 370.
    EXPECT_DOUBLE_EQ(marks[0].rect.right(), Width + 2 * Inset - Inset - 50);
    EXPECT_EQ(marks[0].rect.height(), 1);
    // The centre of the marks is moved down by the origin's 10, then rounded, which puts the rule
    // of height 1 on a whole y.
    EXPECT_DOUBLE_EQ(marks[0].rect.y(), std::round(marksRect.center().y() + 10));
}

TEST(TWDLayoutManager, PageNumberMarkSitsUnderARuleAtTheRightEdge)
{
    LaidOutText text(QStringLiteral("one\ntwo"));
    TWDLayoutManager manager;
    manager.setShowPageBreaks(true);
    // "two" begins at 4, while 7 is the length of the text, so the second start has no character
    // to stand beside.
    manager.setPageBreakLocations(
        { PageBreakLocation(4, QStringLiteral("2.")), PageBreakLocation(7, QStringLiteral("3.")) });
    const auto marks = manager.backgroundMarks(text.store, text.geometry(), text.view(), Range(0, 7));
    ASSERT_EQ(marks.size(), 2) << "a start at the end of the text draws nothing";
    // The rule comes before its number in the list. It is 50 wide and ends at the column's right
    // end, so it runs from 370 to 420.
    EXPECT_EQ(marks[0].rect, QRectF(Width + Inset - 50, std::round(text.tops[1] + 10), 50, 1));
    EXPECT_EQ(marks[1].kind, TWDLayoutManager::Mark::Kind::Text);
    EXPECT_EQ(marks[1].text, QStringLiteral("2."));
    EXPECT_DOUBLE_EQ(marks[1].rect.right(), Width + Inset);
    EXPECT_DOUBLE_EQ(marks[1].rect.y(), marks[0].rect.y() + 3);
}

// A page whose first line runs to the column's right end (a column narrowed below the width
// its indents were made for) gets its mark beside the column, in the view's margin, never over
// the text; a short line keeps the mark in its place.
TEST(TWDLayoutManager, APageMarkNeverLiesOverTheText)
{
    const QString full = QStringLiteral("A line of words that runs all the way along the column to its end");
    for (const bool longLine : { false, true }) {
        SCOPED_TRACE(longLine);
        LaidOutText text(QStringLiteral("one\n") + (longLine ? full : QStringLiteral("two")));
        TWDLayoutManager manager;
        manager.setShowPageBreaks(true);
        manager.setPageBreakLocations({ PageBreakLocation(4, QStringLiteral("2.")) });
        const auto marks = manager.pageNumberMarks(
            text.store.string().size(), text.geometry(), text.view(), Range(0, text.store.string().size()));
        ASSERT_EQ(marks.size(), 2);
        // The geometry's box has to be moved by the view's origin before it can be compared with
        // marks, which are placed in the view.
        const QRectF line = text.geometry()
                                .boundingRect(Range(4, text.store.string().size() - 4))
                                .translated(text.view().origin);
        // Checks the set-up itself: the long line must reach past 370, where the rule normally
        // begins, and the short one must not. Otherwise both rounds would test the same case.
        ASSERT_EQ(line.right() > Width + Inset - 50, longLine) << "the line reaches under the mark's place";
        for (const auto& mark : marks)
            EXPECT_FALSE(mark.rect.intersects(line));
        // Beside a long line the mark may go as far as the view's edge at 440; otherwise it has to
        // end by 420.
        const qreal right = longLine ? Width + 2 * Inset : Width + Inset;
        EXPECT_LE(marks[0].rect.right(), right);
        EXPECT_DOUBLE_EQ(marks[1].rect.right(), marks[0].rect.right()) << "the number under the rule's end";
        EXPECT_DOUBLE_EQ(marks[0].rect.y(), std::round(text.tops[1] + 10)) << "level with the page's start";
    }
}

TEST(TWDLayoutManager, InvisibleMarksFollowFontAndSize)
{
    TWDLayoutManager manager;
    manager.setShowInvisibles(true);
    // Gives 1 at each position, so the expected places below need no other factor.
    const auto one = [](qsizetype) { return 1.0; };
    const auto marksFor = [&](const FontSpec& font) {
        LaidOutText text(QStringLiteral("a b\tc\nd"), font);
        return manager.invisibleMarks(text.store, text.geometry(), text.view(), Range(0, 7), font, one);
    };
    const FontSpec courier(QStringLiteral("Courier"), 12);
    const auto courierMarks = marksFor(courier);
    // One mark each for the space, the tab and the line break, in the order of the text; the
    // letters get none.
    ASSERT_EQ(courierMarks.size(), 3);
    EXPECT_EQ(courierMarks[0].text, QStringLiteral("\u2022"));
    EXPECT_EQ(courierMarks[1].text, QStringLiteral("\u2192"));
    EXPECT_EQ(courierMarks[2].text, QStringLiteral("\u00b6"));
    // The space's mark is half the font's size, 6 of 12, and the line break's mark is the full 12.
    EXPECT_EQ(courierMarks[0].font.pixelSize(), 6);
    EXPECT_EQ(courierMarks[2].font.pixelSize(), 12);

    // The space mark sits 2 points further right in Courier than the same text in another font
    // would put it relative to its own glyphs; compare with the caret position of the space.
    LaidOutText courierText(QStringLiteral("a b\tc\nd"), courier);
    // An empty range at 1 gives the caret's place just before the space, without the width of the
    // space itself.
    const qreal caret = courierText.geometry().boundingRect(Range(1, 0)).x();
    EXPECT_DOUBLE_EQ(courierMarks[0].rect.x(), std::floor(2 + Inset) + caret);
    // y: −floor(12 × 0.25) plus (12 − 6) × 1.
    EXPECT_DOUBLE_EQ(courierMarks[0].rect.y(), 10 - 3 + 6 + courierText.tops[0]);

    const FontSpec other(QStringLiteral("Helvetica"), 12);
    LaidOutText otherText(QStringLiteral("a b\tc\nd"), other);
    const auto otherMarks = manager.invisibleMarks(
        otherText.store, otherText.geometry(), otherText.view(), Range(0, 7), other, one);
    // Outside Courier there is no shift by 2: the mark starts at the origin plus the caret's
    // place.
    EXPECT_DOUBLE_EQ(otherMarks[0].rect.x(), Inset + otherText.geometry().boundingRect(Range(1, 0)).x());

    {
        // The marks have to be made while this scope lives, as its end removes the setting. The
        // sizes go from 6 to 12 and from 12 to 15.
        SettingScope large(Global::UserDefaults::useLargeInvisibles(), true);
        const auto big = marksFor(courier);
        EXPECT_EQ(big[0].font.pixelSize(), 12);
        EXPECT_EQ(big[2].font.pixelSize(), 15);
        EXPECT_DOUBLE_EQ(big[0].rect.x(), Inset + caret) << "no offsets with large marks";
    }
    {
        // An alpha of 0 makes the marks transparent but does not drop them: the list still has a
        // first entry to look at. Switching invisibles off, below, empties it.
        SettingScope transparent(Global::UserDefaults::invisiblesAlpha(), 0.0);
        EXPECT_EQ(manager.specialCharacterColor().alpha(), 0);
        EXPECT_EQ(marksFor(courier)[0].color.alpha(), 0);
    }
    manager.setShowInvisibles(false);
    EXPECT_TRUE(marksFor(courier).isEmpty());
}

TEST(TWDLayoutManager, TheBackgroundIsLeftOutOnlyWhereOpaqueFillsHoldWholePixels)
{
    using Mark = TWDLayoutManager::Mark;
    const auto fill = [](const QRectF& rect, const QColor& color) {
        Mark mark;
        mark.rect = rect;
        mark.color = color;
        return mark;
    };
    // Opaque and as large as the whole area, so only its kind can keep the background under it:
    // glyphs do not fill their rectangle.
    Mark text = fill(QRectF(0, 0, 100, 100), Qt::black);
    text.kind = Mark::Kind::Text;
    const QRegion area(0, 0, 100, 100);
    struct Case {
        Mark mark;
        QRegion expected;
    };
    // In the second row the left edge 0.5 goes up to 1 and the right edge 50.5 down to 50, which
    // leaves 49 columns; 10.25 and 30.75 become 11 and 30, which leaves 19 rows. A fill half a
    // pixel wide holds no whole pixel and takes nothing away.
    const QList<Case> cases = {
        { fill(QRectF(0, 10, 100, 20), Qt::yellow), area - QRect(0, 10, 100, 20) },
        // Pixels a fill only partly holds keep the background under them.
        { fill(QRectF(0.5, 10.25, 50, 20.5), Qt::yellow), area - QRect(1, 11, 49, 19) },
        { fill(QRectF(0, 10, 100, 20), QColor(255, 255, 0, 128)), area },
        { fill(QRectF(10, 10, 0.5, 50), Qt::yellow), area },
        { text, area },
    };
    for (qsizetype index = 0; index < cases.size(); ++index)
        EXPECT_EQ(TWDLayoutManager::uncoveredArea(area, { cases[index].mark }), cases[index].expected)
            << "case " << index;
    EXPECT_TRUE(TWDLayoutManager::uncoveredArea(area, { fill(QRectF(-5, -5, 200, 200), Qt::red) }).isEmpty());
}

// A paragraph many lines long drawn in a band of it: the marks made from the characters of the
// lines reaching the band cover, inside the band, exactly what the marks of the whole paragraph
// cover there, whatever the band (its edges inside lines, on their edges, at the text's ends,
// outside the text), for highlights that end inside lines, run across line ends, span the
// selection and fill the whole width.
TEST(TWDLayoutManager, MarksOfTheLinesReachingABandDrawWhatTheWholeParagraphDraws)
{
    QString paragraph;
    for (int piece = 0; piece < 120; ++piece)
        paragraph += QStringLiteral("use x%1 here ").arg(piece);
    LaidOutText text(QStringLiteral("Before.\n") + paragraph + QStringLiteral("\nAfter."));
    // The paragraph begins after the 8 characters of "Before." and its line break.
    const qsizetype start = 8;
    // A highlight of 3 characters every 13 leaves plain text between them. It ends 7 after `at`,
    // so the condition keeps the last one inside the paragraph.
    for (qsizetype at = start; at + 8 < start + paragraph.size(); at += 13)
        text.store.addAttribute(TWDLayoutManager::CodeHighlightAttribute, QColor(Qt::gray), Range(at + 4, 3));
    // Long highlights that cross lines.
    text.store.addAttribute(TWDLayoutManager::ForcedHighlightAttribute, QColor(Qt::yellow), Range(200, 300));
    text.store.addAttribute(TWDLayoutManager::HighlightFullAttribute, QColor(Qt::cyan), Range(700, 250));
    const Range all(0, text.store.length());
    // The selection from 450 to 490 lies inside the yellow highlight from 200 to 500, so the
    // pieces on both sides of it are compared as well.
    const TWDLayoutManager::ViewGeometry view = text.view(Range(450, 40));
    const LineGeometry lines = text.geometry();
    TWDLayoutManager manager;
    // Cuts each mark to the band and leaves out those that do not reach it, so marks may differ
    // outside the band. The order of the list is kept, because a later mark covers an earlier one,
    // and a changed order fails the comparison.
    const auto coverage = [](const QList<TWDLayoutManager::Mark>& marks, const QRectF& band) {
        QList<std::pair<QRectF, QRgb>> covered;
        for (const auto& mark : marks) {
            const QRectF part = mark.rect.intersected(band);
            if (!part.isEmpty())
                covered.append({ part, mark.color.rgba() });
        }
        return covered;
    };
    // The reference for all the bands, made once from the whole text.
    const QList<TWDLayoutManager::Mark> whole = manager.backgroundMarks(text.store, lines, view, all);
    const qreal bottom = text.tops.back() + 40;
    ASSERT_GT(text.tops[2] - text.tops[1], 200) << "the paragraph runs over many lines";
    for (const auto& [top, height] : { std::pair<qreal, qreal> { 0, 5 }, { 37.5, 30 }, { 60, 100 },
             { text.tops[1], 14 }, { text.tops[2] - 3, 60 }, { -50, 30 }, { bottom + 10, 30 } }) {
        SCOPED_TRACE(top);
        const QRectF band(0, top, Width + 2 * Inset, height);
        // The view's origin is 10 below the container's top.
        const Range drawn = lines.charactersReaching(all, top - 10, top - 10 + height);
        EXPECT_TRUE(all.contains(drawn) || drawn == all);
        const QList<TWDLayoutManager::Mark> marks = manager.backgroundMarks(text.store, lines, view, drawn);
        EXPECT_EQ(coverage(marks, band), coverage(whole, band));
    }
    // A band inside the paragraph takes only part of it.
    EXPECT_LT(lines.charactersReaching(all, 60, 80).length, paragraph.size() / 2);
}
