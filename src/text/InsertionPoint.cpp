#include "text/InsertionPoint.h"

#include "text/model/TextColumnGeometry.h"

#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tw {

namespace {

// The platform's default implicit transition time.
int g_fadeDuration = 250;
std::function<qint64()> g_fadeClock;

qint64 fadeClockNow()
{
    if (g_fadeClock)
        return g_fadeClock();
    static const QElapsedTimer monotonic = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return monotonic.elapsed();
}

// Frames of one fade, evenly spread over its duration, the last at the target alpha. A caret
// two pixels wide reads as fading in a few steps; every frame wakes the event loop and sends the
// caret's pixels to the display, so an idle window's cost is mostly the number of frames.
constexpr int FadeFrames = 3;

} // namespace

InsertionPoint::InsertionPoint(QWidget* parent)
    : QWidget(parent)
    , m_color(QColor(0x58, 0x9F, 0xF8))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    m_fadeTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_fadeTimer, &QTimer::timeout, this, &InsertionPoint::fadeStep);
    if (parent)
        parent->installEventFilter(this);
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

void InsertionPoint::setFadeClock(std::function<qint64()> clock)
{
    g_fadeClock = std::move(clock);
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

void InsertionPoint::setFrame(const QRect& frame)
{
    if (frame == geometry())
        return;
    // A caret that paints its whole area from the picture counts as opaque, and the platform
    // moves an opaque view by copying its pixels and marks the text view as moved, which it then
    // takes for covered by nothing: the text view's next repaint goes over the completion list
    // stacked above it, which stays blank but for the rows it repaints itself. Without the
    // picture the move repaints the text view and everything above it where the caret was and is.
    dropBackdrop(false);
    setGeometry(frame);
}

void InsertionPoint::setAlpha(qreal alpha)
{
    stopFade();
    applyAlpha(alpha);
}

void InsertionPoint::applyAlpha(qreal alpha)
{
    alpha = std::clamp<qreal>(alpha, 0, 1);
    if (alpha == m_alpha)
        return;
    m_alpha = alpha;
    update();
}

void InsertionPoint::fadeTo(qreal alpha)
{
    stopFade();
    if (g_fadeDuration == 0 || alpha == m_alpha || !isVisible()) {
        applyAlpha(alpha);
        return;
    }
    m_fadeFrom = m_alpha;
    m_fadeTarget = std::clamp<qreal>(alpha, 0, 1);
    m_fadeDuration = g_fadeDuration;
    m_fadeFrame = 0;
    if (m_backdrop.isNull())
        takeBackdrop();
    m_fadeStart = fadeClockNow();
    m_fadeTimer.start((m_fadeDuration + FadeFrames - 1) / FadeFrames);
}

void InsertionPoint::fadeStep()
{
    // The frame whose time has come, by the clock: a tick that comes late skips the frames it
    // missed instead of stretching the fade.
    const int frame = std::min<int>(
        FadeFrames, int(std::lround(qreal(fadeClockNow() - m_fadeStart) * FadeFrames / m_fadeDuration)));
    if (frame <= m_fadeFrame)
        return;
    m_fadeFrame = frame;
    m_alpha
        = frame == FadeFrames ? m_fadeTarget : m_fadeFrom + (m_fadeTarget - m_fadeFrom) * frame / FadeFrames;
    if (frame == FadeFrames)
        stopFade();
    // The text view was drawn during the fade (an edit, a late restyling): a new picture of it,
    // so the frames that follow paint the caret alone again.
    if (m_backdrop.isNull())
        takeBackdrop();
    update();
}

void InsertionPoint::stopFade()
{
    // The picture stays for the next fade until the text view is drawn again or the caret moves.
    m_fadeTimer.stop();
}

void InsertionPoint::takeBackdrop()
{
    QWidget* under = parentWidget();
    if (!under || size().isEmpty())
        return;
    // Only a text view that fills its whole area can be pictured alone.
    const bool opaque = under->testAttribute(Qt::WA_OpaquePaintEvent)
        || (under->autoFillBackground() && under->palette().brush(under->backgroundRole()).isOpaque());
    if (!opaque)
        return;
    const qreal ratio = devicePixelRatioF();
    QPixmap backdrop((QSizeF(size()) * ratio).toSize());
    backdrop.setDevicePixelRatio(ratio);
    backdrop.fill(Qt::transparent);
    m_takingBackdrop = true;
    under->render(&backdrop, QPoint(), QRegion(geometry()), QWidget::DrawWindowBackground);
    m_takingBackdrop = false;
    m_backdrop = backdrop;
    setAttribute(Qt::WA_OpaquePaintEvent, true);
}

void InsertionPoint::dropBackdrop(bool repaint)
{
    if (m_backdrop.isNull())
        return;
    m_backdrop = QPixmap();
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    if (repaint)
        update();
}

bool InsertionPoint::eventFilter(QObject* watched, QEvent* event)
{
    // The text beneath may have changed.
    if (watched == parentWidget() && event->type() == QEvent::Paint && !m_takingBackdrop)
        dropBackdrop(true);
    return QWidget::eventFilter(watched, event);
}

void InsertionPoint::moveEvent(QMoveEvent* event)
{
    dropBackdrop(true);
    QWidget::moveEvent(event);
}

void InsertionPoint::resizeEvent(QResizeEvent* event)
{
    dropBackdrop(true);
    QWidget::resizeEvent(event);
}

void InsertionPoint::hideEvent(QHideEvent* event)
{
    dropBackdrop(false);
    QWidget::hideEvent(event);
}

void InsertionPoint::show(bool gradually)
{
    stopBlinkTimer();
    setVisible(true);
    if (gradually)
        fadeTo(1);
    else
        setAlpha(1);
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
    QPainter painter(this);
    if (!m_backdrop.isNull())
        painter.drawPixmap(0, 0, m_backdrop);
    if (m_alpha <= 0)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_alpha);
    const qreal radius = TextColumnGeometry::caretCornerRadius(width(), m_roundCorners);
    QPainterPath path;
    path.addRoundedRect(QRectF(event->rect()), radius, radius);
    painter.fillPath(path, m_color);
}

} // namespace tw
