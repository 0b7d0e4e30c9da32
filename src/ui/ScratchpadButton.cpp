/*
 * Draws the scratchpad graphic in the button's current colour.
 */
#include "ui/ScratchpadButton.h"

#include "glyphery/StyleKit.h"

namespace tw {

void ScratchpadButton::draw(const QRectF& dirtyRect)
{
    StyleKit::drawScratchpad(dirtyRect, color());
}

} // namespace tw
