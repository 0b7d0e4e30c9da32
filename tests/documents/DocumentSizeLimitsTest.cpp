#include "support/TestSupport.h"

#include "documents/TarnwickBundleDocument.h"
#include "documents/TarnwickZipDocument.h"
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
    const QByteArray info = R"({"version": 2, "type": "net.daringfireball.markdown"})";
    QList<Member> all = members;
    all.prepend({ "info.json", &info });
    for (const Member& member : all) {
        const QByteArray name = "Doc.textbundle/" + member.name;
        zip_source_t* source = zip_source_buffer(
            archive, member.contents->constData(), zip_uint64_t(member.contents->size()), 0);
        if (!source || zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_discard(archive);
            return false;
        }
    }
    return zip_close(archive) == 0;
}

// Runs tw-convert under a 2 GiB address-space limit, as a small machine or a cautious user
// would; the exit code (-1 for a crash) and what it printed.
int convertUnderMemoryCap(const QString& in, const QString& out, QString* output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("/bin/sh"),
        { QStringLiteral("-c"), QStringLiteral("ulimit -v 2097152 && exec \"$0\" \"$1\" \"$2\""),
            TestSupport::toolPath(QStringLiteral("tw-convert")), in, out });
    if (!process.waitForFinished(300000))
        return -2;
    *output = QString::fromUtf8(process.readAll());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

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
    const QByteArray hugeText(250 * 1024 * 1024, 'a');
    const QByteArray card(100 * 1024, 'b');
    QList<Member> bin { { "text.fountain", &smallText } };
    for (int i = 0; i < 5000; ++i)
        bin.append({ "bin/" + QByteArray::number(i) + ".txt", &card });
    const struct {
        const char* name;
        QList<Member> members;
        const char* message;
    } cases[] = {
        { "huge.tarnwick", { { "text.fountain", &hugeText } }, "more than the 64 MB a text may have" },
        { "scratch.tarnwick", { { "text.fountain", &smallText }, { "scratchpad.txt", &hugeText } },
            "more than the 64 MB a text may have" },
        { "bin.tarnwick", bin, "more than the 128 MB a document may hold" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(QString::fromUtf8(c.name));
        ASSERT_TRUE(writeArchive(path, c.members));
        EXPECT_LT(QFileInfo(path).size(), 4 * 1024 * 1024);
        QString output;
        EXPECT_EQ(convertUnderMemoryCap(path, folder.filePath(QStringLiteral("out.fountain")), &output), 1)
            << output.toStdString();
        EXPECT_TRUE(output.contains(QString::fromUtf8(c.message))) << output.toStdString();
        EXPECT_EQ(unzipFolderContents(), QStringList());
    }
}

TEST(DocumentSizeLimitsTest, LargeAssetIsReadUnderAMemoryCap)
{
    if (!QFileInfo::exists(TestSupport::toolPath(QStringLiteral("tw-convert"))))
        GTEST_SKIP() << "tw-convert is not built";
    QTemporaryDir folder;
    const QByteArray text = "INT. HOUSE - DAY\n";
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
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/crashed/Doc.textbundle")));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/in-use")));
    QLockFile held(root + QStringLiteral("/in-use.lock"));
    ASSERT_TRUE(held.tryLock(0));

    TarnwickZipDocument::removeStaleUnzipFolders();
    EXPECT_EQ(
        unzipFolderContents(), (QStringList { QStringLiteral("in-use"), QStringLiteral("in-use.lock") }));

    held.unlock();
    QDir(root + QStringLiteral("/in-use")).removeRecursively();
}
