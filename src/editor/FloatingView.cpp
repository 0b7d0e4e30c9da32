/*
 * Drives a click-through badge by animating an opacity effect, with one scheduler timer between
 * the two fades. show() starts the fade in, its end schedules the timer, and the timer calls
 * hide(), which takes the widget off the screen only once the fade out has ended. The callbacks
 * hold a QPointer, since they can fire after the badge is gone.
 */
#include "editor/FloatingView.h"

#include "platform/TimerScheduler.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

namespace tw {

namespace {

// Shared by all badges in the process.
double animationScale = 1.0;

} // namespace

FloatingView::FloatingView(TimerScheduler& timers, QWidget* parent)
    : QWidget(parent)
    , m_timers(timers)
    , m_opacity(new QGraphicsOpacityEffect(this))
{
    setObjectName(QStringLiteral("floatingView"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_opacity->setOpacity(0);
    setGraphicsEffect(m_opacity);
    QWidget::hide();
}

FloatingView::~FloatingView()
{
    if (m_displayTimer != 0)
        m_timers.cancel(m_displayTimer);
}

void FloatingView::setAnimationDurationScale(double scale)
{
    animationScale = scale;
}

void FloatingView::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

void FloatingView::animateOpacity(qreal to, double seconds, std::function<void()> done)
{
    // Stopping a fade midway does not emit finished, so the callback of an interrupted fade out
    // cannot hide a badge that was just shown again.
    if (m_animation)
        m_animation->stop();
    const int duration = int(seconds * animationScale * 1000);
    // With a scale of 1, 0.5 s gives 500 ms; with 0 the target opacity is set and done runs before
    // this call returns.
    if (duration <= 0) {
        m_opacity->setOpacity(to);
        done();
        return;
    }
    // No start value is set, so the fade begins at the present opacity and a reversal does not
    // jump.
    auto* animation = new QPropertyAnimation(m_opacity, "opacity", this);
    animation->setDuration(duration);
    animation->setEndValue(to);
    connect(animation, &QPropertyAnimation::finished, this, std::move(done));
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void FloatingView::show(double seconds)
{
    if (m_displayTimer != 0)
        m_timers.cancel(m_displayTimer);
    m_displayTimer = 0;
    QWidget::show();
    raise();
    QPointer<FloatingView> self(this);
    animateOpacity(1.0, 0.5, [self, seconds] {
        if (!self)
            return;
        self->m_displayTimer = self->m_timers.schedule(seconds, [self] {
            if (!self)
                return;
            self->m_displayTimer = 0;
            self->hide();
        });
    });
}

void FloatingView::hide()
{
    QPointer<FloatingView> self(this);
    animateOpacity(0.0, 1.0, [self] {
        if (!self)
            return;
        self->m_displayTimer = 0;
        self->QWidget::hide();
    });
}

void FloatingView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 10, 10);
    painter.fillPath(path, m_backgroundColor);
}

} // namespace tw
