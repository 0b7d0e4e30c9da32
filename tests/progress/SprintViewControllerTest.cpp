/*
 * Drives the sprint popover and the session list through their view life cycle. The fixture wires
 * a real timer, history and settings store into the controller and replaces the clock with a
 * manual scheduler, so time moves only when a test advances it. Report and link requests end in a
 * counter and a list that the tests read back. The session test needs none of these services and
 * passes its own current time to the row conversion.
 */
#include "progress/SprintViewController.h"
#include "common/Global.h"
#include "documents/Session.h"
#include "platform/UserDefaults.h"
#include "progress/SessionsViewController.h"
#include "progress/SprintGoStopButton.h"
#include "progress/model/SprintHistoryManager.h"
#include "progress/model/SprintPopoverModel.h"
#include "progress/model/SprintTimer.h"
#include "support/ManualTimerScheduler.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

using namespace tw;

namespace SprintViewControllerTests {

class SprintViewControllerTest : public ::testing::Test {
protected:
    SprintViewControllerTest()
        : m_defaults(m_root.path() + QStringLiteral("/settings.ini"))
        , m_history(m_root.path() + QStringLiteral("/history"))
        , m_timer(m_scheduler)
    {
        // The finished sprint is dropped here, so a timer that ends does not add to the history
        // behind a test's back.
        m_timer.setHandOver([](const SprintTimer::FinishedSprint&) {});
    }

    std::unique_ptr<SprintViewController> makeController()
    {
        SprintViewController::Services services;
        services.timer = &m_timer;
        services.history = &m_history;
        services.defaults = &m_defaults;
        services.scheduler = &m_scheduler;
        // The callbacks capture the fixture, so a controller must not outlive the test that made
        // it.
        services.openReport = [this] { ++m_reportsOpened; };
        services.openURL = [this](const QUrl& url) { m_opened.append(url); };
        return std::make_unique<SprintViewController>(services);
    }

    // Members are built in this order and destroyed in reverse. The folder comes first because the
    // settings and history paths are taken from it, and it is removed only after both are gone.
    // The scheduler likewise has to exist before the timer that is built on it.
    QTemporaryDir m_root;
    UserDefaults m_defaults;
    SprintHistoryManager m_history;
    ManualTimerScheduler m_scheduler;
    SprintTimer m_timer;
    int m_reportsOpened = 0;
    QList<QUrl> m_opened;
};

TEST_F(SprintViewControllerTest, ShowsTheModelAndStartsASprint)
{
    m_defaults.set(Global::UserDefaults::lastDodarIzorizDuration(), 25);
    const auto controller = makeController();
    controller->viewWillAppear();
    controller->viewDidAppear();
    EXPECT_EQ(controller->durationField()->text(), QStringLiteral("25"));
    EXPECT_FALSE(controller->durationField()->isReadOnly());
    EXPECT_EQ(controller->startStopButton()->title(), QStringLiteral("Start"));

    // The field still shows the stored 25, so it is emptied first; otherwise the typed digits
    // would be added to that text.
    controller->durationField()->setText(QString());
    QTest::keyClicks(controller->durationField(), QStringLiteral("20"));
    controller->toggleTimer();
    EXPECT_TRUE(m_timer.isRunning());
    // The field holds minutes and the timer seconds: 20 * 60 = 1200.
    EXPECT_EQ(m_timer.duration(), 1200);
    EXPECT_TRUE(controller->durationField()->isReadOnly());
    EXPECT_TRUE(controller->startStopButton()->timerActive());
    m_scheduler.advance(1.05);
    // After 1.05 of 1200 seconds 1198.95 remain, and the fraction is cut, which gives 19:59.
    EXPECT_EQ(controller->durationField()->text(), QStringLiteral("19:59"));

    controller->viewAllSprints();
    EXPECT_EQ(m_reportsOpened, 1);
    controller->tweetPreviousResult(); // no sprint yet: nothing
    controller->viewWillDisappear();
    controller->viewDidDisappear();
    // By the time the view is gone the typed 20 has replaced the 25 stored at the start.
    EXPECT_EQ(m_defaults.integerForKey(Global::UserDefaults::lastDodarIzorizDuration()), 20);
    EXPECT_TRUE(m_opened.isEmpty()) << "no composer host is configured";
    m_timer.stop();
}

// A sprint's date with its time is the widest cell of the popover's table: it is shown whole,
// not cut to "14 Dec 2026 …".
TEST_F(SprintViewControllerTest, TheSprintDateIsNotCut)
{
    QSignalSpy added(&m_history, &SprintHistoryManager::sprintAdded);
    m_history.addSprint(QDateTime(QDate(2026, 12, 14), QTime(17, 45)), 1800, {}, { QStringLiteral("Words") });
    // The wait counts only signals that arrive after it starts, so it relies on the history
    // reporting the new sprint from the event loop, not from inside addSprint.
    ASSERT_TRUE(added.wait(5000));
    const auto controller = makeController();
    controller->view()->resize(320, 300);
    controller->viewWillAppear();
    controller->viewDidAppear();
    QTableWidget* table = controller->tableView();
    ASSERT_EQ(table->rowCount(), 1);
    table->show();
    // Pending layout events have to run before the column width means anything.
    QApplication::processEvents();
    const QString date = table->item(0, 0)->text();
    ASSERT_FALSE(date.isEmpty());
    EXPECT_GE(table->columnWidth(0), table->fontMetrics().horizontalAdvance(date)) << date.toStdString();
    controller->viewWillDisappear();
    controller->viewDidDisappear();
}

TEST_F(SprintViewControllerTest, SessionRows)
{
    SessionsViewController controller;
    controller.view();
    EXPECT_EQ(controller.numberOfRows(), 0);
    EXPECT_EQ(controller.tableView()->rowCount(), 0);

    const QDateTime now = QDateTime::currentDateTime();
    auto open = std::make_shared<Session>();
    open->startDate = now.addSecs(-90);
    auto finished = std::make_shared<Session>();
    // The session runs from 7260 to 60 seconds before now, so it lasts 7200 seconds: 120:00, with
    // no hours.
    finished->startDate = now.addSecs(-7200 - 60);
    finished->endDate = now.addSecs(-60);
    controller.setSessions({ open, finished });
    EXPECT_EQ(controller.tableView()->rowCount(), 2);
    // The same now is passed in again, so the open session lasts exactly 90 seconds however long
    // the test takes.
    const QVariantMap first = controller.objectValue(0, now);
    EXPECT_EQ(first.value(QStringLiteral("end")).toString(), QStringLiteral("*current"));
    EXPECT_EQ(first.value(QStringLiteral("duration")).toString(), QStringLiteral("01:30"));
    EXPECT_EQ(controller.objectValue(1, now).value(QStringLiteral("duration")).toString(),
        QStringLiteral("120:00"));
    EXPECT_NE(
        controller.objectValue(1, now).value(QStringLiteral("end")).toString(), QStringLiteral("*current"));
}

} // namespace SprintViewControllerTests
