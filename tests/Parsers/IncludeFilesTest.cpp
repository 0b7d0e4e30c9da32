/*
 * Checks what a parse makes of the files that include directives name, from pipes and devices to a
 * PDF, Markdown with definitions, undecodable bytes and an empty file. A test creates its files in
 * a temporary folder, maps the name written in the directive to a bookmark of the file, and parses
 * a text holding that directive. The map must be filled before the parse starts; elements,
 * messages and definitions are read from the document or parser afterwards.
 */
#include "Parsers/FountainParser.h"
#include "Parsers/MarkdownParser.h"
#include "Parsers/ParsedDocument.h"
#include "platform/Bookmark.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <sys/types.h>

using namespace tw;

namespace {

QByteArray bookmarkFor(const QString& path)
{
    const std::optional<QByteArray> data = Bookmark::create(QUrl::fromLocalFile(path));
    // This can't be an ASSERT, because a fatal assertion returns without a value. A failed
    // bookmark is therefore recorded as a test failure while an empty byte array goes back to the
    // caller.
    EXPECT_TRUE(data) << path.toStdString();
    return data.value_or(QByteArray());
}

void writeFile(const QString& path, const QByteArray& contents)
{
    TestSupport::writeFile(path, contents);
}

// Works on a document whose includes are already set; only the type and the text are supplied
// here.
ParsedDocument* parseFountain(ParsedDocument& document, const QString& text)
{
    document.type = ParsedDocumentType::fountain;
    document.parse(AttributedString(text));
    return &document;
}

} // namespace

// Pipes and devices would block the reader or stream without end: they are refused before
// anything is read, as unreadable includes.
TEST(IncludeFilesTest, PipesAndDevicesAreRefusedWithoutBlocking)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath(QStringLiteral("pipe.fountain"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString link = dir.filePath(QStringLiteral("zero.fountain"));
    // The link has an ordinary name in an ordinary folder, so refusing it takes a look at what it
    // leads to, not just at its path.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), link));

    const QString paths[] = { fifo, QStringLiteral("/dev/zero"), link };
    for (const QString& path : paths) {
        ParsedDocument document;
        // The same directive is used for all three paths; only the bookmark behind the name
        // changes. The message checked below quotes the name in the directive, not the path.
        document.includes.insert(QStringLiteral("x.fountain"), bookmarkFor(path));
        parseFountain(document, QStringLiteral("INT. ROOM\n\n{{include: x.fountain}}\n\nAfter."));
        EXPECT_EQ(document.errorMessage, QStringLiteral("Unable to read file at: x.fountain"))
            << path.toStdString();
        EXPECT_TRUE(document.hasIncludes);
        // A refused include does not end the parse: the paragraph after the directive still
        // becomes the last element.
        ASSERT_FALSE(document.elements.isEmpty());
        EXPECT_EQ(document.elements.last()->text, QStringLiteral("After."));
    }
}

TEST(IncludeFilesTest, IncludedPDFBecomesOnePDFElementAtTheDirective)
{
    QTemporaryDir dir;
    // The file is not opened while parsing, so its contents do not matter here.
    const QString pdf = dir.filePath(QStringLiteral("Chapter.PDF"));
    writeFile(pdf, "%PDF-1.4\n");
    ParsedDocument document;
    // The name in the directive and the name on disk differ in case. The element's URL must be the
    // one the bookmark leads to, "Chapter.PDF".
    document.includes.insert(QStringLiteral("chapter.pdf"), bookmarkFor(pdf));
    parseFountain(document, QStringLiteral("{{include: chapter.pdf}}"));
    ASSERT_EQ(document.elements.size(), 2);
    const Element& element = *document.elements.first();
    EXPECT_EQ(element.type, ElementType::pdf);
    EXPECT_EQ(element.url, QUrl::fromLocalFile(pdf));
    // The PDF element has no text of its own in this document, so it takes the range of the
    // directive that brought it in.
    EXPECT_EQ(element.range, document.elements.last()->range);
    EXPECT_EQ(document.elements.last()->type, ElementType::directive);
    EXPECT_FALSE(document.errorMessage);
}

TEST(IncludeFilesTest, DefinitionsOfIncludedTextsJoinTheParsersMapsAndProgressCountsTheInclude)
{
    QTemporaryDir dir;
    const QString included = dir.filePath(QStringLiteral("refs.md"));
    writeFile(included, "See [home][h].\n\n[h]: https://example.org/home\n[^n]: A note.\n");
    const QMap<QString, QByteArray> includes { { QStringLiteral("refs.md"), bookmarkFor(included) } };
    const AttributedString text(QStringLiteral("Intro.\n\n{{include: refs.md}}\n"));

    FountainParser fountain;
    fountain.includes = includes;
    // Parsing works on the string it is handed, so both parsers get a copy of their own and start
    // from the same text.
    AttributedString fountainText = text;
    fountain.parse(fountainText);
    EXPECT_EQ(fountain.linkReferences.value(QStringLiteral("h")), QStringLiteral("https://example.org/home"));
    // Five steps of its own; one for opening the include and one for each of its three steps.
    EXPECT_EQ(fountain.progress->completedUnitCount(), 9);

    MarkdownParser markdown;
    markdown.includes = includes;
    AttributedString markdownText = text;
    markdown.parse(markdownText);
    EXPECT_EQ(markdown.linkReferences.value(QStringLiteral("h")), QStringLiteral("https://example.org/home"));
    EXPECT_EQ(markdown.footnotes.value(QStringLiteral("n")), QStringLiteral("A note."));
}

TEST(IncludeFilesTest, LaterSuccessDoesNotClearTheMessageAndTitlePagesOfIncludesAreIgnored)
{
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("bad.fountain"));
    // The bytes 0xFF and 0xFE never occur in UTF-8. The blank after them also ends the hex escape,
    // which would otherwise take in any hex digits that follow.
    writeFile(bad, "\xff\xfe not text");
    const QString good = dir.filePath(QStringLiteral("good.fountain"));
    writeFile(good, "Title: Included Title\n\nINT. YARD\n");
    ParsedDocument document;
    document.includes.insert(QStringLiteral("bad.fountain"), bookmarkFor(bad));
    document.includes.insert(QStringLiteral("good.fountain"), bookmarkFor(good));
    // The failing include stands before the good one, so a message reset by each successful read
    // would be lost by the end.
    parseFountain(document,
        QStringLiteral(
            "Title: Mine\n\nINT. HOUSE\n\n{{include: bad.fountain}}\n\n{{include: good.fountain}}\n"));
    EXPECT_EQ(document.errorMessage, QStringLiteral("Unable to read file at: bad.fountain"));
    EXPECT_EQ(document.titlePage.value(QStringLiteral("title")), QStringList { QStringLiteral("Mine") });
}

TEST(IncludeFilesTest, EmptyIncludedFileGivesNothingAndNoMessage)
{
    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("empty.fountain"));
    writeFile(empty, QByteArray());
    ParsedDocument document;
    document.includes.insert(QStringLiteral("empty.fountain"), bookmarkFor(empty));
    parseFountain(document, QStringLiteral("{{include: empty.fountain}}"));
    EXPECT_FALSE(document.errorMessage);
    EXPECT_TRUE(document.hasIncludes);
    // An empty file is a successful read, unlike an unreadable one: no message is set, and the
    // directive's own element is all that remains.
    ASSERT_EQ(document.elements.size(), 1);
    EXPECT_EQ(document.elements.first()->type, ElementType::directive);
}
