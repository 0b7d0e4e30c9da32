#pragma once

#include <functional>

namespace tw {

// Work handed to the main thread. Both functions may be called from any thread and return at
// once; the work runs later on a turn of the main thread's event loop, never inside the call,
// in the order posted. The work and what it captures are destroyed on the main thread too, so
// a capture may hold the last reference to a main-thread object. Work still pending when the
// application object is destroyed is dropped unrun. Without an application object nothing runs
// and the functions return false.
class MainQueue {
public:
    MainQueue() = delete;

    static bool post(std::function<void()> work);

    // Runs `work` no earlier than `milliseconds` after the main thread received the request
    // (a precise one-shot timer). Negative delays count as 0.
    static bool postAfter(int milliseconds, std::function<void()> work);

    static bool isMainThread();
};

} // namespace tw
