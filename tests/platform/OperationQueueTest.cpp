/*
 * Checks that a queue runs its work on worker threads, by default one operation at a time in the
 * order added, and what cancelling, waiting and destroying do to work that is running or still
 * queued. To make the timing certain, tests hold an operation in a spin until a flag or a cancel
 * lets it go, while the test thread waits with a time limit. Results travel back as closures
 * posted to the main thread, and the last test checks that path alone, from the main thread and
 * from a plain thread.
 */
#include "platform/OperationQueue.h"
#include "platform/AllOperationQueues.h"
#include "platform/MainQueue.h"
#include "platform/Operation.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

using namespace tw;

namespace {

// Milliseconds. This is a ceiling and not a delay: a spin ends as soon as its condition holds, and
// a condition that never comes true fails the test instead of hanging it.
constexpr int Bound = 5000;

using TestSupport::waitFor;

// Spins (yielding, bounded) on a worker thread until `done` holds.
template <typename Predicate> bool spinUntil(Predicate done, int timeoutMs = Bound)
{
    QDeadlineTimer deadline(timeoutMs);
    // The condition is tested before the deadline, so one that already holds gives true even with
    // no time left.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        std::this_thread::yield();
    }
    return true;
}

// Compares with the thread the application object belongs to, so that object must exist before
// this is called.
bool onMainThread()
{
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace

TEST(OperationQueueTest, RunsOneOperationAtATimeInOrder)
{
    OperationQueue queue;
    EXPECT_EQ(queue.maxConcurrentOperationCount(), 1);

    std::mutex mutex;
    std::vector<int> order;
    std::atomic<int> running = 0;
    std::atomic<int> mostRunning = 0;
    for (int i = 0; i < 6; ++i) {
        queue.addOperation([&, i] {
            const int now = ++running;
            mostRunning = std::max(mostRunning.load(), now);
            EXPECT_FALSE(onMainThread());
            // Yields while the count is still raised, to give a second operation the chance to
            // overlap and show up in the maximum.
            std::this_thread::yield();
            {
                std::lock_guard lock(mutex);
                order.push_back(i);
            }
            --running;
        });
    }
    ASSERT_TRUE(queue.waitUntilAllOperationsAreFinished(Bound));
    EXPECT_EQ(order, (std::vector<int> { 0, 1, 2, 3, 4, 5 }));
    EXPECT_EQ(mostRunning.load(), 1);
    EXPECT_EQ(queue.operationCount(), 0);
}

TEST(OperationQueueTest, RunsOperationsSideBySideWhenAllowed)
{
    OperationQueue queue;
    queue.setMaxConcurrentOperationCount(2);
    // Each operation waits for the other to have started: only possible when both run at once.
    std::atomic<int> started = 0;
    std::atomic<int> metEachOther = 0;
    for (int i = 0; i < 2; ++i) {
        queue.addOperation([&] {
            ++started;
            // If the queue ran them in turn, the first would see only 1 start and time out, and
            // the second would see 2 at once, so the final count would be 1 instead of 2.
            if (spinUntil([&] { return started.load() == 2; }))
                ++metEachOther;
        });
    }
    // Twice the bound, so that a spin using up its full 5000 ms still ends within the wait and the
    // count below reports the failure.
    ASSERT_TRUE(queue.waitUntilAllOperationsAreFinished(Bound * 2));
    EXPECT_EQ(metEachOther.load(), 2);
}

TEST(OperationQueueTest, CancellationIsAFlagTheWorkLooksAt)
{
    OperationQueue queue;
    std::promise<void> firstStarted;
    std::atomic<bool> firstSawCancel = false;
    std::atomic<bool> secondRan = false;
    std::atomic<bool> secondCompletionSawCancel = false;

    auto first = Operation::create([&](Operation& self) {
        firstStarted.set_value();
        // Stage boundary: give up once cancelled.
        firstSawCancel = spinUntil([&] { return self.isCancelled(); });
    });
    auto second = Operation::create([&](Operation&) { secondRan = true; });
    // The callback holds the operation that holds it; the cycle lasts until the callback is
    // released after its run.
    second->setCompletionBlock([&, second] { secondCompletionSawCancel = second->isCancelled(); });

    queue.addOperation(first);
    queue.addOperation(second);
    // The cancel must not come before the first operation has started, or its work would be
    // skipped like the second's. Once started it spins until cancelled, so the checks on its state
    // below cannot race with its end.
    ASSERT_EQ(
        firstStarted.get_future().wait_for(std::chrono::milliseconds(Bound)), std::future_status::ready);
    EXPECT_TRUE(first->isExecuting());
    EXPECT_EQ(queue.operationCount(), 2);

    queue.cancelAllOperations();
    ASSERT_TRUE(queue.waitUntilAllOperationsAreFinished(Bound));
    EXPECT_TRUE(firstSawCancel);
    EXPECT_FALSE(secondRan) << "an operation cancelled before it starts never runs its work";
    EXPECT_TRUE(secondCompletionSawCancel) << "its completion still runs";
    EXPECT_TRUE(first->isFinished());
    EXPECT_TRUE(second->isFinished());
    EXPECT_FALSE(first->isExecuting());
}

TEST(OperationQueueTest, ResultsAreHandedToTheMainThread)
{
    OperationQueue queue;
    int result = 0;
    bool deliveredOnMain = false;
    auto operation = Operation::create([](Operation&) {});
    operation->setCompletionBlock([&] {
        const int computed = 42; // computed on the worker
        // The value is captured by copy because the callback's local is gone by the time the
        // posted closure runs.
        MainQueue::post([&, computed] {
            result = computed;
            deliveredOnMain = onMainThread();
        });
    });
    queue.addOperation(operation);
    ASSERT_TRUE(waitFor([&] { return result != 0; }));
    EXPECT_EQ(result, 42);
    EXPECT_TRUE(deliveredOnMain);
}

TEST(OperationQueueTest, AnOperationIsQueuedOnce)
{
    OperationQueue queue;
    std::atomic<int> runs = 0;
    auto operation = Operation::create([&](Operation&) { ++runs; });
    EXPECT_TRUE(queue.addOperation(operation));
    // The first add may have led to a waiting, running or already finished operation by now; the
    // second is refused in each case.
    EXPECT_FALSE(queue.addOperation(operation));
    ASSERT_TRUE(operation->waitUntilFinished(Bound));
    operation->start(); // finished operations do not run again
    EXPECT_EQ(runs.load(), 1);
    EXPECT_FALSE(queue.addOperation(std::shared_ptr<Operation>()));
}

TEST(OperationQueueTest, CompletionMayHoldItsOwnOperation)
{
    std::weak_ptr<Operation> watch;
    {
        OperationQueue queue;
        auto operation = Operation::create([](Operation&) {});
        operation->setCompletionBlock([operation] { EXPECT_TRUE(operation->isFinished()); });
        watch = operation;
        queue.addOperation(operation);
        // Drops the test's own reference, so that only the queue and the callback's cycle can keep
        // the operation alive.
        operation.reset();
        ASSERT_TRUE(queue.waitUntilAllOperationsAreFinished(Bound));
    }
    EXPECT_TRUE(watch.expired()) << "the completion callback is released after it ran";
}

TEST(OperationQueueTest, DestroyingTheQueueCancelsWaitingWorkAndWaitsForTheRunning)
{
    // Declared outside the inner block because the first operation still writes its flag while the
    // queue's destructor waits for it.
    std::promise<void> started;
    std::atomic<bool> firstFinishedCleanly = false;
    std::atomic<bool> secondRan = false;
    {
        OperationQueue queue;
        queue.addOperation(Operation::create([&](Operation& self) {
            started.set_value();
            // Nothing in the test cancels; the destructor has to, or this spin would time out and
            // store false.
            firstFinishedCleanly = spinUntil([&] { return self.isCancelled(); });
        }));
        queue.addOperation([&] { secondRan = true; });
        ASSERT_EQ(started.get_future().wait_for(std::chrono::milliseconds(Bound)), std::future_status::ready);
    }
    EXPECT_TRUE(firstFinishedCleanly);
    EXPECT_FALSE(secondRan);
}

TEST(OperationQueueTest, AWaitIsBounded)
{
    OperationQueue queue;
    std::atomic<bool> release = false;
    queue.addOperation([&] { spinUntil([&] { return release.load(); }); });
    // A wait that times out leaves the work alone: the operation goes on spinning, and the second
    // wait succeeds once it is released.
    EXPECT_FALSE(queue.waitUntilAllOperationsAreFinished(20));
    release = true;
    EXPECT_TRUE(queue.waitUntilAllOperationsAreFinished(Bound));
}

// The end of the application waits for every queue at once; an operation whose captures were
// still freed on its worker after the wait returned would use what the application had torn down.
TEST(OperationQueueTest, AllQueuesAreWaitedForTogetherAndLetGoOfTheirOperationsFirst)
{
    // The count covers queues beyond this test's two, so it is compared with its starting value
    // and not with zero.
    const int before = AllOperationQueues::operationCount();
    OperationQueue first;
    OperationQueue second;
    std::atomic<bool> release = false;
    auto held = std::make_shared<int>(1);
    const std::weak_ptr<int> watch = held;
    // The exchange moves the test's only strong reference into the closure. A plain copy would
    // leave one here, and the weak pointer could not expire.
    first.addOperation(
        [&release, held = std::exchange(held, nullptr)] { spinUntil([&] { return release.load(); }); });
    second.addOperation([&] { spinUntil([&] { return release.load(); }); });
    EXPECT_EQ(AllOperationQueues::operationCount(), before + 2);
    EXPECT_FALSE(AllOperationQueues::waitUntilIdle(20));
    release = true;
    ASSERT_TRUE(AllOperationQueues::waitUntilIdle(Bound));
    EXPECT_TRUE(watch.expired()) << "what an operation holds is freed before the queues count as idle";
}

TEST(MainQueueTest, PostedWorkRunsLaterOnTheMainThread)
{
    bool ran = false;
    bool ranOnMain = false;
    ASSERT_TRUE(MainQueue::post([&] {
        ran = true;
        ranOnMain = onMainThread();
    }));
    EXPECT_FALSE(ran) << "never inside the call";
    ASSERT_TRUE(waitFor([&] { return ran; }));
    EXPECT_TRUE(ranOnMain);

    std::atomic<bool> fromWorker = false;
    std::atomic<bool> fromWorkerOnMain = false;
    std::thread worker([&] {
        MainQueue::postAfter(1, [&] {
            // Stored before the flag the test waits on, so the answer is there once the wait ends.
            fromWorkerOnMain = onMainThread();
            fromWorker = true;
        });
    });
    // The worker has ended before the main thread begins to wait, so delayed work must not depend
    // on the thread that posted it.
    worker.join();
    ASSERT_TRUE(waitFor([&] { return fromWorker.load(); }));
    EXPECT_TRUE(fromWorkerOnMain);
}
