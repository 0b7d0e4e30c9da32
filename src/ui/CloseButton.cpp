/*
 * Paints the close graphic in the base button's current colour.
 */
#include "ui/CloseButton.h"

#include "glyphery/CloseBtn.h"

namespace tw {

void CloseButton::draw(const QRectF& dirtyRect)
{
    CloseBtn::drawCloseButton(dirtyRect, color());
}

} // namespace tw
