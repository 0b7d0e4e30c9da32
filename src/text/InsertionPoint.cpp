#include "text/InsertionPoint.h"

#include "text/model/TextColumnGeometry.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

#include <cmath>

namespace tw {

namespace {

// The platform's default implicit transition time.
int g_fadeDuration = 250;

} // namespace

InsertionPoint::InsertionPoint(QWidget* parent)
    : QWidget(parent)
    , m_color(QColor(0x58, 0x9F, 0xF8))
    , m_fade(new QPropertyAnimation(this, "alpha", this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

InsertionPoint::~InsertionPoint()
{
    stopBlinkTimer();
}

void InsertionPoint::setTimerScheduler(TimerScheduler* scheduler)
{
    stopBlinkTimer();
    m_scheduler.set(scheduler);
}

void InsertionPoint::setFadeDuration(int milliseconds)
{
    g_fadeDuration = std::max(0, milliseconds);
}

void InsertionPoint::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void InsertionPoint::setRoundCorners(bool round)
{
    m_roundCorners = round;
    update();
}

qreal InsertionPoint::paintedAlpha(qreal alpha)
{
    return std::round(alpha * fadeSteps) / fadeSteps;
}

void InsertionPoint::setAlpha(qreal alpha)
{
    const qreal painted = paintedAlpha(m_alpha);
    m_alpha = std::clamp<qreal>(alpha, 0, 1);
    // Every repaint of the caret repaints the text under it; a fade repaints only when the
    // painted level changes, not on every animation frame.
    if (paintedAlpha(m_alpha) != painted)
        update();
}

void InsertionPoint::fadeTo(qreal alpha)
{
    m_fade->stop();
    if (g_fadeDuration == 0) {
        setAlpha(alpha);
        return;
    }
    m_fade->setDuration(g_fadeDuration);
    m_fade->setStartValue(m_alpha);
    m_fade->setEndValue(alpha);
    m_fade->start();
}

void InsertionPoint::show(bool gradually)
{
    stopBlinkTimer();
    if (gradually) {
        fadeTo(1);
    } else {
        m_fade->stop();
        setAlpha(1);
    }
    setVisible(true);
}

void InsertionPoint::blink()
{
    fadeTo(std::abs(1 - m_alpha));
}

void InsertionPoint::stopBlinkTimer()
{
    if (m_blinkTimer != 0)
        m_scheduler->cancel(m_blinkTimer);
    m_blinkTimer = 0;
}

void InsertionPoint::restartBlinkTimer()
{
    stopBlinkTimer();
    m_blinkTimer = m_scheduler->schedule(2 * m_blinkInterval, [this] {
        m_blinkTimer = 0;
        blink();
    });
}

void InsertionPoint::paintEvent(QPaintEvent* event)
{
    const qreal alpha = paintedAlpha(m_alpha);
    if (alpha <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(alpha);
    const qreal radius = TextColumnGeometry::caretCornerRadius(width(), m_roundCorners);
    QPainterPath path;
    path.addRoundedRect(QRectF(event->rect()), radius, radius);
    painter.fillPath(path, m_color);
}

} // namespace tw
