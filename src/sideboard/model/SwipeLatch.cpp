/*
 * Sorts scroll events into scrolling, tab switches and ignored ones, using a latch kept between
 * calls.
 */
#include "sideboard/model/SwipeLatch.h"

namespace tw {

SwipeLatch::Action SwipeLatch::handle(double deltaX, double deltaY)
{
    if (deltaY != 0) {
        m_direction = deltaY > 0 ? VerticalScrollDirection::up : VerticalScrollDirection::down;
        return Action::scroll;
    }
    if (deltaX == 0) {
        m_enableSwiping = true;
        return Action::none;
    }
    if (!m_enableSwiping)
        return Action::none;
    // Disarmed before the size test, so deltas of 10 then 50 switch nothing.
    m_enableSwiping = false;
    if (deltaX > threshold)
        return Action::advance;
    if (deltaX < -threshold)
        return Action::retract;
    return Action::none;
}

} // namespace tw
