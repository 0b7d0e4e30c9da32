#include "ChildSession.h"
#include "LaunchedApplication.h"
#include "ShownDocument.h"

#include "documents/SprintRecord.h"
#include "platform/widgets/SoundPlayer.h"
#include "progress/model/SprintHistoryManager.h"
#include "progress/model/SprintTimer.h"
#include "window/HideableToolbarView.h"

#include "support/ManualTimerScheduler.h"
#include "support/TestFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdio>

using namespace tw;
using namespace Qt::StringLiterals;

namespace SprintAtQuitRoadTests {

const QByteArray script = "INT. CLOCK TOWER - NIGHT\n\nThe hands stand at twelve.\n";
// Four words, written during the sprint.
const QString typed = u"\nThe bells ring out."_s;

// The child's part: the application started as main() starts it, the shared sprint timer on a
// clock the test moves. A one-minute sprint is typed through; with TW_SPRINT_AT_QUIT_RUNNING
// the application ends half-way through it, otherwise moments after its chime, 0.05 seconds of
// the sprint's clock later, long before the hand-over to the history falls due. The road out is
// TW_SPRINT_AT_QUIT_CHILD ("quit": Ctrl+Q, "close": closing the last window, or a signal's
// number). Once the process is on its way out, the history file is copied to
// TW_SPRINT_AT_QUIT_HISTORY for the parent to read.
TEST(SprintAtQuitRoadChild, EndsAroundASprintsEnd)
{
    const QString road = qEnvironmentVariable("TW_SPRINT_AT_QUIT_CHILD");
    if (road.isEmpty())
        GTEST_SKIP() << "runs only as the child of SprintAtQuitRoadTest";
    const bool running = qEnvironmentVariableIsSet("TW_SPRINT_AT_QUIT_RUNNING");
    // The shared sprint timer lives to the end of the process; so do its clock and its chime.
    static ManualTimerScheduler sprintClock;
    static int chimes = 0;
    SprintTimer::setSharedTimerScheduler(&sprintClock);
    SprintTimer& timer = SprintTimer::sharedTimer();
    timer.setCompletionSound([](const QString& name, double volume) {
        ++chimes;
        SoundPlayer::shared().play(name, volume);
    });
    HideableToolbarView::setAnimationDurationScale(0);
    // Whatever is asked at the end, the document is saved.
    AlertPresenter::shared().setAnswerer([](const Alert& alert) -> std::optional<int> {
        const int save = alert.responseForButton(u"Save"_s);
        return save >= 0 ? save : Alert::firstButtonReturn;
    });

    QTemporaryDir folder;
    const QString path = folder.filePath(u"Tower.fountain"_s);
    ASSERT_NO_FATAL_FAILURE(TestSupport::writeFile(path, script));
    ManualTimerScheduler autosaveClock;
    DocumentController::shared().setTimerScheduler(&autosaveClock);
    InMemoryUsageEventRecorder recorder;
    AppDelegate delegate(applicationServices(folder.filePath(u"caches"_s), &recorder, &timer));
    delegate.installDocumentWindows();
    delegate.didFinishLaunching();
    delegate.endSessionOnSignals();
    const ShownDocument shown = ShownDocument::open(delegate, path);
    ASSERT_TRUE(shown.view);

    // As the sprint popover starts a sprint of one minute.
    timer.setDuration(60);
    timer.setElapsedTime(60);
    timer.start();
    // The windows take their starting texts at the first tick.
    sprintClock.advance(SprintTimer::TickInterval);
    shown.typeAtEnd(typed);
    for (int tick = 0; tick < 2000 && chimes == 0; ++tick) {
        if (running && tick == 300)
            break;
        sprintClock.advance(SprintTimer::TickInterval);
        QApplication::processEvents();
    }
    ASSERT_EQ(chimes, running ? 0 : 1);
    ASSERT_EQ(timer.isRunning(), running);
    sprintClock.advance(0.05);
    const QString historyFile = SprintHistoryManager::sharedManager().sprintFolderURL() + u'/'
        + SprintHistoryManager::Constants::filename();
    ASSERT_TRUE(SprintHistoryManager::sharedManager().sprints().isEmpty()) << "handed over too early";
    ASSERT_FALSE(QFile::exists(historyFile));

    QTimer::singleShot(0, [&] { shown.endApplicationBy(road); });
    // Bounds an end that never comes; the parent sees the exit code.
    QTimer::singleShot(120000, [] { QCoreApplication::exit(3); });
    ASSERT_EQ(QApplication::exec(), 0);

    const QString copy = qEnvironmentVariable("TW_SPRINT_AT_QUIT_HISTORY");
    if (QFile::exists(historyFile)) {
        EXPECT_TRUE(QFile::copy(historyFile, copy));
    }
    AlertPresenter::shared().setAnswerer({});
    DocumentController::shared().setTimerScheduler(nullptr);
    std::fputs("quit\n", stdout);
    std::fflush(stdout);
}

// A sprint that ran to its end, chime played, is recorded when the application ends before the
// hand-over half a second later, on every road out: Ctrl+Q, closing the last window, SIGTERM,
// SIGHUP and SIGINT; the process exits with 0. The record was lost: the hand-over waited on a
// timer that never fired once the event loop had ended. A sprint still running at the quit
// stays unrecorded.
TEST(SprintAtQuitRoadTest, ASprintThatEndedIsRecordedOnEveryRoadOut)
{
    struct Case {
        QString road;
        bool running;
    };
    const QList<Case> cases {
        { u"quit"_s, false },
        { u"close"_s, false },
        { QString::number(SIGTERM), false },
        { QString::number(SIGHUP), false },
        { QString::number(SIGINT), false },
        { QString::number(SIGTERM), true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road.toStdString() + (c.running ? " during the sprint" : " after the chime"));
        QTemporaryDir folder;
        const QString history = folder.filePath(u"history.txt"_s);
        QList<std::pair<QString, QString>> variables { { u"TW_SPRINT_AT_QUIT_CHILD"_s, c.road },
            { u"TW_SPRINT_AT_QUIT_HISTORY"_s, history } };
        if (c.running)
            variables.append({ u"TW_SPRINT_AT_QUIT_RUNNING"_s, u"1"_s });
        expectChildSessionEndsWithQuit(u"SprintAtQuitRoadChild.*"_s, variables, 300000);

        if (c.running) {
            EXPECT_FALSE(QFile::exists(history)) << TestSupport::readFile(history).constData();
            continue;
        }
        const QList<QByteArray> lines = TestSupport::readFile(history).split('\n');
        // One record line, then the file's last line end.
        const std::optional<SprintRecord> record = lines.size() == 2
            ? SprintRecord::fromTabDelimitedLine(QString::fromUtf8(lines[0]))
            : std::nullopt;
        if (!record) {
            ADD_FAILURE() << "the history holds no record of the sprint: " << lines.join('|').constData();
            continue;
        }
        EXPECT_DOUBLE_EQ(record->duration, 60);
        EXPECT_EQ(record->wordCount, 4);
    }
}

} // namespace SprintAtQuitRoadTests
