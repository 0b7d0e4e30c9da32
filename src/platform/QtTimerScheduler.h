#pragma once

#include "platform/TimerScheduler.h"

#include <QHash>
#include <QObject>

class QTimer;

namespace tw {

// Runs scheduled actions on the event loop of the thread that owns the scheduler, through
// single-shot QTimers (whole milliseconds, never sooner than asked). Pending timers end with
// the scheduler.
class QtTimerScheduler : public QObject, public TimerScheduler {
    Q_OBJECT

public:
    explicit QtTimerScheduler(QObject* parent = nullptr);
    ~QtTimerScheduler() override;

    Handle schedule(double seconds, std::function<void()> action) override;
    void cancel(Handle handle) override;

private:
    QHash<Handle, QTimer*> m_timers;
    Handle m_next = 1;
};

} // namespace tw
