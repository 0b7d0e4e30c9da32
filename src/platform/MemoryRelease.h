#pragma once

namespace tw {

// Gives freed memory back to the system. The C library keeps what a program frees in its heaps
// for reuse and returns only the free space at a heap's top; after a long text is closed most of
// its pages would stay with the process. Trimming walks every heap (the worker threads' too)
// and returns their free pages.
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
};

} // namespace tw
