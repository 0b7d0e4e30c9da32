#include "ui/ColoredCellView.h"

#include <QPaintEvent>
#include <QPainter>

namespace tw {

ColoredCellView::ColoredCellView(QWidget* parent)
    : QWidget(parent)
{
}

void ColoredCellView::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

void ColoredCellView::paintEvent(QPaintEvent* event)
{
    // The cell's own content is its child widgets, painted after this; the fill goes under them.
    QPainter painter(this);
    painter.fillRect(event->rect(), m_backgroundColor);
}

} // namespace tw
