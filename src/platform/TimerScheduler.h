#pragma once

#include <QtGlobal>

#include <functional>

namespace tw {

// One-shot timers as the window logic uses them: schedule an action some seconds from now and
// maybe cancel it before it runs. The models take a scheduler instead of starting timers
// themselves, so tests move time by hand (see tests/support/ManualTimerScheduler.h) and the
// application runs them on the main thread's event loop (QtTimerScheduler).
//
// A handle is never 0; cancelling an unknown, fired or cancelled handle does nothing.
class TimerScheduler {
public:
    using Handle = quint64;

    virtual ~TimerScheduler() = default;
    virtual Handle schedule(double seconds, std::function<void()> action) = 0;
    virtual void cancel(Handle handle) = 0;
};

} // namespace tw
