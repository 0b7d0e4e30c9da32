#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace tw {

// Placement arithmetic of the shared controls, in the coordinates the controls draw in.
class ControlGeometry {
public:
    ControlGeometry() = delete;

    // Origin that centres a dot horizontally under `viewFrame`, both frames in their common
    // superview's y-up coordinates: x = view.x + (view.width − dot.width) / 2, and y always 3.
    static QPointF centredDotOrigin(const QRectF& viewFrame, const QRectF& dotFrame);

    // A pop-up cell of `size` (in its own top-down coordinates; the frame's origin plays no
    // part): the arrows' rectangle, 9 × 12 at x = width − 18 and y = (height − 12) / 2 rounded
    // half away from zero ...
    static QRectF popUpArrowsFrame(const QSizeF& size);
    // ... and the outline, a rounded rectangle at (0.5, 0.5) of floor(width) − 1 by
    // floor(height) − 1 with corner radius popUpOutlineRadius, stroked 1 point wide.
    static QRectF popUpOutlineRect(const QSizeF& size);
    static constexpr qreal popUpOutlineRadius = 5;
};

} // namespace tw
