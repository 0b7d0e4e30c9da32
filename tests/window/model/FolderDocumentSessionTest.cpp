/*
 * Exercises a FolderDocumentSession, which shows one file of a folder at a time and writes it back
 * when it is left, saved or autosaved. The fixture reads a temporary folder of three files into a
 * binder; a test switches to an item, edits the document, often changes the file behind its back,
 * and then switches, saves, closes or lets the timer run. Time moves only when a test advances the
 * manual scheduler. ScriptedQuestions answers in the user's place, and a session without questions
 * has nobody to ask. Results arrive through callbacks, which switchNow turns into a return value
 * for switches.
 */
#include "window/model/FolderDocumentSession.h"
#include "documents/Binder.h"
#include "documents/Document.h"
#include "documents/FolderDocument.h"
#include "documents/TextStorage.h"
#include "platform/DocumentController.h"

#include "support/ManualTimerScheduler.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

using namespace tw;
using namespace Qt::StringLiterals;

namespace FolderDocumentSessionTests {

void writeFile(const QString& path, const QByteArray& bytes)
{
    TestSupport::writeFile(path, bytes);
}

QByteArray readFile(const QString& path)
{
    return TestSupport::readFile(path);
}

// The switch's result when it came at once (no question was left open).
FolderDocumentSession::SwitchResult switchNow(
    FolderDocumentSession& session, const Binder& binder, const BinderItem* item)
{
    // An empty optional means the callback has not run, which is not the same as a switch that was
    // refused with switched false.
    std::optional<FolderDocumentSession::SwitchResult> result;
    session.switchTo(
        binder, item, [&](FolderDocumentSession::SwitchResult given) { result = std::move(given); });
    EXPECT_TRUE(result.has_value()) << "the switch waits for an answer";
    return result ? std::move(*result) : FolderDocumentSession::SwitchResult {};
}

// Written to a file to make its read fail; the tests later compare the file with these exact bytes
// to prove that nothing was saved over it.
const QByteArray unreadableBytes = QByteArrayLiteral("\xff\xfe\xfd not text \xc3");

// Answers the session's questions from scripts; with no answer scripted a question stays open
// (its callback is kept in `pending`).
struct ScriptedQuestions : FolderDocumentQuestions {
    // The queues are used from the front, one entry for each question, so a script with two
    // answers serves the first question and the one asked again after a failed retry.
    QList<OutsideChangeAnswer> outsideAnswers;
    QList<FailedSaveAnswer> failedSaveAnswers;
    QList<std::optional<QString>> paths;
    QStringList asked; // "outside", "failed", "path", "told"
    QList<Error> failedSaveErrors;
    // Set only when an outside change is asked about with no answer left; the test calls it to
    // answer later.
    std::function<void(OutsideChangeAnswer)> pending;

    void askAboutOutsideChange(Document&, std::function<void(OutsideChangeAnswer)> answer) override
    {
        asked.append(u"outside"_s);
        if (outsideAnswers.isEmpty())
            pending = std::move(answer);
        else
            answer(outsideAnswers.takeFirst());
    }
    void askAboutFailedSave(
        Document&, const Error& error, std::function<void(FailedSaveAnswer)> answer) override
    {
        asked.append(u"failed"_s);
        failedSaveErrors.append(error);
        // With no script left this answers Cancel at once, so unlike the outside question it never
        // stays open.
        answer(failedSaveAnswers.isEmpty() ? FailedSaveAnswer::Cancel : failedSaveAnswers.takeFirst());
    }
    void chooseSavePath(Document&, std::function<void(const std::optional<QString>&)> chosen) override
    {
        asked.append(u"path"_s);
        // An unscripted call and a scripted nullopt come out alike: both mean that the choice of a
        // path was cancelled.
        chosen(paths.isEmpty() ? std::nullopt : paths.takeFirst());
    }
    void tellFailure(Document&, Failure, const Error&) override { asked.append(u"told"_s); }
};

class FolderDocumentSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The files have to exist before the folder is read, since the binder's items come from
        // that read. broken.fountain is listed like the others; its contents matter only when a
        // switch tries to open it.
        writeFile(path(u"a.fountain"_s), "INT. A - DAY\n");
        writeFile(path(u"b.fountain"_s), "INT. B - NIGHT\n");
        writeFile(path(u"broken.fountain"_s), unreadableBytes);
        Error error;
        ASSERT_TRUE(m_folder.readFromPath(m_dir.path(), FolderDocument::typeName(), &error));
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Looks at the top level only and returns null for an unknown name. The folder is not read
    // again after SetUp, so an item is still found when its file was deleted; that is how a test
    // reaches NoFile.
    const BinderItem* item(const QString& name) const
    {
        for (const BinderItem* child : m_folder.binder()->rootItem().childItems()) {
            if (child->name == name)
                return child;
        }
        return nullptr;
    }

    // Replaces the whole text and then counts one change, so the document is marked edited, which
    // is the state that decides whether the session writes it.
    static void edit(Document& document, const QString& text)
    {
        document.textStorage()->setString(text);
        document.updateChangeCount(DocumentBase::ChangeType::Done);
    }

    QTemporaryDir m_dir;
    FolderDocument m_folder;
    ManualTimerScheduler m_timers;
};

TEST_F(FolderDocumentSessionTest, SwitchingWritesBackTheModifiedDocumentFirst)
{
    FolderDocumentSession session(m_timers);
    FolderDocumentSession::SwitchResult first = switchNow(session, *m_folder.binder(), item(u"a.fountain"_s));
    ASSERT_TRUE(first.switched) << first.error.localizedDescription.toStdString();
    EXPECT_EQ(first.previous, nullptr);
    Document* a = session.currentDocument();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->filePath(), path(u"a.fountain"_s));

    edit(*a, u"INT. A - DAY\n\nEdited.\n"_s);
    FolderDocumentSession::SwitchResult second
        = switchNow(session, *m_folder.binder(), item(u"b.fountain"_s));
    ASSERT_TRUE(second.switched);
    // The switch result owns the document that was left, so a can still be read below while second
    // lives.
    EXPECT_EQ(second.previous.get(), a);
    EXPECT_FALSE(a->isDocumentEdited());
    EXPECT_TRUE(readFile(path(u"a.fountain"_s)).contains("Edited."));
    EXPECT_EQ(session.currentDocument()->filePath(), path(u"b.fountain"_s));

    // An unchanged document is not rewritten on the way out.
    ASSERT_TRUE(QFile::remove(path(u"b.fountain"_s)));
    EXPECT_TRUE(switchNow(session, *m_folder.binder(), item(u"a.fountain"_s)).switched);
    // A write on the way out would have put the deleted file back, so its absence proves that none
    // happened.
    EXPECT_FALSE(QFile::exists(path(u"b.fountain"_s)));
}

TEST_F(FolderDocumentSessionTest, AFileThatCannotBeOpenedChangesNothing)
{
    FolderDocumentSession session(m_timers);
    ASSERT_TRUE(switchNow(session, *m_folder.binder(), item(u"a.fountain"_s)).switched);
    Document* a = session.currentDocument();
    // The edit makes a wrong order visible: if the session saved before it tried the new file, a
    // would no longer be marked edited after the failed switch.
    edit(*a, u"Unsaved.\n"_s);
    ASSERT_TRUE(QFile::remove(path(u"b.fountain"_s)));

    // Broken contents and a deleted file fail with different codes, and both must be found out
    // before the shown document is touched.
    const struct {
        const char* name;
        int code;
    } cases[] = {
        { "broken.fountain", Binder::ReadFailed },
        { "b.fountain", Binder::NoFile },
    };
    for (const auto& c : cases) {
        FolderDocumentSession::SwitchResult result
            = switchNow(session, *m_folder.binder(), item(QString::fromLatin1(c.name)));
        EXPECT_FALSE(result.switched) << c.name;
        EXPECT_EQ(result.error.code, c.code) << c.name;
        EXPECT_FALSE(result.error.localizedDescription.isEmpty()) << c.name;
        EXPECT_EQ(session.currentDocument(), a) << c.name;
        EXPECT_TRUE(a->isDocumentEdited()) << c.name << ": not saved for a switch that did not happen";
    }
    EXPECT_EQ(readFile(path(u"broken.fountain"_s)), unreadableBytes);
    // A null item is refused without an error, which sets it apart from a file that fails to open.
    EXPECT_FALSE(switchNow(session, *m_folder.binder(), nullptr).switched);
    EXPECT_TRUE(switchNow(session, *m_folder.binder(), nullptr).error.isNull());
}

TEST_F(FolderDocumentSessionTest, AFailedSaveKeepsTheDocumentShown)
{
    FolderDocumentSession session(m_timers);
    ASSERT_TRUE(switchNow(session, *m_folder.binder(), item(u"a.fountain"_s)).switched);
    Document* a = session.currentDocument();
    edit(*a, u"Keep me.\n"_s);
    // A directory where the file was: the save cannot replace it.
    ASSERT_TRUE(QFile::remove(path(u"a.fountain"_s)));
    ASSERT_TRUE(QDir().mkpath(path(u"a.fountain/blocker"_s)));

    FolderDocumentSession::SwitchResult result
        = switchNow(session, *m_folder.binder(), item(u"b.fountain"_s));
    EXPECT_FALSE(result.switched);
    EXPECT_FALSE(result.error.isNull());
    EXPECT_EQ(session.currentDocument(), a);
    EXPECT_TRUE(a->isDocumentEdited());
}

TEST_F(FolderDocumentSessionTest, TimerSavesOnlyModifiedDocumentsWhileRunning)
{
    FolderDocumentSession session(m_timers);
    session.start();
    m_timers.advance(FolderDocumentSession::autosaveInterval * 2); // nothing shown: nothing to do
    ASSERT_TRUE(switchNow(session, *m_folder.binder(), item(u"a.fountain"_s)).switched);
    Document* a = session.currentDocument();
    QSignalSpy writes(a, &DocumentBase::savedToFile);

    m_timers.advance(FolderDocumentSession::autosaveInterval);
    EXPECT_EQ(writes.count(), 0) << "an unchanged document is not written";

    edit(*a, u"First.\n"_s);
    // Three intervals have passed since start, so the next turn falls at four. Stopping 0.5 short
    // must write nothing, and the last 0.5 must bring the write.
    m_timers.advance(FolderDocumentSession::autosaveInterval - 0.5);
    EXPECT_EQ(writes.count(), 0);
    m_timers.advance(0.5);
    EXPECT_TRUE(readFile(path(u"a.fountain"_s)).contains("First."));
    EXPECT_FALSE(a->isDocumentEdited());

    edit(*a, u"Second.\n"_s);
    m_timers.advance(FolderDocumentSession::autosaveInterval);
    EXPECT_TRUE(readFile(path(u"a.fountain"_s)).contains("Second."));

    session.stop();
    EXPECT_FALSE(session.isRunning());
    edit(*a, u"Third.\n"_s);
    m_timers.advance(FolderDocumentSession::autosaveInterval * 3);
    EXPECT_FALSE(readFile(path(u"a.fountain"_s)).contains("Third."));
    // Stopping must also take the timer out of the scheduler, not just ignore its turns.
    EXPECT_EQ(m_timers.pendingCount(), 0u);
}

TEST_F(FolderDocumentSessionTest, NeverWritesOverAFileWhoseReadFailed)
{
    // A document that reverted from a file it could not read holds whatever the read left.
    FolderDocumentSession session(m_timers);
    ASSERT_TRUE(switchNow(session, *m_folder.binder(), item(u"a.fountain"_s)).switched);
    Document* a = session.currentDocument();
    writeFile(path(u"a.fountain"_s), unreadableBytes);
    Error error;
    // The failed revert marks the document as badly read. The edit that follows must not lift that
    // mark, or the next save would replace the file.
    EXPECT_FALSE(a->revertToContentsOf(path(u"a.fountain"_s), a->fileType(), &error));
    ASSERT_TRUE(a->lastReadFailed());
    edit(*a, u"Would replace the file.\n"_s);

    session.start();
    // The timer has to pass over such a document in silence: neither a write nor a failure report
    // at either of the two turns.
    QSignalSpy failures(&session, &FolderDocumentSession::autosaveFailed);
    m_timers.advance(FolderDocumentSession::autosaveInterval * 2);
    EXPECT_EQ(failures.count(), 0);
    // Nobody to ask: the switch keeps the document and its text rather than dropping them.
    FolderDocumentSession::SwitchResult refused
        = switchNow(session, *m_folder.binder(), item(u"b.fountain"_s));
    EXPECT_FALSE(refused.switched);
    EXPECT_EQ(refused.error.code, DocumentBase::ReadFailedBefore);
    EXPECT_EQ(session.currentDocument(), a);
    EXPECT_TRUE(a->isDocumentEdited());
    EXPECT_EQ(readFile(path(u"a.fountain"_s)), unreadableBytes);
}

TEST_F(FolderDocumentSessionTest, TakingTheDocumentWritesItBack)
{
    FolderDocumentSession session(m_timers);
    ASSERT_TRUE(switchNow(session, *m_folder.binder(), item(u"b.fountain"_s)).switched);
    edit(*session.currentDocument(), u"Closing.\n"_s);
    // Ownership passes to the caller, and the edited text is written before the document is handed
    // over.
    std::unique_ptr<Document> taken = session.takeCurrentDocument();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(session.currentDocument(), nullptr);
    EXPECT_TRUE(readFile(path(u"b.fountain"_s)).contains("Closing."));
}

// The roads that let the shown document go or write it, when another program changed its file
// while it was edited: the question comes first, and the typed text is written (Keep This
// Version) or given up for the file's version (Load Version on Disk) by the answer, or stays.
TEST_F(FolderDocumentSessionTest, AnOutsideChangeIsAskedAboutBeforeEverySwitchSaveAndClose)
{
    using Answer = FolderDocumentQuestions::OutsideChangeAnswer;
    enum class Road { Switch, Save, Close };
    // fileHolds is a piece of the file's text after the answer, and ok is what the callback
    // reports. Saving and then choosing the disk version gives false, since the typed text was not
    // saved, yet the document is no longer edited; closing with the same answer gives true,
    // because nothing is left to wait for.
    const struct {
        const char* name;
        Road road;
        Answer answer;
        bool ok; // switched, saved, may close
        const char* fileHolds; // the typed text or the other program's
        bool stillEdited;
    } cases[] = {
        { "switch, keep", Road::Switch, Answer::KeepThisVersion, true, "Typed here.", false },
        { "switch, load", Road::Switch, Answer::LoadVersionOnDisk, true, "Appended.", false },
        { "switch, dismissed", Road::Switch, Answer::Dismissed, false, "Appended.", true },
        { "save, keep", Road::Save, Answer::KeepThisVersion, true, "Typed here.", false },
        { "save, load", Road::Save, Answer::LoadVersionOnDisk, false, "Appended.", false },
        { "close, keep", Road::Close, Answer::KeepThisVersion, true, "Typed here.", false },
        { "close, load", Road::Close, Answer::LoadVersionOnDisk, true, "Appended.", false },
        { "close, dismissed", Road::Close, Answer::Dismissed, false, "Appended.", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The round before may have left the typed or appended text in the file, so each round
        // begins with the same contents and a new session.
        writeFile(path(u"a.fountain"_s), "INT. A - DAY\n");
        FolderDocumentSession session(m_timers);
        ScriptedQuestions questions;
        session.setQuestions(&questions);
        ASSERT_TRUE(switchNow(session, *m_folder.binder(), item(u"a.fountain"_s)).switched);
        Document* a = session.currentDocument();
        edit(*a, u"INT. A - DAY\n\nTyped here.\n"_s);
        writeFile(path(u"a.fountain"_s), "INT. A - DAY\n\nAppended.\n");

        // One answer only: a second question would stay open, and the check of asked would fail as
        // well.
        questions.outsideAnswers = { c.answer };
        std::optional<bool> ok;
        switch (c.road) {
        case Road::Switch: {
            FolderDocumentSession::SwitchResult result
                = switchNow(session, *m_folder.binder(), item(u"b.fountain"_s));
            ok = result.switched;
            EXPECT_EQ(session.currentDocument() == a, !c.ok);
            EXPECT_EQ(session.currentItem(), item(c.ok ? u"b.fountain"_s : u"a.fountain"_s));
            if (c.ok) {
                EXPECT_EQ(result.previous.get(), a);
            }
            // After a switch that went through, previous owns a. Releasing it keeps a alive past
            // this block for the checks below, and the delete at the end of the round frees it.
            // When the switch was refused the session still owns a.
            result.previous.release();
            break;
        }
        case Road::Save:
            session.saveCurrent([&](bool saved) { ok = saved; });
            break;
        case Road::Close:
            session.prepareToLeave([&](bool mayGo) { ok = mayGo; });
            break;
        }
        ASSERT_TRUE(ok.has_value());
        EXPECT_EQ(*ok, c.ok);
        EXPECT_EQ(questions.asked, QStringList { u"outside"_s });
        EXPECT_TRUE(readFile(path(u"a.fountain"_s)).contains(c.fileHolds));
        EXPECT_EQ(a->isDocumentEdited(), c.stillEdited);
        // The text typed is in the file, or on screen, or was given up by the answer.
        EXPECT_EQ(
            a->textStorage()->string().contains(u"Typed here."_s), c.answer != Answer::LoadVersionOnDisk);
        // Save and Close leave the document with the session, so only a completed switch has a
        // released document to free.
        if (c.road == Road::Switch && c.ok)
            delete a;
        EXPECT_FALSE(session.isAsking());
    }
}

// A save that fails while the shown document is to go asks Save As…, Don't Save or Cancel; the
// document stays shown, with its text, unless the text went to another file or was let go.
TEST_F(FolderDocumentSessionTest, AFailedSaveOnTheWayOutAsksAndNeverDropsTheText)
{
    using Answer = FolderDocumentQuestions::FailedSaveAnswer;
    const QString elsewhere = m_dir.filePath(u"elsewhere.fountain"_s);
    // asked lists the questions in order. In the row that saves into a folder, the save fails, a
    // path is asked for, writing to m_dir itself fails and is told, and the first question
    // returns, now answered with Cancel. So that script needs two answers but one path.
    const struct {
        const char* name;
        bool close; // else a switch
        QList<Answer> answers;
        std::optional<QString> path;
        bool goes;
        QStringList asked;
        bool copied; // the text is in `elsewhere`
    } cases[] = {
        { "switch, save as", false, { Answer::SaveAs }, elsewhere, true, { u"failed"_s, u"path"_s }, true },
        { "switch, save as cancelled", false, { Answer::SaveAs }, std::nullopt, false,
            { u"failed"_s, u"path"_s }, false },
        { "switch, don't save", false, { Answer::DontSave }, std::nullopt, true, { u"failed"_s }, false },
        { "switch, cancel", false, { Answer::Cancel }, std::nullopt, false, { u"failed"_s }, false },
        { "close, save as", true, { Answer::SaveAs }, elsewhere, true, { u"failed"_s, u"path"_s }, true },
        { "close, save as into a folder, then cancel", true, { Answer::SaveAs, Answer::Cancel }, m_dir.path(),
            false, { u"failed"_s, u"path"_s, u"told"_s, u"failed"_s }, false },
        { "close, don't save", true, { Answer::DontSave }, std::nullopt, true, { u"failed"_s }, false },
        { "close, cancel", true, { Answer::Cancel }, std::nullopt, false, { u"failed"_s }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the last round left. The copy must go or its text would pass for this
        // round's, and a.fountain may be a directory with a child, which QFile cannot remove and a
        // file cannot be written over.
        QFile::remove(elsewhere);
        QDir(path(u"a.fountain"_s)).removeRecursively();
        writeFile(path(u"a.fountain"_s), "INT. A - DAY\n");
        FolderDocumentSession session(m_timers);
        ScriptedQuestions questions;
        session.setQuestions(&questions);
        ASSERT_TRUE(switchNow(session, *m_folder.binder(), item(u"a.fountain"_s)).switched);
        Document* a = session.currentDocument();
        edit(*a, u"INT. A - DAY\n\nTyped here.\n"_s);
        // A folder where the file was: the save cannot replace it.
        ASSERT_TRUE(QFile::remove(path(u"a.fountain"_s)));
        ASSERT_TRUE(QDir().mkpath(path(u"a.fountain/blocker"_s)));

        questions.failedSaveAnswers = c.answers;
        questions.paths = { c.path };
        std::optional<bool> goes;
        // prepareToLeave only reports whether the document may go and leaves it with the session,
        // while a completed switch hands it over in previous.
        if (c.close) {
            session.prepareToLeave([&](bool mayGo) { goes = mayGo; });
        } else {
            FolderDocumentSession::SwitchResult result
                = switchNow(session, *m_folder.binder(), item(u"b.fountain"_s));
            goes = result.switched;
            EXPECT_TRUE(result.error.isNull()) << "the user was asked; nothing more to tell";
            result.previous.release();
        }
        ASSERT_TRUE(goes.has_value());
        EXPECT_EQ(*goes, c.goes);
        EXPECT_EQ(questions.asked, c.asked);
        ASSERT_FALSE(questions.failedSaveErrors.isEmpty());
        EXPECT_FALSE(questions.failedSaveErrors.constFirst().localizedDescription.isEmpty());
        EXPECT_EQ(readFile(elsewhere).contains("Typed here."), c.copied);
        if (!c.goes) {
            EXPECT_TRUE(a->isDocumentEdited()) << "the document stays with its text";
            EXPECT_TRUE(a->textStorage()->string().contains(u"Typed here."_s));
            EXPECT_EQ(session.currentDocument(), a);
        }
        if (!c.close && c.goes)
            delete a;
    }
}

// A file deleted by another program is not brought back by the timer, and leaving asks as a
// failed save does.
TEST_F(FolderDocumentSessionTest, ADeletedFileIsAskedAboutNotRecreatedByTheTimer)
{
    FolderDocumentSession session(m_timers);
    ScriptedQuestions questions;
    session.setQuestions(&questions);
    ASSERT_TRUE(switchNow(session, *m_folder.binder(), item(u"a.fountain"_s)).switched);
    edit(*session.currentDocument(), u"Typed.\n"_s);
    ASSERT_TRUE(QFile::remove(path(u"a.fountain"_s)));
    session.start();
    // Two turns pass with an edited document and a missing file. Writing would bring the file
    // back, so the timer must leave it alone, and it must not ask either.
    m_timers.advance(FolderDocumentSession::autosaveInterval * 2);
    EXPECT_FALSE(QFile::exists(path(u"a.fountain"_s)));
    EXPECT_TRUE(questions.asked.isEmpty());

    questions.failedSaveAnswers = { FolderDocumentQuestions::FailedSaveAnswer::Cancel };
    std::optional<bool> goes;
    session.prepareToLeave([&](bool mayGo) { goes = mayGo; });
    // An empty optional is not equal to false, so this also proves that the callback ran.
    EXPECT_EQ(goes, false);
    ASSERT_EQ(questions.failedSaveErrors.size(), 1);
    // The code tells a missing file from other failed saves, though the question asked is the
    // same.
    EXPECT_EQ(questions.failedSaveErrors.constFirst().code, DocumentBase::MissingOnDisk);
    EXPECT_FALSE(QFile::exists(path(u"a.fountain"_s)));
}

// The timer asks about an outside change as Save does, once; while the question is open the
// timer skips its turns and a switch or a close is refused, and the list can go back to the file
// shown.
TEST_F(FolderDocumentSessionTest, WhileAQuestionIsOpenNothingElseRuns)
{
    FolderDocumentSession session(m_timers);
    ScriptedQuestions questions;
    session.setQuestions(&questions);
    ASSERT_TRUE(switchNow(session, *m_folder.binder(), item(u"a.fountain"_s)).switched);
    Document* a = session.currentDocument();
    edit(*a, u"INT. A - DAY\n\nTyped here.\n"_s);
    writeFile(path(u"a.fountain"_s), "INT. A - DAY\n\nAppended.\n");
    session.start();
    // No answer is scripted, so the first turn opens the question and leaves it open; the next
    // three turns must add no second one.
    m_timers.advance(FolderDocumentSession::autosaveInterval);
    ASSERT_TRUE(session.isAsking());
    m_timers.advance(FolderDocumentSession::autosaveInterval * 3);
    EXPECT_EQ(questions.asked, QStringList { u"outside"_s });

    FolderDocumentSession::SwitchResult refused
        = switchNow(session, *m_folder.binder(), item(u"b.fountain"_s));
    EXPECT_FALSE(refused.switched);
    EXPECT_TRUE(refused.error.isNull());
    EXPECT_EQ(session.currentItem(), item(u"a.fountain"_s));
    std::optional<bool> goes;
    session.prepareToLeave([&](bool mayGo) { goes = mayGo; });
    EXPECT_EQ(goes, false);

    // The answer is acted on within this call: the text is in the file and the session is free
    // again when it returns.
    questions.pending(FolderDocumentQuestions::OutsideChangeAnswer::KeepThisVersion);
    EXPECT_FALSE(session.isAsking());
    EXPECT_TRUE(readFile(path(u"a.fountain"_s)).contains("Typed here."));
    EXPECT_FALSE(a->isDocumentEdited());
}

// Without anyone to ask (the window went without a question, the application ends), the text is
// written to its file only where that loses nothing; otherwise it goes to a copy in the autosave
// folder and the file stays as it was.
TEST_F(FolderDocumentSessionTest, WritingWithoutAskingKeepsTheTextInItsFileOrACopy)
{
    QTemporaryDir autosave;
    // The shared controller serves the whole process, so its folder is remembered here and put
    // back after the last row.
    const QString savedFolder = DocumentController::shared().autosaveFolder();
    DocumentController::shared().setAutosaveFolder(autosave.path());
    enum class Disk { Unchanged, Appended, Deleted, Folder, ReadFailed, Unedited };
    // inFile and copied are never both true. Both are false only where nothing was typed, for then
    // there is no text to keep.
    const struct {
        const char* name;
        Disk disk;
        bool inFile;
        bool copied;
    } cases[] = {
        { "unchanged file", Disk::Unchanged, true, false },
        { "changed by another program", Disk::Appended, false, true },
        { "deleted", Disk::Deleted, false, true },
        { "a folder in its place", Disk::Folder, false, true },
        { "last read failed", Disk::ReadFailed, false, true },
        { "nothing typed", Disk::Unedited, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(path(u"a.fountain"_s)).removeRecursively();
        writeFile(path(u"a.fountain"_s), "INT. A - DAY\n");
        FolderDocumentSession session(m_timers);
        ASSERT_TRUE(switchNow(session, *m_folder.binder(), item(u"a.fountain"_s)).switched);
        Document* a = session.currentDocument();
        // The failed revert comes before the edit, since a revert works on the text in memory and
        // could take the typed words with it.
        if (c.disk == Disk::ReadFailed) {
            writeFile(path(u"a.fountain"_s), unreadableBytes);
            ASSERT_FALSE(a->revertToContentsOf(path(u"a.fountain"_s), a->fileType(), nullptr));
        }
        if (c.disk != Disk::Unedited)
            edit(*a, u"INT. A - DAY\n\nTyped here.\n"_s);
        if (c.disk == Disk::Appended)
            writeFile(path(u"a.fountain"_s), "INT. A - DAY\n\nAppended.\n");
        if (c.disk == Disk::Deleted || c.disk == Disk::Folder) {
            ASSERT_TRUE(QFile::remove(path(u"a.fountain"_s)));
        }
        if (c.disk == Disk::Folder) {
            ASSERT_TRUE(QDir().mkpath(path(u"a.fountain/blocker"_s)));
        }
        // Taken after the file was set up for the row and before the session writes, so it is the
        // state the file must keep when the text goes to a copy.
        const QByteArray before = readFile(path(u"a.fountain"_s));

        // Kept at the application's end (which writes the document's own copy where the file
        // may not be written), again by the pane as the application ends and again as the pane
        // goes: one copy, not three, named after the file.
        Error error;
        if (c.copied) {
            ASSERT_TRUE(a->autosaveToCopy(&error)) << error.localizedDescription.toStdString();
        }
        QString first;
        // Returns true in every row, also where there was nothing to write, since no text was
        // lost. first stays empty unless a copy was made.
        EXPECT_TRUE(session.writeCurrentWithoutAsking(&error, &first));
        if (c.copied) {
            EXPECT_EQ(first, a->autosavedContentsPath());
            EXPECT_EQ(DocumentController::displayNameOfAutosaveCopy(QFileInfo(first).fileName()),
                u"a (recovered)"_s);
        }
        QString copy;
        // Taking the document writes once more and must arrive at the same copy path, or the same
        // empty one. a stays valid below because taken owns it until the round ends.
        std::unique_ptr<Document> taken = session.takeCurrentDocument(&error, &copy);
        EXPECT_EQ(copy, first);
        ASSERT_EQ(taken.get(), a);
        EXPECT_TRUE(error.isNull()) << error.localizedDescription.toStdString();
        EXPECT_EQ(session.currentDocument(), nullptr);
        EXPECT_EQ(readFile(path(u"a.fountain"_s)).contains("Typed here."), c.inFile);
        if (!c.inFile) {
            EXPECT_EQ(readFile(path(u"a.fountain"_s)), before) << "the file stays as it was";
        }
        EXPECT_EQ(!copy.isEmpty(), c.copied);
        if (c.copied) {
            EXPECT_EQ(QFileInfo(copy).absolutePath(), QDir(autosave.path()).absolutePath());
            EXPECT_TRUE(copy.endsWith(u".fountain"_s));
            EXPECT_TRUE(readFile(copy).contains("Typed here."));
            EXPECT_EQ(QDir(autosave.path()).entryList(QDir::Files).size(), 1);
            // Removed so that the count that follows is zero in copied rows too and the next round
            // starts with an empty folder; in the other rows that count shows that no copy was
            // made.
            QFile::remove(copy);
        }
        EXPECT_EQ(QDir(autosave.path()).entryList(QDir::Files).size(), 0);
    }
    DocumentController::shared().setAutosaveFolder(savedFolder);
}

} // namespace FolderDocumentSessionTests
