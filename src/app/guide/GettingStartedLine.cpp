/*
 * Paints a connector that keeps its width and stretches in height; the graphics context scope has
 * to be open before the library call that draws the line.
 */
#include "app/guide/GettingStartedLine.h"

#include "glyphery/GettingStarted.h"
#include "glyphery/GraphicsContext.h"

#include <QPainter>

namespace tw {

GettingStartedLine::GettingStartedLine(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

void GettingStartedLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    GraphicsContext context(painter, height());
    GraphicsContext::Scope scope(context);
    GettingStarted::drawGsLine(QRectF(0, 0, width(), height()));
}

} // namespace tw
