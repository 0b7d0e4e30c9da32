#include "ui/CustomHeaderLabel.h"

#include "glyphery/GraphicsContext.h"

#include <QPaintEvent>
#include <QPainter>

namespace tw {

void CustomHeaderLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    QPainter painter(this);
    GraphicsContext context(painter, height());
    const QRectF dirty(event->rect());
    // The minimum-y edge of the dirty area in the label's y-up coordinates.
    context.setFillColor(m_borderColor);
    context.fillRect(QRectF(dirty.x(), height() - dirty.y() - dirty.height(), dirty.width(), 1));
}

} // namespace tw
