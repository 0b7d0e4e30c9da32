/*
 * Passes the dirty rectangle and current colour to the link tag drawing.
 */
#include "ui/FilterReferenceLinksButton.h"

#include "glyphery/LinksStyleKit.h"

namespace tw {

void FilterReferenceLinksButton::draw(const QRectF& dirtyRect)
{
    LinksStyleKit::drawLinkTag(dirtyRect, color());
}

} // namespace tw
