/*
 * Draws the scene header filter icon through StyleKit in the current colour.
 */
#include "ui/FilterSceneHeaderButton.h"

#include "glyphery/StyleKit.h"

namespace tw {

void FilterSceneHeaderButton::draw(const QRectF& dirtyRect)
{
    StyleKit::drawFiltersceneheader(dirtyRect, color());
}

} // namespace tw
