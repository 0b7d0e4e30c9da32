/*
 * Adds the mouse's offset from the grab point to the window's current origin, then clamps the
 * result one edge at a time.
 */
#include "ui/model/BorderlessWindowDrag.h"

namespace tw {

std::optional<QPointF> BorderlessWindowDrag::mouseDragged(
    const QPointF& location, const QRectF& frame, const std::optional<QRectF>& visibleFrame)
{
    if (!visibleFrame)
        return std::nullopt;
    const QRectF& screen = *visibleFrame;
    // Locations move with the window, so the offset applies to its present frame: grabbed at 10,
    // mouse at 15, frame at 100 gives 105.
    qreal x = location.x() - m_initialLocation.x() + frame.x();
    if (x < 0) {
        x = 0;
        m_initialLocation.setX(location.x());
    }
    qreal y = location.y() - m_initialLocation.y() + frame.y();
    if (y < 0) {
        y = 0;
        m_initialLocation.setY(location.y());
    }
    if (frame.width() + x > screen.x() + screen.width()) {
        x = screen.x() + screen.width() - frame.width();
        m_initialLocation.setX(location.x());
    }
    if (frame.height() + y > screen.y() + screen.height()) {
        y = screen.y() + screen.height() - frame.height();
        m_initialLocation.setY(location.y());
    }
    return QPointF(x, y);
}

} // namespace tw
