/*
 * Checks that documents beyond the size limits are refused with a precise reason, whether they
 * come as zip archives or as package folders, and that nothing stays behind in the unzip folder.
 * The archive tests write a highly compressible file with libzip and hand it to tw-convert in a
 * child process, so that running out of memory shows as an exit status instead of ending the test
 * run. The folder tests work in this process and grow one file of a valid package at a time. The
 * tests that list the unzip folder compare its whole contents, so each relies on the others
 * leaving it empty.
 */
#include "support/TestFiles.h"
#include "support/TestSupport.h"

#include "documents/DocumentTypes.h"
#include "documents/TarnwickBundleDocument.h"
#include "documents/TarnwickZipDocument.h"
#include "documents/TextBundleDocument.h"
#include "documents/TextStorage.h"
#include "platform/DocumentController.h"
#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>

#include <zip.h>

using namespace tw;

namespace {

struct Member {
    QByteArray name;
    const QByteArray* contents; // shared by many members, so the test itself stays small
};

// A document archive with the given members below "Doc.textbundle/", compressed by libzip.
bool writeArchive(const QString& path, const QList<Member>& members)
{
    int status = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &status);
    if (!archive)
        return false;
    // Like the members' contents, this must stay alive until zip_close, because the archive only
    // points to it.
    const QByteArray info = R"({"version": 2, "type": "net.daringfireball.markdown"})";
    QList<Member> all = members;
    all.prepend({ "info.json", &info });
    for (const Member& member : all) {
        const QByteArray name = "Doc.textbundle/" + member.name;
        // The last argument 0 leaves the bytes with the caller: libzip neither copies nor frees
        // them. That is how 5,000 members can share one buffer.
        zip_source_t* source = zip_source_buffer(
            archive, member.contents->constData(), zip_uint64_t(member.contents->size()), 0);
        if (!source || zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_discard(archive);
            return false;
        }
    }
    // The sources are read, compressed and written only here, so a failure to write the file shows
    // up in this result and not in the loop above.
    return zip_close(archive) == 0;
}

// Runs tw-convert under a 2 GiB address-space limit, as a small machine or a cautious user
// would; the exit code (-1 for a crash) and what it printed.
int convertUnderMemoryCap(const QString& in, const QString& out, QString* output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The limit is counted in KiB: 2097152 KiB are 2 GiB. The exec replaces the shell with the
    // tool, so a crash of the tool is seen as a crash and not as an ordinary exit code of the
    // shell. Passing the paths as "$0" to "$2" keeps spaces and quotes in them from being parsed
    // by the shell.
    process.start(QStringLiteral("/bin/sh"),
        { QStringLiteral("-c"), QStringLiteral("ulimit -v 2097152 && exec \"$0\" \"$1\" \"$2\""),
            TestSupport::toolPath(QStringLiteral("tw-convert")), in, out });
    // After five minutes the result is -2, which differs from a crash and from every exit code,
    // and `output` is left as it was.
    if (!process.waitForFinished(300000))
        return -2;
    *output = QString::fromUtf8(process.readAll());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// A small valid package folder at `path`: "info.json" and a Fountain text.
void makePackageFolder(const QString& path)
{
    QDir().mkpath(path);
    TestSupport::writeFile(path + QStringLiteral("/info.json"), R"({"version": 2})");
    TestSupport::writeFile(path + QStringLiteral("/text.fountain"), "INT. BARN - DAY\n");
}

// Hidden entries and lock files count as leftovers too. A folder that does not exist gives an
// empty list, the same as a clean one.
QStringList unzipFolderContents()
{
    return QDir(Paths::unzippedDocuments()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

} // namespace

// A 763 KB document with one 250 MiB text peaked at 3.3 GB and crashed under a 2 GiB cap,
// leaving 250 MB in the unzip cache; 5,000 bin cards of 500 MiB in all aborted the same way.
TEST(DocumentSizeLimitsTest, OversizedTextsAreRefusedUnderAMemoryCapLeavingNothing)
{
    if (!QFileInfo::exists(TestSupport::toolPath(QStringLiteral("tw-convert"))))
        GTEST_SKIP() << "tw-convert is not built";
    QTemporaryDir folder;
    const QByteArray smallText = "INT. HOUSE - DAY\n";
    // Deflate shrinks a run of one byte about a thousandfold, so these 250 MiB take roughly a
    // quarter of a megabyte in the archive.
    const QByteArray hugeText(250 * 1024 * 1024, 'a');
    // Each card is far below the limit for one text; 5,000 of them make about 488 MiB, so only the
    // limit on the sum can refuse them.
    const QByteArray card(100 * 1024, 'b');
    // One MiB over the limit for settings and records but well under that for a text, so it is
    // refused only if the kind of file decides which limit applies.
    const QByteArray sideFile(17 * 1024 * 1024, ' ');
    QList<Member> bin { { "text.fountain", &smallText } };
    for (int i = 0; i < 5000; ++i)
        bin.append({ "bin/" + QByteArray::number(i) + ".txt", &card });
    // The 250 MiB text breaks the limit on the sum as well, yet the message has to name the limit
    // of the single text.
    const struct {
        const char* name;
        QList<Member> members;
        const char* message;
    } cases[] = {
        { "huge.tarnwick", { { "text.fountain", &hugeText } }, "more than the 64 MB a text may have" },
        { "scratch.tarnwick", { { "text.fountain", &smallText }, { "scratchpad.txt", &hugeText } },
            "more than the 64 MB a text may have" },
        { "bin.tarnwick", bin, "more than the 128 MB a document may hold" },
        { "side.tarnwick", { { "text.fountain", &smallText }, { "characters.json", &sideFile } },
            "more than the 16 MB a file of settings or records may have" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(QString::fromUtf8(c.name));
        ASSERT_TRUE(writeArchive(path, c.members));
        // The archive itself is small, so its size on disk gives no hint of what it unpacks to.
        EXPECT_LT(QFileInfo(path).size(), 4 * 1024 * 1024);
        QString output;
        // Exit code 1 is the tool's own refusal. A crash (-1) or a timeout (-2) fails here even if
        // a message was printed.
        EXPECT_EQ(convertUnderMemoryCap(path, folder.filePath(QStringLiteral("out.fountain")), &output), 1)
            << output.toStdString();
        EXPECT_TRUE(output.contains(QString::fromUtf8(c.message))) << output.toStdString();
        EXPECT_EQ(unzipFolderContents(), QStringList());
    }
}

// A package folder is judged from the sizes on disk before any of it is read, by every class
// that reads one and on every read: each of these was read whole first (a 4 GiB picture or
// info.json took 4 GB before it was refused or, for the picture, exported).
TEST(DocumentSizeLimitsTest, PackageFoldersAreJudgedFromTheirSizesBeforeAnyOfThemIsRead)
{
    QTemporaryDir folder;
    DocumentController controller;
    DocumentTypes::registerAllTypes(controller);
    // The messages are compared in full. The first size is one byte over 64 MiB and is reported as
    // 65 MB: sizes are rounded up, so the text does not claim that 64 MB is more than 64 MB.
    const struct {
        const char* package;
        const char* member;
        qint64 size;
        const char* message;
    } cases[] = {
        { "text.tarnwick", "text.fountain", (64LL << 20) + 1,
            "The document cannot be opened: its text \"text.fountain\" is 65 MB, more than the 64 MB a text "
            "may have." },
        { "picture.textbundle", "assets/pic.png", 257LL << 20,
            "The document cannot be opened: its file \"assets/pic.png\" is 257 MB, more than the 256 MB a "
            "file in a document may have." },
        { "info.textbundle", "info.json", 17LL << 20,
            "The document cannot be opened: its file \"info.json\" is 17 MB, more than the 16 MB a file of "
            "settings or records may have." },
        { "characters.tarnwick", "characters.json", 17LL << 20,
            "The document cannot be opened: its file \"characters.json\" is 17 MB, more than the 16 MB a "
            "file of settings or records may have." },
        { "whole.tarnwick", "assets/b.bin", 200LL << 20,
            "The document cannot be opened: its files come to more than the 512 MB a document may hold." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.package);
        const QString path = folder.filePath(QString::fromUtf8(c.package));
        makePackageFolder(path);
        // Opened as the window and the tools open it.
        Error error;
        // The untouched package has to open first; this shows that the refusal below comes from
        // the file added next.
        EXPECT_TRUE(controller.makeDocument(path, controller.typeForPath(path), &error))
            << error.localizedDescription.toStdString();
        TestSupport::makeSparseFile(path + u'/' + QString::fromUtf8(c.member), c.size);
        // Three files of 200 MiB each stay under the 256 MB for one file but add up to 600 MiB,
        // over the 512 MB for the whole. Two of them, 400 MiB, would still fit.
        if (QByteArray(c.package).startsWith("whole")) {
            TestSupport::makeSparseFile(path + QStringLiteral("/assets/a.bin"), 200LL << 20);
            TestSupport::makeSparseFile(path + QStringLiteral("/assets/c.bin"), 200LL << 20);
        }
        EXPECT_FALSE(controller.makeDocument(path, controller.typeForPath(path), &error));
        EXPECT_EQ(error.localizedDescription, QString::fromUtf8(c.message));
        // As an include reads a bundle.
        auto include = Document::make<TextBundleDocument>();
        // Cleared so that the message left by the controller's attempt cannot satisfy the check
        // below.
        error = Error();
        EXPECT_FALSE(include->readFromPath(path, DocumentTypes::tarnwickPackage(), &error));
        EXPECT_EQ(error.localizedDescription, QString::fromUtf8(c.message));
    }

    // Read again after another program grew a picture: refused, the text kept.
    const QString path = folder.filePath(QStringLiteral("again.textbundle"));
    makePackageFolder(path);
    Error error;
    std::unique_ptr<DocumentBase> opened
        = controller.makeDocument(path, controller.typeForPath(path), &error);
    ASSERT_TRUE(opened) << error.localizedDescription.toStdString();
    // The shift needs a 64-bit operand, since 4 GiB does not fit an int; it is 4096 MiB, the
    // number expected in the message.
    TestSupport::makeSparseFile(path + QStringLiteral("/assets/pic.png"), 4LL << 30);
    EXPECT_FALSE(opened->revertToContentsOf(path, opened->fileType(), &error));
    EXPECT_TRUE(error.localizedDescription.contains(QStringLiteral("\"assets/pic.png\" is 4096 MB")))
        << error.localizedDescription.toStdString();
    // The refusal has to come before the open document is changed, or a failed reload would cost
    // the user the text in memory.
    EXPECT_EQ(
        qobject_cast<Document*>(opened.get())->textStorage()->string(), QStringLiteral("INT. BARN - DAY\n"));
}

TEST(DocumentSizeLimitsTest, LargeAssetIsReadUnderAMemoryCap)
{
    if (!QFileInfo::exists(TestSupport::toolPath(QStringLiteral("tw-convert"))))
        GTEST_SKIP() << "tw-convert is not built";
    QTemporaryDir folder;
    const QByteArray text = "INT. HOUSE - DAY\n";
    // Larger than the 64 MB for a text and the 128 MB that the bin cards ran into, but allowed for
    // an asset, so this document must convert within the same memory cap.
    const QByteArray asset(200 * 1024 * 1024, 'c');
    const QString path = folder.filePath(QStringLiteral("asset.tarnwick"));
    ASSERT_TRUE(writeArchive(path, { { "text.fountain", &text }, { "assets/big.bin", &asset } }));
    QString output;
    EXPECT_EQ(convertUnderMemoryCap(path, folder.filePath(QStringLiteral("copy.tarnwick")), &output), 0)
        << output.toStdString();
    EXPECT_EQ(unzipFolderContents(), QStringList());
}

TEST(DocumentSizeLimitsTest, StaleUnzipFoldersAreRemovedAtStartUp)
{
    const QString root = Paths::unzippedDocuments();
    // No lock file belongs to this folder, which marks it as abandoned. The folder inside it means
    // that the removal has to be recursive.
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/crashed/Doc.textbundle")));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/in-use")));
    // A folder counts as in use while the lock file named after it is held, so the lock must be
    // taken before the clean-up runs.
    QLockFile held(root + QStringLiteral("/in-use.lock"));
    ASSERT_TRUE(held.tryLock(0));

    TarnwickZipDocument::removeStaleUnzipFolders();
    EXPECT_EQ(
        unzipFolderContents(), (QStringList { QStringLiteral("in-use"), QStringLiteral("in-use.lock") }));

    // Unlocking deletes the lock file and the next line the folder, so that tests expecting an
    // empty unzip folder pass in whatever order they run.
    held.unlock();
    QDir(root + QStringLiteral("/in-use")).removeRecursively();
}
