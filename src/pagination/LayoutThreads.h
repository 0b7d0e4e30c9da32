#pragma once

#include <functional>

namespace tw {

// The threads that lay text out and draw pages beside the calling thread. They are kept for a
// minute after their last job rather than started for every run: Qt resolves fonts once per
// thread, and a fresh thread would load every font of a document again.
class LayoutThreads {
public:
    LayoutThreads() = delete;

    // At most this many threads share one run, the calling thread included.
    static constexpr int MaximumThreads = 8;

    // How many threads work that is split among threads uses: the forced count when one is set,
    // else the machine's cores; always between 1 and MaximumThreads. Results must not depend on
    // it: a forced count exists to show that they do not.
    static int threadCount();
    // Forces threadCount() to `count` (held between 1 and MaximumThreads) whatever the machine
    // has; 0 or less goes back to the cores. Any thread.
    static void forceThreadCount(int count);

    // Calls `work` with 0 on the calling thread and with 1 ... count - 1 on kept threads, all at
    // once, and returns when every call has returned. `count` is held between 1 and
    // MaximumThreads. `work` must not throw, and must not itself call run().
    static void run(int count, const std::function<void(int)>& work);

    // Hands `warmUp` to count - 1 kept threads (count held as in run()) and returns at once, so
    // that work each thread does once (resolving its fonts) is done before a run needs it and
    // beside whatever the caller does meanwhile. A run that starts before a thread is done with
    // it takes other threads. Each thread runs its own copy of `warmUp`, which must not throw
    // and must hold what it needs by value: the caller does not wait for it.
    static void prepare(int count, const std::function<void()>& warmUp);

    // Hands `work` to a kept thread (an idle one where there is one) and returns at once: for
    // work that runs beside the caller's, may wait for it, and tells it itself when it is done.
    // It never takes a thread that run() needs. `work` must not throw and must hold what it
    // needs by value.
    static void start(std::function<void()> work);

    // Waits up to `timeoutMs` (< 0: without bound) for the work handed to the kept threads,
    // then ends the threads; false when the time ran out and some still work. For the end of
    // the application: each thread keeps the fonts it resolved, which must be let go while the
    // application object exists. A later run() starts threads again.
    static bool finish(int timeoutMs);
};

} // namespace tw
