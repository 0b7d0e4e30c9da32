#include "glyphery/PastGoal.h"

#include "glyphery/DrawingPath.h"
#include "glyphery/GraphicsContext.h"

#include <QtMath>
#include <cmath>

namespace tw {

void PastGoal::drawPastGoalProgress(const QColor& color, bool visible, double progress)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    const double hue = DrawingColor::hue(color);
    const double saturation = DrawingColor::saturation(color);
    const double alpha = color.alphaF();
    const QColor bright = DrawingColor::hsb(hue, saturation, 1, alpha);
    const QColor dark = DrawingColor::hsb(hue, saturation, 0.1, alpha);

    if (visible) {
        // From 3 o'clock the outer circle clockwise, half of a small circle about (151, 78) in to
        // the inner circle, the inner circle anticlockwise, the small circle's other half back
        // out; the small circle lies inside the band and adds nothing.
        DrawingPath ring;
        ring.arc(78, 78, 78, 0, -360)
            .arc(151, 78, 5, 0, -180)
            .arc(78, 78, 68, 180, 540)
            .arc(151, 78, 5, 180, 0)
            .close();
        ring.fill(*context, color);
    }

    // The head's frame: the ring's centre, turned clockwise with the progress.
    context->save();
    context->translate(78, 78);
    context->rotate(1.00848388672 - 3.6 * progress);

    // The crescent: the disc of radius 5 about (0.89, 4.99) outside the one about (−0.89, 4.99),
    // horns at (0, 0.07) and (0, 9.91), shaded radially from dark to the colour.
    context->save();
    context->translate(2.35, 67.96);
    context->rotate(1);
    {
        constexpr double radius = 5, offset = 0.89, middle = 4.99;
        const double hornDegrees = qRadiansToDegrees(std::acos(offset / radius));
        DrawingPath crescent;
        crescent.arc(offset, middle, radius, 180 - hornDegrees, -(180 - hornDegrees))
            .arc(-offset, middle, radius, -hornDegrees, hornDegrees)
            .close();
        context->save();
        context->clip(crescent.path());
        context->drawRadialGradient({ { 0, dark }, { 1, color } }, QPointF(0, middle), 1.75,
            QPointF(0, middle), 5.54, GraphicsContext::ExtendBeforeStart | GraphicsContext::ExtendAfterEnd);
        context->restore();
    }
    context->restore();

    // The tail: the band from the local 12 o'clock clockwise through 43.49 degrees, both ends
    // rounded with half circles of radius 5; shaded from the colour at its trailing (upper left)
    // end to bright at its leading end.
    context->save();
    context->rotate(42);
    {
        constexpr double leading = 90 - 43.49; // the tail's leading end on the local clock
        const double capX = 73 * std::cos(qDegreesToRadians(leading));
        const double capY = 73 * std::sin(qDegreesToRadians(leading));
        DrawingPath tail;
        tail.arc(0, 0, 78, 90, leading)
            .arc(capX, capY, 5, leading, leading - 180)
            .arc(0, 0, 68, leading, 90)
            .arc(0, 73, 5, -90, -270)
            .close();
        context->drawLinearGradient({ { 0, color }, { 1, bright } }, tail.path(), -45);
    }
    context->restore();
    context->restore();
}

} // namespace tw
