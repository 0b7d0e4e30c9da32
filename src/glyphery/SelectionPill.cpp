/*
 * Draws one rounded bar in the caller's colour on the current graphics context; the colour-only
 * form forwards to the frame form with a 120 × 26 frame.
 */
#include "glyphery/SelectionPill.h"

#include "glyphery/DrawingPath.h"
#include "glyphery/GraphicsContext.h"

#include <cmath>

namespace tw {

void SelectionPill::drawPill(const QRectF& frame, const QColor& color)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    constexpr double height = 26;
    const QRectF box = frame.normalized();
    // With y up, a frame 20 high at y 0 puts the pill at y −6.
    const QRectF pill(box.x(), box.y() + box.height() - height, std::floor(box.width() + 0.5), height);
    DrawingPath path;
    path.roundedRectangle(pill, 4);
    path.fill(*context, color);
}

void SelectionPill::drawPill(const QColor& color)
{
    drawPill(QRectF(0, 0, 120, 26), color);
}

} // namespace tw
