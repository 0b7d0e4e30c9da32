/*
 * Draws the synopses filter icon through StyleKit in the current colour.
 */
#include "ui/FilterSynopsisButton.h"

#include "glyphery/StyleKit.h"

namespace tw {

void FilterSynopsisButton::draw(const QRectF& dirtyRect)
{
    StyleKit::drawFiltersynopses(dirtyRect, color());
}

} // namespace tw
