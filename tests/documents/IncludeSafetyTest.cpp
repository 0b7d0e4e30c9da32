/*
 * Checks which files a document may pull in through its includes. An include is resolved by the
 * bookmark saved with the document: one made by Bookmark::create must survive saving and
 * reopening, while one without a MAC must lead nowhere, though it is kept. Apart from that,
 * IncludedDocumentReader opens only certain kinds of file. The tests write documents with
 * TarnwickZipDocument, read them back with a new instance so that the state comes from disk, and
 * at the end run the renderer to see what reaches the PDF.
 */
#include "support/TestFiles.h"
#include "support/TestSupport.h"

#include "documents/Document.h"
#include "documents/DocumentTypes.h"
#include "documents/IncludedDocumentReader.h"
#include "documents/TarnwickZipDocument.h"
#include "documents/TextStorage.h"
#include "platform/Bookmark.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace tw;

namespace {

void writeFixture(const QString& path, const QByteArray& contents)
{
    TestSupport::writeFileMakingFolders(path, contents);
}

// Bookmark data as an older version, or another program, writes it: no MAC.
QByteArray unsignedBookmark(const QString& path)
{
    // The encoded URL follows the header directly. The same path gives the same bytes each time,
    // so a test can build the bookmark again to compare it with the one a document carried.
    QByteArray data("TWBK\x01");
    data.append(QUrl::fromLocalFile(path).toEncoded(QUrl::FullyEncoded));
    return data;
}

// A zip document with `text` and the given includes, written at `path`.
void writeTarnwick(const QString& path, const QString& text, const QMap<QString, QByteArray>& includes)
{
    // The includes map the name used in the text to bookmark data. A failed write ends only this
    // helper, not the test that called it; the test is still marked as failed.
    auto document = Document::make<TarnwickZipDocument>();
    document->setFileType(DocumentTypes::tarnwick());
    document->textStorage()->setString(text);
    document->setIncludes(includes);
    Error error;
    ASSERT_TRUE(document->writeToPath(path, DocumentTypes::tarnwick(), &error))
        << error.localizedDescription.toStdString();
}

// Returns the document even when reading failed; the failure is recorded here, so callers need no
// check of their own.
std::unique_ptr<TarnwickZipDocument> open(const QString& path)
{
    auto document = Document::make<TarnwickZipDocument>();
    document->setFileType(DocumentTypes::tarnwick());
    Error error;
    EXPECT_TRUE(document->readFromPath(path, DocumentTypes::tarnwick(), &error))
        << error.localizedDescription.toStdString();
    return document;
}

} // namespace

// A received document named a key file through an unsigned bookmark; its PDF printed the file.
// A file beside the document is refused too: a document saved into a downloads or home folder
// has the user's files beside it.
TEST(IncludeSafetyTest, ForeignBookmarkResolvesToNothingWhereverItsFileLies)
{
    QTemporaryDir root;
    const QString secret = root.filePath(QStringLiteral("private/secret.txt"));
    writeFixture(secret, "PRIVATE-KEY-MATERIAL");
    // Lies in the same folder as the document, whereas the secret lies outside it; both must be
    // refused alike.
    const QString sibling = root.filePath(QStringLiteral("received/scene.fountain"));
    writeFixture(sibling, "INT. SIBLING - DAY\n");
    const QString documentPath = root.filePath(QStringLiteral("received/script.tarnwick"));
    writeTarnwick(documentPath, QStringLiteral("{{include: secret.txt}}\n\n{{include: scene.fountain}}\n"),
        { { QStringLiteral("secret.txt"), unsignedBookmark(secret) },
            { QStringLiteral("scene.fountain"), unsignedBookmark(sibling) } });

    const auto document = open(documentPath);
    EXPECT_FALSE(document->secureURLWithIncludePath(QStringLiteral("secret.txt")));
    EXPECT_FALSE(document->secureURLWithIncludePath(QStringLiteral("scene.fountain")));
    // The foreign bookmarks are carried on unchanged (they never resolve), so nothing is lost.
    EXPECT_EQ(document->includes().value(QStringLiteral("secret.txt")), unsignedBookmark(secret));
    EXPECT_EQ(document->includes().value(QStringLiteral("scene.fountain")), unsignedBookmark(sibling));
}

TEST(IncludeSafetyTest, UserMadeIncludeStillWorksAfterSaveAndReopen)
{
    QTemporaryDir root;
    // Not beside the document, so a lookup by name in the document's folder would not find it and
    // only the bookmark can.
    const QString chapter = root.filePath(QStringLiteral("elsewhere/chapter.fountain"));
    writeFixture(chapter, "INT. CHAPTER - NIGHT\n");
    const std::optional<QByteArray> bookmark = Bookmark::create(QUrl::fromLocalFile(chapter));
    ASSERT_TRUE(bookmark);
    const QString documentPath = root.filePath(QStringLiteral("docs/script.tarnwick"));
    // No fixture is written into "docs", so the folder has to be made before the document is saved
    // there.
    QDir().mkpath(QFileInfo(documentPath).absolutePath());
    writeTarnwick(documentPath, QStringLiteral("{{include: chapter.fountain}}\n"),
        { { QStringLiteral("chapter.fountain"), *bookmark } });

    const auto reopened = open(documentPath);
    const std::optional<QUrl> url = reopened->secureURLWithIncludePath(QStringLiteral("chapter.fountain"));
    ASSERT_TRUE(url);
    EXPECT_EQ(url->toLocalFile(), chapter);
}

// A link is judged by the file it leads to: "disguised.txt" has a fitting name but is refused for
// its target, while "link.fountain" passes because both ends are fitting. Extensions are compared
// without regard to case, as "notes.TXT" shows.
TEST(IncludeSafetyTest, OnlyIncludableKindsOfFileAreOpened)
{
    QTemporaryDir root;
    writeFixture(root.filePath(QStringLiteral("id_rsa")), "KEY");
    writeFixture(root.filePath(QStringLiteral("settings.ini")), "KEY");
    writeFixture(root.filePath(QStringLiteral("notes.TXT")), "fine");
    QFile::link(root.filePath(QStringLiteral("id_rsa")), root.filePath(QStringLiteral("disguised.txt")));
    QFile::link(root.filePath(QStringLiteral("notes.TXT")), root.filePath(QStringLiteral("link.fountain")));
    const struct {
        const char* name;
        bool opened;
    } cases[] = {
        { "id_rsa", false },
        { "settings.ini", false },
        { "disguised.txt", false },
        { "notes.TXT", true },
        { "link.fountain", true },
    };
    for (const auto& c : cases) {
        const QUrl url = QUrl::fromLocalFile(root.filePath(QString::fromUtf8(c.name)));
        EXPECT_EQ(IncludedDocumentReader::startAccessing(url), c.opened) << c.name;
        Error error;
        // Called even when startAccessing has refused, because the reader must refuse by itself
        // and not depend on the caller having asked first.
        const std::optional<IncludedDocument> read
            = IncludedDocumentReader::read(url, IncludedDocumentReader::typeNameForURL(url), &error);
        EXPECT_EQ(read.has_value(), c.opened) << c.name;
        if (read) {
            // For the link this also shows that the text of its target was read.
            EXPECT_EQ(read->text, u"fine") << c.name;
        }
    }
}

// The reproducer end to end: the PDF build of a received document must print nothing of the
// foreign file, and the log names the include it refused.
TEST(IncludeSafetyTest, PDFOfAReceivedDocumentPrintsNothingOfTheForeignFile)
{
    const QString renderer = TestSupport::toolPath(QStringLiteral("tw-render"));
    if (!QFileInfo::exists(renderer) || QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "tw-render or pdftotext is missing";
    QTemporaryDir root;
    const QString secret = root.filePath(QStringLiteral("home/secret.txt"));
    // A single word without hyphens or spaces, so that a line break in the PDF is unlikely to
    // split it and hide it from the search below.
    writeFixture(secret, "PRIVATEKEYMATERIAL");
    const QString documentPath = root.filePath(QStringLiteral("downloads/script.tarnwick"));
    // Only the secret has been written so far, in "home", so the folder for the document is still
    // missing.
    QDir().mkpath(QFileInfo(documentPath).absolutePath());
    writeTarnwick(documentPath,
        QStringLiteral("INT. HOUSE - DAY\n\nBefore.\n\n{{include: secret.txt}}\n\nAfter.\n"),
        { { QStringLiteral("secret.txt"), unsignedBookmark(secret) } });

    const QString pdf = root.filePath(QStringLiteral("out.pdf"));
    QProcess render;
    render.start(renderer, { documentPath, pdf });
    ASSERT_TRUE(render.waitForFinished(120000));
    const QString log = QString::fromUtf8(render.readAllStandardError());
    // A refused include does not fail the build: the rest of the document is still printed.
    ASSERT_EQ(render.exitCode(), 0) << log.toStdString();
    // The log has to give the full path of the foreign file, so the user can see what the document
    // asked for.
    EXPECT_TRUE(log.contains(secret)) << log.toStdString();

    QProcess text;
    // The "-" makes pdftotext write to standard output instead of a file.
    text.start(QStringLiteral("pdftotext"), { pdf, QStringLiteral("-") });
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    // Shows that text after the include was printed and extracted. Without it, an empty PDF would
    // pass the next check too.
    EXPECT_TRUE(printed.contains(QStringLiteral("After."))) << printed.toStdString();
    EXPECT_FALSE(printed.contains(QStringLiteral("PRIVATEKEYMATERIAL"))) << printed.toStdString();
}
