#pragma once

#include "platform/TimerScheduler.h"

#include <memory>

namespace tw {

// The scheduler a class runs its timers on: one given to it (a test's manual scheduler, a
// window's shared one), which it does not own and which must outlive it, else a
// QtTimerScheduler of its own, made on first use and ending with the holder (and with it every
// timer still pending there).
//
// Classes take `TimerScheduler* timers = nullptr` and keep a holder, instead of spelling out an
// owned pointer, a used pointer and the choice between them. Main thread only.
class SchedulerHolder {
public:
    explicit SchedulerHolder(TimerScheduler* injected = nullptr)
        : m_injected(injected)
    {
    }

    SchedulerHolder(const SchedulerHolder&) = delete;
    SchedulerHolder& operator=(const SchedulerHolder&) = delete;

    // The scheduler in use: the injected one, else the own one.
    TimerScheduler* get() const;
    TimerScheduler& operator*() const { return *get(); }
    TimerScheduler* operator->() const { return get(); }

    // The scheduler given, or nullptr while the own one is in use.
    TimerScheduler* injected() const { return m_injected; }
    // Uses `injected` from now on, or the own one again with nullptr. Timers already pending
    // stay on the scheduler they were given to.
    void set(TimerScheduler* injected) { m_injected = injected; }

private:
    TimerScheduler* m_injected;
    mutable std::unique_ptr<TimerScheduler> m_own;
};

} // namespace tw
