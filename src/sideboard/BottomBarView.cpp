/*
 * Stores the border colour with a repaint, and accepts mouse presses so that they don't reach the
 * parent widget.
 */
#include "sideboard/BottomBarView.h"

#include <QMouseEvent>

namespace tw {

BottomBarView::BottomBarView(QWidget* parent)
    : ContainerView(parent)
{
}

void BottomBarView::setBorderColor(std::optional<QColor> color)
{
    m_borderColor = color;
    update();
}

void BottomBarView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

} // namespace tw
