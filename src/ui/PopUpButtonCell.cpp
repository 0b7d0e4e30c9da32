/*
 * Draws the arrows and then strokes the outline, both placed by ControlGeometry from the frame's
 * size alone, so a caller must translate the painter to draw anywhere but at its origin.
 */
#include "ui/PopUpButtonCell.h"

#include "glyphery/GraphicsContext.h"
#include "glyphery/StyleKit.h"
#include "ui/model/ControlGeometry.h"

#include <QPainterPath>

namespace tw {

void PopUpButtonCell::drawBorderAndBackground(QPainter& painter, const QRectF& frame) const
{
    GraphicsContext context(painter);
    GraphicsContext::Scope scope(context);
    StyleKit::drawDropDownArrows(ControlGeometry::popUpArrowsFrame(frame.size()), m_arrowColor);
    QPainterPath outline;
    outline.addRoundedRect(ControlGeometry::popUpOutlineRect(frame.size()),
        ControlGeometry::popUpOutlineRadius, ControlGeometry::popUpOutlineRadius);
    context.setStrokeColor(m_borderColor);
    context.setLineWidth(1);
    context.stroke(outline);
}

} // namespace tw
