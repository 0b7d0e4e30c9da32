/*
 * Lays the background colour on once or twice and consumes mouse presses.
 */
#include "ui/ToolbarView.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace tw {

ToolbarView::ToolbarView(QWidget* parent)
    : ContainerView(parent)
{
}

void ToolbarView::setBorderColor(std::optional<QColor> color)
{
    m_borderColor = color;
    update();
}

void ToolbarView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    fillBackground(painter, event->rect());
    // Blends over the first layer: a colour at 50% opacity ends up covering 75%.
    if (m_drawsBackground)
        fillBackground(painter, event->rect());
}

void ToolbarView::mousePressEvent(QMouseEvent* event)
{
    // Qt passes an ignored press on to the parent widget; an accepted one stops here.
    event->accept();
}

} // namespace tw
