#pragma once

#include "platform/TimerScheduler.h"

#include <map>
#include <utility>

// A scheduler whose clock moves only when a test advances it. Actions due at the same time run
// in the order they were scheduled; an action may schedule or cancel others, and those due
// within the advanced span run in the same call.
class ManualTimerScheduler : public tw::TimerScheduler {
public:
    Handle schedule(double seconds, std::function<void()> action) override
    {
        const Handle handle = m_next++;
        m_pending.emplace(std::make_pair(m_now + (seconds > 0 ? seconds : 0), handle), std::move(action));
        return handle;
    }

    void cancel(Handle handle) override
    {
        for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
            if (it->first.second == handle) {
                m_pending.erase(it);
                return;
            }
        }
    }

    // Moves the clock `seconds` on, running every action that falls due on the way.
    void advance(double seconds)
    {
        const double end = m_now + seconds;
        while (!m_pending.empty() && m_pending.begin()->first.first <= end + 1e-9) {
            auto first = m_pending.begin();
            m_now = std::max(m_now, first->first.first);
            std::function<void()> action = std::move(first->second);
            m_pending.erase(first);
            action();
        }
        m_now = end;
    }

    double now() const { return m_now; }
    size_t pendingCount() const { return m_pending.size(); }

private:
    double m_now = 0;
    Handle m_next = 1;
    std::map<std::pair<double, Handle>, std::function<void()>> m_pending;
};
