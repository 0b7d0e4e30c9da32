/*
 * Draws a grey circle through a style-kit routine while a GraphicsContext scope is open on the
 * caller's painter.
 */
#include "panels/HighlightImage.h"

#include "glyphery/CharacterHighlightStyleKit.h"
#include "glyphery/GraphicsContext.h"

#include <QPainter>

namespace tw {

void HighlightImage::draw(QPainter& painter, const QRectF& destination)
{
    GraphicsContext context(painter);
    GraphicsContext::Scope scope(context);
    // The destination's x is ignored; leftInset takes its place.
    CharacterHighlightStyleKit::drawHighlightcirclefull(
        QRectF(leftInset, destination.y(), destination.width(), destination.height()), QColor(Qt::gray));
}

} // namespace tw
