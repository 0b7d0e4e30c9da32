/*
 * Tests the base Parser's own steps one by one: the parse template with its progress, the cutting
 * of definitions out of a text into a map, and the recognition and reading of a title page. The
 * title page tests skip the tokenizer and pass hand-made token groups, so each token's range has
 * to agree with the text it is meant to come from. Values gather in the parser's titlePage under
 * lower-case keys, while titlePageRange grows over the groups processed.
 */
#include "Parsers/Parser.h"
#include "Parsers/FountainParser.h"
#include "Parsers/TitlePageWhitelist.h"

#include <gtest/gtest.h>

using namespace tw;

namespace {

// The range length is taken from the text, so a token made here always covers exactly its own
// characters.
Token textToken(const QString& text, qsizetype location)
{
    return Token { TokenType::text, Range(location, text.size()), std::make_shared<AttributedString>(text) };
}

// One text token per line, at its position in the joined text.
QList<Token> lineTokens(const QStringList& lines)
{
    QList<Token> tokens;
    qsizetype location = 0;
    for (const QString& line : lines) {
        tokens.append(textToken(line, location));
        // The extra 1 stands for the line feed between two lines, which gets no token of its own.
        location += line.size() + 1;
    }
    return tokens;
}

} // namespace

TEST(TitlePageWhitelistTest, HoldsTheThirtyFourKeys)
{
    EXPECT_EQ(TitlePageWhitelist::keys().size(), 34);
    for (const char16_t* key : { u"title", u"contact info", u"draft date", u"bottom center", u"bc", u"cc" })
        EXPECT_TRUE(TitlePageWhitelist::contains(QString::fromUtf16(key)));
    // The lookup is case-sensitive and the keys are lower-case, so a caller has to lower-case a
    // key before asking.
    EXPECT_FALSE(TitlePageWhitelist::contains(QStringLiteral("Title")));
    EXPECT_FALSE(TitlePageWhitelist::contains(QStringLiteral("scene")));
}

TEST(ParserTest, TemplateParseOfEmptyTextDoesNothing)
{
    Parser parser;
    AttributedString empty;
    EXPECT_TRUE(parser.parse(empty).isEmpty());
    // Empty text returns before any of the five units is counted, so the base parser alone does
    // not bring its progress to the end.
    EXPECT_EQ(parser.progress->completedUnitCount(), 0);
    EXPECT_EQ(parser.progress->totalUnitCount(), 5);
}

TEST(ParserTest, TemplateParseCleansTheCallersTextAndRunsEveryHook)
{
    Parser parser;
    AttributedString text(QStringLiteral("a\r\nb"));
    EXPECT_TRUE(parser.parse(text).isEmpty());
    // The parser changes the caller's string in place; a caller that needs the original line ends
    // must pass a copy.
    EXPECT_EQ(text.string(), u"a\nb");
    EXPECT_EQ(parser.progress->completedUnitCount(), 5);
}

TEST(ParserTest, ExtractPatternCutsDefinitionsAndKeepsEarlierEntries)
{
    const QString pattern = FountainParser::linkReferencePattern;
    Parser parser;
    {
        QHash<QString, QString> map;
        AttributedString text(QStringLiteral("[id]: a.html \"Title\"\nsee [x]: y\n[^1]: z\n"));
        parser.extractPattern(text, pattern, map, 1, 2);
        // Only the matched part is cut: the quoted title after a.html stays, "[x]: y" goes
        // together with its line feed, and the footnote definition "[^1]: z" is not matched at
        // all.
        EXPECT_EQ(text.string(), u" \"Title\"\nsee [^1]: z\n");
        EXPECT_EQ(map.value(QStringLiteral("id")), u"a.html");
        EXPECT_EQ(map.value(QStringLiteral("x")), u"y");
        EXPECT_FALSE(map.contains(QStringLiteral("^1")));
    }
    {
        QHash<QString, QString> map;
        AttributedString text(QStringLiteral("[a]: one\n[a]: two\n"));
        parser.extractPattern(text, pattern, map, 1, 2);
        // Within one call the last definition of a key wins.
        EXPECT_EQ(map.value(QStringLiteral("a")), u"two");
        EXPECT_TRUE(text.isEmpty());

        AttributedString included(QStringLiteral("[a]: three\n"));
        map.insert(QStringLiteral("a"), QStringLiteral("zero"));
        parser.extractPattern(included, pattern, map, 1, 2);
        // Across calls the entry already in the map wins, so definitions in an included text can't
        // replace those found before it.
        EXPECT_EQ(map.value(QStringLiteral("a")), u"zero");
    }
    {
        QHash<QString, QString> map;
        AttributedString text(QStringLiteral("[a]: b"));
        // A pattern that does not compile must leave both the text and the map untouched.
        parser.extractPattern(text, QStringLiteral("(unclosed"), map, 1, 2);
        EXPECT_EQ(text.string(), u"[a]: b");
        EXPECT_TRUE(map.isEmpty());
    }
}

TEST(ParserTest, GroupIsTitlePage)
{
    const Parser parser;
    struct Case {
        const char16_t* firstLine;
        bool expected;
    };
    // The part before the first colon must be a whitelisted key in any letter case, with no blank
    // before or after it. The value may be empty, as in "title:".
    const Case cases[] = {
        { u"Title: X", true },
        { u"title:", true },
        { u"Draft date: today", true },
        { u"TC: centred", true },
        { u" Title: X", false },
        { u"Title : X", false },
        { u"Scene: text", false },
        { u"No colon here", false },
        { u": starts with colon", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(parser.groupIsTitlePage({ textToken(QString::fromUtf16(c.firstLine), 0) }), c.expected)
            << QString::fromUtf16(c.firstLine).toStdString();
    EXPECT_FALSE(parser.groupIsTitlePage({}));
}

TEST(ParserTest, TitlePageValuesAndRange)
{
    Parser parser;
    parser.processTokenGroupIntoTitlePage(lineTokens(
        { QStringLiteral("Title: A"), QStringLiteral("Credit: Written by"), QStringLiteral("Author: B") }));
    EXPECT_EQ(parser.titlePage.value(QStringLiteral("title")), QStringList { QStringLiteral("A") });
    EXPECT_EQ(parser.titlePage.value(QStringLiteral("credit")), QStringList { QStringLiteral("Written by") });
    EXPECT_EQ(parser.titlePage.value(QStringLiteral("author")), QStringList { QStringLiteral("B") });
    // The lines start at 0, 9 and 28, and the last is 9 long, so the range ends at 37.
    EXPECT_EQ(parser.titlePageRange, Range(0, 37));
}

TEST(ParserTest, TitlePageRepeatedKeyKeepsItsLastOccurrence)
{
    Parser parser;
    parser.processTokenGroupIntoTitlePage(lineTokens(
        { QStringLiteral("Title: First"), QStringLiteral("\tmore"), QStringLiteral("TITLE: Second") }));
    // A repeated key starts afresh, whatever its letter case: "First" and its continuation line
    // "more" are both dropped.
    EXPECT_EQ(parser.titlePage.value(QStringLiteral("title")), QStringList { QStringLiteral("Second") });
}

TEST(ParserTest, TitlePageImagesAndSkippedTokens)
{
    Parser parser;
    QList<Token> group = lineTokens({ QStringLiteral("Title: A") });
    group.append(Token {
        TokenType::lineBreak, Range(8, 1), std::make_shared<AttributedString>(QStringLiteral("\n")) });
    group.append(Token { TokenType::imageInline, Range(9, 9),
        std::make_shared<AttributedString>(QStringLiteral("![](a.png)")) });
    parser.processTokenGroupIntoTitlePage(group);
    // The line break adds no value, and the image is appended as its markup to the key that is
    // still open.
    EXPECT_EQ(parser.titlePage.value(QStringLiteral("title")),
        (QStringList { QStringLiteral("A"), QStringLiteral("![](a.png)") }));
    // The end comes from the last token's range, 9 + 9 = 18.
    EXPECT_EQ(parser.titlePageRange, Range(0, 18));
}

TEST(ParserTest, SkipTitlePageKeepsTheTitlePageButWidensTheRange)
{
    Parser parser;
    parser.processTokenGroupIntoTitlePage(lineTokens({ QStringLiteral("Title: Mine") }));
    parser.skipTitlePage = true;
    parser.processTokenGroupIntoTitlePage({ textToken(QStringLiteral("Title: Included"), 40) });
    EXPECT_EQ(parser.titlePage.value(QStringLiteral("title")), QStringList { QStringLiteral("Mine") });
    // The skipped group's key is ignored but its range still counts: it starts at 40 and is 15
    // long, so the union with the first group ends at 55.
    EXPECT_EQ(parser.titlePageRange, Range(0, 55));
}
