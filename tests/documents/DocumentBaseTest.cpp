#include "DocumentTestSupport.h"
#include "support/ManualTimerScheduler.h"

#include "platform/DocumentBase.h"
#include "platform/DocumentController.h"
#include "platform/Paths.h"
#include "platform/SavedVersions.h"
#include "platform/UndoManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <future>

#include <QCoreApplication>
#include <QDir>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace tw;

using namespace DocumentTest;

namespace {

// The smallest single-file format: the bytes themselves.
class BytesDocument : public DocumentBase {
public:
    QByteArray bytes;
    bool failReads = false;
    bool inPlace = false;

    bool readFromData(const QByteArray& data, const QString&, Error* error) override
    {
        if (failReads) {
            if (error)
                *error = Error(QStringLiteral("test"), 7, QStringLiteral("unreadable"));
            return false;
        }
        bytes = data;
        return true;
    }
    std::optional<QByteArray> dataOfType(const QString&, Error*) override { return bytes; }
    bool autosavesInPlace() const override { return inPlace; }

    // With a gate, the timed autosave in place runs on a worker, which waits at the gate until
    // the test opens it (so the test edits, checks or closes while the write is under way).
    std::optional<std::shared_future<void>> gate;
    BackgroundData backgroundDataOfType(const QString&) override
    {
        if (!gate)
            return {};
        return [snapshot = bytes, open = *gate](Error*) -> std::optional<QByteArray> {
            open.wait();
            return snapshot;
        };
    }

    void edit(const QByteArray& more)
    {
        const QByteArray before = bytes;
        bytes += more;
        undoManager()->registerUndo([this, before] { bytes = before; }, [this, more] { bytes += more; });
    }
};

// The same bytes kept as the member "text" of a package folder.
class PackageDocument : public BytesDocument {
public:
    bool readFromFileWrapper(const FileWrapper& wrapper, const QString&, Error*) override
    {
        bytes = wrapper.fileWrapper(QStringLiteral("text")).regularFileContents();
        return wrapper.isDirectory();
    }
    FileWrapper fileWrapperOfType(const QString&, Error*) override
    {
        return FileWrapper::directory({ { QStringLiteral("text"), FileWrapper::regularFile(bytes) } });
    }
};

class DocumentBaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_controller.registerDocumentType({ QStringLiteral("Bytes"), { QStringLiteral("bytes") },
            [] { return std::make_unique<BytesDocument>(); } });
        m_controller.registerDocumentType({ QStringLiteral("Package"), { QStringLiteral("package") },
            [] { return std::make_unique<PackageDocument>(); } });
        m_controller.setAutosaveFolder(path(QStringLiteral("autosave")));
    }

    // Opens `file` in the controller, autosaving in place.
    BytesDocument* openInPlace(const QString& file)
    {
        Error error;
        auto* document = static_cast<BytesDocument*>(m_controller.openDocument(file, false, &error));
        EXPECT_TRUE(document) << error.localizedDescription.toStdString();
        if (document)
            document->inPlace = true;
        return document;
    }

    QStringList savedVersions() const
    {
        return QDir(path(QStringLiteral("autosave/") + DocumentBase::savedVersionsFolderName()))
            .entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    }

    QString path(const QString& name) const { return m_folder.filePath(name); }

    QTemporaryDir m_folder;
    DocumentController m_controller;
};

} // namespace

TEST_F(DocumentBaseTest, ChangeCountFollowsUndoAndSaving)
{
    BytesDocument document;
    SignalCounter edited(&document, &DocumentBase::documentEditedChanged);
    document.edit("a");
    EXPECT_TRUE(document.isDocumentEdited());
    Error error;
    ASSERT_TRUE(document.saveToPath(path(QStringLiteral("one.bytes")), QStringLiteral("Bytes"),
        DocumentBase::SaveOperation::Save, &error));
    EXPECT_FALSE(document.isDocumentEdited());
    EXPECT_EQ(document.filePath(), path(QStringLiteral("one.bytes")));
    EXPECT_EQ(document.fileType(), QStringLiteral("Bytes"));
    EXPECT_EQ(document.displayName(), QStringLiteral("one.bytes"));

    // Undoing past the save point is a change too; redoing back to it is clean again.
    document.undoManager()->undo();
    EXPECT_TRUE(document.isDocumentEdited());
    document.undoManager()->redo();
    EXPECT_FALSE(document.isDocumentEdited());
    EXPECT_EQ(edited.count(), 4);

    // Save To writes a copy and changes nothing else.
    document.edit("b");
    ASSERT_TRUE(document.saveToPath(path(QStringLiteral("copy.bytes")), QStringLiteral("Bytes"),
        DocumentBase::SaveOperation::SaveTo, &error));
    EXPECT_EQ(readBytes(path(QStringLiteral("copy.bytes"))), QByteArray("ab"));
    EXPECT_TRUE(document.isDocumentEdited());
    EXPECT_EQ(document.filePath(), path(QStringLiteral("one.bytes")));
}

TEST_F(DocumentBaseTest, AutosaveInPlaceOrElsewhere)
{
    BytesDocument untitled;
    Error error;
    EXPECT_TRUE(untitled.autosave(&error)); // nothing to do
    EXPECT_TRUE(untitled.autosavedContentsPath().isEmpty());
    untitled.edit("draft");
    ASSERT_TRUE(untitled.autosave(&error)) << error.localizedDescription.toStdString();
    EXPECT_TRUE(untitled.autosavedContentsPath().startsWith(Paths::applicationSupport()));
    EXPECT_EQ(readBytes(untitled.autosavedContentsPath()), QByteArray("draft"));
    EXPECT_TRUE(untitled.isDocumentEdited()); // the real file is still to be chosen
    EXPECT_TRUE(untitled.filePath().isEmpty());

    BytesDocument saved;
    saved.inPlace = true;
    saved.edit("v1");
    ASSERT_TRUE(saved.saveToPath(
        path(QStringLiteral("s.bytes")), QStringLiteral("Bytes"), DocumentBase::SaveOperation::Save, &error));
    saved.setAutosaveDelay(30);
    saved.edit("+v2");
    EXPECT_TRUE(waitFor([&] { return !saved.isDocumentEdited(); }));
    EXPECT_EQ(readBytes(path(QStringLiteral("s.bytes"))), QByteArray("v1+v2"));
}

TEST_F(DocumentBaseTest, TimedAutosaveWaitsForAPauseButNotForeverAndNotWhileTextIsComposed)
{
    ManualTimerScheduler clock;
    bool composing = false;
    m_controller.setTimerScheduler(&clock);
    m_controller.setAutosaveHold([&] { return composing; });
    auto made = std::make_unique<BytesDocument>();
    BytesDocument& document = *made;
    document.inPlace = true;
    m_controller.addDocument(std::move(made));
    Error error;
    const QString file = path(QStringLiteral("timed.bytes"));
    ASSERT_TRUE(
        document.saveToPath(file, QStringLiteral("Bytes"), DocumentBase::SaveOperation::Save, &error));
    document.setAutosaveDelay(5000);

    // Written 5 s after the last change.
    document.edit("a");
    clock.advance(4);
    document.edit("b");
    clock.advance(4.9);
    EXPECT_EQ(readBytes(file), QByteArray());
    clock.advance(0.1);
    EXPECT_EQ(readBytes(file), QByteArray("ab"));
    EXPECT_FALSE(document.hasScheduledAutosave());

    // Changes every 4 s never leave a 5 s pause; the 30 s limit writes them anyway.
    for (int i = 0; i < 8; ++i) {
        document.edit("c");
        clock.advance(4);
    }
    EXPECT_EQ(readBytes(file), QByteArray("abcccccccc")) << "written at 30 s, after the eighth change";

    // While an input method composes, the write waits for the next pause after it.
    document.edit("d");
    composing = true;
    clock.advance(5);
    EXPECT_TRUE(document.isDocumentEdited());
    EXPECT_TRUE(document.hasScheduledAutosave());
    composing = false;
    clock.advance(5);
    EXPECT_FALSE(document.isDocumentEdited());
    EXPECT_EQ(readBytes(file), QByteArray("abccccccccd"));

    // A failed write is reported and the file keeps what it had.
    SignalCounter failed(&document, &DocumentBase::autosaveFailed);
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir().mkpath(file)); // a folder where the file was: nothing can be written there
    document.edit("e");
    clock.advance(5);
    EXPECT_EQ(failed.count(), 1);
    EXPECT_TRUE(document.isDocumentEdited());
    document.close();
}

TEST_F(DocumentBaseTest, UntitledCopiesComeBackEditedAndGoOnceSavedOrDiscarded)
{
    const QString copies = path(QStringLiteral("autosave"));
    m_controller.setAutosaveFolder(copies);
    Error error;
    for (const char* text : { "first", "second" }) {
        auto made = std::make_unique<BytesDocument>();
        made->setFileType(QStringLiteral("Bytes"));
        made->edit(text);
        BytesDocument* document = made.get();
        m_controller.addDocument(std::move(made));
        ASSERT_TRUE(document->autosave(&error)) << error.localizedDescription.toStdString();
        EXPECT_TRUE(document->autosavedContentsPath().startsWith(copies));
        EXPECT_TRUE(document->autosavedContentsPath().endsWith(u".bytes"));
        // A crash: the document is gone, its copy stays.
        m_controller.removeDocument(document);
    }

    DocumentController later;
    later.registerDocumentType({ QStringLiteral("Bytes"), { QStringLiteral("bytes") },
        [] { return std::make_unique<BytesDocument>(); } });
    later.setAutosaveFolder(copies);
    const QList<DocumentBase*> reopened = later.reopenAutosavedDocuments(false);
    ASSERT_EQ(reopened.size(), 2);
    QList<QByteArray> texts;
    QStringList names;
    for (DocumentBase* document : reopened) {
        texts.append(static_cast<BytesDocument*>(document)->bytes);
        names.append(document->displayName());
        EXPECT_TRUE(document->filePath().isEmpty());
        EXPECT_TRUE(document->isDocumentEdited());
    }
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, QList<QByteArray>({ "first", "second" }));
    // Untitled documents open side by side are told apart by number.
    EXPECT_EQ(names, QStringList({ QStringLiteral("Untitled"), QStringLiteral("Untitled 2") }));
    EXPECT_TRUE(later.reopenAutosavedDocuments(false).isEmpty()) << "open copies are not opened twice";

    // Saved to a file, the copy goes; discarded, too.
    const QString firstCopy = reopened.at(0)->autosavedContentsPath();
    ASSERT_TRUE(reopened.at(0)->saveToPath(path(QStringLiteral("kept.bytes")), QStringLiteral("Bytes"),
        DocumentBase::SaveOperation::SaveAs, &error));
    EXPECT_FALSE(QFileInfo::exists(firstCopy));
    reopened.at(1)->discardAutosavedContents();
    EXPECT_TRUE(QDir(copies).isEmpty());
}

TEST_F(DocumentBaseTest, RevertFailureKeepsTheDocumentAndProtectsTheFile)
{
    const QString file = path(QStringLiteral("r.bytes"));
    ASSERT_TRUE(writeBytes(file, "disk"));
    BytesDocument document;
    document.inPlace = true;
    Error error;
    ASSERT_TRUE(document.revertToContentsOf(file, QStringLiteral("Bytes"), &error));
    EXPECT_EQ(document.bytes, QByteArray("disk"));
    document.edit("+memory");

    document.failReads = true;
    EXPECT_FALSE(document.revertToContentsOf(file, QStringLiteral("Bytes"), &error));
    EXPECT_EQ(error.code, 7);
    EXPECT_TRUE(document.lastReadFailed());
    EXPECT_EQ(document.bytes, QByteArray("disk+memory"));
    EXPECT_TRUE(document.undoManager()->canUndo());
    EXPECT_FALSE(document.save(&error));
    EXPECT_EQ(error.code, DocumentBase::ReadFailedBefore);
    EXPECT_FALSE(document.autosave(&error));
    EXPECT_EQ(readBytes(file), QByteArray("disk"));

    document.failReads = false;
    ASSERT_TRUE(document.revertToContentsOf(file, QStringLiteral("Bytes"), &error));
    EXPECT_FALSE(document.undoManager()->canUndo());
    EXPECT_TRUE(document.save(&error));
}

TEST_F(DocumentBaseTest, ControllerOpensEachFileOnce)
{
    const QString file = path(QStringLiteral("Mixed.BYTES"));
    ASSERT_TRUE(writeBytes(file, "content"));
    const QString link = path(QStringLiteral("link.bytes"));
    ASSERT_TRUE(QFile::link(file, link));

    EXPECT_EQ(m_controller.typeForPath(file), QStringLiteral("Bytes"));
    EXPECT_EQ(m_controller.typeForPath(path(QStringLiteral("noextension"))), QString());
    Error error;
    DocumentBase* document = m_controller.openDocument(file, false, &error);
    ASSERT_TRUE(document);
    EXPECT_EQ(static_cast<BytesDocument*>(document)->bytes, QByteArray("content"));
    EXPECT_FALSE(document->isDocumentEdited());
    // Through a link the same document comes back.
    EXPECT_EQ(m_controller.openDocument(link, false, &error), document);
    EXPECT_EQ(m_controller.documents().size(), 1);

    SignalCounter removed(&m_controller, &DocumentController::documentRemoved);
    SignalCounter closing(document, &DocumentBase::willClose);
    document->close();
    EXPECT_EQ(closing.count(), 1);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_TRUE(m_controller.documents().isEmpty());

    // No window factory: no window controller.
    DocumentBase* untitled = m_controller.openUntitledDocumentAndDisplay(true, &error);
    ASSERT_TRUE(untitled);
    EXPECT_TRUE(untitled->windowControllers().isEmpty());
    EXPECT_EQ(untitled->displayName(), QStringLiteral("Untitled"));
    EXPECT_EQ(untitled->fileType(), QStringLiteral("Bytes"));
}

// Another program writing the file went unnoticed, and the next autosave wrote over it.
TEST_F(DocumentBaseTest, OutsideChangesReloadOrWaitForAnAnswerAndNeverGetWrittenOver)
{
    const QString file = path(QStringLiteral("outside.bytes"));
    const struct {
        const char* name;
        bool edited;
        QByteArray outside; // empty: the file is deleted
        bool reloaded;
        bool asked;
        bool missing;
    } cases[] = {
        { "same bytes written again", false, "v1", false, false, false },
        { "new bytes, unedited", false, "outside", true, false, false },
        { "new bytes of the same length, unedited", false, "v9", true, false, false },
        { "new bytes, edited", true, "outside", false, true, false },
        { "deleted, unedited", false, QByteArray(), false, false, true },
        { "deleted, edited", true, QByteArray(), false, false, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeBytes(file, "v1"));
        Error error;
        std::unique_ptr<DocumentBase> opened
            = m_controller.makeDocument(file, QStringLiteral("Bytes"), &error);
        ASSERT_TRUE(opened);
        auto& document = static_cast<BytesDocument&>(*opened);
        document.inPlace = true;
        if (c.edited)
            document.edit("+mine");
        SignalCounter reloaded(&document, &DocumentBase::reloadedFromDisk);
        SignalCounter asked(&document, &DocumentBase::fileChangedOnDisk);
        SignalCounter missing(&document, &DocumentBase::fileMissingOnDisk);
        if (c.outside.isEmpty())
            ASSERT_TRUE(QFile::remove(file));
        else
            ASSERT_TRUE(writeBytes(file, c.outside));
        document.checkFileOnDisk();
        document.checkFileOnDisk(); // a second look tells nothing new
        EXPECT_EQ(reloaded.count(), c.reloaded ? 1 : 0);
        EXPECT_EQ(asked.count(), c.asked ? 1 : 0);
        EXPECT_EQ(missing.count(), c.missing ? 1 : 0);
        EXPECT_EQ(document.isFileMissingOnDisk(), c.missing);
        if (c.reloaded) {
            EXPECT_EQ(document.bytes, c.outside);
            EXPECT_FALSE(document.isDocumentEdited());
        } else {
            EXPECT_EQ(document.bytes, c.edited ? QByteArray("v1+mine") : QByteArray("v1"));
        }
        if (c.asked || c.missing) {
            // Unanswered, an autosave leaves the file (or its absence) as the other program left it.
            EXPECT_TRUE(document.isDocumentEdited());
            EXPECT_FALSE(document.autosave(&error));
            EXPECT_EQ(error.code, c.asked ? DocumentBase::ChangedOnDisk : DocumentBase::MissingOnDisk);
            EXPECT_EQ(QFileInfo::exists(file), !c.outside.isEmpty());
            if (c.asked) {
                EXPECT_EQ(readBytes(file), c.outside);
                // Kept: this version is written over the other one.
                document.adoptFileOnDisk();
                EXPECT_TRUE(document.autosave(&error)) << error.localizedDescription.toStdString();
            } else {
                // Only an explicit save brings the file back.
                EXPECT_TRUE(document.save(&error)) << error.localizedDescription.toStdString();
                EXPECT_FALSE(document.isFileMissingOnDisk());
            }
            EXPECT_EQ(readBytes(file), document.bytes);
            EXPECT_FALSE(document.isDocumentEdited());
        }
        // Its own writes are no outside change.
        document.edit("+again");
        ASSERT_TRUE(document.autosave(&error));
        document.checkFileOnDisk();
        EXPECT_EQ(reloaded.count(), c.reloaded ? 1 : 0);
        EXPECT_EQ(document.fileStateOnDisk(), DocumentBase::DiskState::Unchanged);
    }
}

// A file, and a package whose member "text" holds the bytes: what another program writes over
// the file or the member, in place or by a rename, is read once the changes settle. A member
// written in place changes neither the package folder nor the folder it lies in, so the member
// itself is watched.
TEST_F(DocumentBaseTest, TheControllerWatchesOpenFilesAndPackageMembersAlsoAfterTheyAreReplaced)
{
    ManualTimerScheduler clock;
    m_controller.setTimerScheduler(&clock);
    for (const bool package : { false, true }) {
        SCOPED_TRACE(package ? "package" : "file");
        const QString opened
            = path(package ? QStringLiteral("watched.package") : QStringLiteral("watched.bytes"));
        const QString file = package ? opened + QStringLiteral("/text") : opened;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
        ASSERT_TRUE(writeBytes(file, "v1"));
        Error error;
        auto* document = static_cast<BytesDocument*>(m_controller.openDocument(opened, false, &error));
        ASSERT_TRUE(document) << error.localizedDescription.toStdString();
        EXPECT_TRUE(m_controller.watchedPaths().contains(file));
        EXPECT_TRUE(m_controller.watchedPaths().contains(m_folder.path()));

        // Written in place, then replaced by a rename (the old file's watch goes with it), then in
        // place again: each is read once the changes settle.
        const auto replace = [&](const QByteArray& bytes) {
            const QString side = QFileInfo(file).absolutePath() + QStringLiteral("/.watched.tmp");
            return writeBytes(side, bytes) && ::rename(QFile::encodeName(side), QFile::encodeName(file)) == 0;
        };
        const struct {
            QByteArray bytes;
            bool byRename;
        } writes[] = { { "in place", false }, { "renamed over", true }, { "in place again", false } };
        for (const auto& write : writes) {
            SCOPED_TRACE(write.bytes.constData());
            ASSERT_TRUE(write.byRename ? replace(write.bytes) : writeBytes(file, write.bytes));
            ASSERT_TRUE(waitFor([&] { return m_controller.hasPendingFileChecks(); }));
            clock.advance(DocumentController::fileCheckDelay);
            EXPECT_EQ(document->bytes, write.bytes);
            EXPECT_TRUE(waitFor([&] { return m_controller.watchedPaths().contains(file); }));
        }

        // Its own save sets off a look that finds nothing new.
        SignalCounter reloaded(document, &DocumentBase::reloadedFromDisk);
        document->edit("+mine");
        ASSERT_TRUE(document->save(&error));
        ASSERT_TRUE(waitFor([&] { return m_controller.hasPendingFileChecks(); }));
        clock.advance(DocumentController::fileCheckDelay);
        EXPECT_EQ(reloaded.count(), 0);
        EXPECT_EQ(document->bytes, QByteArray("in place again+mine"));
        EXPECT_TRUE(waitFor([&] { return m_controller.watchedPaths().contains(file); }))
            << "the member of the package written anew is watched again";

        document->close();
        EXPECT_TRUE(waitFor([&] { return m_controller.watchedPaths().isEmpty(); }));
    }
    m_controller.setTimerScheduler(nullptr);
}

// The copies of saved versions belong to open documents: a run that ended without quitting
// (killed) leaves them behind, and the next start removes every copy no open document holds;
// the quit removes them all. The autosave copies stay.
TEST_F(DocumentBaseTest, SavedVersionsGoAtTheQuitAndThoseNoDocumentHoldsAtTheNextStart)
{
    const QString file = path(QStringLiteral("kept.bytes"));
    ASSERT_TRUE(writeBytes(file, "v1"));
    BytesDocument* document = openInPlace(file);
    ASSERT_TRUE(document);
    document->edit("+a");
    Error error;
    ASSERT_TRUE(document->autosave(&error));
    const QString held = document->savedVersionPath();
    ASSERT_FALSE(held.isEmpty());

    const QString versions = path(QStringLiteral("autosave/") + DocumentBase::savedVersionsFolderName());
    ASSERT_TRUE(writeBytes(versions + QStringLiteral("/0badf00d left.bytes"), "old"));
    ASSERT_TRUE(QDir().mkpath(versions + QStringLiteral("/0badf00d left.package")));
    ASSERT_TRUE(writeBytes(versions + QStringLiteral("/0badf00d left.package/text"), "old"));
    const QString copy = m_controller.autosaveCopyPath(QString(), QStringLiteral("Bytes"));
    ASSERT_TRUE(writeBytes(copy, "untitled"));

    SavedVersions::removeUnheld(m_controller);
    EXPECT_EQ(savedVersions(), QStringList { QFileInfo(held).fileName() });
    EXPECT_TRUE(QFile::exists(copy)) << "the autosave copies stay";

    // The application ends: the open document's copy goes too.
    SavedVersions::removeAll(m_controller);
    EXPECT_TRUE(savedVersions().isEmpty());
    EXPECT_TRUE(QFile::exists(copy));
    QFile::remove(copy);
}

// Kept without questions (the application ends, the file may not be written unasked), the text
// of a document with a file goes to one copy named after the file, however often it is kept.
TEST_F(DocumentBaseTest, TheCopyOfADocumentWithAFileIsOneAndNamedAfterIt)
{
    const QString file = path(QStringLiteral("Harbour.bytes"));
    ASSERT_TRUE(writeBytes(file, "v1"));
    BytesDocument* document = openInPlace(file);
    ASSERT_TRUE(document);
    document->edit("+a");
    Error error;
    ASSERT_TRUE(document->autosaveToCopy(&error)) << error.localizedDescription.toStdString();
    const QString copy = document->autosavedContentsPath();
    document->edit("+b");
    ASSERT_TRUE(document->autosaveToCopy(&error));
    EXPECT_EQ(document->autosavedContentsPath(), copy);
    EXPECT_EQ(QDir(path(QStringLiteral("autosave"))).entryList(QDir::Files),
        QStringList { QFileInfo(copy).fileName() });
    EXPECT_EQ(readBytes(copy), "v1+a+b");
    EXPECT_EQ(readBytes(file), "v1") << "the file is not written";
    EXPECT_TRUE(copy.endsWith(QStringLiteral(".bytes")));
    EXPECT_EQ(DocumentController::displayNameOfAutosaveCopy(QFileInfo(copy).fileName()),
        QStringLiteral("Harbour (recovered)"));
    document->discardAutosavedContents();
}

TEST_F(DocumentBaseTest, RevertReturnsToTheSavedVersionNotToTheLastAutosave)
{
    const QString file = path(QStringLiteral("kept.bytes"));
    // What happens to the file after two autosaves in place, and what Revert then finds.
    const struct {
        const char* name;
        QByteArray savedFirst; // saved by the writer before the autosaves; empty: as opened
        QByteArray outside; // written by another program after them; "-": the file is deleted
        bool reverts;
        QByteArray bytesAfter;
    } cases[] = {
        { "as opened", "", "", true, "v1" },
        { "as last saved", "v1+saved", "", true, "v1+saved" },
        { "another program's version", "", "theirs", true, "theirs" },
        { "the file deleted", "", "-", false, "v1+a+b" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeBytes(file, "v1"));
        BytesDocument* document = openInPlace(file);
        ASSERT_TRUE(document);
        Error error;
        if (!c.savedFirst.isEmpty()) {
            document->edit(c.savedFirst.mid(2));
            ASSERT_TRUE(document->save(&error));
        }
        const QByteArray saved = readBytes(file);
        EXPECT_TRUE(document->savedVersionPath().isEmpty()) << "the file is the saved version";
        document->bytes = "v1";
        document->edit("+a");
        ASSERT_TRUE(document->autosave(&error));
        document->edit("+b");
        ASSERT_TRUE(document->autosave(&error));
        ASSERT_EQ(readBytes(file), "v1+a+b");
        const QString kept = document->savedVersionPath();
        EXPECT_FALSE(document->isDocumentEdited());
        EXPECT_TRUE(document->differsFromSavedVersion()) << "there is something to revert";
        EXPECT_EQ(savedVersions().size(), 1);
        EXPECT_EQ(readBytes(kept), saved);
        EXPECT_TRUE(m_controller.reopenAutosavedDocuments(false).isEmpty()) << "no untitled copy";

        if (c.outside == "-") {
            ASSERT_TRUE(QFile::remove(file));
        } else if (!c.outside.isEmpty()) {
            ASSERT_TRUE(writeBytes(file, c.outside));
        }
        EXPECT_EQ(document->revertToContentsOf(file, QStringLiteral("Bytes"), &error), c.reverts);
        const QByteArray& expected = c.bytesAfter;
        EXPECT_EQ(document->bytes, expected);
        if (c.reverts) {
            EXPECT_EQ(readBytes(file), expected);
            EXPECT_FALSE(document->isDocumentEdited());
            EXPECT_TRUE(document->savedVersionPath().isEmpty());
            EXPECT_FALSE(document->differsFromSavedVersion());
            EXPECT_FALSE(QFileInfo::exists(kept));
        } else {
            // Nothing there to protect: the writer's Save puts the file back.
            EXPECT_FALSE(document->lastReadFailed());
            EXPECT_TRUE(document->save(&error)) << error.localizedDescription.toStdString();
            EXPECT_EQ(readBytes(file), "v1+a+b");
            EXPECT_TRUE(savedVersions().isEmpty());
        }
        document->close();
        EXPECT_TRUE(savedVersions().isEmpty()) << "closing leaves no saved version behind";
        QCoreApplication::processEvents();
    }
}

// The timed autosave in place written on a worker: the file gets the text as it was when the
// write fell due; what changed meanwhile stays unsaved and is written at the next pause; every
// road that looks at or writes the file first takes in the write's result, so the document's
// own write is never taken for another program's.
TEST_F(DocumentBaseTest, AnAutosaveWrittenInTheBackgroundSavesWhatWasThereWhenItFellDue)
{
    struct Case {
        const char* name;
        // Runs while the worker waits at the gate.
        std::function<void(BytesDocument&)> meanwhile;
        // Takes in the result once the gate is open.
        std::function<void(BytesDocument&)> finish;
        QByteArray writtenFirst;
        bool editedAfter;
        QByteArray writtenAtTheNextPause; // empty: no write is due
    };
    const auto finish = [](BytesDocument& document) { document.finishBackgroundWrite(); };
    const Case cases[] = {
        { "nothing meanwhile", [](BytesDocument&) {}, finish, "v1+a", false, {} },
        { "typing meanwhile", [](BytesDocument& document) { document.edit("+b"); }, finish, "v1+a", true,
            "v1+a+b" },
        { "the change undone meanwhile", [](BytesDocument& document) { document.undoManager()->undo(); },
            finish, "v1+a", true, "v1" },
        { "a look at the file first", [](BytesDocument&) {},
            [](BytesDocument& document) { document.checkFileOnDisk(); }, "v1+a", false, {} },
        { "a save first", [](BytesDocument& document) { document.edit("+s"); },
            [](BytesDocument& document) {
                Error error;
                EXPECT_TRUE(document.save(&error)) << error.localizedDescription.toStdString();
            },
            "v1+a+s", false, {} },
    };
    ManualTimerScheduler clock;
    m_controller.setTimerScheduler(&clock);
    m_controller.setWritesInBackground(true);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const QString file = path(QStringLiteral("background.bytes"));
        ASSERT_TRUE(writeBytes(file, "v1"));
        BytesDocument* document = openInPlace(file);
        ASSERT_TRUE(document);
        std::promise<void> gate;
        document->gate = gate.get_future().share();
        document->setAutosaveDelay(5000);
        SignalCounter saved(document, &DocumentBase::savedToFile);
        SignalCounter outside(document, &DocumentBase::fileChangedOnDisk);

        document->edit("+a");
        clock.advance(5);
        EXPECT_TRUE(document->isWritingInBackground());
        EXPECT_TRUE(document->isDocumentEdited()) << "edited until the write is done";
        test.meanwhile(*document);
        gate.set_value();
        test.finish(*document);
        EXPECT_FALSE(document->isWritingInBackground());
        EXPECT_EQ(readBytes(file), test.writtenFirst);
        EXPECT_EQ(document->isDocumentEdited(), test.editedAfter);
        EXPECT_GE(saved.count(), 1);
        document->checkFileOnDisk();
        EXPECT_EQ(outside.count(), 0) << "its own write is no outside change";
        EXPECT_EQ(document->hasScheduledAutosave(), !test.writtenAtTheNextPause.isEmpty());
        if (!test.writtenAtTheNextPause.isEmpty()) {
            clock.advance(5);
            document->finishBackgroundWrite();
            EXPECT_EQ(readBytes(file), test.writtenAtTheNextPause);
            EXPECT_FALSE(document->isDocumentEdited());
        }
        document->close();
    }
    m_controller.setWritesInBackground(false);
    m_controller.setTimerScheduler(nullptr);
}

// A write that fails on the worker is told as a failed autosave and leaves the file and the
// unsaved state as they were; closing during a write waits for it and keeps what it wrote.
TEST_F(DocumentBaseTest, ABackgroundAutosaveThatFailsIsToldAndOneUnderWayFinishesBeforeTheClose)
{
    ManualTimerScheduler clock;
    m_controller.setTimerScheduler(&clock);
    m_controller.setWritesInBackground(true);
    std::promise<void> opened;
    opened.set_value();
    const std::shared_future<void> gate = opened.get_future().share();
    {
        const QString file = path(QStringLiteral("failing.bytes"));
        ASSERT_TRUE(writeBytes(file, "v1"));
        BytesDocument* document = openInPlace(file);
        ASSERT_TRUE(document);
        document->gate = gate;
        document->setAutosaveDelay(5000);
        SignalCounter failed(document, &DocumentBase::autosaveFailed);
        // A folder where the file was: nothing can be written there.
        ASSERT_TRUE(QFile::remove(file));
        ASSERT_TRUE(QDir().mkpath(file));
        document->edit("+a");
        clock.advance(5);
        EXPECT_TRUE(document->isWritingInBackground());
        document->finishBackgroundWrite();
        EXPECT_EQ(failed.count(), 1);
        EXPECT_TRUE(document->isDocumentEdited());
        EXPECT_TRUE(QFileInfo(file).isDir());
        document->close();
    }
    {
        const QString file = path(QStringLiteral("closing.bytes"));
        ASSERT_TRUE(writeBytes(file, "v1"));
        BytesDocument* document = openInPlace(file);
        ASSERT_TRUE(document);
        document->gate = gate;
        document->setAutosaveDelay(5000);
        document->edit("+a");
        clock.advance(5);
        EXPECT_TRUE(document->isWritingInBackground());
        document->close();
        EXPECT_EQ(readBytes(file), "v1+a");
    }
    m_controller.setWritesInBackground(false);
    m_controller.setTimerScheduler(nullptr);
}

TEST_F(DocumentBaseTest, AHeldAutosaveWaitsForTheLastReleaseAndThenForAPause)
{
    ManualTimerScheduler clock;
    m_controller.setTimerScheduler(&clock);
    const QString file = path(QStringLiteral("held.bytes"));
    ASSERT_TRUE(writeBytes(file, "v1"));
    BytesDocument* document = openInPlace(file);
    ASSERT_TRUE(document);
    document->setAutosaveDelay(5000);

    document->holdAutosave();
    document->holdAutosave();
    document->edit("+a");
    clock.advance(5);
    clock.advance(30);
    EXPECT_EQ(readBytes(file), "v1") << "neither the pause nor the steady limit writes while held";
    EXPECT_FALSE(document->hasScheduledAutosave());
    document->releaseAutosave();
    clock.advance(35);
    EXPECT_EQ(readBytes(file), "v1") << "still held once";
    document->releaseAutosave();
    EXPECT_FALSE(document->isAutosaveHeld());
    clock.advance(4.9);
    EXPECT_EQ(readBytes(file), "v1") << "a full pause after the release";
    clock.advance(0.1);
    EXPECT_EQ(readBytes(file), "v1+a");

    // A release too many does nothing; a release with nothing unsaved schedules nothing.
    document->releaseAutosave();
    document->holdAutosave();
    document->releaseAutosave();
    EXPECT_FALSE(document->hasScheduledAutosave());
    document->close();
    m_controller.setTimerScheduler(nullptr);
}

TEST_F(DocumentBaseTest, APackageIsWatchedAndComparedByWhatItHolds)
{
    const QString package = path(QStringLiteral("p.package"));
    ASSERT_TRUE(QDir().mkpath(package));
    ASSERT_TRUE(writeBytes(package + QStringLiteral("/text"), "v1"));
    Error error;
    auto* document = static_cast<BytesDocument*>(m_controller.openDocument(package, false, &error));
    ASSERT_TRUE(document) << error.localizedDescription.toStdString();
    document->inPlace = true;
    EXPECT_TRUE(document->watchesFileOnDisk());
    EXPECT_TRUE(m_controller.watchedPaths().contains(package));
    EXPECT_EQ(document->fileStateOnDisk(), DocumentBase::DiskState::Unchanged);

    // Its own save is no change; a member written over in place (same size) is one, and an
    // unedited document reads it.
    document->edit("+a");
    ASSERT_TRUE(document->save(&error)) << error.localizedDescription.toStdString();
    EXPECT_EQ(document->fileStateOnDisk(), DocumentBase::DiskState::Unchanged);
    ASSERT_TRUE(writeBytes(package + QStringLiteral("/text"), "v1+b"));
    EXPECT_EQ(document->fileStateOnDisk(), DocumentBase::DiskState::Changed);
    SignalCounter reloaded(document, &DocumentBase::reloadedFromDisk);
    document->checkFileOnDisk();
    EXPECT_EQ(reloaded.count(), 1);
    EXPECT_EQ(document->bytes, "v1+b");

    // A member added, and the package taken away.
    ASSERT_TRUE(writeBytes(package + QStringLiteral("/extra"), "x"));
    EXPECT_EQ(document->fileStateOnDisk(), DocumentBase::DiskState::Changed);
    document->adoptFileOnDisk();
    EXPECT_EQ(document->fileStateOnDisk(), DocumentBase::DiskState::Unchanged);
    ASSERT_TRUE(QDir(package).removeRecursively());
    EXPECT_EQ(document->fileStateOnDisk(), DocumentBase::DiskState::Missing);
    document->close();
}
