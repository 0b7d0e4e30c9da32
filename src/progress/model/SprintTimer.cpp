/*
 * Runs a sprint as a chain of single scheduled ticks, each of which schedules the next until the
 * remaining time is used up. The handle in m_tick doubles as the running flag, so it must be zero
 * whenever no tick is pending. A sprint that ends by itself is copied into m_dueHandOvers and
 * leaves that list either through its own delayed callback or early through
 * recordFinishedSprints().
 */
#include "progress/model/SprintTimer.h"

#include "platform/QtTimerScheduler.h"
#include "progress/model/SprintHistoryManager.h"

#include <cmath>
#include <utility>

namespace tw {

namespace {

TimerScheduler* sharedTimerScheduler = nullptr;

} // namespace

void SprintTimer::setSharedTimerScheduler(TimerScheduler* scheduler)
{
    sharedTimerScheduler = scheduler;
}

SprintTimer& SprintTimer::sharedTimer()
{
    // Both live as long as the process, on the main thread's event loop.
    static SprintTimer* instance = [] {
        TimerScheduler* scheduler = sharedTimerScheduler ? sharedTimerScheduler : new QtTimerScheduler;
        auto* timer = new SprintTimer(*scheduler);
        timer->setHandOver([](const FinishedSprint& sprint) {
            SprintHistoryManager::sharedManager().addSprint(
                sprint.startTime, sprint.duration, sprint.startingStrings, sprint.endingStrings);
        });
        timer->setRecordHandedOver([] { SprintHistoryManager::sharedManager().addPendingSprintsNow(); });
        return timer;
    }();
    return *instance;
}

SprintTimer::SprintTimer(TimerScheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_scheduler(scheduler)
{
}

SprintTimer::~SprintTimer()
{
    if (m_tick)
        m_scheduler.cancel(m_tick);
    for (const DueHandOver& due : std::as_const(m_dueHandOvers))
        m_scheduler.cancel(due.handle);
}

void SprintTimer::setElapsedTime(double seconds)
{
    m_elapsedTime = seconds;
    Q_EMIT elapsedTimeChanged(seconds);
}

bool SprintTimer::hasReachedEnd(double remaining)
{
    // NaN compares false, so it counts as the end as well.
    return !(static_cast<float>(remaining) > EndThreshold);
}

void SprintTimer::start()
{
    // Without this, a restart would leave two chains of ticks lowering the same remaining time.
    if (m_tick)
        m_scheduler.cancel(m_tick);
    m_tick = 0;
    m_startTime = QDateTime::currentDateTime();
    m_startingStrings.clear();
    m_endingStrings.clear();
    m_cancelled = false;
    // Emitted before the tick is scheduled, so a directly connected slot still sees isRunning() as
    // false here.
    setElapsedTime(m_duration);
    scheduleTick();
    if (m_idleInhibitor)
        m_idleInhibitor->hold(idleInhibitReason());
}

void SprintTimer::stop()
{
    if (m_tick)
        m_scheduler.cancel(m_tick);
    m_tick = 0;
    setElapsedTime(m_duration);
    if (m_idleInhibitor)
        m_idleInhibitor->release();
}

void SprintTimer::scheduleTick()
{
    m_tick = m_scheduler.schedule(TickInterval, [this] { countdown(); });
}

void SprintTimer::countdown()
{
    if (!m_tick)
        return;
    if (!hasReachedEnd(m_elapsedTime)) {
        // The next tick is scheduled before the signal goes out: a slot that calls stop() then
        // cancels it, whereas the other order would revive the stopped sprint. A duration of 0.3
        // takes three lowering ticks, and the fourth completes it.
        scheduleTick();
        setElapsedTime(m_elapsedTime - TickInterval);
        return;
    }
    // The values of the finished sprint are copied now: a new sprint may start before the
    // hand-over runs.
    FinishedSprint finished { m_startTime, m_duration, m_startingStrings, m_endingStrings };
    stop();
    if (m_completionSound)
        m_completionSound(completionSoundName(), completionSoundVolume);
    if (m_handOver) {
        const quint64 id = ++m_lastHandOverId;
        // The callback finds its entry by id because positions shift when earlier entries leave
        // the list.
        m_dueHandOvers.append(DueHandOver { id, 0, std::move(finished) });
        m_dueHandOvers.last().handle = m_scheduler.schedule(HandOverDelay, [this, id] { handOverDue(id); });
    }
}

void SprintTimer::handOverDue(quint64 id)
{
    for (qsizetype i = 0; i < m_dueHandOvers.size(); ++i) {
        if (m_dueHandOvers.at(i).id == id) {
            handOver(m_dueHandOvers.takeAt(i).sprint);
            return;
        }
    }
}

void SprintTimer::handOver(const FinishedSprint& sprint)
{
    if (!m_handOver)
        return;
    m_handedOver = true;
    m_handOver(sprint);
}

void SprintTimer::recordFinishedSprints()
{
    // The list is emptied before anything is handed over, so no entry can be delivered twice.
    const QList<DueHandOver> due = std::exchange(m_dueHandOvers, {});
    for (const DueHandOver& handOverNow : due) {
        m_scheduler.cancel(handOverNow.handle);
        handOver(handOverNow.sprint);
    }
    // m_handedOver is never reset, so sprints delivered earlier by their normal delay also trigger
    // the record step.
    if (m_handedOver && m_recordHandedOver)
        m_recordHandedOver();
}

} // namespace tw
