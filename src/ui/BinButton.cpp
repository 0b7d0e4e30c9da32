/*
 * Paints the bin graphic in the base button's current colour.
 */
#include "ui/BinButton.h"

#include "glyphery/StyleKit.h"

namespace tw {

void BinButton::draw(const QRectF& dirtyRect)
{
    StyleKit::drawBin(dirtyRect, color());
}

} // namespace tw
