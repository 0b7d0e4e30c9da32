#pragma once

namespace tw {

// Gives the memory that freed results left in the allocator's free lists back to the system.
// A build's pages are made and freed on worker threads, each with an arena of its own, and
// those arenas keep what was freed for reuse. Trimming walks every arena (a few milliseconds for
// a long script), so it runs on a worker thread; requests while one is waiting are merged.
class HeapTrim {
public:
    HeapTrim() = delete;

    // Trims soon, on a worker thread of the global pool (at once, on this thread, without an
    // application).
    static void request();
    // Trims on the calling thread.
    static void now();
};

} // namespace tw
