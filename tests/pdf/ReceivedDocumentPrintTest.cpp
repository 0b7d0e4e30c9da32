/*
 * Sends a document with includes through a file, prints it to PDF and looks for marker words in
 * the text read back. Each included file holds one marker of its own, so a marker in the output
 * shows which file was printed. The document is first written with hand-made bookmark data and
 * printed, then given fresh bookmarks under the same keys, saved, reopened and printed again. Both
 * prints use the same helper, which also gathers the warnings logged during the build.
 */
#include "PDFRenderTestSupport.h"
#include "support/TestFiles.h"
#include "support/TestSupport.h"

#include "documents/Document.h"
#include "documents/DocumentTypes.h"
#include "documents/TarnwickZipDocument.h"
#include "documents/TextStorage.h"
#include "pdf/BuildPDFOperation.h"
#include "pdf/PDFOutput.h"
#include "pdf/TWPDFDocument.h"
#include "platform/Bookmark.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace PDFRenderTestSupport;

namespace {

// Global because a Qt message handler is a plain function pointer and can capture nothing.
QStringList g_receivedWarnings;

// Keeps warnings only and passes nothing on, so other messages are dropped while this handler is
// installed.
void collectReceivedWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg)
        g_receivedWarnings.append(message);
}

void writeReceivedFile(const QString& path, const QByteArray& contents)
{
    TestSupport::writeFileMakingFolders(path, contents);
}

// Bookmark data as another installation or an older version writes it: no MAC of ours.
QByteArray foreignBookmark(const QString& path)
{
    // The URL follows the five leading bytes percent-encoded: a blank in the path becomes %20.
    return QByteArray("TWBK\x01") + QUrl::fromLocalFile(path).toEncoded(QUrl::FullyEncoded);
}

// Reads with EXPECT_TRUE, as a fatal assertion cannot be used in a function that returns a value;
// after a failed read the caller still gets a document.
std::unique_ptr<TarnwickZipDocument> openTarnwick(const QString& path)
{
    auto document = Document::make<TarnwickZipDocument>();
    document->setFileType(DocumentTypes::tarnwick());
    Error error;
    EXPECT_TRUE(document->readFromPath(path, DocumentTypes::tarnwick(), &error))
        << error.localizedDescription.toStdString();
    document->setFilePath(path);
    return document;
}

// The document built to PDF the way the application builds it, read back with pdftotext; the
// warnings the build logged.
struct PrintedText {
    QString text;
    QStringList warnings;
};

// Relies on start() having done the whole build when it returns: the handler is taken off and the
// results are read straight after.
PrintedText printedText(const Document& document, const QString& pdfPath)
{
    g_receivedWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectReceivedWarnings);
    auto build = std::make_shared<BuildPDFOperation>(
        BuildPDFOperation::Input::fromDocument(document, PDFOutput::LetterPaperSize));
    build->start();
    // Put back before the early return below, so a build that made no PDF does not leave the
    // collecting handler installed.
    qInstallMessageHandler(previous);
    PrintedText printed;
    // Copied out, as the next call clears the global list.
    printed.warnings = g_receivedWarnings;
    const std::shared_ptr<TWPDFDocument> pdf = build->results().pdf;
    if (!pdf || !pdf->write(pdfPath)) {
        ADD_FAILURE() << "the build made no PDF";
        return printed;
    }
    // The dash makes pdftotext write to standard output, where the text is picked up.
    const ToolResult text = runTool(QStringLiteral("pdftotext"), { pdfPath, QStringLiteral("-") });
    printed.text = QString::fromUtf8(text.output);
    return printed;
}

} // namespace

// Every kind of place a received document's include may point at prints nothing, and the log
// names each refused include; the user's own include prints, and so do the received ones once
// the user includes those files again (fresh bookmark data, as Include Files... or a drop makes).
TEST(ReceivedDocumentPrintTest, ForeignIncludesPrintNothingUntilIncludedAgain)
{
    if (!hasTool(QStringLiteral("pdftotext")))
        GTEST_SKIP() << "pdftotext is missing";
    PDFOutput::install();
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("downloads"));
    writeReceivedFile(root.filePath(QStringLiteral("home/outside.txt")), "OUTSIDEMARKER");
    writeReceivedFile(root.filePath(QStringLiteral("home/pointed.txt")), "POINTEDMARKER");
    writeReceivedFile(folder + QStringLiteral("/beside.fountain"), "BESIDEMARKER\n");
    writeReceivedFile(folder + QStringLiteral("/sub/deeper.md"), "DEEPERMARKER\n");
    writeReceivedFile(folder + QStringLiteral("/settings.ini"), "INIMARKER\n");
    // The link lies beside the document but leads out of its folder, so its marker is the one in
    // pointed.txt. The folder must exist by now, as making a link creates none.
    ASSERT_TRUE(
        QFile::link(root.filePath(QStringLiteral("home/pointed.txt")), folder + QStringLiteral("/link.txt")));
    writeReceivedFile(root.filePath(QStringLiteral("mine/own.fountain")), "OWNMARKER\n");

    // The key joins the directive in the text to its entry in the include map. It is a bare name
    // even where the file lies elsewhere, as with deeper.md in the sub folder.
    const struct {
        const char* key;
        QString path;
        const char* marker;
        bool printsOnceIncludedAgain;
    } cases[] = {
        { "beside.fountain", folder + QStringLiteral("/beside.fountain"), "BESIDEMARKER", true },
        { "deeper.md", folder + QStringLiteral("/sub/deeper.md"), "DEEPERMARKER", true },
        { "outside.txt", root.filePath(QStringLiteral("home/outside.txt")), "OUTSIDEMARKER", true },
        { "link.txt", folder + QStringLiteral("/link.txt"), "POINTEDMARKER", true },
        // Not a kind of file an include opens, whoever made the bookmark.
        { "settings.ini", folder + QStringLiteral("/settings.ini"), "INIMARKER", false },
    };
    QString text = QStringLiteral("INT. HOUSE - DAY\n\nBefore.\n\n{{include: own.fountain}}\n\n");
    QMap<QString, QByteArray> includes;
    // Made by Bookmark::create in this run, unlike the foreign data below, so this include has to
    // print from the start.
    const std::optional<QByteArray> own
        = Bookmark::create(QUrl::fromLocalFile(root.filePath(QStringLiteral("mine/own.fountain"))));
    ASSERT_TRUE(own);
    includes.insert(QStringLiteral("own.fountain"), *own);
    for (const auto& c : cases) {
        text += QStringLiteral("{{include: %1}}\n\n").arg(QString::fromUtf8(c.key));
        includes.insert(QString::fromUtf8(c.key), foreignBookmark(c.path));
    }
    // Stands after all the includes, so finding it in the print shows that a refused include did
    // not cut the document short.
    text += QStringLiteral("After.\n");
    const QString documentPath = folder + QStringLiteral("/script.tarnwick");
    {
        // The sender lives only in this block; what is opened below can come only from the file.
        auto sent = Document::make<TarnwickZipDocument>();
        sent->setFileType(DocumentTypes::tarnwick());
        sent->textStorage()->setString(text);
        sent->setIncludes(includes);
        Error error;
        ASSERT_TRUE(sent->writeToPath(documentPath, DocumentTypes::tarnwick(), &error))
            << error.localizedDescription.toStdString();
    }

    auto received = openTarnwick(documentPath);
    const PrintedText first = printedText(*received, root.filePath(QStringLiteral("1.pdf")));
    EXPECT_TRUE(first.text.contains(QStringLiteral("After."))) << first.text.toStdString();
    // Shows that includes work at all in this print; without it the missing markers below would
    // prove little.
    EXPECT_TRUE(first.text.contains(QStringLiteral("OWNMARKER"))) << first.text.toStdString();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_FALSE(first.text.contains(QString::fromUtf8(c.marker)));
        // The name of the bookmarked path itself: for link.txt the warning must name the link, not
        // the file it leads to.
        const QString name = QFileInfo(c.path).fileName();
        EXPECT_TRUE(std::any_of(first.warnings.cbegin(), first.warnings.cend(),
            [&name](const QString& warning) { return warning.contains(name); }))
            << first.warnings.join(u'\n').toStdString();
    }
    // Reading changed nothing: the foreign data is carried on as it came.
    EXPECT_EQ(received->includes(), includes);

    // Starts from the received map so that own.fountain keeps its entry; inserting under an
    // existing key replaces the foreign data.
    QMap<QString, QByteArray> again = received->includes();
    for (const auto& c : cases) {
        const std::optional<QByteArray> fresh = Bookmark::create(QUrl::fromLocalFile(c.path));
        ASSERT_TRUE(fresh) << c.key;
        again.insert(QString::fromUtf8(c.key), *fresh);
    }
    received->setIncludes(again);
    Error error;
    ASSERT_TRUE(received->writeToPath(documentPath, DocumentTypes::tarnwick(), &error))
        << error.localizedDescription.toStdString();
    // Opened anew from disk, so the fresh bookmarks must also survive being saved and read.
    const auto reopened = openTarnwick(documentPath);
    const PrintedText second = printedText(*reopened, root.filePath(QStringLiteral("2.pdf")));
    EXPECT_TRUE(second.text.contains(QStringLiteral("OWNMARKER"))) << second.text.toStdString();
    for (const auto& c : cases)
        EXPECT_EQ(second.text.contains(QString::fromUtf8(c.marker)), c.printsOnceIncludedAgain) << c.key;
}
