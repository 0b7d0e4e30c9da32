/*
 * Draws three highlight marks into the current graphics context, each built as one path in
 * fractions of the frame and painted with a single fill or stroke. The two outlined marks share
 * insetCircle(), and the overloads without a frame forward to the full ones with the 20 × 20
 * design frame.
 */
#include "glyphery/CharacterHighlightStyleKit.h"

#include "glyphery/DrawingPath.h"
#include "glyphery/GraphicsContext.h"

namespace tw {

namespace {

using Turn = DrawingPath::Turn;

// Circles start at the rightmost point and run clockwise (right, bottom, left, top).
DrawingPath insetCircle(const QRectF& frame)
{
    DrawingPath path = DrawingPath::proportional(frame);
    // At the design size the inset is 0.025 × 20 = 0.5 points, half the line width, so the
    // stroke's outer edge just touches the frame.
    path.ellipse(QRectF(0.025, 0.025, 0.95, 0.95), Turn::Clockwise);
    return path;
}

} // namespace

void CharacterHighlightStyleKit::drawHighlightcirclefull(const QRectF& frame, const QColor& highlightColor)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    DrawingPath path = DrawingPath::proportional(frame);
    path.ellipse(QRectF(0, 0, 1, 1), Turn::Clockwise);
    path.fill(*context, highlightColor);
}

void CharacterHighlightStyleKit::drawHighlightcircleempty(const QRectF& frame, const QColor& strokeColor)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    insetCircle(frame).stroke(*context, strokeColor);
}

void CharacterHighlightStyleKit::drawHighlightclear(const QRectF& frame, const QColor& strokeColor)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    // The slash is not centred: 0.15325 of the frame from the bottom-left corner, 0.175 from the
    // top-right one.
    DrawingPath path = insetCircle(frame);
    // On a 20-point frame the slash runs from 3.065 to 16.5 on both axes. Its lower end passes the
    // circle's centre line by about 0.3 points and its upper end stops as far short, both within
    // the stroke's half width.
    path.move(0.15325, 0.15325).line(0.825, 0.825);
    path.stroke(*context, strokeColor);
}

void CharacterHighlightStyleKit::drawHighlightcirclefull(const QColor& highlightColor)
{
    drawHighlightcirclefull(QRectF(0, 0, 20, 20), highlightColor);
}
void CharacterHighlightStyleKit::drawHighlightcircleempty(const QColor& strokeColor)
{
    drawHighlightcircleempty(QRectF(0, 0, 20, 20), strokeColor);
}
void CharacterHighlightStyleKit::drawHighlightclear(const QColor& strokeColor)
{
    drawHighlightclear(QRectF(0, 0, 20, 20), strokeColor);
}

} // namespace tw
