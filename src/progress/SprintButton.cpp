/*
 * Draws the sprint start icon in the button's current colour.
 */
#include "progress/SprintButton.h"

#include "glyphery/DodarIzoriz2017.h"

namespace tw {

void SprintButton::draw(const QRectF& dirtyRect)
{
    DodarIzoriz2017::drawDodarizorizStartIcon(dirtyRect, color());
}

} // namespace tw
