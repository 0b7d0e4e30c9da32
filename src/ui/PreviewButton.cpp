/*
 * Draws the preview graphic in the button's current colour.
 */
#include "ui/PreviewButton.h"

#include "glyphery/StyleKit.h"

namespace tw {

void PreviewButton::draw(const QRectF& dirtyRect)
{
    StyleKit::drawPreview(dirtyRect, color());
}

} // namespace tw
