/*
 * Chooses the scheduler anew on each call; an own one, once made, is kept while another is
 * injected.
 */
#include "platform/SchedulerHolder.h"

#include "platform/QtTimerScheduler.h"

namespace tw {

TimerScheduler* SchedulerHolder::get() const
{
    if (m_injected)
        return m_injected;
    if (!m_own)
        m_own = std::make_unique<QtTimerScheduler>();
    return m_own.get();
}

} // namespace tw
