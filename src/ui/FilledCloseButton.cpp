/*
 * Layers the close glyph over the push button's normal painting.
 */
#include "ui/FilledCloseButton.h"

#include "glyphery/CloseBtn.h"
#include "glyphery/GraphicsContext.h"

#include <QPaintEvent>
#include <QPainter>

namespace tw {

void FilledCloseButton::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    // Opened only after the base has painted, since a widget allows one active painter at a time.
    QPainter painter(this);
    GraphicsContext context(painter);
    GraphicsContext::Scope scope(context);
    CloseBtn::drawCloseButton(QRectF(event->rect()), QColor::fromRgbF(0, 0, 0, 0.4));
}

} // namespace tw
