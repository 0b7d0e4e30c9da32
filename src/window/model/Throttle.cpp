/*
 * Takes a request only when none is pending; the scheduled closure shares the flag and clears it
 * after the action, so a request made inside the action is dropped.
 */
#include "window/model/Throttle.h"

namespace tw {

Throttle::Throttle(TimerScheduler& scheduler, double interval)
    : m_scheduler(scheduler)
    , m_interval(interval)
{
}

bool Throttle::request(std::function<void()> action)
{
    if (*m_pending)
        return false;
    *m_pending = true;
    m_scheduler.schedule(m_interval, [pending = m_pending, action = std::move(action)] {
        if (action)
            action();
        *pending = false;
    });
    return true;
}

} // namespace tw
