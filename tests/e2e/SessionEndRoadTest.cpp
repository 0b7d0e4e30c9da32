#include "AnsweredApplicationTest.h"
#include "LaunchedApplication.h"
#include "ShownDocument.h"

#include "app/DocumentSaving.h"
#include "app/FolderWindowController.h"
#include "app/model/TerminationSignals.h"
#include "window/BinderViewController.h"
#include "window/DocumentContainerViewController.h"
#include "window/FolderSplitViewController.h"
#include "window/HideableToolbarView.h"
#include "window/MainContainerViewController.h"
#include "window/MainSplitViewController.h"

#include "support/TestFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <csignal>
#include <cstdio>

using namespace tw;
using namespace Qt::StringLiterals;

namespace SessionEndRoadTests {

QByteArray contents(const QString& path)
{
    return TestSupport::readFile(path);
}

bool write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The autosave copies in `folder` (names and contents).
QMap<QString, QByteArray> copiesIn(const QString& folder)
{
    QMap<QString, QByteArray> copies;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::NoDotAndDotDot))
        copies.insert(name, contents(dir.filePath(name)));
    return copies;
}

const QByteArray script = "INT. HARBOUR - NIGHT\n\nFog rolls in.\n";
const QString typed = u"The bell rings twice."_s;

// What the road names, after the typing in the window `shown`.
void setUpRoad(
    const QString& road, const QString& path, const ShownDocument& shown, const QList<Alert>& alerts)
{
    if (road == u"outside change") {
        ASSERT_TRUE(write(path, "EXT. QUAY - DAY\n"));
        shown.document->checkFileOnDisk();
        ASSERT_TRUE(shown.document->hasUnansweredOutsideChange());
        ASSERT_EQ(alerts.size(), 1);
    } else if (road == u"revert question") {
        DocumentSaving::revertToSaved(*shown.document, shown.window);
        ASSERT_TRUE(DocumentSaving::hasOpenQuestion(*shown.document));
    } else if (road == u"deleted") {
        ASSERT_TRUE(QFile::remove(path));
        shown.document->checkFileOnDisk();
        ASSERT_TRUE(shown.document->isFileMissingOnDisk());
    }
}

// The child's part: the application started as main() starts it, with the end-of-session
// signals taken over and autosaves that never fall due on their own. It opens the file (or a
// new document), types, sets up what `TW_SESSION_END_CHILD` names, says "ready" and runs its
// event loop until a signal ends it.
TEST(SessionEndRoadChild, EndsWhenTheSessionEnds)
{
    const QString road = qEnvironmentVariable("TW_SESSION_END_CHILD");
    if (road.isEmpty())
        GTEST_SKIP() << "runs only as the child of SessionEndRoadTest";
    const QString path = qEnvironmentVariable("TW_SESSION_END_FILE");
    HideableToolbarView::setAnimationDurationScale(0);
    QTemporaryDir caches;
    DocumentController::shared().setAutosaveFolder(qEnvironmentVariable("TW_SESSION_END_AUTOSAVE"));
    LaunchedApplication application(caches.path());
    // Questions stay open: nobody is there to answer them.
    QList<Alert> alerts;
    AlertPresenter::shared().setAnswerer([&alerts](const Alert& alert) -> std::optional<int> {
        alerts.append(alert);
        return std::nullopt;
    });
    application.delegate.endSessionOnSignals();

    if (road == u"folder outside change") {
        // The file shown in a folder window's pane, typed into, then changed by another program.
        const QList<DocumentBase*> folders
            = application.delegate.openFiles({ QFileInfo(path).absolutePath() }, true);
        ASSERT_EQ(folders.size(), 1);
        auto* folderWindow
            = qobject_cast<FolderWindowController*>(folders.first()->windowControllers().value(0));
        ASSERT_TRUE(folderWindow);
        ASSERT_TRUE(TestSupport::waitFor([&] { return folderWindow->windowIfLoaded()->isVisible(); }));
        QTreeView* outline = folderWindow->splitViewController()->binderViewController()->outlineView();
        QModelIndex fileRow;
        for (int row = 0; row < outline->model()->rowCount(); ++row)
            if (outline->model()->index(row, 0).data().toString() == QFileInfo(path).fileName())
                fileRow = outline->model()->index(row, 0);
        ASSERT_TRUE(fileRow.isValid());
        QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, outline->visualRect(fileRow).center());
        DocumentContainerViewController* pane = folderWindow->documentPane();
        QPlainTextEdit* paneText = nullptr;
        ASSERT_TRUE(TestSupport::waitFor([&] {
            paneText = pane->childViewController() && pane->childViewController()->mainContainer()
                ? pane->childViewController()->mainContainer()->view()->findChild<QPlainTextEdit*>()
                : nullptr;
            return paneText && paneText->isVisible() && paneText->toPlainText().contains(u"INT. HARBOUR"_s);
        }));
        folderWindow->windowIfLoaded()->activateWindow();
        paneText->setFocus();
        paneText->moveCursor(QTextCursor::End);
        QTest::keyClicks(paneText, typed);
        ASSERT_TRUE(pane->currentDocument() && pane->currentDocument()->isDocumentEdited());
        ASSERT_TRUE(write(path, "EXT. QUAY - DAY\n"));
    } else {
        DocumentBase* opened = nullptr;
        if (road == u"untitled") {
            application.delegate.newFountainDocument();
            opened = DocumentController::shared().documents().value(0);
        } else {
            opened = application.delegate.openFiles({ path }, true).value(0);
        }
        const ShownDocument shown = ShownDocument::of(opened);
        ASSERT_TRUE(shown.view);
        shown.typeAtEnd(typed);
        ASSERT_TRUE(shown.document->isDocumentEdited());
        ASSERT_NO_FATAL_FAILURE(setUpRoad(road, path, shown, alerts));
    }

    // Bounds an end that never comes; the parent sees the exit code.
    QTimer::singleShot(120000, [] { QCoreApplication::exit(3); });
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    ASSERT_EQ(QApplication::exec(), 0);
    std::fputs("ended\n", stdout);
    std::fflush(stdout);
}

// SIGTERM (logout, shutdown), SIGHUP and SIGINT end a child typed into moments before, with no
// autosave due for an hour: it exits 0 at once and nothing typed is lost. A file that is safe
// to write holds the typed text; an untitled document, and a document whose file must not be
// written unasked (an outside change or a revert question waiting, the file deleted, the file a
// folder pane shows changed by another program), leave their text in one autosave copy and the
// file as it was; the next start reopens it in one window. No saved version is left behind.
TEST(SessionEndRoadTest, ASignalEndsTheApplicationWithEveryTypedWordKept)
{
    struct Case {
        QString road;
        int signalNumber;
        // What the file holds afterwards (nothing: the file is gone).
        std::optional<QByteArray> file;
        // Whether the typed text is in an autosave copy, and the name that copy comes back as.
        bool copied;
        QString reopenedAs;
    };
    const QByteArray outside = "EXT. QUAY - DAY\n";
    const QList<Case> cases {
        { u"file"_s, SIGTERM, script + typed.toUtf8(), false, {} },
        { u"file"_s, SIGHUP, script + typed.toUtf8(), false, {} },
        { u"file"_s, SIGINT, script + typed.toUtf8(), false, {} },
        { u"untitled"_s, SIGTERM, script, true, u"Untitled"_s },
        { u"outside change"_s, SIGTERM, outside, true, u"Harbour (recovered)"_s },
        { u"revert question"_s, SIGTERM, script, true, u"Harbour (recovered)"_s },
        { u"deleted"_s, SIGTERM, std::nullopt, true, u"Harbour (recovered)"_s },
        { u"folder outside change"_s, SIGTERM, outside, true, u"Harbour (recovered)"_s },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road.toStdString() + " / signal " + std::to_string(c.signalNumber));
        QTemporaryDir folder;
        const QString path = folder.filePath(u"Harbour.fountain"_s);
        const QString autosave = folder.filePath(u"autosave"_s);
        ASSERT_TRUE(write(path, script));

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"TW_SESSION_END_CHILD"_s, c.road);
        environment.insert(u"TW_SESSION_END_FILE"_s, path);
        environment.insert(u"TW_SESSION_END_AUTOSAVE"_s, autosave);
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
            { u"--gtest_filter=SessionEndRoadChild.*"_s, u"--gtest_brief=1"_s });
        ASSERT_TRUE(child.waitForStarted());
        QByteArray said;
        while (
            !said.contains("ready\n") && child.state() == QProcess::Running && child.waitForReadyRead(120000))
            said += child.readAllStandardOutput();
        ASSERT_TRUE(said.contains("ready\n")) << said.constData() << child.readAllStandardError().constData();

        ::kill(pid_t(child.processId()), c.signalNumber);
        if (!child.waitForFinished(60000)) {
            child.kill();
            child.waitForFinished();
            ADD_FAILURE() << "the signal did not end the child";
            continue;
        }
        said += child.readAllStandardOutput();
        const QByteArray complained = child.readAllStandardError();
        ASSERT_EQ(child.exitStatus(), QProcess::NormalExit) << complained.constData();
        EXPECT_EQ(child.exitCode(), 0) << said.constData() << complained.constData();
        EXPECT_TRUE(said.contains("ended\n")) << said.constData() << complained.constData();

        if (c.file) {
            EXPECT_EQ(contents(path), *c.file);
        } else {
            EXPECT_FALSE(QFile::exists(path)) << "a deleted file is not brought back unasked";
        }
        // The version an autosave in place kept for Revert goes with the run.
        const QStringList savedVersions
            = QDir(autosave + u'/' + DocumentBase::savedVersionsFolderName())
                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        EXPECT_TRUE(savedVersions.isEmpty()) << savedVersions.join(u' ').toStdString();
        const QMap<QString, QByteArray> copies = copiesIn(autosave);
        if (!c.copied) {
            EXPECT_TRUE(copies.isEmpty()) << copies.keys().join(u' ').toStdString();
            continue;
        }
        ASSERT_EQ(copies.size(), 1);
        EXPECT_TRUE(copies.first().contains(typed.toUtf8())) << copies.first().constData();

        // The next start brings the text back, edited, under a name that says whose it is.
        DocumentController::shared().setAutosaveFolder(autosave);
        {
            LaunchedApplication next(folder.filePath(u"caches"_s));
            const QList<DocumentBase*> reopened = next.delegate.reopenUntitledDocuments();
            ASSERT_EQ(reopened.size(), 1);
            const ShownDocument shown = ShownDocument::of(reopened.first());
            ASSERT_TRUE(shown.view);
            EXPECT_TRUE(shown.text().contains(typed));
            EXPECT_TRUE(shown.document->isDocumentEdited());
            EXPECT_TRUE(shown.document->filePath().isEmpty());
            EXPECT_EQ(shown.document->displayName(), c.reopenedAs);
            if (c.file) {
                EXPECT_EQ(contents(path), *c.file);
            }
            shown.document->discardAutosavedContents();
            shown.document->updateChangeCount(DocumentBase::ChangeType::Cleared);
            shown.document->close();
            QApplication::processEvents();
        }
        DocumentController::shared().setAutosaveFolder(QString());
    }
}

// A sprint timer that runs until stopped, and counts what is done to it.
class RunningSprintTimer : public SprintTimerAccess {
public:
    bool isRunning() const override { return running; }
    double duration() const override { return 600; }
    void setDuration(double) override { }
    double elapsedTime() const override { return 300; }
    void setElapsedTime(double) override { }
    void stop() override
    {
        running = false;
        ++stops;
    }
    bool running = true;
    int stops = 0;
};

class SessionEndQuitRoadTest : public AnsweredApplicationTest { };

// The session's end during a sprint: the sprint stops unrecorded and without its question, the
// edited documents of every kind are kept (a file in place, an untitled one in its copy, the
// file a folder pane shows in place) and the application quits once; a second signal during
// the quit changes nothing.
TEST_F(SessionEndQuitRoadTest, TheSessionsEndStopsTheSprintWithoutItsQuestionAndKeepsEveryDocument)
{
    const QString path = write(u"Pier.fountain"_s, script);
    const ShownDocument filed = open(path);
    ASSERT_TRUE(filed.view);
    filed.typeAtEnd(typed);
    application->delegate.newFountainDocument();
    DocumentBase* untitled = nullptr;
    for (DocumentBase* document : DocumentController::shared().documents())
        if (document->filePath().isEmpty())
            untitled = document;
    const ShownDocument fresh = ShownDocument::of(untitled);
    ASSERT_TRUE(fresh.view);
    fresh.typeAtEnd(u"EXT. LIGHTHOUSE"_s);

    // A folder window whose pane shows an edited file.
    const QString project = folder.filePath(u"Project"_s);
    ASSERT_TRUE(QDir().mkpath(project));
    const QString scene = project + u"/Scene 9.fountain"_s;
    ASSERT_TRUE(SessionEndRoadTests::write(scene, "INT. NINE - DAY\n\nNine.\n"));
    const QList<DocumentBase*> opened = application->delegate.openFiles({ project }, true);
    ASSERT_EQ(opened.size(), 1);
    auto* folderWindow = qobject_cast<FolderWindowController*>(opened.first()->windowControllers().value(0));
    ASSERT_TRUE(folderWindow);
    ASSERT_TRUE(TestSupport::waitFor([&] { return folderWindow->windowIfLoaded()->isVisible(); }));
    QTreeView* outline = folderWindow->splitViewController()->binderViewController()->outlineView();
    const QModelIndex sceneRow = outline->model()->index(0, 0);
    QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, outline->visualRect(sceneRow).center());
    DocumentContainerViewController* pane = folderWindow->documentPane();
    ASSERT_TRUE(pane->currentDocument());
    QPlainTextEdit* paneText = nullptr;
    ASSERT_TRUE(TestSupport::waitFor([&] {
        paneText = pane->childViewController() && pane->childViewController()->mainContainer()
            ? pane->childViewController()->mainContainer()->view()->findChild<QPlainTextEdit*>()
            : nullptr;
        return paneText && paneText->isVisible() && paneText->toPlainText().contains(u"INT. NINE"_s);
    }));
    folderWindow->windowIfLoaded()->activateWindow();
    paneText->setFocus();
    paneText->moveCursor(QTextCursor::End);
    QTest::keyClicks(paneText, u"Bells."_s);
    ASSERT_TRUE(pane->currentDocument()->isDocumentEdited());

    RunningSprintTimer sprint;
    InMemoryUsageEventRecorder recorder;
    AppDelegate::Services services = applicationServices(folder.filePath(u"caches2"_s), &recorder, &sprint);
    // The delegate under test replaces the fixture's for the moment of the quit.
    AppDelegate delegate(services);
    int quits = 0;
    delegate.setQuitHandler([&quits] { ++quits; });
    delegate.terminateWithoutQuestions();
    delegate.terminateWithoutQuestions();

    EXPECT_EQ(quits, 1);
    EXPECT_EQ(sprint.stops, 1);
    EXPECT_TRUE(alerts.isEmpty()) << alerts.value(0).messageText.toStdString();
    EXPECT_EQ(contents(path), script + typed.toUtf8());
    EXPECT_FALSE(filed.document->isDocumentEdited());
    const QMap<QString, QByteArray> copies = copiesIn(autosaveFolder());
    ASSERT_EQ(copies.size(), 1);
    EXPECT_TRUE(copies.first().startsWith("EXT. LIGHTHOUSE"));
    EXPECT_TRUE(contents(scene).endsWith("Bells.")) << contents(scene).constData();
}

// The handler only writes to its pipe; the event loop tells every arrival, in order.
TEST(TerminationSignalsTest, TellsEachSignalFromTheEventLoop)
{
    TerminationSignals signals_;
    ASSERT_TRUE(signals_.install());
    TerminationSignals second;
    EXPECT_FALSE(second.install()) << "one owner of the handlers at a time";
    QSignalSpy received(&signals_, &TerminationSignals::received);
    ::raise(SIGHUP);
    ::raise(SIGTERM);
    EXPECT_TRUE(received.isEmpty()) << "nothing is told inside the handler";
    ASSERT_TRUE(TestSupport::waitFor([&] { return received.size() == 2; }));
    EXPECT_EQ(received.at(0).at(0).toInt(), SIGHUP);
    EXPECT_EQ(received.at(1).at(0).toInt(), SIGTERM);
}

} // namespace SessionEndRoadTests
