/*
 * Draws the export icon through StyleKit in the button's current colour.
 */
#include "ui/ExportButton.h"

#include "glyphery/StyleKit.h"

namespace tw {

void ExportButton::draw(const QRectF& dirtyRect)
{
    StyleKit::drawExport(dirtyRect, color());
}

} // namespace tw
