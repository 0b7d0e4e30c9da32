#include "ui/BorderedView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace tw {

BorderedView::BorderedView(QWidget* parent)
    : ContainerView(parent)
{
}

void BorderedView::setBorderWidth(qreal width)
{
    m_borderWidth = width;
    update();
}

void BorderedView::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    update();
}

void BorderedView::setBorderColor(const QColor& color)
{
    m_borderColor = color;
    update();
}

void BorderedView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    fillBackground(painter, event->rect());
    if (m_borderWidth <= 0)
        return;
    // The border is the ring between the rounded outline and the same outline moved inwards by
    // its width, filled once so a translucent colour is even all round.
    const QRectF outer(rect());
    const qreal inset = std::min({ m_borderWidth, outer.width() / 2, outer.height() / 2 });
    const QRectF inner = outer.adjusted(inset, inset, -inset, -inset);
    const qreal radius = std::max<qreal>(0, m_cornerRadius);
    QPainterPath ring;
    ring.addRoundedRect(outer, radius, radius);
    QPainterPath hole;
    hole.addRoundedRect(inner, std::max<qreal>(0, radius - inset), std::max<qreal>(0, radius - inset));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(ring.subtracted(hole), m_borderColor);
}

} // namespace tw
