#pragma once

namespace tw {

// What the application shell needs of the application-wide writing-sprint timer: whether a
// sprint runs (the quit guard asks) and the duration to prepare at launch. Durations and the
// remaining time are seconds.
//
// IdleSprintTimer stands in until the sprint timer exists: it never runs and keeps the values
// it is given.
class SprintTimerAccess {
public:
    virtual ~SprintTimerAccess() = default;

    virtual bool isRunning() const = 0;
    virtual double duration() const = 0;
    virtual void setDuration(double seconds) = 0;
    virtual double elapsedTime() const = 0;
    virtual void setElapsedTime(double seconds) = 0;
    // Ends a running sprint.
    virtual void stop() = 0;
    // The quit: every sprint that ran to its end and still waits for its hand-over to the
    // history is handed over now, and recorded before this returns, as no event loop runs
    // afterwards. A running or stopped sprint is not recorded. A timer that records nothing has
    // nothing to do.
    virtual void recordFinishedSprints() { }
};

class IdleSprintTimer : public SprintTimerAccess {
public:
    bool isRunning() const override { return false; }
    double duration() const override { return m_duration; }
    void setDuration(double seconds) override { m_duration = seconds; }
    double elapsedTime() const override { return m_elapsedTime; }
    void setElapsedTime(double seconds) override { m_elapsedTime = seconds; }
    void stop() override { m_elapsedTime = m_duration; }

private:
    double m_duration = 0;
    double m_elapsedTime = 0;
};

} // namespace tw
