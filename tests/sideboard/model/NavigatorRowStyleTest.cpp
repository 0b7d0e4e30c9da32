#include "sideboard/model/NavigatorRowStyle.h"

#include <QTextLayout>

#include <gtest/gtest.h>

using namespace tw;

namespace NavigatorRowStyleTests {

TWDOutlineObject item(TWDOutlineObjectType type, quint64 level, const QString& text = u"Text"_qs)
{
    return TWDOutlineObject(text, text, type, Range(0, text.size()), level);
}

TEST(NavigatorRowStyleTest, TextSizeChoosesFontAndLineHeight)
{
    struct Case {
        qint64 textSize;
        qreal pointSize;
        qreal lineHeight;
    };
    const Case cases[] = {
        { 0, 11, 13 }, // 13.2
        { 1, 13, 16 }, // 15.6
        { 2, 16, 19 }, // 19.2
        { 3, 5, 6 },
        { 7, 5, 6 },
        { -1, 5, 6 },
    };
    for (const Case& c : cases) {
        const FontSpec font
            = NavigatorRowStyle::fontForElement(item(TWDOutlineObjectType::note, 0), c.textSize);
        EXPECT_EQ(font.pointSize(), c.pointSize) << c.textSize;
        EXPECT_EQ(NavigatorRowStyle::lineHeightForPointSize(font.pointSize()), c.lineHeight) << c.textSize;
        const AttributedString styled = NavigatorRowStyle::attributedStringForElement(
            item(TWDOutlineObjectType::sceneHeader, 0), c.textSize, Qt::green, Qt::blue);
        const std::optional<ParagraphStyle> paragraph = styled.attributesAt(0).paragraphStyle();
        ASSERT_TRUE(paragraph.has_value());
        EXPECT_EQ(paragraph->minimumLineHeight(), c.lineHeight);
        EXPECT_EQ(paragraph->maximumLineHeight(), c.lineHeight);
    }
}

TEST(NavigatorRowStyleTest, KindsChooseWeightSlantAndColour)
{
    struct Case {
        TWDOutlineObjectType type;
        quint64 level;
        bool boldBase;
        bool bold;
        bool italic;
        bool notesColor;
    };
    const Case cases[] = {
        { TWDOutlineObjectType::sectionHeader, 0, true, true, false, false },
        // A deeper section header keeps the bold base font; no trait is added.
        { TWDOutlineObjectType::sectionHeader, 1, true, true, false, false },
        { TWDOutlineObjectType::sceneHeader, 2, true, true, false, false },
        { TWDOutlineObjectType::note, 1, false, false, true, true },
        { TWDOutlineObjectType::synopsis, 1, false, false, false, false },
        { TWDOutlineObjectType::link, 1, false, false, false, false },
    };
    for (const Case& c : cases) {
        const TWDOutlineObject row = item(c.type, c.level);
        EXPECT_EQ(NavigatorRowStyle::fontForElement(row, 0).isBold(), c.boldBase) << int(c.type);
        const AttributedString styled
            = NavigatorRowStyle::attributedStringForElement(row, 0, Qt::green, Qt::blue);
        const AttributedString::Attributes attributes = styled.attributesAt(0);
        ASSERT_TRUE(attributes.font().has_value());
        EXPECT_EQ(attributes.font()->isBold(), c.bold) << int(c.type);
        EXPECT_EQ(attributes.font()->isItalic(), c.italic) << int(c.type);
        EXPECT_EQ(attributes.foregroundColor(), c.notesColor ? QColor(Qt::blue) : QColor(Qt::green));
    }
}

TEST(NavigatorRowStyleTest, RowTextCellsAndLevelLines)
{
    EXPECT_EQ(NavigatorRowStyle::rowText(item(TWDOutlineObjectType::sceneHeader, 2, u"INT. A"_qs)),
        u"\t\tINT. A"_qs);
    EXPECT_EQ(
        NavigatorRowStyle::rowText(item(TWDOutlineObjectType::sceneHeader, 0, u"INT. A"_qs)), u"INT. A"_qs);
    EXPECT_EQ(NavigatorRowStyle::rowText(TWDOutlineObject()), QString());

    EXPECT_EQ(NavigatorRowStyle::cellIdentifier(TWDOutlineObjectType::none), u"NavCell"_qs);
    EXPECT_EQ(NavigatorRowStyle::cellIdentifier(TWDOutlineObjectType::note), u"NavCell"_qs);
    for (TWDOutlineObjectType type : { TWDOutlineObjectType::includedFile, TWDOutlineObjectType::link,
             TWDOutlineObjectType::referenceLink, TWDOutlineObjectType::image })
        EXPECT_EQ(NavigatorRowStyle::cellIdentifier(type), u"IconNavCell"_qs);

    // A level-3 item's cell has level 4: lines at 21, 34 and 47, one fewer with an icon.
    EXPECT_EQ(NavigatorRowStyle::levelLinePositions(4, false), QList<qreal>({ 21, 34, 47 }));
    EXPECT_EQ(NavigatorRowStyle::levelLinePositions(4, true), QList<qreal>({ 21, 34 }));
    EXPECT_TRUE(NavigatorRowStyle::levelLinePositions(1, false).isEmpty());
    EXPECT_TRUE(NavigatorRowStyle::levelLinePositions(2, true).isEmpty());
}

TEST(NavigatorRowStyleTest, RowHeightsAreMeasuredOncePerFontSizeAndText)
{
    NavigatorRowStyle style;
    const TWDOutlineObject heading = item(TWDOutlineObjectType::sceneHeader, 1, u"INT. HOUSE - DAY"_qs);
    EXPECT_EQ(style.heightOfRow(0, TWDOutlineObject(), 0, 200), 5.0);
    EXPECT_TRUE(style.cachedStringHeights().isEmpty());

    // One short line: the line height plus 12.
    EXPECT_EQ(style.heightOfRow(1, heading, 0, 400), 13.0 + 12.0);
    EXPECT_EQ(style.heightOfRow(1, heading, 1, 400), 16.0 + 12.0);
    EXPECT_EQ(style.heightOfRow(1, heading, 2, 400), 19.0 + 12.0);
    EXPECT_EQ(style.cachedStringHeights().size(), 3);

    // A long text wraps in a narrow table; the cached height holds until the cache is emptied.
    const TWDOutlineObject longNote = item(TWDOutlineObjectType::note, 1,
        u"A long note that keeps going well past the width of a narrow side panel, twice over."_qs);
    const qreal narrow = style.heightOfRow(2, longNote, 0, 120);
    EXPECT_GT(narrow, 13.0 + 12.0);
    EXPECT_EQ(style.heightOfRow(2, longNote, 0, 2000), narrow);
    style.invalidateCache();
    EXPECT_EQ(style.heightOfRow(2, longNote, 0, 2000), 13.0 + 12.0);

    // Icon rows lose 20 points of width beside the indent and the 10-point margin.
    const TWDOutlineObject link = item(TWDOutlineObjectType::link, 0);
    EXPECT_EQ(NavigatorRowStyle::availableWidth(200, link), 200 - (qreal(link.indent()) + 10) - 20);
    EXPECT_EQ(NavigatorRowStyle::availableWidth(200, heading), 200 - (qreal(heading.indent()) + 10));
}

TEST(NavigatorRowStyleTest, WrappedRowsHoldEveryLineTheCellDraws)
{
    // A synopsis that wraps: the row must hold the inset above, each line's box as the cell lays
    // it out on screen, and the inset below, at every side-panel text size. Measuring with the
    // print font and without the insets left the last line cut off.
    const TWDOutlineObject synopsis = item(TWDOutlineObjectType::synopsis, 1,
        u"Marta finds the letter under the floorboards and reads it twice before she burns it."_qs);
    for (const qint64 textSize : { 0, 1, 2 }) {
        NavigatorRowStyle style;
        const qreal tableWidth = 160;
        const FontSpec font = NavigatorRowStyle::styledFontForElement(synopsis, textSize);
        const qreal lineHeight = NavigatorRowStyle::lineHeightForPointSize(font.pointSize());
        QTextLayout layout(synopsis.text, font.screenFont());
        const int lines = NavigatorRowStyle::layOutLines(
            layout, NavigatorRowStyle::availableWidth(tableWidth, synopsis), lineHeight);
        ASSERT_GE(lines, 2) << textSize;
        const qreal height = style.heightOfRow(1, synopsis, textSize, tableWidth);
        EXPECT_EQ(height, lines * lineHeight + 2 * NavigatorRowStyle::textInset) << textSize;
        // The last line's glyphs end inside the row (a face's natural line may be a point taller
        // than the box, into the bottom inset).
        const QTextLine last = layout.lineAt(lines - 1);
        EXPECT_LE(NavigatorRowStyle::textInset + last.y() + last.height(), height) << textSize;
    }
}

} // namespace NavigatorRowStyleTests
