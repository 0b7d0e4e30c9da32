/*
 * Draws the section filter icon through StyleKit in the current colour.
 */
#include "ui/FilterSectionHeaderButton.h"

#include "glyphery/StyleKit.h"

namespace tw {

void FilterSectionHeaderButton::draw(const QRectF& dirtyRect)
{
    StyleKit::drawFiltersection(dirtyRect, color());
}

} // namespace tw
