/*
 * Builds the circled cross as one path in fractions of the frame and fills it in the current
 * graphics context. The same routine can be called directly or through the class object, which
 * registers it under its message name.
 */
#include "glyphery/CloseBtn.h"

#include "glyphery/DrawingPath.h"
#include "glyphery/GraphicsContext.h"

namespace tw {

const DrawingClass& CloseBtn::classObject()
{
    using Routine = void (*)(const QRectF&, const QColor&);
    // Built once, on the first call. The cast picks the overload that takes a frame, since the
    // name alone is ambiguous.
    static const DrawingClass object(QStringLiteral("CloseBtn"),
        { DrawingClass::method(
            QStringLiteral("drawCloseButtonWithFrame:color:"), static_cast<Routine>(&drawCloseButton)) });
    return object;
}

void CloseBtn::drawCloseButton(const QRectF& frame, const QColor& color)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    using Turn = DrawingPath::Turn;
    DrawingPath path = DrawingPath::proportional(frame);
    // The ring: the inscribed oval clockwise, the oval inset by a twelfth against it.
    path.ellipse(QRectF(0, 0, 1, 1), Turn::Clockwise);
    // Running against the outer oval brings the winding number to 1 − 1 = 0 inside the ring, which
    // leaves it open; the clockwise cross raises it to 1 again and is filled. Reversing either
    // direction would lose the gap or the cross.
    path.ellipse(QRectF(0.08333, 0.08333, 0.83334, 0.83334), Turn::Anticlockwise);
    // The cross: two bars along the diagonals, clockwise.
    path.move(0.66211, 0.75037)
        .line(0.75043, 0.66205)
        .line(0.58839, 0.5)
        .line(0.75043, 0.33795)
        .line(0.66205, 0.24957)
        .line(0.5, 0.41161)
        .line(0.33795, 0.24957)
        .line(0.24957, 0.33795)
        .line(0.41161, 0.5)
        .line(0.24957, 0.66205)
        .line(0.33795, 0.75043)
        .line(0.5, 0.58839)
        .close();
    path.fill(*context, color);
}

void CloseBtn::drawCloseButton(const QColor& color)
{
    drawCloseButton(QRectF(0, 0, 12, 12), color);
}

} // namespace tw
