#include "pagination/LayoutThreads.h"

#include "platform/MemoryRelease.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <utility>

namespace tw {

namespace {

// Never deleted: its threads may still be waiting for work when the program ends, and a pool
// torn down after the application object would outlive the fonts it uses.
QThreadPool& pool()
{
    static QThreadPool* const threads = [] {
        auto* created = new QThreadPool;
        // Builds of several documents may run at once, each with its helpers.
        created->setMaxThreadCount(4 * (LayoutThreads::MaximumThreads - 1));
        created->setExpiryTimeout(60 * 1000);
        // Its threads measure most of a build's texts, in heaps of their own.
        MemoryRelease::addThreadReleaser([created] {
            MemoryRelease::releaseOnThreadsOf(*created, LayoutThreads::threadCount() - 1);
            return true;
        });
        return created;
    }();
    return *threads;
}

std::atomic<int> forcedThreads { 0 };

} // namespace

int LayoutThreads::threadCount()
{
    const int forced = forcedThreads.load(std::memory_order_relaxed);
    return std::clamp(forced > 0 ? forced : QThread::idealThreadCount(), 1, MaximumThreads);
}

void LayoutThreads::forceThreadCount(int count)
{
    forcedThreads.store(count > 0 ? std::min(count, MaximumThreads) : 0, std::memory_order_relaxed);
}

void LayoutThreads::run(int count, const std::function<void(int)>& work)
{
    count = std::clamp(count, 1, MaximumThreads);
    std::mutex mutex;
    std::condition_variable finished;
    int running = count - 1;
    for (int index = 1; index < count; ++index) {
        pool().start([&, index] {
            work(index);
            const std::lock_guard lock(mutex);
            if (--running == 0)
                finished.notify_one();
        });
    }
    work(0);
    std::unique_lock lock(mutex);
    finished.wait(lock, [&running] { return running == 0; });
}

void LayoutThreads::prepare(int count, const std::function<void()>& warmUp)
{
    count = std::clamp(count, 1, MaximumThreads);
    // Enough threads for every helper of a run: a warm-up left waiting in the queue would make
    // the run start threads of its own, which never see it.
    if (pool().maxThreadCount() - pool().activeThreadCount() < count - 1)
        return;
    for (int index = 1; index < count; ++index)
        pool().start(warmUp);
}

void LayoutThreads::start(std::function<void()> work)
{
    // The pool grows by one thread for as long as the work lasts: work that waits for others
    // must never keep a run()'s helpers from a thread, or a run waiting for its helpers could
    // wait for that work.
    static std::mutex sizing;
    const auto grow = [](int by) {
        const std::lock_guard lock(sizing);
        pool().setMaxThreadCount(pool().maxThreadCount() + by);
    };
    grow(1);
    pool().start([work = std::move(work), grow] {
        work();
        grow(-1);
    });
}

bool LayoutThreads::finish(int timeoutMs)
{
    return pool().waitForDone(timeoutMs);
}

} // namespace tw
