#include "glyphery/BirdOutline.h"

#include "glyphery/DrawingPath.h"

namespace tw {

QPainterPath BirdOutline::around(const QPointF& anchor)
{
    // Knots with smooth tangents, except the corners at the beak tip, the beak's base and the
    // tail tip; the crown (top) and the belly (bottom) have level tangents, so the outline's
    // extremes are knots and the box is met exactly.
    DrawingPath bird = DrawingPath::at(anchor);
    bird.move(6.50, 3.82)
        .curve(5.15, 4.42, 6.05, 4.02, 5.60, 4.22)
        .curve(4.10, 5.00, 4.79, 4.60, 4.50, 5.00)
        .curve(2.95, 4.62, 3.70, 5.00, 3.28, 4.86)
        .curve(2.30, 3.70, 2.65, 4.40, 2.59, 3.94)
        .curve(1.10, 3.05, 1.95, 3.41, 1.51, 3.24)
        .curve(-0.70, 2.35, 0.51, 2.79, -0.14, 2.66)
        .curve(-2.70, 0.95, -1.41, 1.96, -2.13, 1.53)
        .curve(-4.70, -1.75, -3.48, 0.15, -4.01, -0.87)
        .curve(-6.50, -3.87, -5.27, -2.48, -5.90, -3.16)
        .curve(-5.25, -4.22, -6.08, -3.99, -5.68, -4.15)
        .curve(-3.75, -4.30, -4.76, -4.30, -4.23, -4.17)
        .curve(-2.41, -5.00, -3.26, -4.43, -2.91, -5.00)
        .curve(0.70, -4.55, -1.36, -5.00, -0.29, -4.89)
        .curve(2.75, -3.25, 1.47, -4.29, 2.15, -3.80)
        .curve(4.10, -1.45, 3.30, -2.74, 3.74, -2.11)
        .curve(4.70, 0.35, 4.40, -0.89, 4.55, -0.27)
        .curve(4.90, 1.90, 4.82, 0.86, 4.81, 1.39)
        .curve(5.15, 2.78, 4.96, 2.20, 5.00, 2.52)
        .curve(5.65, 3.20, 5.26, 2.97, 5.48, 3.07)
        .curve(6.10, 3.52, 5.80, 3.31, 5.95, 3.41)
        .close();
    return bird.path();
}

} // namespace tw
