#include "platform/MemoryRelease.h"

#include "platform/OperationQueue.h"

#include <QFile>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <unistd.h>
#include <vector>

using namespace tw;

namespace {

// The process's resident memory in MB, from /proc/self/statm.
double processResidentMegabytes()
{
    QFile file(QStringLiteral("/proc/self/statm"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = file.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1 << 20) : -1;
}

// Why the heaps' free tops cannot be watched here, or null.
const char* whyTopsCannotBeRead()
{
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
    // The address sanitizer's allocator keeps freed blocks in quarantine, outside the C
    // library's heaps.
    return "the heaps' tops are the C library's";
#else
    return processResidentMegabytes() < 0 ? "no /proc" : nullptr;
#endif
}

// Checks what the quiet release gave back, from the resident memory before the heaps were filled,
// once they were freed and trimmed (`held`) and after the release: at most `mostLeft` MB over the
// start, and at least `leastFreed` MB given back when asked.
void expectGivenBack(
    double before, double held, double released, double mostLeft, std::optional<double> leastFreed = {})
{
    const QString figures
        = QStringLiteral("%1 MB before, %2 MB held, then %3 MB").arg(before).arg(held).arg(released);
    EXPECT_LT(released - before, mostLeft) << qPrintable(figures);
    if (leastFreed) {
        EXPECT_GT(held - released, *leastFreed) << qPrintable(figures);
    }
}

} // namespace

// Under the working settings a worker thread's heap keeps its free top, which a trim does not
// reach; the quiet release has each registered pool's threads give theirs back, one turn per
// thread, so every thread's top goes.
TEST(MemoryRelease, TheQuietReleaseGivesBackTheFreeTopsOfEveryThreadOfAPool)
{
    if (const char* reason = whyTopsCannotBeRead())
        GTEST_SKIP() << reason;
    MemoryRelease::useWorkingSettings();
    constexpr int threads = 3;
    constexpr std::size_t blockBytes = 64 * 1024;
    constexpr int blocksPerThread = 16 * 16; // 16 MB a thread
    // Kept for the process's life, as the registration is.
    static QThreadPool* const pool = [] {
        auto* created = new QThreadPool;
        created->setMaxThreadCount(threads);
        created->setExpiryTimeout(-1);
        MemoryRelease::addThreadReleaser([created] {
            MemoryRelease::releaseOnThreadsOf(*created, threads);
            return true;
        });
        return created;
    }();

    const double before = processResidentMegabytes();
    // Each thread fills its heap and frees it all; the barrier keeps the three on three threads.
    std::mutex mutex;
    std::condition_variable changed;
    int filled = 0;
    int finished = 0;
    for (int index = 0; index < threads; ++index) {
        pool->start([&] {
            std::vector<void*> blocks;
            for (int block = 0; block < blocksPerThread; ++block) {
                blocks.push_back(std::malloc(blockBytes));
                std::memset(blocks.back(), 1, blockBytes);
            }
            std::unique_lock lock(mutex);
            ++filled;
            changed.notify_all();
            changed.wait(lock, [&] { return filled == threads; });
            lock.unlock();
            for (void* block : blocks)
                std::free(block);
            lock.lock();
            ++finished;
            changed.notify_all();
        });
    }
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return finished == threads; });
    }
    MemoryRelease::trimNow();
    const double held = processResidentMegabytes();

    MemoryRelease::releaseSettled();
    const double released = processResidentMegabytes();
    expectGivenBack(before, held, released, 8, 24);
}

// A queue asked to release its heaps has its threads do so while it lives, and once more after
// it is destroyed; then its release goes.
TEST(MemoryRelease, AQueuesThreadGivesBackItsTopWhileTheQueueLives)
{
    if (const char* reason = whyTopsCannotBeRead())
        GTEST_SKIP() << reason;
    MemoryRelease::useWorkingSettings();
    const auto fillAndFree = [] {
        std::vector<void*> blocks;
        for (int block = 0; block < 16 * 16; ++block) {
            blocks.push_back(std::malloc(64 * 1024));
            std::memset(blocks.back(), 1, 64 * 1024);
        }
        for (void* block : blocks)
            std::free(block);
    };
    {
        OperationQueue queue;
        queue.releaseHeapsWhenQuiet();
        queue.releaseHeapsWhenQuiet();
        const double before = processResidentMegabytes();
        queue.addOperation(fillAndFree);
        queue.waitUntilAllOperationsAreFinished();
        MemoryRelease::trimNow();
        const double held = processResidentMegabytes();

        MemoryRelease::releaseSettled();
        const double released = processResidentMegabytes();
        expectGivenBack(before, held, released, 4, 8);
    }
    // A queue destroyed before the release leaves its threads' tops to it.
    const double before = processResidentMegabytes();
    double held = 0;
    {
        OperationQueue queue;
        queue.releaseHeapsWhenQuiet();
        queue.addOperation(fillAndFree);
        queue.waitUntilAllOperationsAreFinished();
        MemoryRelease::trimNow();
        held = processResidentMegabytes();
    }
    MemoryRelease::releaseSettled();
    const double released = processResidentMegabytes();
    expectGivenBack(before, held, released, 4);
    // Then nothing of the queue is left to run.
    MemoryRelease::releaseSettled();
}
