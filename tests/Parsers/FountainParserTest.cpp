/*
 * Feeds short Fountain texts, and some very large or broken ones, to FountainParser and checks the
 * elements, title page, progress and ranges it gives back. Two helpers run a whole parse with
 * default settings, one returning the elements and the other a text dump. Tests that read progress
 * or the title page, or that set continuePastTitlePage, build their own parser, since these live
 * on the parser object. Ranges are positions in the parser's cleaned working copy, so a test that
 * compares them with source text first rebuilds that copy.
 */
#include "Parsers/FountainParser.h"
#include "Parsers/ElementDump.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

using namespace tw;

namespace {

ElementList parse(const QString& text)
{
    FountainParser parser;
    return parser.parse(AttributedString(text));
}

QString dump(const QString& text)
{
    return ElementDump::parseAndDump(text, ParsedDocumentType::fountain);
}

} // namespace

TEST(FountainParserTest, ProgressIsUntouchedForEmptyTextAndCompleteOtherwise)
{
    FountainParser empty;
    EXPECT_TRUE(empty.parse(AttributedString()).isEmpty());
    // Empty text leaves the count at zero, so a full count cannot serve as the sign that a parse
    // has returned.
    EXPECT_EQ(empty.progress->completedUnitCount(), 0);

    FountainParser parser;
    EXPECT_FALSE(parser.parse(AttributedString(QStringLiteral("Hello."))).isEmpty());
    EXPECT_EQ(parser.progress->completedUnitCount(), 5);
    EXPECT_EQ(parser.progress->totalUnitCount(), 5);
}

TEST(FountainParserTest, StoppingAfterTheTitlePageReadsOnlyTheTitlePage)
{
    FountainParser parser;
    parser.continuePastTitlePage = false;
    const ElementList elements = parser.parse(
        AttributedString(QStringLiteral("Title: A\nAuthor: B\n\nINT. HOUSE - DAY\n\nAction.")));
    EXPECT_TRUE(elements.isEmpty());
    // The key is lower case although the source writes "Author", and the value is a list even for
    // a single line.
    EXPECT_EQ(parser.titlePage.value(QStringLiteral("author")), QStringList { QStringLiteral("B") });
    // The range takes in both title lines and the line feed between them, 8 + 1 + 9 = 18, but not
    // the two line feeds that follow.
    EXPECT_EQ(parser.titlePageRange, Range(0, 18));

    // With no title page to read, the parse still stops: the heading and the action do not come
    // back as elements.
    FountainParser noTitle;
    noTitle.continuePastTitlePage = false;
    EXPECT_TRUE(noTitle.parse(AttributedString(QStringLiteral("INT. HOUSE - DAY\n\nAction."))).isEmpty());
    EXPECT_TRUE(noTitle.titlePage.isEmpty());
}

TEST(FountainParserTest, CallersTextIsNeverChanged)
{
    // A link reference, CR LF line ends, a forced heading and a lyric mark are all forms whose
    // characters the parser drops or rewrites, so work done on the caller's string would show
    // here.
    const AttributedString text(QStringLiteral("[a]: b\r\n.scene\r\n\r\n~lyric"));
    const AttributedString copy = text;
    FountainParser parser;
    parser.parse(text);
    EXPECT_EQ(text, copy);
}

TEST(FountainParserTest, CarriageReturnLineEndsGiveTheSameRangesAsLineFeeds)
{
    // Ranges point into the cleaned working copy, so CR LF and lone CR text parse exactly as
    // its line-feed form does.
    const QString lineFeeds
        = QStringLiteral("Title: T\n\nINT. CAF\u00c9 \U0001F600 #1#\n\nBOB\n(beat)\nHi \U0001F389.\n\n"
                         "Two \U0001F469\u200d\U0001F680 lines\nof action.\n\n> END <");
    QString crlf = lineFeeds;
    crlf.replace(u'\n', QStringLiteral("\r\n"));
    QString cr = lineFeeds;
    cr.replace(u'\n', u'\r');
    EXPECT_EQ(dump(crlf), dump(lineFeeds));
    EXPECT_EQ(dump(cr), dump(lineFeeds));
}

TEST(FountainParserTest, RangesCoverTheirSourceInTheWorkingCopy)
{
    // Every element here keeps its source text, so the range must select exactly that text in
    // the working copy (line ends cleaned, link references cut out).
    const QString source
        = QStringLiteral("[r]: x\r\n\U0001F600 Action line one\r\nline two \U0001F3AC\r\n\r\n"
                         "INT. \u00c9T\u00c9 \U0001F600 - DAY\r\n\r\nZO\u00cb \U0001F469\u200d\U0001F680\r\n"
                         "(beat)\r\nHi \U0001F389 there.\r\n\r\nCUT TO:");
    // Repeats the parser's cleaning by hand. Line ends go first because the link line is then cut
    // by its line-feed length of 7; in the CR LF source it is 8 long.
    QString working = source;
    working.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    working.remove(0, QStringLiteral("[r]: x\n").size());

    const ElementList elements = parse(source);
    int checked = 0;
    for (const ElementPtr& element : elements) {
        if (element->isTypeOf({ ElementType::paragraphBreak, ElementType::lineBreak }))
            continue;
        EXPECT_EQ(working.mid(element->range.location, element->range.length), element->text)
            << element->description().toStdString();
        ++checked;
    }
    // Action, heading, cue, parenthetical, dialogue and transition make six, with the two action
    // lines merged into one. The count keeps the test from passing when the loop has compared
    // nothing.
    EXPECT_EQ(checked, 6);
}

TEST(FountainParserTest, AttributesOfTheSourceReachTheElements)
{
    AttributedString text(QStringLiteral("INT. HOUSE\n\nBOB\nHello there."));
    const QString key = QStringLiteral("Marker");
    // The heading and blank line take 12 units and "BOB" with its line feed 4, so the speech
    // starts at 16 and "there" at 22.
    text.addAttribute(key, 7, Range(22, 5)); // "there"
    FountainParser parser;
    const ElementList elements = parser.parse(text);
    // Heading, break, cue, break and speech. A shorter list must end the test here, because at(4)
    // would be out of range.
    ASSERT_EQ(elements.size(), 5);
    const AttributedString& dialogue = *elements.at(4)->attributedString;
    EXPECT_EQ(dialogue.string(), u"Hello there.");
    // Positions count from the start of the element's own string: 22 - 16 = 6.
    EXPECT_EQ(dialogue.attribute(key, 6), QVariant(7));
    EXPECT_FALSE(dialogue.attribute(key, 0).isValid());
}

TEST(FountainParserTest, ElementsOfOneParagraphOwnTheirAttributedStrings)
{
    // Elements are edited in place later (scene numbers, merging, pagination), so no two
    // elements may share one attributed string.
    const ElementList elements = parse(QStringLiteral("One\ntwo\n\nBOB\nHi.\n\nA #1#\nB #2#"));
    // Raw addresses work as identities because the list keeps its elements alive during the loop,
    // so no address is reused. Two null pointers would also count as sharing.
    QSet<const AttributedString*> seen;
    for (const ElementPtr& element : elements) {
        EXPECT_FALSE(seen.contains(element->attributedString.get())) << element->description().toStdString();
        seen.insert(element->attributedString.get());
    }
}

TEST(FountainParserTest, MergedActionKeepsOneElementWithLineFeeds)
{
    const ElementList elements = parse(QStringLiteral("Line one.\nLine two.\nLine three."));
    ASSERT_EQ(elements.size(), 1);
    EXPECT_EQ(elements.at(0)->text, u"Line one.\nLine two.\nLine three.");
    EXPECT_EQ(elements.at(0)->attributedString->string(), u"Line one.\nLine two.\nLine three.");
    // 9 + 1 + 9 + 1 + 11 = 31, the three lines and the two line feeds between them.
    EXPECT_EQ(elements.at(0)->range, Range(0, 31));
}

TEST(FountainParserTest, BadInputNeverFails)
{
    // Each of these must simply come back with elements; none may crash or hang.
    QByteArray binary(64 * 1024, '\0');
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    QRandomGenerator random(12345);
    for (char& byte : binary)
        byte = char(random.bounded(256));
    QString surrogates;
    // Each seventh line starts with a low surrogate (0xDC00) and the others with a high one
    // (0xD800). A "#" always follows, so no two of them ever form a valid pair.
    for (int i = 0; i < 1000; ++i)
        surrogates += QChar(char16_t(0xD800 + (i % 7 == 0 ? 0x400 : 0))) + QStringLiteral("#x#\n");

    const QString longLine(5 * 1024 * 1024, u'a');
    const QList<QString> inputs = {
        QString::fromLatin1(binary),
        QString::fromUtf8(binary),
        surrogates,
        longLine,
        QStringLiteral("#a").repeated(1024 * 1024) + u'#',
        QStringLiteral("![](").repeated(200000),
        QStringLiteral("{{").repeated(200000),
        QStringLiteral("/* open\n\n").repeated(20000),
        QStringLiteral("*/ close\n\n").repeated(20000),
        QStringLiteral("[[ note without end\n\n").repeated(20000),
        QStringLiteral("]] [[\n").repeated(20000),
        QStringLiteral("\n").repeated(100000),
        QStringLiteral("\r").repeated(100000),
        QStringLiteral("BOB ^\n").repeated(50000),
        QStringLiteral("{{a}b}}{{:}}{{\n}}").repeated(10000),
    };
    for (const QString& input : inputs) {
        FountainParser parser;
        const ElementList elements = parser.parse(AttributedString(input));
        // Holds even for the inputs made of line ends alone, since breaks are elements too.
        EXPECT_FALSE(elements.isEmpty());
        EXPECT_EQ(parser.progress->completedUnitCount(), 5);
        for (const ElementPtr& element : elements) {
            ASSERT_GE(element->range.location, 0);
            ASSERT_GE(element->range.length, 0);
            // Cleaning can only shorten the text, so the input's length is an upper limit for
            // ranges in the working copy.
            ASSERT_LE(element->range.end(), input.size());
        }
    }
}

TEST(FountainParserTest, StoppingAfterATitlePageThatIsTheWholeText)
{
    FountainParser parser;
    parser.continuePastTitlePage = false;
    EXPECT_TRUE(parser.parse(AttributedString(QStringLiteral("\n\nTitle: A\nAuthor: B"))).isEmpty());
    EXPECT_EQ(parser.titlePage.value(QStringLiteral("title")), QStringList { QStringLiteral("A") });
}
