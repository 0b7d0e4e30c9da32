/*
 * Runs a SprintBarController against a real timer and document, with a scheduler whose clock moves
 * only when a test advances it. The timer ticks, the controller collects the document's text at
 * the start and end of the sprint, and the bar changes its width and face to match. Finished
 * sprints arrive through the timer's hand-over callback, where the fixture gathers them for the
 * tests to inspect.
 */
#include "progress/SprintBarController.h"
#include "documents/Document.h"
#include "documents/TextStorage.h"
#include "platform/UserDefaults.h"
#include "progress/SprintBar.h"
#include "progress/model/SprintTimer.h"
#include "support/ManualTimerScheduler.h"

#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace tw;

namespace SprintBarControllerTests {

// Members are built in the order they are declared, not the order of the initializer list: the
// folder must exist before the settings path is taken from it, and the scheduler before the timer
// and controller that use it.
class SprintBarControllerTest : public ::testing::Test {
protected:
    SprintBarControllerTest()
        : m_defaults(m_root.path() + QStringLiteral("/settings.ini"))
        , m_timer(m_scheduler)
        , m_document(Document::make())
        , m_controller(&m_slot, &m_timer, &m_defaults, &m_scheduler)
    {
        // With no animation time the bar has its final width at once, so tests can compare widths
        // straight after a step.
        SprintBarController::setAnimationDurationScale(0);
        m_timer.setHandOver(
            [this](const SprintTimer::FinishedSprint& sprint) { m_handedOver.append(sprint); });
        m_document->setTextStorage(std::make_shared<TextStorage>());
        m_document->textStorage()->setString(QStringLiteral("First words"));
        m_controller.setDocument(m_document.get());
        m_controller.bind();
    }

    void startSprint(double seconds)
    {
        m_timer.setDuration(seconds);
        m_timer.setElapsedTime(seconds);
        m_timer.start();
    }

    QTemporaryDir m_root;
    UserDefaults m_defaults;
    ManualTimerScheduler m_scheduler;
    SprintTimer m_timer;
    std::unique_ptr<Document> m_document;
    QWidget m_slot;
    SprintBarController m_controller;
    QList<SprintTimer::FinishedSprint> m_handedOver;
};

TEST_F(SprintBarControllerTest, CollectsTheTextsAndShowsTheSprint)
{
    SprintBar* bar = m_controller.bar();
    EXPECT_EQ(bar->width(), SprintBar::InactiveWidth);
    startSprint(60);
    // Ticks come every 0.1 seconds. Starting with half a tick keeps later checks between two
    // ticks, so rounding in the clock cannot add or lose one.
    m_scheduler.advance(0.05);
    EXPECT_TRUE(m_timer.startingStrings().isEmpty()) << "the texts are collected from the first tick";
    m_scheduler.advance(0.1);
    EXPECT_EQ(m_timer.startingStrings(), QStringList({ QStringLiteral("First words") }));
    EXPECT_EQ(bar->width(), SprintBar::ActiveWidth);
    EXPECT_TRUE(bar->isActive());

    // The clock now stands at 0.05 + 0.1 + 29.5 = 29.65 seconds, which is 296 whole ticks or 29.6
    // seconds of sprint, about 49.3 percent of 60.
    m_scheduler.advance(29.5); // 296 ticks: 30.4 seconds left
    EXPECT_EQ(bar->timeCompleted(), QStringLiteral("00:30"));
    EXPECT_NEAR(bar->percentComplete(), 29.6 / 60 * 100, 1e-6);
    EXPECT_EQ(m_timer.startingStrings().size(), 1) << "the starting text is added once";

    // Changed before the last tick so that the ending text differs from the starting one and the
    // two lists cannot be mixed up unnoticed.
    m_document->textStorage()->setString(QStringLiteral("First words and more"));
    m_scheduler.advance(30.4); // the end
    EXPECT_TRUE(bar->showCompleted());
    EXPECT_EQ(bar->percentComplete(), 100);
    EXPECT_EQ(m_timer.endingStrings(), QStringList({ QStringLiteral("First words and more") }));

    m_scheduler.advance(1);
    ASSERT_EQ(m_handedOver.size(), 1);
    EXPECT_EQ(m_handedOver.first().endingStrings, QStringList({ QStringLiteral("First words and more") }));
    EXPECT_TRUE(bar->showCompleted()) << "the completed face stays for ten seconds";
    // Together with the second above, this passes the full display time counted from the end of
    // the sprint.
    m_scheduler.advance(SprintBarController::completedFaceSeconds);
    EXPECT_FALSE(bar->showCompleted());
    EXPECT_EQ(bar->width(), SprintBar::InactiveWidth);
}

TEST_F(SprintBarControllerTest, CancelledSprintCollapsesTheBar)
{
    startSprint(300);
    m_scheduler.advance(2.05);
    EXPECT_EQ(m_controller.bar()->width(), SprintBar::ActiveWidth);
    // The flag goes first so that it is already set when stop() runs.
    m_timer.setCancelled(true);
    m_timer.stop();
    // The stop comes from the sprint popover, whose closing closes the bar.
    EXPECT_FALSE(m_controller.bar()->isActive());
    m_controller.closeSprintBar();
    EXPECT_EQ(m_controller.bar()->width(), SprintBar::InactiveWidth);
    EXPECT_FALSE(m_controller.bar()->isActive());
}

TEST_F(SprintBarControllerTest, ClosingTheWindowAddsTheEndingText)
{
    startSprint(300);
    // Still before the first tick, so the ending text must be recorded even though no starting
    // text has been collected.
    m_scheduler.advance(0.05);
    m_controller.windowWillClose();
    // The repeated call must not add the text again; the list below holds it once.
    m_controller.windowWillClose();
    EXPECT_EQ(m_timer.endingStrings(), QStringList({ QStringLiteral("First words") }));
    m_timer.stop();
}

} // namespace SprintBarControllerTests
