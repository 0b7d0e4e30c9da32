/*
 * Checks three helpers that edit an AttributedString in place: newline cleaning, indent shifting
 * and uppercasing. The first and last can change the length of the text, so their tests build the
 * expected string with its runs at the shifted offsets, while the indent test reads the paragraph
 * style back. Ranges are written as location and length.
 */
#include "Parsers/AttributedStringHelpers.h"

#include "platform/AttributedString.h"

#include <gtest/gtest.h>

using namespace tw;

using Attributes = AttributedString::Attributes;

namespace {

Attributes font(bool bold, bool italic = false)
{
    Attributes attributes;
    attributes.setFont(FontSpec(QStringLiteral("Ledgerline Mono"), 12, bold, italic));
    return attributes;
}

// The arguments go head, first line, tail, the order in which adjustIndent() takes its amounts, so
// withStyle(1, 2, -3) doubles as the expected result of shifting a default style by 1, 2 and -3.
Attributes withStyle(qreal head, qreal firstLine, qreal tail)
{
    ParagraphStyle style;
    style.setHeadIndent(head);
    style.setFirstLineHeadIndent(firstLine);
    style.setTailIndent(tail);
    Attributes attributes;
    attributes.setParagraphStyle(style);
    return attributes;
}

} // namespace

TEST(AttributedStringHelpersTest, CleanNewlinesKeepsAttributesOfSurvivingCharacters)
{
    // "plain" CR LF "bold" CR LF: the second line must stay bold after its line end changes.
    AttributedString text(QStringLiteral("plain\r\nbold\r\n"), font(false));
    // In the input "bold" starts at 7, after five letters and CR LF, and its run of 6 takes in its
    // own CR LF. Each pair shrinks to one character, so the run then starts at 6 and is 5 long.
    text.setAttributes(font(true), Range(7, 6));
    AttributedStringHelpers::cleanNewlines(text);
    AttributedString expected(QStringLiteral("plain\nbold\n"), font(false));
    expected.setAttributes(font(true), Range(6, 5));
    EXPECT_EQ(text, expected);

    // A pair split across runs keeps the attributes of its CR.
    AttributedString split(QStringLiteral("a\r\nb"), font(false));
    split.setAttributes(font(true), Range(2, 2));
    AttributedStringHelpers::cleanNewlines(split);
    EXPECT_EQ(split.string(), QStringLiteral("a\nb"));
    EXPECT_EQ(split.attributesAt(1), font(false));
    EXPECT_EQ(split.attributesAt(2), font(true));
}

TEST(AttributedStringHelpersTest, CleanNewlinesNormalisesEndingsAndDropsControls)
{
    struct Case {
        QString input;
        QString output;
    };
    // A CR is a line end by itself unless an LF follows directly: CR CR LF gives two line feeds,
    // and so does CR, NUL, LF, because the NUL is dropped but still keeps the pair apart.
    const Case cases[] = {
        { QStringLiteral("a\r\nb"), QStringLiteral("a\nb") },
        { QStringLiteral("a\rb"), QStringLiteral("a\nb") },
        { QStringLiteral("a\r\r\nb"), QStringLiteral("a\n\nb") },
        { QStringLiteral("a\r") + QChar(0) + QStringLiteral("\nb"), QStringLiteral("a\n\nb") },
        { QStringLiteral("\x1b[0m") + QChar(0) + QStringLiteral("x\x08\x03\x10\x18"),
            QStringLiteral("[0mx") },
        { QStringLiteral("tab\tform\ffeed\u2028\u2029"), QStringLiteral("tab\tform\ffeed\u2028\u2029") },
        // A character to change far into a long text is found; tabs, form feeds and line feeds
        // alone change nothing.
        { QString(150, u'x') + QStringLiteral("\r\ny"), QString(150, u'x') + QStringLiteral("\ny") },
        { QString(64, u'x') + QStringLiteral("\x1b") + QString(70, u'y'),
            QString(64, u'x') + QString(70, u'y') },
        { QString(63, u'x') + QChar(0) + QString(64, u'y'), QString(63, u'x') + QString(64, u'y') },
        { QStringLiteral("a\tb\n\f").repeated(40), QStringLiteral("a\tb\n\f").repeated(40) },
    };
    for (const Case& c : cases) {
        AttributedString text(c.input, font(false, true));
        // Splits the text into two runs, so a cleaning that spread the first character's
        // attributes would show at the last one. The inputs must not be empty for this.
        text.addAttribute(Attributes::UnderlineStyleKey, 1, Range(0, 1));
        AttributedStringHelpers::cleanNewlines(text);
        EXPECT_EQ(text.string(), c.output);
        EXPECT_EQ(text.attributesAt(text.length() - 1), font(false, true));
    }
}

TEST(AttributedStringHelpersTest, AdjustIndentShiftsTheFirstStyleOverTheWholeText)
{
    AttributedString text(QStringLiteral("first paragraph\nsecond paragraph"));
    // The first paragraph with its line feed is 16 characters. Its style wins: 5 + 10 gives 15 and
    // 8 + 20 gives 28, while the second style's 50s vanish and one run covers the text.
    text.setAttributes(withStyle(5, 8, -4), Range(0, 16));
    text.setAttributes(withStyle(50, 50, 0), Range(16, 16));
    AttributedStringHelpers::adjustIndent(text, 10, 20, 0);

    Range effective;
    const ParagraphStyle style = *text.attributesAt(20, &effective).paragraphStyle();
    EXPECT_EQ(effective, Range(0, text.length()));
    EXPECT_EQ(style.headIndent(), 15);
    EXPECT_EQ(style.firstLineHeadIndent(), 28);
    EXPECT_EQ(style.tailIndent(), -4);

    // Without a paragraph style the amounts apply to a default style.
    AttributedString plain(QStringLiteral("text"), font(true));
    AttributedStringHelpers::adjustIndent(plain, 1, 2, -3);
    const Attributes attributes = plain.attributesAt(0);
    EXPECT_EQ(attributes.font(), font(true).font());
    EXPECT_EQ(*attributes.paragraphStyle(), *withStyle(1, 2, -3).paragraphStyle());

    AttributedString empty;
    AttributedStringHelpers::adjustIndent(empty, 1, 2, 3);
    EXPECT_TRUE(empty.isEmpty());
}

TEST(AttributedStringHelpersTest, UppercasingKeepsEachRunsAttributes)
{
    // "Stra" plain, "ße" italic, " bleibt" bold: the sharp s grows to "SS" inside the italic run.
    AttributedString text(QStringLiteral("Straße bleibt"));
    text.setAttributes(font(false, true), Range(4, 2));
    text.setAttributes(font(true), Range(6, 7));
    AttributedStringHelpers::uppercaseCharactersInRange(text, Range(0, 6));

    AttributedString expected(QStringLiteral("STRASSE bleibt"));
    // The "ß" at 4 turns into two characters, so the italic run grows from 2 to 3, and the bold
    // run behind it moves from 6 to 7 with its length of 7 unchanged.
    expected.setAttributes(font(false, true), Range(4, 3));
    expected.setAttributes(font(true), Range(7, 7));
    EXPECT_EQ(text, expected);

    // Locale-independent mapping: a dotted capital never appears for "i".
    AttributedString turkish(QStringLiteral("istanbul"));
    AttributedStringHelpers::uppercaseCharactersInRange(turkish, Range(0, 8));
    EXPECT_EQ(turkish.string(), QStringLiteral("ISTANBUL"));

    const AttributedString before = text;
    // An empty range inside the text and the not-found range both leave the string as it is.
    AttributedStringHelpers::uppercaseCharactersInRange(text, Range(8, 0));
    AttributedStringHelpers::uppercaseCharactersInRange(text, Range::notFound());
    EXPECT_EQ(text, before);
}
