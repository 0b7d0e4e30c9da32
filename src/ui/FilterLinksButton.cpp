/*
 * Passes the dirty rectangle and current colour to the URL tag drawing.
 */
#include "ui/FilterLinksButton.h"

#include "glyphery/LinksStyleKit.h"

namespace tw {

void FilterLinksButton::draw(const QRectF& dirtyRect)
{
    LinksStyleKit::drawUrlTag(dirtyRect, color());
}

} // namespace tw
