#include "pagination/LayoutThreads.h"

#include <gtest/gtest.h>

#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

using namespace tw;

// Every share runs once, the first on the calling thread, and run() returns only after all of
// them; asked for more threads than allowed, or fewer than one, it keeps within bounds.
TEST(LayoutThreadsTest, RunsEveryShareOnceAndWaitsForAll)
{
    const struct {
        int asked;
        int expected;
    } cases[] = { { -2, 1 }, { 1, 1 }, { 3, 3 },
        { LayoutThreads::MaximumThreads + 5, LayoutThreads::MaximumThreads } };
    for (const auto& [asked, expected] : cases) {
        SCOPED_TRACE(asked);
        std::mutex mutex;
        std::vector<int> calls;
        std::set<QThread*> helpers;
        QThread* first = nullptr;
        std::atomic<int> finished { 0 };
        std::atomic<int> helpersWaiting { 0 };
        LayoutThreads::run(asked, [&](int index) {
            // The helpers meet before any of them returns, so each holds a thread of its own.
            if (index > 0) {
                ++helpersWaiting;
                while (helpersWaiting.load() < expected - 1)
                    QThread::yieldCurrentThread();
            }
            const std::lock_guard lock(mutex);
            calls.push_back(index);
            if (index == 0)
                first = QThread::currentThread();
            else
                helpers.insert(QThread::currentThread());
            ++finished;
        });
        EXPECT_EQ(finished.load(), expected);
        std::sort(calls.begin(), calls.end());
        std::vector<int> all;
        for (int index = 0; index < expected; ++index)
            all.push_back(index);
        EXPECT_EQ(calls, all);
        EXPECT_EQ(first, QThread::currentThread());
        EXPECT_EQ(qsizetype(helpers.size()), qsizetype(expected - 1));
        EXPECT_FALSE(helpers.count(QThread::currentThread()));
    }
}

// A forced count replaces the machine's cores within bounds; none (0 or less) gives them back.
TEST(LayoutThreadsTest, ForcedThreadCountReplacesTheCores)
{
    const int cores = std::clamp(QThread::idealThreadCount(), 1, LayoutThreads::MaximumThreads);
    const struct {
        int forced;
        int expected;
    } cases[] = { { 1, 1 }, { 3, 3 }, { LayoutThreads::MaximumThreads, LayoutThreads::MaximumThreads },
        { LayoutThreads::MaximumThreads + 4, LayoutThreads::MaximumThreads }, { 0, cores }, { -3, cores } };
    for (const auto& [forced, expected] : cases) {
        SCOPED_TRACE(forced);
        LayoutThreads::forceThreadCount(forced);
        EXPECT_EQ(LayoutThreads::threadCount(), expected);
    }
    LayoutThreads::forceThreadCount(0);
}

// prepare() hands the warm-up to count - 1 helpers (bounds as in run()), never to the calling
// thread, and returns while they still work: each warm-up here waits to be released.
TEST(LayoutThreadsTest, PrepareWarmsHelpersWithoutWaiting)
{
    const struct {
        int asked;
        int warmUps;
    } cases[] = { { -2, 0 }, { 1, 0 }, { 3, 2 },
        { LayoutThreads::MaximumThreads + 5, LayoutThreads::MaximumThreads - 1 } };
    for (const auto& [asked, warmUps] : cases) {
        SCOPED_TRACE(asked);
        struct Shared {
            std::mutex mutex;
            std::condition_variable changed;
            bool released = false;
            int done = 0;
            std::set<QThread*> threads;
        };
        const auto shared = std::make_shared<Shared>();
        LayoutThreads::prepare(asked, [shared] {
            std::unique_lock lock(shared->mutex);
            shared->changed.wait(lock, [&] { return shared->released; });
            shared->threads.insert(QThread::currentThread());
            ++shared->done;
            shared->changed.notify_all();
        });
        std::unique_lock lock(shared->mutex);
        EXPECT_EQ(shared->done, 0);
        shared->released = true;
        shared->changed.notify_all();
        shared->changed.wait(lock, [&] { return shared->done == warmUps; });
        EXPECT_FALSE(shared->threads.count(QThread::currentThread()));
    }
}

// Work handed over with start() runs on another thread and may wait for the caller: however much
// of it waits, a run() still gets its helpers (here more of it waits than the pool has threads).
TEST(LayoutThreadsTest, StartedWorkNeverKeepsARunFromItsHelpers)
{
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        bool released = false;
        int waiting = 0;
        int done = 0;
        std::set<QThread*> threads;
    };
    const auto shared = std::make_shared<Shared>();
    constexpr int Waiting = 4 * LayoutThreads::MaximumThreads;
    for (int index = 0; index < Waiting; ++index) {
        LayoutThreads::start([shared] {
            std::unique_lock lock(shared->mutex);
            shared->threads.insert(QThread::currentThread());
            ++shared->waiting;
            shared->changed.notify_all();
            shared->changed.wait(lock, [&] { return shared->released; });
            ++shared->done;
            shared->changed.notify_all();
        });
    }
    {
        std::unique_lock lock(shared->mutex);
        shared->changed.wait(lock, [&] { return shared->waiting == Waiting; });
        EXPECT_FALSE(shared->threads.count(QThread::currentThread()));
    }
    std::atomic<int> shares { 0 };
    LayoutThreads::run(LayoutThreads::MaximumThreads, [&](int) { ++shares; });
    EXPECT_EQ(shares.load(), LayoutThreads::MaximumThreads);
    std::unique_lock lock(shared->mutex);
    shared->released = true;
    shared->changed.notify_all();
    shared->changed.wait(lock, [&] { return shared->done == Waiting; });
}
