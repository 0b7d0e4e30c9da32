/*
 * Checks that a holder hands out the injected scheduler while there is one, and otherwise its own
 * QtTimerScheduler, the same on every request.
 */
#include "platform/SchedulerHolder.h"
#include "platform/QtTimerScheduler.h"
#include "support/ManualTimerScheduler.h"

#include <gtest/gtest.h>

using namespace tw;

TEST(SchedulerHolderTest, UsesTheInjectedSchedulerAndOwnsNone)
{
    ManualTimerScheduler manual;
    SchedulerHolder holder(&manual);
    EXPECT_EQ(holder.get(), &manual);
    EXPECT_EQ(holder.injected(), &manual);

    bool ran = false;
    holder->schedule(0.1, [&ran] { ran = true; });
    // The manual clock stands in for waiting: the task runs only if the holder passed it to this
    // scheduler.
    manual.advance(0.1);
    EXPECT_TRUE(ran);
}

TEST(SchedulerHolderTest, WithoutOneMakesItsOwnOnceAndGoesBackToItAfterAnInjection)
{
    SchedulerHolder holder;
    EXPECT_EQ(holder.injected(), nullptr);
    TimerScheduler* own = holder.get();
    ASSERT_NE(dynamic_cast<QtTimerScheduler*>(own), nullptr);
    EXPECT_EQ(holder.get(), own) << "one own scheduler, not one per use";

    ManualTimerScheduler manual;
    holder.set(&manual);
    EXPECT_EQ(holder.get(), &manual);
    holder.set(nullptr);
    // Comparing the pointers shows that clearing the injection brings back the earlier object.
    EXPECT_EQ(holder.get(), own) << "the own scheduler is kept while another is injected";
}
