#include "platform/MemoryRelease.h"

#include "platform/AllOperationQueues.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <utility>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tw {

namespace {

std::atomic<bool> workingSettings { false };

std::mutex& releasersMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<std::function<bool()>>& releasers()
{
    static std::vector<std::function<bool()>> list;
    return list;
}

} // namespace

bool MemoryRelease::trimNow()
{
#if defined(__GLIBC__)
    return malloc_trim(0) != 0;
#else
    return false;
#endif
}

void MemoryRelease::trimSoon(int milliseconds)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return;
    if (QThread::currentThread() != application->thread()) {
        QMetaObject::invokeMethod(
            application, [milliseconds] { trimSoon(milliseconds); }, Qt::QueuedConnection);
        return;
    }
    // Every call puts the settled release off again: it comes once the builds and frees have
    // stopped.
    static QTimer* const settled = [application] {
        auto* timer = new QTimer(application);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, application, [timer] {
            // Work still queued or running (a long build, which trims only at its end) is not
            // quiet: lowering the settings under it would have it give pages back and fault them in
            // again.
            if (AllOperationQueues::operationCount() > 0) {
                timer->start(SettledDelayMs);
                return;
            }
            QThreadPool::globalInstance()->start([] { releaseSettled(); });
        });
        return timer;
    }();
    settled->start(SettledDelayMs);

    static bool pending = false;
    static QElapsedTimer sinceLastTrim;
    if (pending)
        return;
    pending = true;
    qint64 delay = milliseconds;
    if (sinceLastTrim.isValid())
        delay = std::max<qint64>(delay, MinimumIntervalMs - sinceLastTrim.elapsed());
    QTimer::singleShot(int(delay), application, [] {
        pending = false;
        sinceLastTrim.start();
        // Trimming a large heap takes a while and needs no particular thread.
        QThreadPool::globalInstance()->start([] { trimNow(); });
    });
}

void MemoryRelease::useWorkingSettings()
{
#if defined(__GLIBC__)
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_MMAP_THRESHOLD, int(WorkingMapThreshold));
        mallopt(M_TRIM_THRESHOLD, int(WorkingTrimThreshold));
        mallopt(M_TOP_PAD, int(WorkingTopPad));
        workingSettings = true;
    });
#endif
}

void MemoryRelease::releaseThreadHeap()
{
#if defined(__GLIBC__)
    // Freeing a block of at least 64 KB makes the C library try to shrink the top of the heap the
    // block came from, which is the calling thread's; one under 128 KB comes from that heap even
    // where the library would map larger ones on their own. The pointer is volatile so that the
    // pair is not optimised away.
    constexpr std::size_t bytes = std::size_t(96) << 10;
    void* volatile block = std::malloc(bytes);
    std::free(block);
#endif
}

void MemoryRelease::addThreadReleaser(std::function<bool()> releaser)
{
    const std::lock_guard lock(releasersMutex());
    releasers().push_back(std::move(releaser));
}

void MemoryRelease::releaseOnThreadsOf(QThreadPool& pool, int threads)
{
    if (threads <= 0)
        return;
    struct Turns {
        std::mutex mutex;
        std::condition_variable changed;
        int begun = 0;
        int done = 0;
    };
    const auto turns = std::make_shared<Turns>();
    for (int index = 0; index < threads; ++index) {
        pool.start([turns, threads] {
            releaseThreadHeap();
            std::unique_lock lock(turns->mutex);
            ++turns->begun;
            turns->changed.notify_all();
            // Holding the thread until every turn has begun sends the others to other threads.
            turns->changed.wait_for(
                lock, std::chrono::milliseconds(100), [&turns, threads] { return turns->begun >= threads; });
            ++turns->done;
            turns->changed.notify_all();
        });
    }
    std::unique_lock lock(turns->mutex);
    turns->changed.wait_for(
        lock, std::chrono::milliseconds(500), [&turns, threads] { return turns->done >= threads; });
}

void MemoryRelease::releaseSettled()
{
    static std::mutex releasing;
    const std::lock_guard lock(releasing);
    std::vector<std::function<bool()>> toRun;
    {
        const std::lock_guard listLock(releasersMutex());
        toRun = std::exchange(releasers(), {});
    }
#if defined(__GLIBC__)
    // Under the working settings no heap of a worker thread ever shrinks; for the moment of the
    // release they let every heap shrink to its last page in use.
    const bool lowered = workingSettings.load();
    if (lowered) {
        mallopt(M_TRIM_THRESHOLD, 128 * 1024);
        mallopt(M_TOP_PAD, 0);
    }
#endif
    releaseThreadHeap();
    // The shared pool's threads make and free much besides (lists, a superseded build's pages);
    // this thread is one of them and has had its turn.
    QThreadPool* const shared = QThreadPool::globalInstance();
    releaseOnThreadsOf(*shared, shared->maxThreadCount() - 1);
    std::vector<std::function<bool()>> kept;
    for (std::function<bool()>& release : toRun) {
        if (release())
            kept.push_back(std::move(release));
    }
    {
        // Those added meanwhile come after the ones kept.
        const std::lock_guard listLock(releasersMutex());
        std::vector<std::function<bool()>>& list = releasers();
        list.insert(list.begin(), std::make_move_iterator(kept.begin()), std::make_move_iterator(kept.end()));
    }
#if defined(__GLIBC__)
    if (lowered) {
        mallopt(M_TRIM_THRESHOLD, int(WorkingTrimThreshold));
        mallopt(M_TOP_PAD, int(WorkingTopPad));
    }
#endif
    trimNow();
}

} // namespace tw
