#pragma once

#include "platform/TimerScheduler.h"

#include <functional>
#include <memory>

namespace tw {

// Lets one request through per interval: the first request schedules its action `interval`
// seconds later and every further request until that action has run is dropped. So a burst of
// requests gives exactly one action, at the end of the interval that the burst opened.
//
// The scheduler must outlive the throttle. When the throttle goes first, a pending action
// still runs (its owner decides in the action whether there is anything left to do).
class Throttle {
public:
    Throttle(TimerScheduler& scheduler, double interval);

    // Returns whether the request was taken (false: one is already pending).
    bool request(std::function<void()> action);
    bool isPending() const { return *m_pending; }
    double interval() const { return m_interval; }

private:
    TimerScheduler& m_scheduler;
    double m_interval;
    std::shared_ptr<bool> m_pending = std::make_shared<bool>(false);
};

} // namespace tw
