#include "LaunchedApplication.h"
#include "ShownDocument.h"

#include "common/Global.h"
#include "platform/widgets/SoundPlayer.h"
#include "progress/SprintBarController.h"
#include "progress/SprintGoStopButton.h"
#include "progress/SprintViewController.h"
#include "progress/model/SprintHistoryManager.h"
#include "progress/model/SprintTimer.h"
#include "ui/TWPopover.h"
#include "window/HideableToolbarView.h"

#include "support/ManualTimerScheduler.h"
#include "support/TestFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdio>

using namespace tw;
using namespace Qt::StringLiterals;

namespace SoundsAtQuitRoadTests {

const QByteArray script = "INT. BELFRY - NIGHT\n\nThe ropes hang still.\n";
const QString typed = u"\nThe bells ring out."_s;

// The child's part: the application started as main() starts it, with the shared sprint timer on
// a clock the test moves and the sounds on (the test main keeps them on for this child; the
// parent leaves it no audio output). A sprint of one minute, started from the sprint popover and
// typed through with typing sounds on, runs to its end and its chime; then the application ends
// the way TW_SOUNDS_AT_QUIT_CHILD says ("quit": Ctrl+Q, "close": closing the last window,
// "signal": SIGTERM), and the process ends through the exit handlers as the real one does. After
// the close, the chime is asked for once more.
TEST(SoundsAtQuitRoadChild, ASprintsChimeThenTheEnd)
{
    const QString road = qEnvironmentVariable("TW_SOUNDS_AT_QUIT_CHILD");
    if (road.isEmpty())
        GTEST_SKIP() << "runs only as the child of SoundsAtQuitRoadTest";
    const QString path = qEnvironmentVariable("TW_SOUNDS_AT_QUIT_FILE");
    ASSERT_FALSE(SoundPlayer::shared().isMuted());
    // The shared sprint timer lives to the end of the process; so does its clock.
    static ManualTimerScheduler sprintClock;
    SprintTimer::setSharedTimerScheduler(&sprintClock);
    SprintTimer& timer = SprintTimer::sharedTimer();
    timer.setCompletionSound(
        [](const QString& name, double volume) { SoundPlayer::shared().play(name, volume); });
    HideableToolbarView::setAnimationDurationScale(0);
    SprintBarController::setAnimationDurationScale(0);
    UserDefaults::standard().set(Global::UserDefaults::enableSoundEffects(), true);
    // Whatever is asked at the end, the document is saved.
    AlertPresenter::shared().setAnswerer([](const Alert& alert) -> std::optional<int> {
        const int save = alert.responseForButton(u"Save"_s);
        return save >= 0 ? save : Alert::firstButtonReturn;
    });

    QTemporaryDir caches;
    ManualTimerScheduler autosaveClock;
    DocumentController::shared().setTimerScheduler(&autosaveClock);
    InMemoryUsageEventRecorder recorder;
    AppDelegate delegate(applicationServices(caches.path(), &recorder, &timer));
    delegate.installDocumentWindows();
    delegate.didFinishLaunching();
    delegate.endSessionOnSignals();
    const ShownDocument shown = ShownDocument::open(delegate, path);
    ASSERT_TRUE(shown.view);

    MainContainerViewController* main = shown.container();
    main->openSprintPopover();
    ASSERT_TRUE(
        TestSupport::waitFor([&] { return main->sprintPopover() && main->sprintPopover()->isShown(); }));
    auto* sprint = qobject_cast<SprintViewController*>(main->sprintPopover()->contentViewController());
    ASSERT_TRUE(sprint);
    sprint->durationField()->selectAll();
    QTest::keyClicks(sprint->durationField(), u"1"_s);
    QWidget* go = sprint->startStopButton();
    const QPointF centre = QRectF(go->rect()).center();
    QEnterEvent enter(centre, centre, go->mapToGlobal(centre));
    QApplication::sendEvent(go, &enter);
    QTest::mouseClick(go, Qt::LeftButton, {}, centre.toPoint());
    ASSERT_TRUE(TestSupport::waitFor([&] { return timer.isRunning(); })) << "the sprint never started";
    ASSERT_DOUBLE_EQ(timer.duration(), 60);

    shown.typeAtEnd(typed);
    // Eight typing sounds, each with its copies.
    EXPECT_GT(SoundEffects::heldEverywhere(), 8);
    EXPECT_EQ(SoundPlayer::shared().effectsMade(), 0);
    for (int second = 0; second < 62; ++second) {
        sprintClock.advance(1);
        QApplication::processEvents();
    }
    EXPECT_FALSE(timer.isRunning());
    // The chime's effect was made, though no audio output is there to play it.
    EXPECT_EQ(SoundPlayer::shared().effectsMade(), 1);
    EXPECT_EQ(SoundPlayer::shared().effectsHeld(), 1);
    ASSERT_TRUE(
        TestSupport::waitFor([] { return SprintHistoryManager::sharedManager().sprints().size() == 1; }));

    QTimer::singleShot(
        0, [&] { shown.endApplicationBy(road == u"signal" ? QString::number(SIGTERM) : road); });
    // Bounds an end that never comes; the parent sees the exit code.
    QTimer::singleShot(120000, [] { QCoreApplication::exit(3); });
    ASSERT_EQ(QApplication::exec(), 0);
    // Every effect went as the event loop ended, while the application still exists.
    EXPECT_EQ(SoundPlayer::shared().effectsHeld(), 0);
    EXPECT_EQ(SoundEffects::heldEverywhere(), 0);
    if (road == u"close") {
        // A sound asked for after the quit plays nothing: no effect is made.
        SoundPlayer::shared().play(SprintTimer::completionSoundName(), SprintTimer::completionSoundVolume);
        EXPECT_EQ(SoundPlayer::shared().effectsMade(), 1);
        EXPECT_EQ(SoundPlayer::shared().effectsHeld(), 0);
    }
    AlertPresenter::shared().setAnswerer({});
    DocumentController::shared().setTimerScheduler(nullptr);
    std::fputs("quit\n", stdout);
    std::fflush(stdout);
}

// After a sprint ended with its chime (sounds on, typing sounds too, no audio output), the
// application ends by Ctrl+Q, by closing its last window and by SIGTERM: each time the typed
// text is saved and the process exits with 0 without a word from the C library's heap checks or
// the sanitizers. The chime's effect, kept by a static player, was deleted by the exit handlers
// after Qt Multimedia's sample cache had gone, and the process aborted.
TEST(SoundsAtQuitRoadTest, TheApplicationEndsCleanlyAfterASprintsChime)
{
    for (const QString& road : { u"quit"_s, u"close"_s, u"signal"_s }) {
        SCOPED_TRACE(road.toStdString());
        QTemporaryDir folder;
        const QString path = folder.filePath(u"Belfry.fountain"_s);
        ASSERT_NO_FATAL_FAILURE(TestSupport::writeFile(path, script));

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"TW_SOUNDS_AT_QUIT_CHILD"_s, road);
        environment.insert(u"TW_SOUNDS_AT_QUIT_FILE"_s, path);
        environment.insert(u"TW_TEST_SOUNDS_ON"_s, u"1"_s);
        // No sound server to reach: the effects are made and loaded, and nothing is heard.
        environment.insert(u"PULSE_SERVER"_s, u"unix:"_s + folder.filePath(u"no-sound-server"_s));
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
            { u"--gtest_filter=SoundsAtQuitRoadChild.*"_s, u"--gtest_brief=1"_s });
        ASSERT_TRUE(child.waitForStarted());
        if (!child.waitForFinished(300000)) {
            child.kill();
            child.waitForFinished();
            ADD_FAILURE() << "the child never ended";
            continue;
        }
        const QByteArray said = child.readAllStandardOutput();
        const QByteArray complained = child.readAllStandardError();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << complained.constData();
        EXPECT_EQ(child.exitCode(), 0) << said.constData() << complained.constData();
        EXPECT_TRUE(said.contains("quit\n")) << said.constData() << complained.constData();
        for (const char* report :
            { "malloc", "corrupted", "AddressSanitizer", "LeakSanitizer", "runtime error" })
            EXPECT_FALSE(complained.contains(report)) << report << "\n" << complained.constData();
        EXPECT_EQ(TestSupport::readFile(path), script + typed.toUtf8());
    }
}

} // namespace SoundsAtQuitRoadTests
