/*
 * Draws the navigator icon through StyleKit in the button's current colour.
 */
#include "ui/NavButton.h"

#include "glyphery/StyleKit.h"

namespace tw {

void NavButton::draw(const QRectF& dirtyRect)
{
    StyleKit::drawNavigator(dirtyRect, color());
}

} // namespace tw
