/*
 * Draws the notes filter icon through StyleKit in the current colour.
 */
#include "ui/FilterNotesButton.h"

#include "glyphery/StyleKit.h"

namespace tw {

void FilterNotesButton::draw(const QRectF& dirtyRect)
{
    StyleKit::drawFilternotes(dirtyRect, color());
}

} // namespace tw
