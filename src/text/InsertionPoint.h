#pragma once

#include "platform/SchedulerHolder.h"

#include <QColor>
#include <QWidget>

class QPropertyAnimation;

namespace tw {

// The editor's caret: a small view laid over the text, rounded at its ends, that fades out and
// in instead of blinking by a repeating timer. Every request to show it moves it, fades it in
// and arms one 0.6-second timer; when that timer fires the caret fades to the opposite alpha and
// stays there until the next request.
class InsertionPoint : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal alpha READ alpha WRITE setAlpha)

public:
    explicit InsertionPoint(QWidget* parent = nullptr);
    ~InsertionPoint() override;

    const QColor& color() const { return m_color; }
    void setColor(const QColor& color);
    bool roundCorners() const { return m_roundCorners; }
    void setRoundCorners(bool round);
    // Every blink timer waits twice this long.
    double blinkInterval() const { return m_blinkInterval; }

    qreal alpha() const { return m_alpha; }
    void setAlpha(qreal alpha);

    // Stops the pending blink and fades the caret in (`gradually`) or shows it at once; unhides it.
    void show(bool gradually);
    // Fades to |1 − alpha|; arms nothing.
    void blink();
    // Stops the pending blink timer.
    void stopBlinkTimer();
    // Stops the pending timer and arms a new one of 2 × blinkInterval.
    void restartBlinkTimer();
    bool isBlinkTimerActive() const { return m_blinkTimer != 0; }
    // The clock of the blink timer; by default the event loop's. A scheduler set here must
    // outlive the caret; nullptr goes back to the default. A pending timer is dropped.
    void setTimerScheduler(TimerScheduler* scheduler);

    // Length of every fade in milliseconds; tests set 0.
    static void setFadeDuration(int milliseconds);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void fadeTo(qreal alpha);

    QColor m_color;
    bool m_roundCorners = true;
    double m_blinkInterval = 0.3;
    qreal m_alpha = 1;
    SchedulerHolder m_scheduler;
    TimerScheduler::Handle m_blinkTimer = 0;
    QPropertyAnimation* m_fade = nullptr;
};

} // namespace tw
