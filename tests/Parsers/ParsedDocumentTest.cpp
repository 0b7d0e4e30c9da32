/*
 * Checks that parsing through a ParsedDocument, a Screenplay or a ScreenplayBuilderOperation
 * leaves the right elements and side results behind. The document's type selects the parser, and
 * one parse call fills its elements, title page, footnotes, error message and progress. Screenplay
 * does the same work in its constructor, and the operation builds a Screenplay when started. The
 * raw parser is also tested alone through its text dump, where ranges are written as
 * {location,length}.
 */
#include "Parsers/ParsedDocument.h"
#include "Parsers/ElementDump.h"
#include "Parsers/RawParser.h"
#include "Parsers/Screenplay.h"
#include "Parsers/ScreenplayBuilderOperation.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace tw;

namespace {

QString dumpRaw(const QString& text)
{
    RawParser parser;
    return ElementDump::dumpElements(parser.parse(AttributedString(text)));
}

} // namespace

// A break's range covers both line feeds while its text holds one. Pairs are taken from the left,
// so in "\n\n\nb" the break is {0,2} and the third line feed opens the next action at 2. CR LF
// pairs never put two line feeds side by side, so that text stays one action.
TEST(RawParserTest, SplitsAtPairsOfLineFeedsOnly)
{
    struct Case {
        const char16_t* text;
        const char16_t* dump;
    };
    const Case cases[] = {
        { u"", u"" },
        { u"a\n\nb",
            u"Action {0,1} text=\"a\"\nParagraph Break {1,2} text=\"\\n\"\nAction {3,1} text=\"b\"\n" },
        { u"one\ntwo\nthree", u"Action {0,13} text=\"one\\ntwo\\nthree\"\n" },
        { u"\n\n\nb", u"Paragraph Break {0,2} text=\"\\n\"\nAction {2,2} text=\"\\nb\"\n" },
        { u"a\r\n\r\nb", u"Action {0,6} text=\"a\\r\\n\\r\\nb\"\n" },
        { u"end\n\n", u"Action {0,3} text=\"end\"\nParagraph Break {3,2} text=\"\\n\"\n" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(dumpRaw(QString::fromUtf16(c.text)), QString::fromUtf16(c.dump));
}

TEST(ParsedDocumentTest, EveryKindCompletesItsProgressEvenForEmptyText)
{
    for (const ParsedDocumentType type :
        { ParsedDocumentType::fountain, ParsedDocumentType::markdown, ParsedDocumentType::raw }) {
        ParsedDocument document;
        document.type = type;
        document.parse(AttributedString());
        EXPECT_TRUE(document.elements.isEmpty());
        // Compared with the total, not a fixed number, because the three kinds need not count the
        // same units.
        EXPECT_EQ(document.progress->completedUnitCount(), document.progress->totalUnitCount());
        EXPECT_DOUBLE_EQ(document.progress->fractionCompleted(), 1.0);
    }
}

TEST(ParsedDocumentTest, FountainCopiesBackTheSideResultsAndKeepsTheText)
{
    ParsedDocument document;
    document.includes.insert(QStringLiteral("a.fountain"), QByteArray("bookmark"));
    const AttributedString text(
        QStringLiteral("Title: T\r\n\r\n[l]: x\r\nINT. HOUSE\r\n\r\n{{include: a.fountain}}"));
    document.parse(text);
    // The document keeps the text as passed, CR LF included, although the element ranges below
    // count in the cleaned text.
    EXPECT_EQ(document.attributedString, text);
    EXPECT_EQ(document.titlePage.value(QStringLiteral("title")), QStringList { QStringLiteral("T") });
    EXPECT_TRUE(document.hasIncludes);
    // The include's bookmark does not resolve: the message names the include, for the preview.
    ASSERT_TRUE(document.errorMessage);
    EXPECT_TRUE(document.errorMessage->contains(QStringLiteral("“a.fountain”")));
    EXPECT_FALSE(document.footnotes);
    ASSERT_FALSE(document.elements.isEmpty());
    EXPECT_EQ(document.elements.first()->type, ElementType::sceneHeader);
    // The range counts after CR LF has become LF and the link definition has been cut: "Title: T"
    // and two line feeds make 10. In the text as passed, the heading starts at 20.
    EXPECT_EQ(document.elements.first()->range, Range(10, 10));
}

TEST(ParsedDocumentTest, RawKeepsLineEndsAndTheTitlePageEmpty)
{
    ParsedDocument document;
    document.type = ParsedDocumentType::raw;
    document.parse(AttributedString(QStringLiteral("Title: T\n\nbody")));
    EXPECT_TRUE(document.titlePage.isEmpty());
    EXPECT_FALSE(document.footnotes);
    // The title line, the paragraph break and the body: raw mode treats "Title: T" as ordinary
    // text.
    ASSERT_EQ(document.elements.size(), 3);
    EXPECT_EQ(document.elements.at(0)->text, u"Title: T");
}

TEST(ParsedDocumentTest, MarkdownWorksOnTheDocumentsOwnCopy)
{
    ParsedDocument document;
    document.type = ParsedDocumentType::markdown;
    const AttributedString text(QStringLiteral("a\r\nb"));
    document.parse(text);
    EXPECT_EQ(document.attributedString.string(), u"a\nb");
    EXPECT_EQ(text.string(), u"a\r\nb");
    // Markdown sets the footnotes even when the text has none, whereas the other two kinds leave
    // the optional unset.
    EXPECT_TRUE(document.footnotes.has_value());
}

TEST(ScreenplayTest, ParsesOnConstruction)
{
    const QUrl url = QUrl::fromLocalFile(QStringLiteral("/tmp/film.fountain"));
    const Screenplay screenplay(AttributedString(QStringLiteral("Title: Film\n\nBOB\nHi.")), url);
    EXPECT_EQ(screenplay.parentFileURL, url);
    EXPECT_EQ(screenplay.type, ParsedDocumentType::fountain);
    EXPECT_EQ(screenplay.titlePage.value(QStringLiteral("title")), QStringList { QStringLiteral("Film") });
    ASSERT_EQ(screenplay.elements.size(), 3);
    EXPECT_EQ(screenplay.elements.at(0)->type, ElementType::characterCue);
    // The text given to the constructor is parsed but not kept here, so ranges such as {13,3} for
    // BOB can't be looked up in this member.
    EXPECT_TRUE(screenplay.attributedString.isEmpty());
    EXPECT_EQ(screenplay.description(),
        u"{title: [Film]}\n[{13,3}Character Cue 1:BOB, {16,1}Line Break:, {17,3}Dialogue 2:Hi.]");
}

TEST(ScreenplayBuilderOperationTest, BuildsUnlessCancelledFirst)
{
    const AttributedString text(QStringLiteral("INT. HOUSE - DAY"));
    auto operation = std::make_shared<ScreenplayBuilderOperation>(text, QUrl());
    operation->start();
    // Read straight after start() with no waiting, so the build must be done by the time start()
    // returns.
    ASSERT_TRUE(operation->screenplay());
    EXPECT_EQ(operation->screenplay()->elements.size(), 1);

    auto cancelled = std::make_shared<ScreenplayBuilderOperation>(text, QUrl());
    cancelled->cancel();
    // A cancelled operation must still be started and reach the finished state; only its
    // screenplay stays null.
    cancelled->start();
    EXPECT_TRUE(cancelled->isFinished());
    EXPECT_FALSE(cancelled->screenplay());
}
