#pragma once

#include "platform/TimerScheduler.h"
#include "progress/model/IdleInhibitor.h"
#include "progress/model/SprintTimerAccess.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>

#include <functional>

namespace tw {

// The application-wide writing-sprint countdown. start() runs a sprint of duration() seconds: a
// 0.1-second tick lowers elapsedTime() (the remaining time) by 0.1 until it reaches the end
// threshold (2^-23, compared in single precision); the tick after that completes the sprint:
// stop(), the completion sound, and 0.5 seconds later the hand-over of the finished sprint
// (start time, duration, both text lists, copied at completion, so a sprint started meanwhile
// cannot mix in) to the sprint history. A sprint stopped before its end is never handed over.
// A quit within those 0.5 seconds hands the finished sprint over at once
// (recordFinishedSprints).
//
// The document windows append their texts to the two lists while a sprint runs; the popover sets
// cancelled() when the user stops one. Every assignment of elapsedTime emits
// elapsedTimeChanged, equal values included. Main thread only; ticks and the hand-over run
// through the scheduler.
//
// While a sprint runs the timer holds its idle inhibitor, if one is set: from start() until
// stop(), which a cancel, the sprint's completion and quitting all go through.
class SprintTimer : public QObject, public SprintTimerAccess {
    Q_OBJECT
    Q_PROPERTY(double elapsedTime READ elapsedTime WRITE setElapsedTime NOTIFY elapsedTimeChanged)

public:
    static constexpr double StartingDuration = 3600;
    static constexpr double TickInterval = 0.1;
    static constexpr double HandOverDelay = 0.5;
    // The remaining time at or below which a sprint has ended.
    static constexpr float EndThreshold = 1.1920928955078125e-07f;

    struct FinishedSprint {
        QDateTime startTime;
        double duration = 0;
        QStringList startingStrings;
        QStringList endingStrings;
    };
    using HandOver = std::function<void(const FinishedSprint& sprint)>;
    // Plays the sound of that name at that volume (0 to 1).
    using Sound = std::function<void(const QString& name, double volume)>;

    // The shared timer, on the main thread's event loop, handing finished sprints to the shared
    // sprint history.
    static SprintTimer& sharedTimer();
    // Makes the shared timer count on `scheduler` instead of the event loop (tests that move time
    // by hand). Only before the first sharedTimer(); `scheduler` must outlive the timer's use.
    static void setSharedTimerScheduler(TimerScheduler* scheduler);

    explicit SprintTimer(TimerScheduler& scheduler, QObject* parent = nullptr);
    ~SprintTimer() override;

    void setHandOver(HandOver handOver) { m_handOver = std::move(handOver); }
    // Asked by recordFinishedSprints(), once anything was handed over, to have the history
    // record at once what it was handed (its own work would finish on the event loop).
    void setRecordHandedOver(std::function<void()> record) { m_recordHandedOver = std::move(record); }
    // The sound of a sprint's natural end, and its volume.
    static QString completionSoundName() { return QStringLiteral("SprintComplete"); }
    static constexpr double completionSoundVolume = 0.5;
    // Asked to play the completion sound at the natural end of a sprint.
    void setCompletionSound(Sound sound) { m_completionSound = std::move(sound); }
    // Held while a sprint runs; not owned. An inhibitor that goes before the timer is unset first
    // (it lets go of what it holds as it goes).
    void setIdleInhibitor(IdleInhibitor* inhibitor) { m_idleInhibitor = inhibitor; }
    // The reason handed to the idle inhibitor.
    static QString idleInhibitReason() { return QStringLiteral("Good Reason"); }

    bool isRunning() const override { return m_tick != 0; }
    double duration() const override { return m_duration; }
    void setDuration(double seconds) override { m_duration = seconds; }
    double elapsedTime() const override { return m_elapsedTime; }
    void setElapsedTime(double seconds) override;

    const QStringList& startingStrings() const { return m_startingStrings; }
    const QStringList& endingStrings() const { return m_endingStrings; }
    void appendStartingString(const QString& text) { m_startingStrings.append(text); }
    void appendEndingString(const QString& text) { m_endingStrings.append(text); }
    bool cancelled() const { return m_cancelled; }
    void setCancelled(bool cancelled) { m_cancelled = cancelled; }
    QDateTime startTime() const { return m_startTime; }

    // Starts (or restarts) a sprint of duration() seconds.
    void start();
    // Ends the sprint without recording it; elapsedTime returns to duration().
    void stop() override;
    // Runs the hand-overs still due now, then the record step set above.
    void recordFinishedSprints() override;

    // True when `remaining` seconds count as the end of a sprint.
    static bool hasReachedEnd(double remaining);

Q_SIGNALS:
    void elapsedTimeChanged(double elapsedTime);

private:
    struct DueHandOver {
        quint64 id = 0;
        TimerScheduler::Handle handle = 0;
        FinishedSprint sprint;
    };

    void countdown();
    void scheduleTick();
    void handOverDue(quint64 id);
    void handOver(const FinishedSprint& sprint);

    TimerScheduler& m_scheduler;
    double m_duration = StartingDuration;
    QStringList m_startingStrings;
    QStringList m_endingStrings;
    TimerScheduler::Handle m_tick = 0;
    double m_elapsedTime = StartingDuration;
    bool m_cancelled = false;
    QDateTime m_startTime = QDateTime::currentDateTime();
    HandOver m_handOver;
    std::function<void()> m_recordHandedOver;
    // Finished sprints whose hand-over is scheduled, oldest first.
    QList<DueHandOver> m_dueHandOvers;
    quint64 m_lastHandOverId = 0;
    bool m_handedOver = false;
    Sound m_completionSound;
    IdleInhibitor* m_idleInhibitor = nullptr;
};

} // namespace tw
