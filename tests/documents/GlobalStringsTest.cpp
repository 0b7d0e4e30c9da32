/*
 * Compares each string constant with a literal copy and with its length.
 */
#include "documents/GlobalStrings.h"

#include <gtest/gtest.h>

using namespace tw;

// The block names and delimiters are part of the file format; a typo would orphan every block
// already written.
TEST(GlobalStringsTest, ValuesAreExact)
{
    using namespace Global::Strings;
    // The length is written out as a second check: a slip made in both the constant and its copy
    // still fails if it changes the count. For example, "\n<!--" is one newline and four
    // characters, 5 in all.
    const struct {
        const QString& value;
        const char16_t* expected;
        qsizetype length;
    } cases[] = {
        { ScratchpadName(), u"Tarnwick-ScratchPad", 19 },
        { BinName(), u"Tarnwick-Bin", 12 },
        { WordCountName(), u"Tarnwick-WordCountGoal", 22 },
        { CharacterHighlightingName(), u"Tarnwick-CharacterHighlighting", 30 },
        { CursorPosition(), u"Tarnwick-CursorPosition", 23 },
        { FountainStart(), u"\n/*", 3 },
        { FountainEnd(), u"*/\n", 3 },
        { MarkdownStart(), u"\n<!--", 5 },
        { MarkdownEnd(), u"-->\n", 4 },
        { RawStart(), u"\n\n", 2 },
        { RawEnd(), u"\n", 1 },
        { MarkerString(), u"{{%m}}", 6 },
        { HighlightMarkup(), u"+", 1 },
        { disallowedIncludeAlertTitle(), u"Assets not available for Fountain files", 39 },
        { disallowedIncludeInformativeText(), u"Convert documents to .tarnwick to use these features.", 53 },
    };
    for (const auto& c : cases) {
        // Both checks are non-fatal, so one run reports every string that differs.
        EXPECT_EQ(c.value, QString::fromUtf16(c.expected));
        EXPECT_EQ(c.value.size(), c.length) << c.value.toStdString();
    }
}
