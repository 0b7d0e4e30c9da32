#include "ProgressTestSupport.h"

#include "progress/model/SprintTimer.h"
#include "support/ManualTimerScheduler.h"

#include <gtest/gtest.h>

using namespace tw;

namespace SprintTimerTests {

class SprintTimerTest : public ::testing::Test {
protected:
    SprintTimerTest()
        : m_timer(m_scheduler)
    {
        m_timer.setHandOver(
            [this](const SprintTimer::FinishedSprint& sprint) { m_handedOver.append(sprint); });
        m_timer.setCompletionSound([this](const QString& name, double volume) {
            m_sounds.append({ name, volume });
        });
        QObject::connect(
            &m_timer, &SprintTimer::elapsedTimeChanged, [this](double value) { m_values.append(value); });
    }

    void startSprint(double seconds)
    {
        m_timer.setDuration(seconds);
        m_timer.setElapsedTime(seconds);
        m_values.clear();
        m_timer.start();
    }

    ManualTimerScheduler m_scheduler;
    SprintTimer m_timer;
    QList<SprintTimer::FinishedSprint> m_handedOver;
    QList<double> m_values;
    QList<std::pair<QString, double>> m_sounds;
};

TEST_F(SprintTimerTest, WholeMinutesTickDownThenHandOverOnce)
{
    for (int minutes : { 1, 30 }) {
        SCOPED_TRACE(minutes);
        m_handedOver.clear();
        m_sounds.clear();
        startSprint(minutes * 60);
        ASSERT_EQ(m_values.size(), 1); // start() sets the remaining time to the duration
        m_values.clear();
        const int ticks = 600 * minutes;
        // Half a tick more than the ticks take, so float sums of the tick times cannot miss one.
        m_scheduler.advance(SprintTimer::TickInterval * ticks + 0.05);
        ASSERT_EQ(m_values.size(), ticks);
        EXPECT_NEAR(m_values.first(), minutes * 60 - 0.1, 1e-9);
        EXPECT_TRUE(SprintTimer::hasReachedEnd(m_values.constLast()));
        EXPECT_FALSE(SprintTimer::hasReachedEnd(m_values.at(ticks - 2)));
        EXPECT_TRUE(m_timer.isRunning());
        EXPECT_TRUE(m_sounds.isEmpty());

        // The windows collect their texts while it runs, the ending ones at the end.
        m_timer.appendStartingString(QStringLiteral("before"));
        m_timer.appendEndingString(QStringLiteral("after"));

        // Tick 600 N + 1: back to the duration, the sound, and the hand-over half a second later.
        m_scheduler.advance(SprintTimer::TickInterval);
        ASSERT_EQ(m_values.size(), ticks + 1);
        EXPECT_EQ(m_values.constLast(), minutes * 60.0);
        EXPECT_FALSE(m_timer.isRunning());
        // The end plays its sound at half volume.
        EXPECT_EQ(m_sounds, (QList<std::pair<QString, double>> { { u"SprintComplete"_qs, 0.5 } }));
        EXPECT_TRUE(m_handedOver.isEmpty());

        // A new sprint started before the hand-over does not change what is handed over.
        const QDateTime started = m_timer.startTime();
        startSprint(600);
        m_timer.appendStartingString(QStringLiteral("next sprint"));
        m_scheduler.advance(SprintTimer::HandOverDelay);
        ASSERT_EQ(m_handedOver.size(), 1);
        EXPECT_EQ(m_handedOver.first().duration, minutes * 60.0);
        EXPECT_EQ(m_handedOver.first().startTime, started);
        EXPECT_EQ(m_handedOver.first().startingStrings, QStringList({ QStringLiteral("before") }));
        EXPECT_EQ(m_handedOver.first().endingStrings, QStringList({ QStringLiteral("after") }));
        m_timer.stop();
        m_scheduler.advance(3600);
        EXPECT_EQ(m_handedOver.size(), 1);
    }
}

// A quit within the half second before a finished sprint's hand-over hands it over at once, and
// once: not again when its timer would have fired. A sprint running at the quit is not handed over.
TEST_F(SprintTimerTest, TheQuitHandsOverAFinishedSprintAtOnceAndOnlyOnce)
{
    int recordSteps = 0;
    m_timer.setRecordHandedOver([&recordSteps] { ++recordSteps; });
    m_timer.recordFinishedSprints();
    EXPECT_EQ(recordSteps, 0) << "nothing was handed over yet";

    startSprint(0);
    m_scheduler.advance(SprintTimer::TickInterval);
    ASSERT_EQ(m_sounds.size(), 1);
    startSprint(60);
    m_scheduler.advance(0.2);
    ASSERT_TRUE(m_handedOver.isEmpty());

    m_timer.recordFinishedSprints();
    ASSERT_EQ(m_handedOver.size(), 1);
    EXPECT_EQ(m_handedOver.first().duration, 0.0);
    EXPECT_EQ(recordSteps, 1);
    EXPECT_TRUE(m_timer.isRunning());
    m_scheduler.advance(SprintTimer::HandOverDelay + 1);
    EXPECT_EQ(m_handedOver.size(), 1);
}

TEST_F(SprintTimerTest, CancelledSprintRecordsNothing)
{
    startSprint(300);
    m_scheduler.advance(10);
    m_timer.setCancelled(true);
    m_timer.stop();
    EXPECT_FALSE(m_timer.isRunning());
    EXPECT_EQ(m_timer.elapsedTime(), 300);
    EXPECT_TRUE(m_timer.cancelled());
    m_scheduler.advance(1000);
    EXPECT_TRUE(m_handedOver.isEmpty());
    EXPECT_TRUE(m_sounds.isEmpty());
    EXPECT_EQ(m_scheduler.pendingCount(), 0u);

    // The next start clears the flag.
    startSprint(60);
    EXPECT_FALSE(m_timer.cancelled());
}

TEST_F(SprintTimerTest, ZeroDurationCompletesOnTheFirstTick)
{
    for (double seconds : { 0.0, -30.0 }) {
        m_handedOver.clear();
        startSprint(seconds);
        m_scheduler.advance(SprintTimer::TickInterval + SprintTimer::HandOverDelay + 0.05);
        ASSERT_EQ(m_handedOver.size(), 1) << seconds;
        EXPECT_EQ(m_handedOver.first().duration, seconds);
    }
}

TEST_F(SprintTimerTest, RestartEmptiesTheListsAndResetsTheTime)
{
    startSprint(120);
    m_scheduler.advance(5);
    m_timer.appendStartingString(QStringLiteral("text"));
    m_timer.start();
    EXPECT_TRUE(m_timer.startingStrings().isEmpty());
    EXPECT_EQ(m_timer.elapsedTime(), 120);
    EXPECT_EQ(m_scheduler.pendingCount(), 1u) << "one tick only";

    SprintTimer idle(m_scheduler);
    idle.setDuration(90);
    idle.stop();
    EXPECT_EQ(idle.elapsedTime(), 90);
    EXPECT_FALSE(idle.isRunning());
}

} // namespace SprintTimerTests
