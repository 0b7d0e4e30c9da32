#include "ui/TwitterIconButton.h"

#include "glyphery/GraphicsContext.h"
#include "glyphery/SprintStyleKitCombined.h"

#include <QPaintEvent>
#include <QPainter>

namespace tw {

void TwitterIconButton::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Drawn y-up (origin at the bottom left), so the icon stands upright and pins to the top.
    GraphicsContext context(painter, height());
    GraphicsContext::Scope scope(context);
    const QRectF dirty(event->rect());
    SprintStyleKitCombined::drawTwitterIcon(
        QRectF(dirty.x(), height() - dirty.y() - dirty.height(), dirty.width(), dirty.height()),
        QColor::fromRgbF(0.5, 0.5, 0.5));
}

} // namespace tw
