#include "ui/FilterImagesButton.h"

#include "glyphery/StyleKit.h"

namespace tw {

void FilterImagesButton::draw(const QRectF& dirtyRect)
{
    StyleKit::drawFilterimages(dirtyRect, color());
}

} // namespace tw
