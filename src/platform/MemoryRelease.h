#pragma once

#include <cstddef>
#include <functional>

class QThreadPool;

namespace tw {

// Gives freed memory back to the system. The C library keeps what a program frees in its heaps
// for reuse and returns only the free space at a heap's top; after a long text is closed most of
// its pages would stay with the process. Trimming walks every heap (the worker threads' too)
// and returns their free pages.
//
// A worker thread's heap is different: under the working settings (useWorkingSettings()) its
// free top is never given back, not even by a trim, so that the next build finds its pages
// ready. Once the process has been quiet for a while (SettledDelayMs after the last
// trimSoon(), with no operation on any queue), the tops are given back too: by the trimming thread for its
// own heap, and by the pools registered with addThreadReleaser() for theirs, since only a thread of a heap
// can shrink it.
class MemoryRelease {
public:
    // Trims at once. Returns true when memory went back to the system.
    static bool trimNow();
    // Trims once, `milliseconds` from now (later when the last trim began less than
    // MinimumIntervalMs ago), on a worker thread; calls made before then share that one trim. The
    // delay leaves time for memory that worker threads free after the caller. A walk of every
    // heap costs milliseconds, and a build finishes after every pause in typing: without the
    // interval the trims were a twentieth of the CPU of typing. Any thread.
    static void trimSoon(int milliseconds = 750);

    static constexpr int MinimumIntervalMs = 1000;
    // How long after the last trimSoon() the tops of the threads' heaps are given back. Typing
    // pauses shorter than this keep them: a build re-opening its pages costs a page fault per
    // page, a tenth of the CPU of a key at 300 pages.
    static constexpr int SettledDelayMs = 3000;

    // The allocator's settings for long builds, which allocate hundreds of megabytes in small
    // pieces, most of them on worker threads: blocks up to 32 MB come from the heaps (Qt's PDF
    // engine takes two 10 MB buffers a page, which would otherwise be mapped and zeroed each
    // time), the main heap keeps up to 64 MB free at its top, and a worker thread's heap, a 64 MB
    // reservation, is opened whole at once instead of a system call each time it grows. Affects
    // the whole process; the first call sets them, later calls change nothing; a no-op outside
    // glibc.
    static void useWorkingSettings();
    static constexpr std::size_t WorkingMapThreshold = std::size_t(32) << 20;
    static constexpr std::size_t WorkingTrimThreshold = std::size_t(64) << 20;
    static constexpr std::size_t WorkingTopPad = std::size_t(64) << 20;

    // Gives back the free top of the calling thread's heap (beyond a page), when the settings let
    // it shrink: during releaseSettled(), or without the working settings.
    static void releaseThreadHeap();
    // Adds work that releaseSettled() runs to have the threads of a pool call
    // releaseThreadHeap() (see releaseOnThreadsOf()); it returns false once its pool is gone, and
    // is then dropped. Any thread.
    static void addThreadReleaser(std::function<bool()> releaser);
    // Runs releaseThreadHeap() on up to `threads` threads of `pool`, one turn each: every turn
    // waits (a moment at most) until all have begun, so no thread takes two. Returns once they
    // have run or after half a second, whichever comes first.
    static void releaseOnThreadsOf(QThreadPool& pool, int threads);
    // Trims, and gives back the free tops of the heaps of the calling thread, of the shared
    // pool's threads and of the registered pools' threads, with the settings lowered meanwhile.
    // A thread of the shared pool; trimSoon() runs it SettledDelayMs after the last call.
    static void releaseSettled();
};

} // namespace tw
