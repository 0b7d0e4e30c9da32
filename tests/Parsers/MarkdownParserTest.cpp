/*
 * Checks the Markdown parser from single lines up to whole documents: how a line is classified,
 * how progress is counted, how line ends and definitions are cleaned away, and how it copes with
 * extreme input. The parser rewrites the string it is given, so element ranges refer to that
 * cleaned working copy and not to the source text. Where a result is too large to spell out, two
 * dumps are compared instead, such as that of a bare parser with that of a document, or that of
 * the command-line tool with one made in the process.
 */
#include "Parsers/MarkdownParser.h"
#include "Parsers/ElementDump.h"
#include "Parsers/ParsedDocument.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace tw;

namespace {

// The working copy is local and gone on return, while the elements live on. Callers pass their own
// parser when they want to look at its progress afterwards.
ElementList parse(const QString& text, MarkdownParser* parser = nullptr)
{
    MarkdownParser local;
    AttributedString working(text);
    return (parser ? parser : &local)->parse(working);
}

// Every element range lies inside the working copy of the text.
void expectRangesInside(const ElementList& elements, qsizetype length)
{
    // A range may end exactly at the length, hence the "or equal" in the last check. The fatal
    // assertions leave at the first bad range, which keeps an input with thousands of elements
    // from flooding the log.
    for (const ElementPtr& element : elements) {
        ASSERT_GE(element->range.location, 0);
        ASSERT_GE(element->range.length, 0);
        ASSERT_LE(element->range.end(), length);
    }
}

} // namespace

TEST(MarkdownParserTest, ClassifiesLines)
{
    struct Case {
        const char16_t* line;
        ElementType type;
    };
    // Many rows come in pairs that mark a boundary. A table row needs a bar at both ends, so "| a"
    // is plain action, while a lone "|" counts as both. A section mark needs no blank after it but
    // must start the line. List markers may be indented but need a blank after them. In the first
    // term list the escaped "::" is passed over and the second one separates; with only an escaped
    // "::" the line is action.
    const Case cases[] = {
        { u"===", ElementType::pageBreak },
        { u"=====", ElementType::pageBreak },
        { u"---", ElementType::horizontalRule },
        { u" - - - ", ElementType::horizontalRule },
        { u"-*_", ElementType::horizontalRule },
        { u"--", ElementType::action },
        { u"   ", ElementType::action },
        { u"| a |", ElementType::tableRow },
        { u"|", ElementType::tableRow },
        { u"| a", ElementType::action },
        { u"#tag", ElementType::sectionHeader },
        { u" # no", ElementType::action },
        { u"- item", ElementType::unorderedListItem },
        { u"\t* item", ElementType::unorderedListItem },
        { u"\u2022 item", ElementType::unorderedListItem },
        { u"  + item", ElementType::unorderedListItem },
        { u"+item", ElementType::action },
        { u"12. item", ElementType::orderedListItem },
        { u"  1. item", ElementType::orderedListItem },
        { u"12) item", ElementType::action },
        { u"1.item", ElementType::action },
        { u"> quote", ElementType::blockquote },
        { u"> centered <", ElementType::centered },
        { u"right >", ElementType::forcedRight },
        { u" > quote", ElementType::action },
        { u"= A synopsis", ElementType::synopsis },
        { u"== x", ElementType::action },
        { u"term \\:: more :: definition", ElementType::termList },
        { u"::definition", ElementType::termList },
        { u"term\\:: definition", ElementType::action },
        { u"[[note]]", ElementType::note },
        { u" [[note]]", ElementType::action },
        // Tests run in order: a rule of stars wins over the list test, a table over the header.
        { u"* * *", ElementType::horizontalRule },
        { u"|# a|", ElementType::tableRow },
        // Line separators other than the line feed still end a line for the page-break pattern.
        { u"===\u2028text", ElementType::pageBreak },
    };
    for (const Case& c : cases) {
        const QString line = QString::fromUtf16(c.line);
        EXPECT_EQ(elementTypeRawValue(MarkdownParser::elementTypeForLine(line)), elementTypeRawValue(c.type))
            << line.toStdString();
    }
}

TEST(MarkdownParserTest, ProgressIsUntouchedForEmptyTextAndCompleteOtherwise)
{
    MarkdownParser empty;
    EXPECT_TRUE(parse(QString(), &empty).isEmpty());
    // An empty text leaves before the first step, so its progress stays at 0 of 5. Code that waits
    // for completion must not count on it there.
    EXPECT_EQ(empty.progress->completedUnitCount(), 0);
    EXPECT_EQ(empty.progress->totalUnitCount(), 5);

    MarkdownParser parser;
    EXPECT_FALSE(parse(QStringLiteral("# A\n\ntext"), &parser).isEmpty());
    EXPECT_EQ(parser.progress->completedUnitCount(), 5);
}

TEST(MarkdownParserTest, CarriageReturnLineEndsParseLikeLineFeeds)
{
    const QString lineFeeds = QStringLiteral("Title\n===\n\n> a\n> b\n\n| x | y |\n|---|---|\n- item\n");
    QString crlf = lineFeeds;
    crlf.replace(u'\n', QStringLiteral("\r\n"));
    // Made from the line-feed text again, not from the CRLF one, where each line end would have
    // become two carriage returns.
    QString cr = lineFeeds;
    cr.replace(u'\n', u'\r');
    const QString expected = ElementDump::parseAndDump(lineFeeds, ParsedDocumentType::markdown);
    // Were CR and LF counted as two line ends, every line would gain a blank line after it and the
    // quote and the table would fall apart.
    EXPECT_EQ(ElementDump::parseAndDump(crlf, ParsedDocumentType::markdown), expected);
    EXPECT_EQ(ElementDump::parseAndDump(cr, ParsedDocumentType::markdown), expected);
}

TEST(MarkdownParserTest, ParsedDocumentCopiesBackFootnotesAndWorksOnItsOwnCleanedCopy)
{
    // Mixes one CRLF with plain line feeds and puts the link definition before its use.
    const AttributedString text(
        QStringLiteral("See[^n].\r\n[^n]:   Some words.\n\n[r]: a.html\nLast [x][r]"));
    ParsedDocument document;
    document.type = ParsedDocumentType::markdown;
    document.parse(text);

    EXPECT_EQ(text.string(), u"See[^n].\r\n[^n]:   Some words.\n\n[r]: a.html\nLast [x][r]");
    // Both definitions are gone together with their lines and the blank line between them, and the
    // CRLF is now a single line feed. The references themselves stay as written.
    EXPECT_EQ(document.attributedString.string(), u"See[^n].\nLast [x][r]");
    ASSERT_TRUE(document.footnotes);
    EXPECT_EQ(*document.footnotes,
        (QHash<QString, QString> { { QStringLiteral("n"), QStringLiteral("Some words.") } }));
    EXPECT_TRUE(document.titlePage.isEmpty());
    EXPECT_EQ(document.progress->completedUnitCount(), document.progress->totalUnitCount());

    ASSERT_EQ(document.elements.size(), 3);
    EXPECT_EQ(document.elements.at(2)->text, u"Last [x](a.html)");
    EXPECT_EQ(document.elements.at(2)->attributedString->string(), u"Last [x](a.html)");
    // Counted in the cleaned copy: "See[^n]." has 8 characters and the line feed makes 9, where
    // "Last [x][r]" starts with its 11 characters. The element's text, with the target filled in,
    // has 16, so text length and range length may differ.
    EXPECT_EQ(document.elements.at(2)->range, Range(9, 11));
    EXPECT_EQ(ElementDump::dumpElements(document.elements), ElementDump::dumpElements(parse(text.string())));
}

TEST(MarkdownParserTest, ElementsOwnTheirAttributedStrings)
{
    // Merging appends to the first element's string; no other element may see the change.
    const ElementList elements = parse(QStringLiteral("> a\n> b\n\n> c"));
    // The two adjoining quote lines merge into one element, joined by a line feed and without
    // their marks. The blank line makes an element of its own and keeps the last quote separate.
    ASSERT_EQ(elements.size(), 3);
    EXPECT_EQ(elements.at(0)->attributedString->string(), u"a\nb");
    EXPECT_EQ(elements.at(2)->attributedString->string(), u"c");
    EXPECT_NE(elements.at(0)->attributedString, elements.at(2)->attributedString);
}

TEST(MarkdownParserTest, DeepNestingLongLinesAndUnclosedMarkupNeverFail)
{
    // A list nested 10,000 levels deep, by tabs and by blanks, and a quote as deep.
    const QString deepTabs = QString(10000, u'\t') + QStringLiteral("- deepest");
    // Four blanks count as one level, as one tab does: 40,000 blanks give the same level of 10,000
    // as the tabs above.
    const QString deepBlanks = QString(40000, u' ') + QStringLiteral("1. deepest");
    const QString deepQuote = QString(10000, u'>') + QStringLiteral(" deepest");
    {
        const QString text = QStringLiteral("- top\n") + deepTabs + u'\n' + deepBlanks + u'\n' + deepQuote;
        const ElementList elements = parse(text);
        // The four lines are at indices 0, 2, 4 and 6, with one element between each two of them.
        ASSERT_EQ(elements.size(), 7);
        EXPECT_EQ(elements.at(2)->level, 10000);
        EXPECT_EQ(elements.at(2)->text, u"- deepest");
        EXPECT_EQ(elements.at(4)->level, 10000);
        EXPECT_EQ(elements.at(4)->text, u"1. deepest");
        EXPECT_EQ(elements.at(6)->type, ElementType::blockquote);
        EXPECT_EQ(elements.at(6)->level, 10000);
    }

    // 50,000 unclosed markers of each kind the parser or the formatter reads, and a 5 MB line.
    QByteArray binary(64 * 1024, '\0');
    // The fixed seed gives the same bytes in every run, so a failure can be repeated.
    QRandomGenerator random(4242);
    for (char& byte : binary)
        byte = char(random.bounded(256));
    QString ramp;
    // The indent climbs from 0 to 63 tabs and then drops back to none, so 2,000 lines give 31 full
    // climbs and 16 lines of another.
    for (int level = 0; level < 2000; ++level)
        ramp += QString(level % 64, u'\t') + QStringLiteral("- item\n");
    // The piece has 63 characters and is repeated 81,920 times, which makes one line of 5,160,960
    // characters.
    const QString longLine = QStringLiteral("Words *with **some _mark-up `code` [link](u) ![i](p) [[n]] and ")
                                 .repeated(5 * 1024 * 1024 / 64);
    // Backticks that pair off two by two leave one over from an odd count, hence 50,001. The
    // random bytes are used twice: Latin-1 turns every byte into one character, while UTF-8
    // decoding puts replacement characters where the bytes are invalid.
    const QList<QString> inputs = {
        QStringLiteral("*a ").repeated(50000),
        QStringLiteral("**a ").repeated(50000),
        QStringLiteral("_a ").repeated(50000),
        QStringLiteral("`").repeated(50001),
        QStringLiteral("`a\n").repeated(50000),
        QStringLiteral("[a ").repeated(50000),
        QStringLiteral("![a ").repeated(50000),
        QStringLiteral("{{a ").repeated(50000),
        QStringLiteral("/*a ").repeated(50000),
        QStringLiteral("> a\n").repeated(50000),
        QStringLiteral("| a |\n").repeated(50000),
        QStringLiteral("[x][r] ").repeated(50000) + QStringLiteral("\n[r]: target"),
        ramp,
        longLine,
        QString(5 * 1024 * 1024, u'a'),
        QString::fromLatin1(binary),
        QString::fromUtf8(binary),
    };
    for (const QString& input : inputs) {
        // A new parser for each input, so that the count of 5 below belongs to a single parse.
        MarkdownParser parser;
        AttributedString working(input);
        const ElementList elements = parser.parse(working);
        EXPECT_FALSE(elements.isEmpty());
        EXPECT_EQ(parser.progress->completedUnitCount(), 5);
        // Measured against the string after parsing, which can be shorter than the input once
        // definitions have been removed.
        expectRangesInside(elements, working.length());
    }
}

TEST(MarkdownParserTest, ToolPrintsTheMarkdownDump)
{
    const QString tool = TestSupport::toolPath(QStringLiteral("tw-parse"));
    if (!QFileInfo::exists(tool))
        GTEST_SKIP() << "tw-parse is not built";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("in.md"));
    // Holds a non-ASCII letter and both kinds of line end, so the tool must decode the file as
    // UTF-8 and treat line ends as the parser in this process does.
    const QString text
        = QStringLiteral("# Caf\u00e9\r\n\r\n| a | b |\n|---|---|\n\nSee[^1] [x][r]\n[^1]: n\n[r]: t");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    // Closing flushes the buffered bytes; the tool could otherwise find a file that is still
    // empty.
    file.close();

    QProcess process;
    process.start(tool, { QStringLiteral("--mode"), QStringLiteral("markdown"), path });
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()),
        ElementDump::parseAndDump(text, ParsedDocumentType::markdown));
}
