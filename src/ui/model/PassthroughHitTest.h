#pragma once

#include <QList>
#include <QPointF>

#include <functional>

namespace tw {

// Which subview of a pass-through overlay takes a click. The overlay itself never does: a
// click that no visible subview takes belongs to what lies behind the overlay.
//
// Subviews are listed back to front (the order they are stacked in). The first visible one,
// in that order, whose own hit test answers for the point takes the click, even when a later
// one is drawn over it at that point. Hidden subviews are skipped without being asked.
struct PassthroughHitTest {
    struct Subview {
        bool hidden = false;
        // Whether the subview (or something inside it) answers for the point, given in the
        // overlay's coordinates.
        std::function<bool(const QPointF& point)> hitTest;
    };

    // Index of the subview that takes a click at `point`, or -1 for none.
    static int pick(const QList<Subview>& subviews, const QPointF& point);
};

} // namespace tw
