/*
 * Draws the close glyph in the current colour, which a press changes while enabled.
 */
#include "ui/GoalCancel.h"

#include "glyphery/CloseBtn.h"

namespace tw {

void GoalCancel::draw(const QRectF& dirtyRect)
{
    CloseBtn::drawCloseButton(dirtyRect, color());
}

void GoalCancel::mouseDown()
{
    if (isEnabled())
        setColor(activeColor());
}

} // namespace tw
