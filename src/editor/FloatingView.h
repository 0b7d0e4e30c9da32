#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

class QGraphicsOpacityEffect;
class QPropertyAnimation;

namespace tw {

class TimerScheduler;

// The small rounded badge over the editor that shows the font size for a moment after a
// magnification: it fades in over 0.5 s, stays for the given time and fades out over 1.0 s.
// Showing it again while it shows restarts the display time. Fade durations are scaled by
// setAnimationDurationScale (0 in tests).
class FloatingView : public QWidget {
    Q_OBJECT

public:
    explicit FloatingView(TimerScheduler& timers, QWidget* parent = nullptr);
    ~FloatingView() override;

    static void setAnimationDurationScale(double scale);

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);

    void show(double seconds);
    void hide();
    // True while a display time runs.
    bool hasDisplayTimer() const { return m_displayTimer != 0; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void animateOpacity(qreal to, double seconds, std::function<void()> done);

    TimerScheduler& m_timers;
    QColor m_backgroundColor = Qt::white;
    quint64 m_displayTimer = 0;
    QGraphicsOpacityEffect* m_opacity = nullptr;
    QPointer<QPropertyAnimation> m_animation;
};

} // namespace tw
