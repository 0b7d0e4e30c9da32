/*
 * Passes the dirty rectangle and current colour to the image tag drawing.
 */
#include "ui/FilterImagesButton.h"

#include "glyphery/LinksStyleKit.h"

namespace tw {

void FilterImagesButton::draw(const QRectF& dirtyRect)
{
    LinksStyleKit::drawImgTag(dirtyRect, color());
}

} // namespace tw
