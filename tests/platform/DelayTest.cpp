/*
 * Checks the promises of a delayed call: it runs later, on the main thread, not too early, and
 * with its captures still alive. The closures write to locals of the test, which then waits on a
 * condition until they have run. The conversion from seconds to nanoseconds is tested apart from
 * any timer.
 */
#include "ui/model/Delay.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

using namespace tw;

namespace {

using TestSupport::waitFor;

bool onMainThread()
{
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace

TEST(DelayTest, NeverRunsBeforeItReturnsAndRunsOnTheMainThread)
{
    bool ran = false;
    bool ranOnMain = false;
    delay(0, [&] {
        ran = true;
        ranOnMain = onMainThread();
    });
    EXPECT_FALSE(ran);
    ASSERT_TRUE(waitFor([&] { return ran; }));
    EXPECT_TRUE(ranOnMain);

    std::atomic<bool> fromWorker = false;
    std::atomic<bool> fromWorkerOnMain = false;
    std::thread worker([&] {
        delay(0.001, [&] {
            fromWorkerOnMain = onMainThread();
            // Set last, so that once the wait sees it the thread check has already been stored.
            fromWorker = true;
        });
    });
    worker.join();
    ASSERT_TRUE(waitFor([&] { return fromWorker.load(); }));
    EXPECT_TRUE(fromWorkerOnMain);
}

TEST(DelayTest, NeverRunsBeforeTheDelayHasPassed)
{
    QElapsedTimer clock;
    clock.start();
    // Minus one means not yet run, as a measured time is never negative.
    qint64 elapsedAtRun = -1;
    delay(0.03, [&] { elapsedAtRun = clock.nsecsElapsed(); });
    ASSERT_TRUE(waitFor([&] { return elapsedAtRun >= 0; }));
    EXPECT_GE(elapsedAtRun, 30'000'000);
}

TEST(DelayTest, KeepsItsClosureAliveUntilItRuns)
{
    auto payload = std::make_shared<int>(7);
    std::weak_ptr<int> watch = payload;
    int seen = 0;
    delay(0, [&seen, payload] { seen = *payload; });
    // From here on the closure's copy is the only owner, so the value lives just as long as the
    // closure.
    payload.reset();
    EXPECT_FALSE(watch.expired());
    ASSERT_TRUE(waitFor([&] { return seen == 7; }));
}

TEST(DelayTest, TruncatesToWholeNanoseconds)
{
    // 1.9 ns becomes 1 and 0.9 ns becomes 0: the fraction is cut, not rounded.
    EXPECT_EQ(delayNanoseconds(0.0000000019), 1);
    EXPECT_EQ(delayNanoseconds(0.0000000009), 0);
    EXPECT_EQ(delayNanoseconds(0.1), 100'000'000);
    EXPECT_EQ(delayNanoseconds(1.5), 1'500'000'000);
    EXPECT_EQ(delayNanoseconds(0), 0);
    EXPECT_EQ(delayNanoseconds(-1), 0);
    EXPECT_EQ(delayNanoseconds(std::nan("")), 0);
    // Too large for qint64, so the result stops at the maximum instead of overflowing.
    EXPECT_EQ(delayNanoseconds(1e300), std::numeric_limits<qint64>::max());
    EXPECT_EQ(delayNanoseconds(std::numeric_limits<double>::infinity()), std::numeric_limits<qint64>::max());
}
