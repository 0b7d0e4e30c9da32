/*
 * Takes a Document through its life against real files in a temporary folder: reading, saving,
 * reverting, building, copying, converting and proposing a name for the save panel. Most tests
 * write a file, open it through the controller, act on the returned document and then check its
 * state, the error and the bytes on disk. Builds, statistics and window callbacks are steered by
 * handing lambdas to DocumentServices, which has to happen before the document action that uses
 * them. Timed work arrives through the event loop, so those tests wait on signal counters or
 * conditions instead of checking straight after the call.
 */
#include "DocumentTestSupport.h"

#include "common/NotificationNames.h"
#include "documents/Document.h"
#include "documents/DocumentPrintInfo.h"
#include "documents/DocumentServices.h"
#include "documents/DocumentTypes.h"
#include "documents/PDFBuild.h"
#include "documents/TextStorage.h"
#include "platform/DocumentController.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/PrintInfo.h"
#include "platform/UndoManager.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <csignal>
#include <future>
#include <sys/resource.h>

using namespace tw;

using namespace DocumentTest;

using namespace Qt::StringLiterals;

namespace {

// A build that finishes with fixed results, optionally after being released by the test.
class FakeBuild : public PDFBuild {
public:
    // Without a release future the member stays invalid and main() runs straight through. The
    // progress has three units, so a completed run reads as 3 of 3.
    explicit FakeBuild(PDFBuildResults results, std::shared_future<void> release = {})
        : m_results(std::move(results))
        , m_release(std::move(release))
        , m_progress(Progress::create(3))
    {
    }

    std::shared_ptr<Progress> progress() const override { return m_progress; }
    PDFBuildResults results() const override { return m_results; }
    // Atomic because the test polls it while main() is blocked on the release future, which the
    // test itself sets later; the two must therefore be on different threads.
    std::atomic<bool> started { false };

protected:
    void main() override
    {
        // Raised before the wait, so a test that sees it knows the build is inside main() and no
        // longer merely queued.
        started = true;
        // Waiting on a shared_future that has no state is undefined behaviour, hence the check for
        // builds made without one.
        if (m_release.valid())
            m_release.wait();
        // Asked after the wait, so a cancel that arrives while the build is held still counts, and
        // the progress then stays short of 3.
        if (!isCancelled())
            m_progress->setCompletedUnitCount(3);
    }

private:
    PDFBuildResults m_results;
    std::shared_future<void> m_release;
    std::shared_ptr<Progress> m_progress;
};

// Waits until everything already posted to the main queue has run.
bool drainMainQueue()
{
    bool done = false;
    // The marker queues up behind what was posted earlier, so once it has run the earlier entries
    // have run too. The result of waitFor is passed on, and callers assert it to tell a drained
    // queue from a wait that gave up.
    MainQueue::post([&] { done = true; });
    return waitFor([&] { return done; });
}

// Gives each test its own folder and controller. The raw pointers from open() are never deleted by
// the tests, and a null one means that the open failed or produced something other than a
// Document.
class DocumentLifecycleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without a
        // usable folder.
        ASSERT_TRUE(m_folder.isValid());
        DocumentTypes::registerPlainTextTypes(m_controller);
    }

    // Takes raw bytes instead of a QString so that tests can write invalid UTF-8 and embedded zero
    // bytes. The check is an EXPECT because a fatal ASSERT cannot be used in a function that
    // returns a value.
    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_folder.filePath(name);
        EXPECT_TRUE(writeBytes(path, bytes));
        return path;
    }

    Document* open(const QString& path, Error* error = nullptr)
    {
        return qobject_cast<Document*>(m_controller.openDocument(path, false, error));
    }

    // Members are destroyed in reverse order: the controller goes first, while the folder and the
    // scopes for services and preferences still exist.
    PreferencesScope m_preferences;
    ServicesScope m_services;
    QTemporaryDir m_folder;
    DocumentController m_controller;
};

} // namespace

// --- reading -----------------------------------------------------------------------------------

TEST_F(DocumentLifecycleTest, OpeningSetsTheModeFromTheTypeName)
{
    // The extension stays .fountain for all four cases, so a differing mode can come only from the
    // type name that is passed in.
    const QString path = file(QStringLiteral("a.fountain"), "Text");
    // The last pair shows that the name is matched with its case: "fountain" in lower case is no
    // known name and falls back to plain text.
    for (const auto& [type, mode] :
        { std::pair { "Fountain", DocumentMode::fountain }, std::pair { "Markdown", DocumentMode::markdown },
            std::pair { "Plain Text", DocumentMode::plainText },
            std::pair { "fountain", DocumentMode::plainText } }) {
        SCOPED_TRACE(type);
        const auto document = Document::make();
        Error error;
        ASSERT_TRUE(document->readFromPath(path, QString::fromUtf8(type), &error));
        EXPECT_EQ(document->mode(), mode);
    }
}

TEST_F(DocumentLifecycleTest, UnreadableFilesGiveClearErrors)
{
    // Each case breaks UTF-8 in another way. In the first, 0xE9 opens a three-byte sequence but a
    // space follows; the last stops after two bytes of a three-byte character. The binary case
    // passes its length of 5, since the constructor would otherwise stop at the zero byte.
    const struct {
        const char* name;
        QByteArray bytes;
        int code;
    } cases[] = {
        { "latin1.fountain", QByteArray("Caf\xe9 au lait"), Document::NotUTF8Text },
        { "binary.txt", QByteArray("\xff\xfe\x00\x01\x80", 5), Document::NotUTF8Text },
        { "truncated.md", QByteArray("ends inside a character \xe2\x82"), Document::NotUTF8Text },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Error error;
        EXPECT_EQ(open(file(QString::fromUtf8(c.name), c.bytes), &error), nullptr);
        EXPECT_EQ(error.domain, DocumentBase::errorDomain());
        EXPECT_EQ(error.code, c.code);
        EXPECT_FALSE(error.localizedDescription.isEmpty());
    }
    // A refused file must not leave a half-read document behind in the controller's list.
    EXPECT_TRUE(m_controller.documents().isEmpty());

    // Bytes that start like an archive go to the archive reader, which refuses a broken one.
    Error error;
    // The length of 10 is given because the bytes contain zeros. No particular code is checked
    // here, only that there is an error with a text to show.
    EXPECT_EQ(open(file(u"archive.fountain"_s, QByteArray("PK\x03\x04\x14\x00\x00\x00\xff\xfe", 10)), &error),
        nullptr);
    EXPECT_FALSE(error.isNull());
    EXPECT_FALSE(error.localizedDescription.isEmpty());

    EXPECT_EQ(open(m_folder.filePath(QStringLiteral("missing.fountain")), &error), nullptr);
    EXPECT_EQ(error.code, DocumentController::NotAFile);
    // The content is harmless text, so it is the extension, for which no type was registered, that
    // gets the file refused.
    EXPECT_EQ(open(file(QStringLiteral("a.docx"), "x"), &error), nullptr);
    EXPECT_EQ(error.code, DocumentController::UnknownType);
}

TEST_F(DocumentLifecycleTest, EmptyFileOpensAsAnEmptyDocument)
{
    // Zero bytes are valid text, not a read failure: the result is an empty string, and the mode
    // still follows from the .md extension.
    Document* document = open(file(QStringLiteral("empty.md"), QByteArray()));
    ASSERT_TRUE(document);
    EXPECT_EQ(document->textStorage()->string(), QString());
    EXPECT_EQ(document->mode(), DocumentMode::markdown);
    EXPECT_TRUE(document->binnedObjects().isEmpty());
    EXPECT_EQ(document->selectedRange(), Range(0, 0));
}

TEST_F(DocumentLifecycleTest, LargeFilesOpenOrAreRefused)
{
    // 20 MB of text with blocks at the end opens whole.
    const QByteArray line = "INT. A ROOM WITH A VIEW - DAY. She looks out at the street below. \xc3\xa9\n";
    QByteArray big = line.repeated(20 * 1024 * 1024 / line.size());
    // Taken before the blocks are added and counted in UTF-16 units, because the é in each line is
    // two bytes in the file but one unit in the storage. The byte count would come out too high.
    const qsizetype textLength = QString::fromUtf8(big).size();
    // The newline in front of the block belongs to the block and not to the text, so the storage
    // must end up with exactly textLength units.
    big += "\n/*[Tarnwick-Bin-Start]\ncard\n[Tarnwick-Bin-End]*/\n";
    big += "\n/*[Tarnwick-ScratchPad-Start]\n" + QByteArray(100000, '\n')
        + "x\n[Tarnwick-ScratchPad-End]*/\n";
    Document* document = open(file(QStringLiteral("big.fountain"), big));
    ASSERT_TRUE(document);
    EXPECT_EQ(document->textStorage()->string().size(), textLength);
    EXPECT_EQ(document->binnedObjects(), QStringList { QStringLiteral("card") });
    // 100000 newlines plus the x. The line breaks next to the start and end markers are not part
    // of the note, while the note's own leading newlines are all kept.
    EXPECT_EQ(document->scratchPad().length(), 100001);

    // Beyond the limit the file is refused before it is read.
    const QString huge = m_folder.filePath(QStringLiteral("huge.txt"));
    QFile sparse(huge);
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
    // Resizing sets the length without the test having to write that much data. One byte above the
    // limit is the smallest size that must be refused.
    ASSERT_TRUE(sparse.resize(Document::MaximumTextFileSize + 1));
    sparse.close();
    Error error;
    EXPECT_EQ(open(huge, &error), nullptr);
    EXPECT_EQ(error.code, DocumentBase::TooLarge);
    // One byte over still reads as over.
    EXPECT_EQ(error.localizedDescription,
        QStringLiteral("The file “huge.txt” is too large to open (%1 MB; the limit is %2 MB).")
            .arg(Document::MaximumTextFileSize / (1024 * 1024) + 1)
            .arg(Document::MaximumTextFileSize / (1024 * 1024)));
}

// --- saving ------------------------------------------------------------------------------------

TEST_F(DocumentLifecycleTest, SavingUpdatesTheDocumentAndFailuresLeaveTheFileAlone)
{
    const QString path = file(QStringLiteral("draft.fountain"), "Old text\n");
    Document* document = open(path);
    ASSERT_TRUE(document);
    document->textStorage()->setPlainText(QStringLiteral("New text\n"));
    EXPECT_TRUE(document->isDocumentEdited());

    // No text storage: the "Migrator" error, nothing written.
    const std::shared_ptr<TextStorage> storage = document->textStorage();
    document->setTextStorage(nullptr);
    Error error;
    EXPECT_FALSE(document->save(&error));
    EXPECT_EQ(error.domain, QStringLiteral("Migrator"));
    // The code is 0 although the save failed, so a caller has to go by the return value or the
    // domain and not by a non-zero code.
    EXPECT_EQ(error.code, 0);
    EXPECT_EQ(readBytes(path), QByteArray("Old text\n"));

    // Text that cannot be encoded (a lone surrogate): the same error.
    document->setTextStorage(std::make_shared<TextStorage>());
    document->textStorage()->setString(QStringLiteral("broken ") + QChar(0xD800));
    EXPECT_FALSE(document->save(&error));
    EXPECT_EQ(error.domain, QStringLiteral("Migrator"));
    EXPECT_EQ(readBytes(path), QByteArray("Old text\n"));

    document->setTextStorage(storage);
    // Neither failed save may clear the edited mark, or the writer could close the document and
    // lose the text.
    EXPECT_TRUE(document->isDocumentEdited());
    ASSERT_TRUE(document->save(&error)) << error.localizedDescription.toStdString();
    EXPECT_EQ(readBytes(path), QByteArray("New text\n"));
    EXPECT_FALSE(document->isDocumentEdited());
}

// A write that fails half-way (here: the file-size limit of the process) must leave the old
// file as it was and say so.
TEST_F(DocumentLifecycleTest, FailedWriteLeavesTheOldFileIntact)
{
    const QByteArray old = "The old version of the file.\n";
    const QString path = file(QStringLiteral("keep.fountain"), old);
    Document* document = open(path);
    ASSERT_TRUE(document);
    // 200000 ASCII characters make 200000 bytes, far more than the 4096 allowed below, so the
    // write is bound to hit the limit part of the way through.
    document->textStorage()->setPlainText(QString(200000, u'x'));

    struct rlimit previous { };
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Going over the file-size limit raises SIGXFSZ, which by default ends the process. Ignored,
    // the write fails with an error that save() can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = previous;
    // Only the soft limit is lowered. The hard limit stays, which lets an unprivileged process
    // raise the soft one again afterwards.
    limited.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    Error error;
    // The result is stored and judged later, so that the limit and the signal handler are restored
    // before any expectation can fail or print.
    const bool saved = document->save(&error);
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(saved);
    EXPECT_FALSE(error.isNull());
    EXPECT_FALSE(error.localizedDescription.isEmpty());
    EXPECT_EQ(readBytes(path), old);
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 1); // no temporary left
}

// --- revert ------------------------------------------------------------------------------------

TEST_F(DocumentLifecycleTest, RevertReadsTheFileAgainAndReportsFailure)
{
    const QString path = file(
        QStringLiteral("r.fountain"), "On disk\n/*[Tarnwick-Bin-Start]\ndisk card\n[Tarnwick-Bin-End]*/\n");
    Document* document = open(path);
    ASSERT_TRUE(document);
    int reloads = 0;
    // Observes this document's reload notification. Two reverts follow, one good and one failing,
    // and the count must stop at 1 because a failed revert announces nothing.
    const NotificationCenter::Token token = NotificationCenter::defaultCenter().addObserver(
        NotificationName::forceDocumentReload(), document, [&](const Notification&) { ++reloads; });

    document->textStorage()->setPlainText(QStringLiteral("Edited"));
    document->setBinnedObjects({ QStringLiteral("memory card") });
    document->setWordCountGoal(300);
    Error error;
    ASSERT_TRUE(document->revertToContentsOf(path, document->fileType(), &error));
    // The newline before the bin block has gone with the block, so the text is "On disk" without a
    // line end.
    EXPECT_EQ(document->textStorage()->string(), QStringLiteral("On disk"));
    EXPECT_EQ(document->binnedObjects(), QStringList { QStringLiteral("disk card") });
    // The file holds no goal, so the revert has to clear the 300 set in memory instead of leaving
    // what the file does not mention.
    EXPECT_EQ(document->wordCountGoal(), std::nullopt);
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_EQ(reloads, 1);

    // The file turns unreadable: the revert fails, says so, and the document keeps its state.
    document->textStorage()->setPlainText(QStringLiteral("Edited again"));
    document->setWordCountGoal(300);
    // Ends in a lone 0xE9, the first byte of an unfinished sequence, so the file is no longer
    // valid UTF-8.
    ASSERT_TRUE(writeBytes(path, "Caf\xe9"));
    EXPECT_FALSE(document->revertToContentsOf(path, document->fileType(), &error));
    EXPECT_EQ(error.code, Document::NotUTF8Text);
    // The new content has to be read and checked before anything in the document is replaced;
    // otherwise the text, cards or goal would already be lost when the error shows up.
    EXPECT_EQ(document->textStorage()->string(), QStringLiteral("Edited again"));
    EXPECT_EQ(document->binnedObjects(), QStringList { QStringLiteral("disk card") });
    EXPECT_EQ(document->wordCountGoal(), 300);
    EXPECT_EQ(reloads, 1);

    // The unreadable file is not saved over; saving elsewhere works and clears that.
    EXPECT_FALSE(document->save(&error));
    // After a failed read the document does not hold what is in the file, so a plain save is
    // refused and the unreadable bytes stay as they are.
    EXPECT_EQ(error.code, DocumentBase::ReadFailedBefore);
    EXPECT_EQ(readBytes(path), QByteArray("Caf\xe9"));
    const QString elsewhere = m_folder.filePath(QStringLiteral("r2.fountain"));
    ASSERT_TRUE(
        document->saveToPath(elsewhere, document->fileType(), DocumentBase::SaveOperation::SaveAs, &error));
    EXPECT_TRUE(document->save(&error));
    // The center is shared and outlives the test, while the observer writes to a local counter, so
    // the registration has to end here.
    NotificationCenter::defaultCenter().removeObserver(token);
}

// --- the scratchpad note ---------------------------------------------------------------------

// The writer's edits of the note count as one change while the note differs from the one of the
// last save point, and as undone when it returns to it; the document's other steps keep theirs.
TEST_F(DocumentLifecycleTest, AnEditedNoteIsAChangeUntilItIsBackToTheSavedNote)
{
    const QString path = file(QStringLiteral("sp.md"), "Text\n");
    Document* document = open(path);
    ASSERT_TRUE(document);
    // Goes through editScratchPad, the path for the writer's own edits, which keeps the change
    // count. setScratchPad, used at the end of this test, stores a note without counting it.
    const auto edit = [document](const QString& note) { document->editScratchPad(AttributedString(note)); };

    edit(QStringLiteral("A"));
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_EQ(document->scratchPad().string(), u"A");
    edit(QStringLiteral("A scratch note."));
    EXPECT_EQ(document->changeCount(), 1) << "one change however long the note grows";
    // The file had no scratchpad block, so the saved note is empty and clearing the note brings
    // the count back to zero.
    edit(QString());
    EXPECT_FALSE(document->isDocumentEdited()) << "typed back to the saved (empty) note";

    // A step of the text stays a change when the note goes back.
    edit(QStringLiteral("B"));
    // An empty undo step stands in for a text edit. With the note's change the count is 2;
    // clearing the note takes away its own 1, and undoing this step takes away the other.
    document->undoManager()->registerUndo([] {}, [] {});
    EXPECT_EQ(document->changeCount(), 2);
    edit(QString());
    EXPECT_TRUE(document->isDocumentEdited());
    document->undoManager()->undo();
    EXPECT_FALSE(document->isDocumentEdited());

    // Saved, the note written is the one to come back to; the older one is a change now.
    edit(QStringLiteral("A scratch note."));
    Error error;
    ASSERT_TRUE(document->save(&error)) << error.localizedDescription.toStdString();
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_TRUE(QString::fromUtf8(readBytes(path)).contains(u"A scratch note."));
    edit(QString());
    EXPECT_TRUE(document->isDocumentEdited());
    edit(QStringLiteral("A scratch note."));
    EXPECT_FALSE(document->isDocumentEdited());

    // Revert reads the saved note again, and it is the one to come back to.
    edit(QStringLiteral("Lost"));
    ASSERT_TRUE(document->revertToContentsOf(path, document->fileType(), &error));
    EXPECT_EQ(document->scratchPad().string(), u"A scratch note.");
    EXPECT_FALSE(document->isDocumentEdited());
    edit(QStringLiteral("Lost"));
    edit(QStringLiteral("A scratch note."));
    EXPECT_FALSE(document->isDocumentEdited());

    // A write that snapshots the document ends the run (as a write in the background does):
    // what is typed after it is a change of its own, which the write's count does not cover.
    edit(QStringLiteral("C"));
    document->undoManager()->breakCoalescing();
    edit(QStringLiteral("CD"));
    EXPECT_EQ(document->changeCount(), 2);

    // Storing a note (reading, copying) is no edit.
    const auto fresh = Document::make();
    fresh->setScratchPad(AttributedString(QStringLiteral("read")));
    EXPECT_FALSE(fresh->isDocumentEdited());
}

// --- text changes, statistics and builds ------------------------------------------------------

TEST_F(DocumentLifecycleTest, BurstOfEditsBuildsOnceAndCountsOnce)
{
    // Atomic so that it can be raised from whichever thread the analysis runs on.
    std::atomic<int> analyses = 0;
    // Counts the call and then hands over to the real word counter, so the word count checked
    // below is a genuine result.
    DocumentServices::setTextAnalyzer([&](const QString& text, const Operation& operation) {
        ++analyses;
        return DocumentServices::countWords(text, operation);
    });
    const auto document = Document::make();
    QStringList identifiers;
    const NotificationCenter::Token token = NotificationCenter::defaultCenter().addObserver(
        NotificationName::documentTextDidChange(), nullptr, [&](const Notification& notification) {
            identifiers.append(notification.userInfo.value(QStringLiteral("documentIdentifier")).toString());
        });
    SignalCounter requests(document.get(), &Document::rebuildRequested);
    SignalCounter builds(document.get(), &Document::buildQueued);
    SignalCounter stats(document.get(), &Document::statsDidUpdateChanged);

    QElapsedTimer clock;
    clock.start();
    // Round i sets a text of i words and reports the cursor at i, so the end state is five words
    // and Range(5, 0).
    for (int i = 1; i <= 5; ++i) {
        document->textStorage()->setPlainText(QStringLiteral("word ").repeated(i));
        document->textDidChange(Range(i, 0));
    }
    const qint64 lastEdit = clock.elapsed();
    EXPECT_EQ(document->selectedRange(), Range(5, 0));
    EXPECT_EQ(document->cursorPosition(), Range(5, 0));
    // Nothing has waited on the event loop since the first edit, so the five notifications and the
    // five requests were delivered from within the calls; just the build and the statistics are
    // put off.
    EXPECT_EQ(identifiers, QStringList(5, document->identifier()));
    EXPECT_EQ(requests.count(), 5);
    EXPECT_TRUE(document->isBuildPending());

    ASSERT_TRUE(builds.waitForCount(1));
    // Only lower bounds are tested, since a busy machine may run the timers late but must not run
    // them early.
    EXPECT_GE(clock.elapsed() - lastEdit, 95);
    ASSERT_TRUE(stats.waitForCount(1));
    EXPECT_GE(clock.elapsed() - lastEdit, 195);
    // Neither timer runs any more and each has delivered its one run: nothing more can come.
    EXPECT_FALSE(document->isBuildPending());
    EXPECT_FALSE(document->isAnalysisPending());
    EXPECT_EQ(builds.count(), 1);
    EXPECT_EQ(stats.count(), 1);
    EXPECT_EQ(analyses.load(), 1);
    EXPECT_EQ(document->wordCount(), 5);
    NotificationCenter::defaultCenter().removeObserver(token);

    // A change that came from no text view only notifies and schedules the statistics.
    document->textDidChange(std::nullopt);
    EXPECT_EQ(requests.count(), 5);
    EXPECT_TRUE(document->isAnalysisPending());
}

TEST_F(DocumentLifecycleTest, SpacedRequestsRestartTheTimerAndRenewTheProgress)
{
    const auto document = Document::make();
    SignalCounter builds(document.get(), &Document::buildQueued);
    // These pointers are only compared and never followed, so it does not matter whether an
    // earlier progress object still exists.
    QList<Progress*> progresses;
    // Receiver for both connections. It is declared after the list that one of them fills and is
    // therefore destroyed first, which ends the connections while the list is still there.
    QObject context;
    QObject::connect(document.get(), &Document::progressChanged, &context,
        [&] { progresses.append(document->progressObject()); });
    QElapsedTimer clock;
    qint64 lastRequest = 0;
    int requested = 0;
    QTimer spacing;
    QObject::connect(&spacing, &QTimer::timeout, &context, [&] {
        // The same value is set three times, and each call still counts as a request: three new
        // progress objects are expected below.
        document->setPrintLineNumbersInPDF(true);
        lastRequest = clock.elapsed();
        if (++requested == 3)
            spacing.stop();
    });
    clock.start();
    spacing.start(50);
    ASSERT_TRUE(builds.waitForCount(1));
    EXPECT_EQ(requested, 3);
    // Requests come at about 50, 100 and 150 ms, so the build is due no sooner than about 245 ms.
    // If a request did not restart the wait, the build would follow the last one by less than 95
    // ms.
    EXPECT_GE(clock.elapsed() - lastRequest, 95);
    ASSERT_EQ(progresses.size(), 3);
    EXPECT_NE(progresses.at(0), progresses.at(1));
    EXPECT_EQ(document->progress()->totalUnitCount(), 1);
}

TEST_F(DocumentLifecycleTest, FinishedBuildIsTakenOverAndJudgedForMilestones)
{
    std::shared_ptr<FakeBuild> made;
    // The factory is called when the document starts a build. The fixed results let the test
    // follow each value from the finished build into the document.
    DocumentServices::setPDFBuildFactory([&](Document&) {
        PDFBuildResults results;
        results.pageCount = 10;
        results.hasTitlePage = true;
        results.locationsOfPageBreaks = { 0, 120, 260 };
        results.errorMessage = QStringLiteral("include missing");
        made = std::make_shared<FakeBuild>(results);
        return made;
    });
    QList<Milestone> recorded;
    DocumentServices::setMilestoneRecorder([&](const Milestone& milestone) { recorded.append(milestone); });

    const auto document = Document::make();
    // Goal and unit have to be in place before the build, because the page count is judged when
    // the results are taken over.
    document->setWordCountGoal(3);
    document->setWordCountUnits(WordCountUnits::Pages);
    int paginated = 0;
    const NotificationCenter::Token token = NotificationCenter::defaultCenter().addObserver(
        NotificationName::documentDidPaginate(), document.get(), [&](const Notification&) { ++paginated; });
    SignalCounter finished(document.get(), &Document::buildFinished);
    const QString previousIdentifier = document->pdfIdentifier();

    // Changing a PDF option is enough to request a build; buildPDF() is not called here.
    document->setAppendNotesToPDF(true);
    ASSERT_TRUE(finished.waitForCount(1));
    EXPECT_NE(document->pdfIdentifier(), previousIdentifier);
    EXPECT_EQ(document->pageCount(), 10);
    EXPECT_TRUE(document->hasTitlePage());
    EXPECT_EQ(document->locationsOfPageBreaks(), QList<qint64>({ 0, 120, 260 }));
    EXPECT_EQ(document->errorMessage(), QStringLiteral("include missing"));
    EXPECT_EQ(paginated, 1);
    EXPECT_DOUBLE_EQ(document->progress()->fractionCompleted(), 1.0);
    // Ten pages judged as nine: the milestone at 9 of a 3-page goal.
    ASSERT_EQ(document->milestones().size(), 1);
    EXPECT_EQ(document->milestones().first().count, 9);
    EXPECT_EQ(document->milestones().first().goal, 3);
    EXPECT_EQ(document->milestones().first().units, Milestone::Units::pages);
    // The document was never saved, so the milestone carries the placeholder name.
    EXPECT_EQ(document->milestones().first().filename, QStringLiteral("Untitled"));
    EXPECT_EQ(recorded.size(), 1);
    EXPECT_TRUE(document->isDocumentEdited());

    // The same count again records nothing new.
    document->saveMilestone(9, Milestone::Units::pages, WordCountUnits::Pages);
    document->saveMilestone(20, Milestone::Units::pages, WordCountUnits::Words); // other unit
    EXPECT_EQ(document->milestones().size(), 1);
    NotificationCenter::defaultCenter().removeObserver(token);
}

TEST_F(DocumentLifecycleTest, CancelledBuildDeliversNothing)
{
    // Holds the build inside main() until the test sets it, which makes the order of start, cancel
    // and finish certain.
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    std::shared_ptr<FakeBuild> made;
    DocumentServices::setPDFBuildFactory([&](Document&) {
        PDFBuildResults results;
        results.pageCount = 4;
        made = std::make_shared<FakeBuild>(results, released);
        return made;
    });
    const auto document = Document::make();
    SignalCounter finished(document.get(), &Document::buildFinished);
    document->buildPDF();
    ASSERT_TRUE(made);
    // The cancel below has to meet a running build. Without this wait it could hit one that never
    // started, which would not test the delivery of results.
    ASSERT_TRUE(waitFor([&] { return made->started.load(); }));
    document->reset(); // as every rebuild request does
    // Released after the reset, so that main() wakes up already cancelled.
    release.set_value();
    ASSERT_TRUE(made->waitUntilFinished(Bound));
    // A finish would reach the document through the main queue. Checking before the queue is empty
    // could see zero just because the delivery had not run yet.
    ASSERT_TRUE(drainMainQueue());
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(document->pageCount(), 0);
}

// --- copying, clearing, conversion, windows ----------------------------------------------------

TEST_F(DocumentLifecycleTest, CopyingCarriesEverythingAndSharesTheText)
{
    const auto source = Document::make();
    source->textStorage()->setString(QStringLiteral("Shared text"));
    source->setBinnedObjects({ QStringLiteral("card") });
    source->setScratchPad(AttributedString(QStringLiteral("pad")));
    NavigationOptions filters;
    // Differs from the default filters, so the copy can be told from a target that was left
    // untouched; after clearing, the defaults are expected again.
    filters.notes = false;
    source->setNavigatorFilters(filters);
    source->setVersion(3);
    source->setWordCountGoal(7);
    source->setWordCountUnits(WordCountUnits::Pages);
    source->setLastScrollPosition(55);
    source->setCursorPosition(Range(3, 0));
    source->setAssets(FileWrapper::directory());
    source->setTemplateType(TemplateType::Novel);
    source->setSprints({ SprintRecord { QDateTime::currentDateTime(), 600, 250 } });
    source->setIncludes({ { QStringLiteral("other.fountain"), QByteArray("bookmark") } });
    source->setInfoDictionary({ { QStringLiteral("foreign"), 1 } });
    source->setSuppressSidebar(true);
    source->setType(Document::FountainBundleType());
    source->setTransient(true);
    source->setCreatorURL(QStringLiteral("https://example.org"));
    // Distinct from the text storage's "Shared text": string() and the storage are separate
    // values, and a copy that mixed them up would show.
    source->setString(QStringLiteral("as read"));
    source->setCharactersToHighlight({ { QStringLiteral("ALICE"), QColor(Qt::red) } });
    source->setSidebarDividerWidth(240);
    source->setCharactersList(
        { CharacterListItem { QStringLiteral("ALICE"), false, true, false, 1, 12, 80 } });
    source->setCurrentTabIndex(2);

    const auto target = Document::make();
    SignalCounter rebuilds(target.get(), &Document::rebuildRequested);
    target->copyPropertiesFrom(*source);
    // The same object, not an equal one: after copying, an edit made through either document
    // changes the text of both.
    EXPECT_EQ(target->textStorage(), source->textStorage());
    EXPECT_EQ(target->identifier(), source->identifier());
    EXPECT_EQ(target->pdfIdentifier(), source->pdfIdentifier());
    // The identifier is copied but the session ID is not, so two documents on the same text can
    // still be told apart.
    EXPECT_NE(target->sessionID(), source->sessionID());
    EXPECT_EQ(target->binnedObjects(), source->binnedObjects());
    EXPECT_EQ(target->scratchPad().string(), QStringLiteral("pad"));
    EXPECT_EQ(target->navigatorFilters(), filters);
    EXPECT_EQ(target->version(), 3);
    EXPECT_EQ(target->wordCountGoal(), 7);
    EXPECT_EQ(target->wordCountUnits(), WordCountUnits::Pages);
    EXPECT_EQ(target->templateType(), TemplateType::Novel);
    // The test never sets a stylesheet name or a mode on the source; both have to come out in
    // keeping with the Novel template.
    EXPECT_EQ(target->stylesheetName(), QStringLiteral("Novel"));
    EXPECT_EQ(target->mode(), DocumentMode::markdown);
    EXPECT_EQ(target->lastScrollPosition(), 55);
    EXPECT_EQ(target->cursorPosition(), Range(3, 0));
    EXPECT_TRUE(target->assets().has_value());
    EXPECT_EQ(target->sprints(), source->sprints());
    EXPECT_EQ(target->includes(), source->includes());
    EXPECT_EQ(target->infoDictionary(), source->infoDictionary());
    EXPECT_TRUE(target->suppressSidebar());
    EXPECT_EQ(target->type(), Document::FountainBundleType());
    EXPECT_TRUE(target->transient());
    EXPECT_EQ(target->creatorURL(), QStringLiteral("https://example.org"));
    EXPECT_EQ(target->string(), QStringLiteral("as read"));
    EXPECT_EQ(target->charactersToHighlight(), source->charactersToHighlight());
    EXPECT_EQ(target->sidebarDividerWidth(), 240);
    EXPECT_EQ(target->charactersList(), source->charactersList());
    EXPECT_EQ(target->currentTabIndex(), 2);
    EXPECT_EQ(rebuilds.count(), 4); // three PDF options and the highlights

    target->clearAllProperties();
    // Clearing must give the target a new storage. Emptying the shared one would wipe the source's
    // text as well, which the check on the source below rules out.
    EXPECT_NE(target->textStorage(), source->textStorage());
    EXPECT_EQ(target->textStorage()->string(), QString());
    EXPECT_EQ(source->textStorage()->string(), QStringLiteral("Shared text"));
    EXPECT_TRUE(target->binnedObjects().isEmpty());
    EXPECT_TRUE(target->scratchPad().isEmpty());
    EXPECT_EQ(target->navigatorFilters(), NavigationOptions());
    EXPECT_FALSE(target->assets().has_value());
    EXPECT_TRUE(target->sprints().isEmpty());
    EXPECT_TRUE(target->includes().isEmpty());
    EXPECT_TRUE(target->infoDictionary().isEmpty());
    EXPECT_TRUE(target->charactersToHighlight().isEmpty());
    EXPECT_TRUE(target->charactersList().isEmpty());
    // Clearing everything adds a single rebuild request to the four from copying, not one for each
    // property.
    EXPECT_EQ(rebuilds.count(), 5);
}

TEST_F(DocumentLifecycleTest, ConversionOpensANewDocumentOnACopyOfTheText)
{
    // The factory makes an ordinary Document, so the converted document can be cast and inspected
    // like the source.
    m_controller.registerDocumentType(
        { QStringLiteral("Package"), { QStringLiteral("pkg") }, [] { return Document::make<Document>(); } });
    m_controller.setDefaultType(QStringLiteral("Package"));

    Document* document = open(file(QStringLiteral("Draft.fountain"), "Text"));
    ASSERT_TRUE(document);
    document->setTemplateType(TemplateType::Stageplay);
    DocumentPrintInfo::setPrintInfo(*document, PrintInfo::forPaper(QPageSize::A4));
    // Keeps the source's text alive after its document has closed, so that it can still be
    // compared with the changed copy.
    const std::shared_ptr<TextStorage> text = document->textStorage();

    // Without a window for the new document the old one stays open.
    document->convertToTarnwickDocument();
    EXPECT_FALSE(document->isClosed());

    // Plain objects serve as window controllers. This parent owns them and deletes those that are
    // left when the test ends.
    QObject windows;
    m_controller.setWindowControllerFactory([&](DocumentBase&) { return new QObject(&windows); });
    document->convertToTarnwickDocument();
    EXPECT_TRUE(document->isClosed());
    Document* converted = nullptr;
    for (DocumentBase* candidate : m_controller.documents()) {
        // The name alone might also fit a document from the first attempt, which had no window, so
        // the candidate must have a window controller as well.
        if (candidate->displayName() == QStringLiteral("Draft (converted)")
            && !candidate->windowControllers().isEmpty())
            converted = qobject_cast<Document*>(candidate);
    }
    ASSERT_TRUE(converted);
    // A text of its own: what is done to it never reaches the closed document or its file.
    ASSERT_TRUE(converted->textStorage());
    EXPECT_NE(converted->textStorage(), text);
    EXPECT_EQ(converted->textStorage()->string(), QStringLiteral("Text"));
    converted->textStorage()->setString(QStringLiteral("Changed in the package"));
    EXPECT_EQ(text->string(), QStringLiteral("Text"));
    EXPECT_EQ(converted->templateType(), TemplateType::Stageplay);
    // It takes the source's place in its window on the same paper.
    EXPECT_EQ(DocumentPrintInfo::printInfo(*converted), PrintInfo::forPaper(QPageSize::A4));
    EXPECT_EQ(converted->mode(), DocumentMode::fountain);
    EXPECT_TRUE(converted->suppressFileTypeReadingFromUserDefaults());
    EXPECT_EQ(converted->windowControllers().size(), 1);
    // Just the address is compared here; nothing is read from the closed document.
    EXPECT_FALSE(m_controller.documents().contains(document));
    // Never saved, it has changes to keep; saved, it is named after its file.
    EXPECT_TRUE(converted->isDocumentEdited());
    Error error;
    ASSERT_TRUE(converted->saveToPath(m_folder.filePath(QStringLiteral("Kept.pkg")),
        QStringLiteral("Package"), DocumentBase::SaveOperation::SaveAs, &error))
        << error.localizedDescription.toStdString();
    EXPECT_EQ(converted->displayName(), QStringLiteral("Kept.pkg"));
}

TEST_F(DocumentLifecycleTest, WindowCreationReadsTheFileTypeAndCallsBack)
{
    // Set before the untitled document is opened, since the file type is taken from this
    // preference on the way to its window.
    m_preferences.set(Global::UserDefaults::activeFileType(), QStringLiteral("Markdown"));
    int opened = 0;
    DocumentServices::setWindowOpened([&](Document&) { ++opened; });
    QObject windows;
    m_controller.setWindowControllerFactory([&](DocumentBase&) { return new QObject(&windows); });

    Error error;
    auto* document = qobject_cast<Document*>(m_controller.openUntitledDocumentAndDisplay(true, &error));
    ASSERT_TRUE(document);
    EXPECT_EQ(document->fileType(), QStringLiteral("Markdown"));
    EXPECT_EQ(document->windowControllers().size(), 1);
    // Waits because the callback may come after the open call has returned.
    EXPECT_TRUE(waitFor([&] { return opened == 1; }));

    // An opened file keeps its own type.
    Document* fromFile = open(file(QStringLiteral("x.txt"), "x"));
    ASSERT_TRUE(fromFile);
    // The preference still says Markdown here, so creating the windows would show if it overrode
    // the type the file was opened with.
    fromFile->makeWindowControllers();
    EXPECT_EQ(fromFile->fileType(), QStringLiteral("Plain Text"));
}

TEST_F(DocumentLifecycleTest, SavePanelProposal)
{
    QStringList events;
    DocumentServices::setEventLogger([&](const QString& name, const QString& detail1, const QString& detail2,
                                         bool onlyOnce) {
        // Joins the four arguments with bars. A false onlyOnce becomes an empty last field, which
        // is why the expected entry ends in a bar.
        events.append(
            QStringList { name, detail1, detail2, onlyOnce ? QStringLiteral("once") : QString() }.join(u'|'));
    });
    const auto untitled = Document::make();
    untitled->setFileType(QStringLiteral("Fountain"));
    // A document that was never opened from a file gets an empty proposal and logs nothing: the
    // list below holds only the event of the second document.
    EXPECT_EQ(untitled->prepareSavePanel(), QString());

    Document* document = open(file(QStringLiteral("p.fountain"), "x"));
    ASSERT_TRUE(document);
    document->setTemplateType(TemplateType::Screenplay);
    document->setHasIncludes(true);
    EXPECT_EQ(document->prepareSavePanel(), QStringLiteral("Untitled"));
    // Preparing the panel also resets the includes flag that was set just above, so the call
    // changes the document and is no mere query.
    EXPECT_FALSE(document->hasIncludes());
    EXPECT_EQ(events, QStringList { QStringLiteral("Document Save|Fountain|Screenplay|") });
}
