/*
 * Drives delayed row clicks with a clock moved by hand, so no test waits in real time. A selection
 * is handed in, the clock is advanced by the delay, and the recorded rows show what was acted on.
 * Between those steps some tests change the row count or destroy the click object, to see what
 * becomes of the pending work.
 */
#include "ui/model/DelayedRowClick.h"
#include "support/ManualTimerScheduler.h"

#include <gtest/gtest.h>

#include <optional>

using namespace tw;

namespace {

// The scheduler is declared before the click object and so outlives it. The callbacks capture
// this, so an instance must stay where it was built.
struct Clicks {
    ManualTimerScheduler timers;
    int rowCount = 5;
    QList<int> acted;
    std::optional<DelayedRowClick> click;

    Clicks()
    {
        click.emplace(
            timers, [this] { return rowCount; }, [this](int row) { acted.append(row); });
    }
};

} // namespace

TEST(DelayedRowClickTest, ActsOnTheClickedRowsInOrderOnlyOnceTheDelayHasPassed)
{
    Clicks clicks;
    clicks.click->selectionChanged({ 3, 1 });
    clicks.timers.advance(DelayedRowClick::delay * 0.5);
    EXPECT_TRUE(clicks.acted.isEmpty());
    clicks.timers.advance(DelayedRowClick::delay * 0.5);
    EXPECT_EQ(clicks.acted, (QList<int> { 1, 3 }));
}

TEST(DelayedRowClickTest, SkipsRowsThatAreGoneWhenTheDelayEnds)
{
    Clicks clicks;
    clicks.click->selectionChanged({ -1, 0, 4 });
    clicks.rowCount = 2; // the list shrank during the delay
    // The row count that matters is the one at the end of the delay: of -1, 0 and 4 only 0 lies
    // within the 2 rows left.
    clicks.timers.advance(DelayedRowClick::delay);
    EXPECT_EQ(clicks.acted, (QList<int> { 0 }));

    clicks.rowCount = 0; // no table
    clicks.click->selectionChanged({ 0 });
    clicks.timers.advance(DelayedRowClick::delay);
    EXPECT_EQ(clicks.acted, (QList<int> { 0 }));
}

TEST(DelayedRowClickTest, NothingRunsOnceItIsGoneAlsoBetweenTheRowsOfOneClick)
{
    Clicks clicks;
    bool followedUp = false;
    clicks.click->afterDelay([&followedUp] { followedUp = true; });
    clicks.click->selectionChanged({ 0 });
    clicks.click.reset();
    clicks.timers.advance(DelayedRowClick::delay);
    EXPECT_TRUE(clicks.acted.isEmpty());
    EXPECT_FALSE(followedUp);

    // An action that ends the owner: the rows after it are left alone.
    ManualTimerScheduler timers;
    QList<int> acted;
    std::optional<DelayedRowClick> click;
    click.emplace(
        timers, [] { return 5; },
        [&](int row) {
            // The row is recorded before the reset, because the reset may destroy the lambda that
            // is running.
            acted.append(row);
            click.reset();
        });
    click->selectionChanged({ 0, 1, 2 });
    timers.advance(DelayedRowClick::delay);
    EXPECT_EQ(acted, (QList<int> { 0 }));
}

TEST(DelayedRowClickTest, AFollowUpRunsOneDelayLater)
{
    Clicks clicks;
    QList<int> cleared;
    // Replaces the object the Clicks constructor made. The follow-up captures row by value because
    // the parameter is gone by the time it runs.
    clicks.click.emplace(
        clicks.timers, [] { return 5; },
        [&](int row) { clicks.click->afterDelay([&cleared, row] { cleared.append(row); }); });
    clicks.click->selectionChanged({ 2 });
    clicks.timers.advance(DelayedRowClick::delay);
    EXPECT_TRUE(cleared.isEmpty());
    clicks.timers.advance(DelayedRowClick::delay);
    EXPECT_EQ(cleared, (QList<int> { 2 }));
}
