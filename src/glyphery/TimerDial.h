#pragma once

#include "glyphery/DrawingPath.h"

#include <QPointF>

namespace tw {

// The dial of the sprint timer icons: a band about a centre that runs clockwise from a tail, cut
// straight along a radius, through 6 and 9 o'clock to a head at the top, leaving the upper right
// open; and the short bars (ticks) that stand in for the open part. Internal to the library.
//
// The head is a spike pointing at the centre: two straight sides, each `halfAngle` off the
// vertical, meet in an apex straight above the centre, `apex` from it, rounded with
// `tipRadius`; the right side runs up to the outer edge, the left one to the inner edge. The
// band's outer edge may be a little lower at the top (`outerTop`) than at the sides.
class TimerDial {
public:
    struct Shape {
        QPointF centre;
        double outer;
        double outerTop;
        double inner;
        double tailDegrees;
        double apex;
        double halfAngleDegrees;
        double tipRadius;
        double headCorner; // rounding of the corner between the outer edge and the head's side
        double tailCorner; // rounding of the tail's two corners
    };

    // One closed outline, clockwise, in the path's local coordinates (y up).
    static void appendBand(DrawingPath& path, const Shape& shape);
    // A bar along the radius at `degrees` (anticlockwise from 3 o'clock), reaching from `from`
    // to `to` from the centre, `width` across, corners rounded with `corner`; clockwise.
    static void appendTick(DrawingPath& path, const QPointF& centre, double degrees, double from, double to,
        double width, double corner);
};

} // namespace tw
