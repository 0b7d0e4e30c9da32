/*
 * Keeps an optional background colour and fills only the area being repainted with it. The fill is
 * a method of its own so that a subclass can lay it under its drawing.
 */
#include "ui/ContainerView.h"

#include <QPaintEvent>
#include <QPainter>

namespace tw {

ContainerView::ContainerView(QWidget* parent)
    : QWidget(parent)
{
}

void ContainerView::setBackgroundColor(std::optional<QColor> color)
{
    m_backgroundColor = color;
    update();
}

void ContainerView::fillBackground(QPainter& painter, const QRect& rect) const
{
    if (m_backgroundColor)
        painter.fillRect(rect, *m_backgroundColor);
}

void ContainerView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    fillBackground(painter, event->rect());
}

} // namespace tw
