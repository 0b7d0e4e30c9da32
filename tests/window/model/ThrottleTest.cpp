/*
 * Drives the throttle with a hand-advanced clock, so the end of an interval is exact and no test
 * has to wait.
 */
#include "window/model/Throttle.h"

#include "support/ManualTimerScheduler.h"

#include <gtest/gtest.h>

using namespace tw;

TEST(ThrottleTest, ABurstGivesOneActionAtTheEndOfTheInterval)
{
    ManualTimerScheduler timers;
    Throttle throttle(timers, 0.05);
    int posts = 0;
    int taken = 0;
    for (int i = 0; i < 10; ++i)
        taken += throttle.request([&] { ++posts; }) ? 1 : 0;
    // Ten requests count as one taken: only the request that opens the interval answers true.
    EXPECT_EQ(taken, 1);
    timers.advance(0.049);
    EXPECT_EQ(posts, 0);
    timers.advance(0.001);
    EXPECT_EQ(posts, 1);
    EXPECT_FALSE(throttle.isPending());

    // The next burst opens a new interval.
    throttle.request([&] { ++posts; });
    throttle.request([&] { ++posts; });
    timers.advance(0.05);
    EXPECT_EQ(posts, 2);
}
