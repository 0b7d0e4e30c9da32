/*
 * Exercises an in-memory tree of files and folders against a real temporary directory: writing it
 * out, reading it back, and refusing what must not be written or read. Writing returns an error
 * that converts to true on failure, while reading returns a null wrapper and fills an error passed
 * by pointer. Many tests therefore look at two things, the error code and what is left on disk.
 * The directory listings matter as much as the contents, because they show leftovers of a replaced
 * or refused write.
 */
#include "platform/FileWrapper.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace tw;

namespace {

// GoogleTest builds a fresh fixture for each test, so each one starts with an empty directory that
// is removed with the fixture. Tests may therefore compare complete listings of its root.
class FileWrapperTest : public ::testing::Test {
protected:
    QString path(const QString& relative) const { return m_dir.filePath(relative); }

    // Creates missing parent folders first. The ASSERT leaves only this helper when the file
    // cannot be opened; the calling test carries on.
    void writeFile(const QString& relative, const QByteArray& contents) const
    {
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    QByteArray readFile(const QString& relative) const { return TestSupport::readFile(path(relative)); }

    // Hidden and system entries are listed too, so that a leftover temporary file with a leading
    // dot, or a broken link, cannot go unnoticed. Without an argument it lists the root of the
    // temporary directory.
    QStringList entries(const QString& relative = QString()) const
    {
        return QDir(path(relative))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    // A package: info file, text file, a hidden file and an assets folder.
    static FileWrapper package(const QByteArray& text)
    {
        // Filled before it goes into the package, because copies of a wrapper are independent and
        // a child added afterwards would not show up there.
        FileWrapper assets = FileWrapper::directory();
        assets.addRegularFile(QByteArray("\x89PNG", 4), QStringLiteral("image.png"));
        return FileWrapper::directory({
            { QStringLiteral("info.json"), FileWrapper::regularFile("{}") },
            { QStringLiteral("text.fountain"), FileWrapper::regularFile(text) },
            { QStringLiteral(".hidden"), FileWrapper::regularFile("") },
            { QStringLiteral("assets"), assets },
        });
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(FileWrapperTest, AFolderTreeSurvivesWritingAndReading)
{
    ASSERT_FALSE(package("INT. HOUSE").write(path(QStringLiteral("doc.textbundle"))));

    Error error;
    const FileWrapper read = FileWrapper::read(path(QStringLiteral("doc.textbundle")), &error);
    ASSERT_FALSE(error) << error.localizedDescription.toStdString();
    ASSERT_TRUE(read.isDirectory());
    EXPECT_EQ(read.filename(), QStringLiteral("doc.textbundle"));
    // The keys come back in sorted order, whatever the order on disk, with the dot of the hidden
    // file before the letters.
    EXPECT_EQ(read.fileWrappers().keys(),
        (QStringList { QStringLiteral(".hidden"), QStringLiteral("assets"), QStringLiteral("info.json"),
            QStringLiteral("text.fountain") }));
    EXPECT_EQ(
        read.fileWrapper(QStringLiteral("text.fountain")).regularFileContents(), QByteArray("INT. HOUSE"));
    EXPECT_EQ(read.fileWrapper(QStringLiteral("text.fountain")).filename(), QStringLiteral("text.fountain"));
    const FileWrapper hidden = read.fileWrapper(QStringLiteral(".hidden"));
    EXPECT_TRUE(hidden.isRegularFile());
    EXPECT_FALSE(hidden.regularFileContents().isNull()) << "an empty file has empty, not missing, contents";
    EXPECT_EQ(read.fileWrapper(QStringLiteral("assets"))
                  .fileWrapper(QStringLiteral("image.png"))
                  .regularFileContents(),
        QByteArray("\x89PNG", 4));
    // Looking up an unknown name gives a null wrapper rather than an error, so lookups can be
    // chained and checked at the end.
    EXPECT_TRUE(read.fileWrapper(QStringLiteral("missing")).isNull());
    // Null contents mean that this is no regular file, which is why the empty file above must give
    // contents that are not null.
    EXPECT_TRUE(read.regularFileContents().isNull());
}

TEST_F(FileWrapperTest, WritingReplacesAFolderWhole)
{
    const QString target = path(QStringLiteral("doc.textbundle"));
    ASSERT_FALSE(package("first").write(target));
    // Put there behind the wrapper's back: a write that merged into the existing folder would
    // leave this file in place.
    writeFile(QStringLiteral("doc.textbundle/stale.txt"), "left from before");

    FileWrapper second
        = FileWrapper::directory({ { QStringLiteral("text.md"), FileWrapper::regularFile("second") } });
    ASSERT_FALSE(second.write(target));
    // The files of the first package are gone as well, so the new tree replaces the old one
    // instead of being laid over it.
    EXPECT_EQ(entries(QStringLiteral("doc.textbundle")), QStringList { QStringLiteral("text.md") });
    EXPECT_EQ(readFile(QStringLiteral("doc.textbundle/text.md")), QByteArray("second"));
    EXPECT_EQ(entries(), QStringList { QStringLiteral("doc.textbundle") })
        << "no temporary siblings are left";

    // A regular file replaces its target through a save file.
    ASSERT_FALSE(FileWrapper::regularFile("one").write(path(QStringLiteral("plain.txt"))));
    ASSERT_FALSE(FileWrapper::regularFile("two").write(path(QStringLiteral("plain.txt"))));
    EXPECT_EQ(readFile(QStringLiteral("plain.txt")), QByteArray("two"));
}

TEST_F(FileWrapperTest, UnsafeChildNamesAreRejectedBeforeAnythingIsWritten)
{
    const QString target = path(QStringLiteral("box/doc.textbundle"));
    QDir().mkpath(path(QStringLiteral("box")));
    ASSERT_FALSE(package("kept").write(target));

    // A relative climb, the parent itself, a backslash, an absolute path and a missing name: none
    // of them can be a plain child name.
    for (const QString& name : { QStringLiteral("../escaped.txt"), QStringLiteral(".."),
             QStringLiteral("a\\b"), QStringLiteral("/abs"), QString() }) {
        SCOPED_TRACE(name.toStdString());
        // The bad name sits one level down, next to a valid text.md higher up. Checking names only
        // while writing could have replaced part of the target before reaching it, so the whole
        // tree has to be checked first.
        FileWrapper inner = FileWrapper::directory({ { name, FileWrapper::regularFile("evil") } });
        FileWrapper hostile = FileWrapper::directory({
            { QStringLiteral("text.md"), FileWrapper::regularFile("replaced") },
            { QStringLiteral("nested"), inner },
        });
        const Error error = hostile.write(target);
        ASSERT_TRUE(error);
        EXPECT_EQ(error.domain, FileWrapper::errorDomain());
        EXPECT_EQ(error.code, FileWrapper::UnsafeName);
        // The package written before the loop must survive all rounds, since the same target is
        // used again for the next name.
        EXPECT_EQ(readFile(QStringLiteral("box/doc.textbundle/text.fountain")), QByteArray("kept"));
        // These two listings would show a temporary sibling left beside the target or a file that
        // landed outside it.
        EXPECT_EQ(entries(QStringLiteral("box")), QStringList { QStringLiteral("doc.textbundle") });
        EXPECT_EQ(entries(), QStringList { QStringLiteral("box") });
    }
}

TEST_F(FileWrapperTest, AddingNamesChildrenSafelyAndUniquely)
{
    FileWrapper folder = FileWrapper::directory();
    // The return value is the name the child was really stored under, which may differ from the
    // one asked for. Callers need it to find the child again.
    EXPECT_EQ(folder.addRegularFile("1", QStringLiteral("card.txt")), QStringLiteral("card.txt"));
    // A taken name gets a number before its extension, starting at 2 and counting up until it is
    // free: card.txt, card 2.txt, card 3.txt.
    EXPECT_EQ(folder.addRegularFile("2", QStringLiteral("card.txt")), QStringLiteral("card 2.txt"));
    EXPECT_EQ(folder.addRegularFile("3", QStringLiteral("card.txt")), QStringLiteral("card 3.txt"));
    EXPECT_EQ(folder.addRegularFile("4", QStringLiteral(".hidden")), QStringLiteral(".hidden"));
    // The leading dot does not start an extension here, so the number goes to the end instead of
    // giving " 2.hidden".
    EXPECT_EQ(folder.addRegularFile("5", QStringLiteral(".hidden")), QStringLiteral(".hidden 2"));
    EXPECT_EQ(folder.fileWrapper(QStringLiteral("card 2.txt")).regularFileContents(), QByteArray("2"));
    // The wrapper still remembers the name that was asked for, apart from the key it got.
    EXPECT_EQ(
        folder.fileWrapper(QStringLiteral("card 2.txt")).preferredFilename(), QStringLiteral("card.txt"));

    // A refused addition returns a null name and changes nothing, so the count below is still the
    // five children added above. Refused are an unsafe name, a missing name, a null wrapper, and
    // adding to something that is not a folder.
    EXPECT_TRUE(folder.addRegularFile("x", QStringLiteral("../x")).isNull());
    EXPECT_TRUE(folder.addRegularFile("x", QString()).isNull());
    EXPECT_TRUE(folder.addFileWrapper(FileWrapper()).isNull());
    EXPECT_TRUE(FileWrapper::regularFile("not a folder").addRegularFile("x", QStringLiteral("x")).isNull());
    EXPECT_EQ(folder.fileWrappers().size(), 5);

    // Copies are independent.
    const FileWrapper snapshot = folder;
    EXPECT_TRUE(folder.removeFileWrapper(QStringLiteral("card.txt")));
    // The second removal reports false because the name is already gone.
    EXPECT_FALSE(folder.removeFileWrapper(QStringLiteral("card.txt")));
    // The snapshot keeps its five children while the folder drops to four.
    EXPECT_EQ(snapshot.fileWrappers().size(), 5);
    EXPECT_EQ(folder.fileWrappers().size(), 4);
}

TEST_F(FileWrapperTest, ReadingNeverFollowsSymbolicLinks)
{
    writeFile(QStringLiteral("outside/secret.txt"), "secret");
    writeFile(QStringLiteral("doc/text.md"), "text");
    // One link anywhere in the folder makes the whole read fail; it is not skipped, so a caller
    // never gets a tree with a part silently left out.
    ASSERT_TRUE(
        QFile::link(path(QStringLiteral("outside/secret.txt")), path(QStringLiteral("doc/assets.txt"))));

    Error error;
    EXPECT_TRUE(FileWrapper::read(path(QStringLiteral("doc")), &error).isNull());
    EXPECT_EQ(error.code, FileWrapper::SymbolicLink);

    // Here the path being read is itself the link, unlike the case above, where the link lies
    // inside the folder.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("outside")), path(QStringLiteral("linked-folder"))));
    EXPECT_TRUE(FileWrapper::read(path(QStringLiteral("linked-folder")), &error).isNull());
    EXPECT_EQ(error.code, FileWrapper::SymbolicLink);

    // The target does not exist, yet the answer is SymbolicLink and not ReadFailed: the link has
    // to be recognised before anything asks whether its target is there.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("nowhere")), path(QStringLiteral("dangling"))));
    EXPECT_TRUE(FileWrapper::read(path(QStringLiteral("dangling")), &error).isNull());
    EXPECT_EQ(error.code, FileWrapper::SymbolicLink);
}

TEST_F(FileWrapperTest, ReadingRefusesSpecialFilesAndUnsafeNames)
{
    writeFile(QStringLiteral("pipe-doc/text.md"), "text");
    // Opening a pipe for reading normally waits until someone opens it for writing, and nobody
    // does here. The file type has to be checked before the file is opened, or the test would
    // hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("pipe-doc/pipe"))).constData(), 0600), 0);
    Error error;
    EXPECT_TRUE(FileWrapper::read(path(QStringLiteral("pipe-doc")), &error).isNull())
        << "must not block on a pipe";
    EXPECT_EQ(error.code, FileWrapper::UnsupportedFileType);

    // A backslash is an ordinary character in a Linux file name, so such a file can exist on disk.
    // Reading applies the same naming rule as writing.
    writeFile(QStringLiteral("odd-doc/back\\slash.txt"), "x");
    EXPECT_TRUE(FileWrapper::read(path(QStringLiteral("odd-doc")), &error).isNull());
    EXPECT_EQ(error.code, FileWrapper::UnsafeName);

    EXPECT_TRUE(FileWrapper::read(path(QStringLiteral("absent")), &error).isNull());
    EXPECT_EQ(error.code, FileWrapper::ReadFailed);
    EXPECT_EQ(error.domain, FileWrapper::errorDomain());
}

TEST_F(FileWrapperTest, WritingANullWrapperOrIntoAMissingFolderFails)
{
    EXPECT_EQ(FileWrapper().write(path(QStringLiteral("x"))).code, FileWrapper::WriteFailed);
    EXPECT_EQ(
        package("t").write(path(QStringLiteral("missing/doc.textbundle"))).code, FileWrapper::WriteFailed);
    EXPECT_EQ(FileWrapper::regularFile("t").write(path(QStringLiteral("missing/t.txt"))).code,
        FileWrapper::WriteFailed);
    // None of the three failures leaves anything behind, and the missing parent folder is not
    // created on the way.
    EXPECT_TRUE(entries().isEmpty());
}

// The system's reasons come without a full stop, and one names the file again by its whole path
// ("Existing file /a/b is not writable"): the description reads as whole sentences that name the
// file once.
TEST_F(FileWrapperTest, AFailedWriteSaysWhyInWholeSentencesNamingTheFileOnce)
{
    const struct {
        const char* name;
        // Brings the target into a state in which it cannot be replaced by a regular file.
        void (*block)(const QString& path);
        const char* says; // part of the reason; empty: whatever the system says
    } cases[] = {
        { "a folder in the file's place",
            [](const QString& path) { QDir().mkpath(path + QStringLiteral("/inside")); }, "" },
        { "a file the user may not write",
            [](const QString& path) {
                TestSupport::writeFile(path, "old");
                QFile::setPermissions(path, QFileDevice::ReadOwner);
            },
            "permission" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case name doubles as the file name, with hyphens for spaces, so the cases do not
        // touch each other's targets.
        const QString target = path(QString::fromUtf8(c.name).replace(u' ', u'-') + QStringLiteral(".txt"));
        c.block(target);
        if (QFileInfo(target).isFile() && QFileInfo(target).isWritable())
            continue; // permissions do not bind this user (root)
        const Error error = FileWrapper::regularFile("new").write(target);
        const QString description = error.localizedDescription;
        EXPECT_EQ(error.code, FileWrapper::WriteFailed);
        EXPECT_TRUE(description.endsWith(u'.')) << description.toStdString();
        // Counts the full path in native form, the way it would be shown to the user.
        EXPECT_EQ(description.count(QDir::toNativeSeparators(target)), 1) << description.toStdString();
        EXPECT_TRUE(description.contains(QString::fromUtf8(c.says), Qt::CaseInsensitive))
            << description.toStdString();
        // A double space would betray a gap where the parts of the message were joined.
        EXPECT_FALSE(description.contains(QStringLiteral("  ")));
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}
