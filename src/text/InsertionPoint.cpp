#include "text/InsertionPoint.h"

#include "text/model/TextColumnGeometry.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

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

void InsertionPoint::setAlpha(qreal alpha)
{
    m_alpha = std::clamp<qreal>(alpha, 0, 1);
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
    if (m_alpha <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_alpha);
    const qreal radius = TextColumnGeometry::caretCornerRadius(width(), m_roundCorners);
    QPainterPath path;
    path.addRoundedRect(QRectF(event->rect()), radius, radius);
    painter.fillPath(path, m_color);
}

} // namespace tw
