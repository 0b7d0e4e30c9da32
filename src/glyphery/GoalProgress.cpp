#include "glyphery/GoalProgress.h"

#include "glyphery/DrawingPath.h"
#include "glyphery/GraphicsContext.h"

namespace tw {

void GoalProgress::drawGoalProgress(const QColor& color, bool visible, double progess)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    // The track: from 12 o'clock the outer circle clockwise, half of a small circle about
    // (78, 151) down to the inner circle, the inner circle anticlockwise and the small circle's
    // other half back up. The small circle lies inside the band and adds nothing to it.
    DrawingPath track;
    track.arc(78, 78, 78, 90, -270)
        .arc(78, 151, 5, 90, -90)
        .arc(78, 78, 68, -90, 270)
        .arc(78, 151, 5, 270, 90)
        .close();
    context->drawLinearGradient(
        { { 0, DrawingColor::withAlpha(color, 0.7) }, { 1, DrawingColor::withAlpha(color, 0.3) } },
        track.path(), -90);

    if (!visible)
        return;
    const double dash = 4.58 * progess;
    if (!(dash >= 0))
        return;
    context->save();
    context->translate(151, 5);
    context->rotate(90);
    // In this frame the centre line is the circle of radius 73 about (73, 73), from (146, 73)
    // clockwise, left open; on the canvas it starts at 12 o'clock.
    DrawingPath arc;
    arc.arc(73, 73, 73, 0, -360);
    arc.setLineWidth(10);
    arc.setLineCap(Qt::RoundCap);
    arc.setLineDash({ dash, 458 }, 0);
    arc.stroke(*context, color);
    context->restore();
}

} // namespace tw
