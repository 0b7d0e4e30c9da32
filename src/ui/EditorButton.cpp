/*
 * Draws the editor icon through StyleKit in the button's current colour.
 */
#include "ui/EditorButton.h"

#include "glyphery/StyleKit.h"

namespace tw {

void EditorButton::draw(const QRectF& dirtyRect)
{
    StyleKit::drawEditor(dirtyRect, color());
}

} // namespace tw
