/*
 * Paints the dot and moves it under a sibling view. Both painting and placement work in y-up
 * coordinates and convert to or from Qt's top-down ones.
 */
#include "ui/DotView.h"

#include "glyphery/GraphicsContext.h"
#include "glyphery/StyleKit.h"
#include "ui/model/ControlGeometry.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPropertyAnimation>

#include <algorithm>

namespace tw {

namespace {
// Shared by every DotView and read when a move starts, so a change leaves a running animation
// alone.
int s_animationDuration = 200;
}

DotView::DotView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

int DotView::animationDuration()
{
    return s_animationDuration;
}

void DotView::setAnimationDuration(int milliseconds)
{
    s_animationDuration = milliseconds;
}

void DotView::setColor(const std::optional<QColor>& color)
{
    m_color = color;
    update();
}

void DotView::paintEvent(QPaintEvent* event)
{
    if (!m_color)
        return;
    QPainter painter(this);
    GraphicsContext context(painter, height());
    GraphicsContext::Scope scope(context);
    const QRectF dirty(event->rect());
    // Flips the dirty rectangle to y-up: in a view 8 high, y 1 with height 3 becomes 8 - 1 - 3 =
    // 4.
    StyleKit::drawHalfCircle(
        QRectF(dirty.x(), height() - dirty.y() - dirty.height(), dirty.width(), dirty.height()), *m_color);
}

void DotView::centerDotWithView(QWidget* view, bool animated)
{
    if (!view)
        return;
    const QPointF yUp = ControlGeometry::centredDotOrigin(QRectF(view->geometry()), QRectF(geometry()));
    // The row's y-up origin, turned into the parent's top-down coordinates.
    const qreal parentHeight = parentWidget() ? parentWidget()->height() : height();
    // With a parent 40 high, a dot 4 high and a y-up origin of 3, the top lands at 33.
    const QPoint target(qRound(yUp.x()), qRound(parentHeight - yUp.y() - height()));
    // Stopped before either kind of move, or the old animation would go on overwriting the
    // position.
    if (m_animation)
        m_animation->stop();
    if (!animated) {
        move(target);
        return;
    }
    // No start value is set, so the dot starts from wherever it is now.
    auto* animation = new QPropertyAnimation(this, "pos", this);
    animation->setDuration(std::max(0, s_animationDuration));
    animation->setEndValue(target);
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace tw
