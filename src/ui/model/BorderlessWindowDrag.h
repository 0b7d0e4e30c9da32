#pragma once

#include <QPointF>
#include <QRectF>

#include <optional>

namespace tw {

// Where a borderless window goes while the user drags it by its background.
//
// All values are in y-up coordinates (screen: origin at the lower-left of the primary screen;
// window: origin at the window's lower-left corner), one unit per device-independent pixel.
//
// The window follows the mouse from the point it was grabbed. Its left and bottom edges stop
// at 0 of the screen coordinates (not at the visible frame's origin); its right and top edges
// stop at the visible frame's right and top. The right and top limits are applied last, so
// they win for a window larger than the visible frame. At a limit the grab point is moved to
// the mouse, so the window follows again as soon as the mouse turns back, without first making
// up the distance the mouse travelled beyond the limit.
class BorderlessWindowDrag {
public:
    // A press at `location` (window coordinates) grabs the window there.
    void mouseDown(const QPointF& location) { m_initialLocation = location; }

    // The new frame origin for a drag to `location` (window coordinates) of a window whose
    // frame is `frame`, with the main screen's visible frame `visibleFrame`; nothing (and no
    // change) when there is no main screen.
    std::optional<QPointF> mouseDragged(
        const QPointF& location, const QRectF& frame, const std::optional<QRectF>& visibleFrame);

    QPointF initialLocation() const { return m_initialLocation; }

private:
    QPointF m_initialLocation;
};

} // namespace tw
