/*
 * Gives each request its own child QTimer, filed under a fresh handle. Firing and cancelling both
 * take the entry out of the table first, so whichever comes second finds nothing to do.
 */
#include "platform/QtTimerScheduler.h"

#include <QTimer>

#include <cmath>

namespace tw {

QtTimerScheduler::QtTimerScheduler(QObject* parent)
    : QObject(parent)
{
}

QtTimerScheduler::~QtTimerScheduler() = default;

TimerScheduler::Handle QtTimerScheduler::schedule(double seconds, std::function<void()> action)
{
    const Handle handle = m_next++;
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    // Rounding up turns 0.0012 s into 2 ms; negative, infinite and NaN delays become 0.
    const double milliseconds = std::isfinite(seconds) && seconds > 0 ? std::ceil(seconds * 1000) : 0;
    // The cap keeps the value within a 32-bit int.
    timer->setInterval(static_cast<int>(std::min(milliseconds, 2.0e9)));
    connect(timer, &QTimer::timeout, this, [this, handle, action = std::move(action)] {
        // The entry goes before the action runs, so the action may schedule or cancel freely.
        if (QTimer* fired = m_timers.take(handle))
            fired->deleteLater();
        action();
    });
    m_timers.insert(handle, timer);
    timer->start();
    return handle;
}

void QtTimerScheduler::cancel(Handle handle)
{
    if (QTimer* timer = m_timers.take(handle)) {
        timer->stop();
        timer->deleteLater();
    }
}

} // namespace tw
