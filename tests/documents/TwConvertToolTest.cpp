/*
 * Runs the tw-convert program as a separate process and checks its exit code and the files it
 * writes. Results are read back inside the test, either through a DocumentController that has the
 * document types registered or as raw text. The tests share two helpers, one that locates the
 * program and one that runs a single conversion, and each test works in a temporary folder of its
 * own. Where the program has not been built, the parts that need it are skipped.
 */
#include "DocumentTestSupport.h"
#include "support/TestFiles.h"
#include "support/TestSupport.h"

#include "documents/Document.h"
#include "documents/DocumentTypes.h"
#include "documents/MarkdownDocument.h"
#include "documents/TemplateController.h"
#include "documents/TextStorage.h"
#include "platform/DocumentController.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

using namespace tw;

using namespace DocumentTest;

namespace {

QString tool()
{
    return TestSupport::toolPath(QStringLiteral("tw-convert"));
}

// Returns the program's exit code, or -1 when it did not start, crashed, or was still running
// after 60 seconds. The tests expect 0, 1 or 2, so -1 fails whichever of them is asked for.
// `output` is filled only once the process has finished; on the early return it keeps what it
// held.
int convert(const QString& in, const QString& out, QByteArray* output = nullptr)
{
    QProcess process;
    // Error output is merged into standard output, so the one readAll() below also catches the
    // messages that explain a failed conversion.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(tool(), { in, out });
    if (!process.waitForFinished(60000))
        return -1;
    if (output)
        *output = process.readAll();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace

TEST(TwConvertToolTest, ConvertsThroughEveryDocumentType)
{
    if (!QFileInfo::exists(tool()))
        GTEST_SKIP() << "tw-convert is not built";
    PreferencesScope preferences;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());

    const QString text = QStringLiteral("INT. MILL - NIGHT\n\nThe wheel turns.");
    DocumentController controller;
    DocumentTypes::registerAllTypes(controller);
    {
        auto source = Document::make<Document>();
        source->textStorage()->setString(text);
        // The card is not part of the script's text, so it shows whether a format carries the bin
        // as well. It is looked for after every step, the plain .md and .txt files included.
        source->setBinnedObjects({ QStringLiteral("a loose card") });
        Error error;
        ASSERT_TRUE(source->writeToPath(
            folder.filePath(QStringLiteral("start.fountain")), QStringLiteral("Fountain"), &error));
    }

    // Each step reads what the step before it wrote: start.fountain becomes a.tarnwick, that
    // becomes b.textbundle, and so on. Anything a format drops is therefore missing from all later
    // steps too, and the first failing name in the trace is the one to look at.
    QString previous = folder.filePath(QStringLiteral("start.fountain"));
    // The last step converts a link named like a Fountain file to the TextBundle folder before it:
    // it is read as the package it points to, as the window reads it. (Typed by its own name, it
    // was read as a Fountain file, which cannot be a folder, and the conversion failed.)
    for (const char* name : { "a.tarnwick", "b.textbundle", "c.md", "d.txt", "e.fountain", "f.tarnwick",
             "g.textbundle", "h.tarnwick" }) {
        SCOPED_TRACE(name);
        const QString next = folder.filePath(QString::fromUtf8(name));
        // At this step `previous` is g.textbundle. The link takes its place as the input, so the
        // program is handed g-link.fountain, whose suffix disagrees with the folder behind it.
        if (next.endsWith(u"h.tarnwick")) {
            const QString link = folder.filePath(QStringLiteral("g-link.fountain"));
            ASSERT_TRUE(QFile::link(previous, link));
            previous = link;
        }
        QByteArray output;
        ASSERT_EQ(convert(previous, next, &output), 0) << output.toStdString();
        Error error;
        std::unique_ptr<DocumentBase> opened
            = controller.makeDocument(next, controller.typeForPath(next), &error);
        ASSERT_TRUE(opened) << error.localizedDescription.toStdString();
        auto* document = qobject_cast<Document*>(opened.get());
        ASSERT_TRUE(document);
        // Trimming lets a format add blank space or a final newline around the text. The expected
        // text has none at its ends, so everything between must match exactly.
        EXPECT_EQ(document->textStorage()->string().trimmed(), text);
        EXPECT_EQ(document->binnedObjects(), QStringList { QStringLiteral("a loose card") });
        previous = next;
    }
}

TEST(TwConvertToolTest, RefusesUnknownTypesAndUnreadableInput)
{
    if (!QFileInfo::exists(tool()))
        GTEST_SKIP() << "tw-convert is not built";
    QTemporaryDir folder;
    // Neither file exists here, yet the code is 2 and not the 1 of a missing input: a target type
    // that cannot be written outranks the unreadable source.
    EXPECT_EQ(
        convert(folder.filePath(QStringLiteral("a.fountain")), folder.filePath(QStringLiteral("b.pdf"))), 2);
    // Both suffixes are known types this time, so only the missing input is left to fail, and that
    // gives 1.
    EXPECT_EQ(
        convert(folder.filePath(QStringLiteral("missing.tarnwick")), folder.filePath(QStringLiteral("b.md"))),
        1);
    // convert() always passes two paths, so the call with a single argument has to start the
    // process itself.
    QProcess process;
    process.start(tool(), { QStringLiteral("only-one") });
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 2);
}

TEST(TwConvertToolTest, ImportsFinalDraftAndScreenplayPDFs)
{
    if (!QFileInfo::exists(tool()))
        GTEST_SKIP() << "tw-convert is not built";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const struct {
        const char* input;
        // Null where no particular line is looked for; the result then only has to be more than
        // blank space.
        const char* expected;
    } cases[] = {
        { "interchange/other-program.fdx", nullptr },
        { "interchange/pdfimport/screenplay-libreoffice.pdf", "INT. KEEPER'S COTTAGE - NIGHT" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const QString input = TestSupport::dataPath(QString::fromUtf8(c.input));
        // completeBaseName() drops only the last suffix, so screenplay-libreoffice.pdf is written
        // as screenplay-libreoffice.fountain.
        const QString output
            = folder.filePath(QFileInfo(input).completeBaseName() + QStringLiteral(".fountain"));
        QByteArray log;
        ASSERT_EQ(convert(input, output, &log), 0) << log.toStdString();
        QFile file(output);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        EXPECT_FALSE(text.trimmed().isEmpty());
        if (c.expected) {
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.expected)));
        }
    }
    // Imports only read: an import type is no target.
    EXPECT_EQ(convert(TestSupport::dataPath(QStringLiteral("documents/blocks.fountain")),
                  folder.filePath(QStringLiteral("x.pdf"))),
        2);
}

TEST(TwConvertToolTest, MarkdownKeepsItsModeTypeAndStylesheetThroughConversion)
{
    PreferencesScope preferences;
    // A Markdown file opened with no stylesheet stored keeps the Screenplay template type; copying
    // it must not make the copy a screenplay.
    auto markdown = Document::make<MarkdownDocument>();
    markdown->textStorage()->setString(QStringLiteral("# Chapter\n\nPlain *prose*."));
    ASSERT_EQ(markdown->mode(), DocumentMode::markdown);
    // The copy starts as a plain Document, not a MarkdownDocument, so the properties checked below
    // have to arrive through copyPropertiesFrom().
    auto copy = Document::make<Document>();
    copy->copyPropertiesFrom(*markdown);
    EXPECT_EQ(copy->mode(), DocumentMode::markdown);
    EXPECT_TRUE(TemplateController::templateTypeMatchesMode(copy->templateType(), DocumentMode::markdown));
    EXPECT_EQ(copy->stylesheetName(), templateTypeRawValue(copy->templateType()));
    // A document whose stylesheet fits its mode keeps it.
    auto article = Document::make<MarkdownDocument>();
    article->setTemplateType(TemplateType::Article);
    auto articleCopy = Document::make<Document>();
    articleCopy->copyPropertiesFrom(*article);
    EXPECT_EQ(articleCopy->stylesheetName(), article->stylesheetName());
    EXPECT_EQ(articleCopy->mode(), article->mode());
    // Kept for the second half: a file converted by the program must end up with the same
    // stylesheet as this copy made in memory.
    const QString expectedStylesheet = copy->stylesheetName();

    if (!QFileInfo::exists(tool()))
        GTEST_SKIP() << "tw-convert is not built";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The middle line would be a scene heading in a screenplay. It has to come through as ordinary
    // Markdown text.
    const QString text
        = QStringLiteral("# Chapter One\n\nINT. HOUSE - DAY\n\nShe writes *prose*, not a script.");
    const QString source = folder.filePath(QStringLiteral("ch.md"));
    // A fatal failure inside a helper only leaves the helper, so the wrapper is what stops the
    // test when the source could not be written.
    ASSERT_NO_FATAL_FAILURE(TestSupport::writeFile(source, text.toUtf8()));
    DocumentController controller;
    DocumentTypes::registerAllTypes(controller);
    // Uses EXPECT because an ASSERT returns without a value and cannot stand in a lambda that
    // returns one. On failure the caller gets null, its qobject_cast gives null as well, and its
    // own ASSERT ends the test.
    const auto open = [&](const QString& path) {
        Error error;
        std::unique_ptr<DocumentBase> opened
            = controller.makeDocument(path, controller.typeForPath(path), &error);
        EXPECT_TRUE(opened) << error.localizedDescription.toStdString();
        return opened;
    };
    // Unlike the long chain above, both rounds start from ch.md. Each goes out and back, for
    // example ch.md to a.tarnwick to a.tarnwick.md.
    for (const char* chain : { "a.tarnwick", "b.textbundle" }) {
        SCOPED_TRACE(chain);
        const QString converted = folder.filePath(QString::fromUtf8(chain));
        QByteArray output;
        ASSERT_EQ(convert(source, converted, &output), 0) << output.toStdString();
        std::unique_ptr<DocumentBase> opened = open(converted);
        auto* document = qobject_cast<Document*>(opened.get());
        ASSERT_TRUE(document);
        EXPECT_EQ(document->mode(), DocumentMode::markdown);
        EXPECT_EQ(document->type(), Document::MarkdownBundleType());
        EXPECT_EQ(document->stylesheetName(), expectedStylesheet);
        EXPECT_EQ(document->textStorage()->string(), text);

        const QString back = folder.filePath(QString::fromUtf8(chain) + QStringLiteral(".md"));
        ASSERT_EQ(convert(converted, back, &output), 0) << output.toStdString();
        QFile file(back);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Compared without trimming: the way there and back may not add even a final newline.
        EXPECT_EQ(QString::fromUtf8(file.readAll()), text);
    }
}
