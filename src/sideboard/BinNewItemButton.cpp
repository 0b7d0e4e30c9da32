/*
 * Paints through StyleKit, asking for the button's colour on each draw.
 */
#include "sideboard/BinNewItemButton.h"

#include "glyphery/StyleKit.h"

namespace tw {

void BinNewItemButton::draw(const QRectF& dirtyRect)
{
    StyleKit::drawAddBinCard(dirtyRect, color());
}

} // namespace tw
