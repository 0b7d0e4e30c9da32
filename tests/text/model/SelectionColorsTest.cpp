/*
 * Checks which stretches of a text keep their own colour when drawn on a selection, and which fall
 * back to the selected text's colour. Each table row goes through keptColours with the same ground
 * and selected text colour, and the ranges that come back are reduced to pairs of start and length
 * for comparison. The last test puts the same question to shownColour for one colour at a time.
 */
#include "text/model/SelectionColors.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace tw;

namespace SelectionColorsTests {

QTextLayout::FormatRange coloured(int start, int length, const QColor& colour)
{
    QTextCharFormat format;
    format.setForeground(colour);
    return { start, length, format };
}

QTextLayout::FormatRange plain(int start, int length)
{
    // Italic makes the format carry a property without a foreground, so its row tests a missing
    // colour and not an empty format.
    QTextCharFormat format;
    format.setFontItalic(true);
    return { start, length, format };
}

// On a pale blue selection with black selected text: dark red reads (about 7:1), light yellow
// and a half-transparent dark red do not.
const QColor ground(0xcf, 0xe4, 0xf7);
const QColor selectedText(Qt::black);
const QColor darkRed(0x8b, 0x00, 0x00);
const QColor darkGreen(0x1e, 0x5a, 0x1e);
const QColor paleYellow(0xf0, 0xe6, 0x8c);

TEST(SelectionColors, KeepsTheStretchesWhoseOwnColourReadsOnTheSelection)
{
    // At alpha 0.3 the paint is mostly ground: red comes to 0.3 × 139 + 0.7 × 207, about 187. The
    // colour that reads when opaque is then too pale to read.
    QColor faintRed = darkRed;
    faintRed.setAlphaF(0.3f);
    const struct {
        const char* name;
        QList<QTextLayout::FormatRange> formats;
        // The end is exclusive: a selection from 4 to 7 keeps start 4 and length 3.
        int selectionStart, selectionEnd;
        std::vector<std::pair<int, int>> kept; // start, length
    } cases[] = {
        { "a readable colour inside the selection", { coloured(2, 3, darkRed) }, 0, 10, { { 2, 3 } } },
        { "cut to the selection at both ends", { coloured(0, 10, darkRed) }, 4, 7, { { 4, 3 } } },
        { "an unreadable colour falls back", { coloured(0, 10, paleYellow) }, 0, 10, {} },
        { "translucent: measured as painted", { coloured(0, 10, faintRed) }, 0, 10, {} },
        { "the selected text's own colour needs no second drawing", { coloured(0, 10, selectedText) }, 0, 10,
            {} },
        { "no foreground: the selection's text colour", { plain(0, 10) }, 0, 10, {} },
        { "outside the selection", { coloured(12, 4, darkRed) }, 0, 10, {} },
        { "an empty selection", { coloured(0, 10, darkRed) }, 5, 5, {} },
        { "adjacent readable stretches join, in order",
            { coloured(6, 4, darkGreen), coloured(0, 3, darkRed), coloured(3, 3, darkGreen) }, 0, 10,
            { { 0, 10 } } },
        { "an unreadable stretch between two readable ones",
            { coloured(0, 3, darkRed), coloured(3, 3, paleYellow), coloured(6, 4, darkGreen) }, 1, 9,
            { { 1, 2 }, { 6, 3 } } },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const QList<QTextLayout::FormatRange> kept = SelectionColors::keptColours(
            row.formats, row.selectionStart, row.selectionEnd, ground, selectedText);
        // Gathered in the order returned, so the comparison holds the order too: the joining row
        // passes its ranges starting at 6, 0 and 3.
        std::vector<std::pair<int, int>> stretches;
        for (const QTextLayout::FormatRange& range : kept) {
            stretches.emplace_back(range.start, range.length);
            // Only the selection's colour is set, so the character's own foreground shows.
            EXPECT_EQ(range.format.background().color(), ground);
            EXPECT_FALSE(range.format.hasProperty(QTextFormat::ForegroundBrush));
        }
        EXPECT_EQ(stretches, row.kept);
    }
}

TEST(SelectionColors, ShownColourIsTheOwnWhereItReadsElseTheSelectedTextColour)
{
    EXPECT_EQ(SelectionColors::shownColour(darkRed, ground, selectedText), darkRed);
    EXPECT_EQ(SelectionColors::shownColour(paleYellow, ground, selectedText), selectedText);
    // The threshold is inclusive: black on white is 21:1.
    EXPECT_EQ(SelectionColors::shownColour(Qt::black, Qt::white, Qt::red, 21), QColor(Qt::black));
}

} // namespace SelectionColorsTests
