/*
 * Draws the show/hide icon through StyleKit in the button's current colour.
 */
#include "ui/NavShowHideButton.h"

#include "glyphery/StyleKit.h"

namespace tw {

void NavShowHideButton::draw(const QRectF& dirtyRect)
{
    StyleKit::drawShowHide(dirtyRect, color());
}

} // namespace tw
