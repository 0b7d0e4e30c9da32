/*
 * Draws the include filter icon through StyleKit in the current colour.
 */
#include "ui/FilterIncludedFilesButton.h"

#include "glyphery/StyleKit.h"

namespace tw {

void FilterIncludedFilesButton::draw(const QRectF& dirtyRect)
{
    StyleKit::drawFilterinclude(dirtyRect, color());
}

} // namespace tw
