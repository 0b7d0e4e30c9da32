#pragma once

#include "platform/SchedulerHolder.h"

#include <QColor>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <functional>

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
    // Sets the alpha at once, ending a fade under way.
    void setAlpha(qreal alpha);
    bool isFading() const { return m_fadeTimer.isActive(); }
    // Moves and sizes the caret, letting go of the picture of the text beneath it first, so the
    // move repaints what lies above the text view too (the completion list). Place the caret by
    // this, never by setGeometry or move.
    void setFrame(const QRect& frame);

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
    // The clock fades take their frames by, in milliseconds from any fixed start; by default the
    // monotonic clock. A tick of the fade's timer shows the frame whose time has come by it.
    // Tests set one of their own; nullptr goes back to the default.
    static void setFadeClock(std::function<qint64()> clock);

    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void fadeTo(qreal alpha);
    void fadeStep();
    void stopFade();
    // Shows the alpha: asks for a frame when it changed.
    void applyAlpha(qreal alpha);
    // The caret draws the text beneath it from a picture taken as a fade begins, so a frame of
    // the fade paints the caret's pixels alone instead of the text view's under it too. The
    // picture serves the fades that follow until the text view is drawn again, or the caret
    // moves, is resized or hidden.
    void takeBackdrop();
    void dropBackdrop(bool repaint);

    QColor m_color;
    bool m_roundCorners = true;
    double m_blinkInterval = 0.3;
    qreal m_alpha = 1;
    SchedulerHolder m_scheduler;
    TimerScheduler::Handle m_blinkTimer = 0;
    QTimer m_fadeTimer;
    qint64 m_fadeStart = 0;
    qreal m_fadeFrom = 1;
    qreal m_fadeTarget = 1;
    int m_fadeDuration = 0;
    int m_fadeFrame = 0;
    QPixmap m_backdrop;
    bool m_takingBackdrop = false;
};

} // namespace tw
