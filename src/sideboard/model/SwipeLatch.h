#pragma once

#include "sideboard/model/VerticalScrollDirection.h"

namespace tw {

// Turns the scroll events of a two-finger gesture into at most one sideboard tab switch.
//
// Only the first non-zero horizontal delta of a gesture is judged: it disarms the latch and,
// when larger than `threshold` points in size, asks for the next (positive) or the previous
// (negative) tab. Later horizontal deltas of the same gesture do nothing, whatever their size,
// until an event with a horizontal delta of exactly zero (the end of a gesture) arms the latch
// again. So a gesture switches one tab at most, and one that starts slowly switches none.
//
// An event with any vertical delta is ordinary scrolling: it records the vertical direction
// and leaves the latch alone.
class SwipeLatch {
public:
    enum class Action {
        scroll, // hand the event to ordinary scrolling
        none, // swallow the event
        advance, // swallow it and show the next tab
        retract, // swallow it and show the previous tab
    };

    // In points; a delta must be larger than this in size to switch.
    static constexpr double threshold = 30;

    // Deltas in points, positive to the right and up as the gesture reports them.
    Action handle(double deltaX, double deltaY);

    bool enableSwiping() const { return m_enableSwiping; }
    void setEnableSwiping(bool enable) { m_enableSwiping = enable; }
    VerticalScrollDirection currentVerticalScrollDirection() const { return m_direction; }

private:
    bool m_enableSwiping = true;
    VerticalScrollDirection m_direction = VerticalScrollDirection::neutral;
};

} // namespace tw
