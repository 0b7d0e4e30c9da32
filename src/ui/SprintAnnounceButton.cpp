/*
 * Draws the announce graphic in a fixed colour; color() is not consulted.
 */
#include "ui/SprintAnnounceButton.h"

#include "common/ColorHex.h"
#include "glyphery/SprintStyleKitCombined.h"

namespace tw {

void SprintAnnounceButton::draw(const QRectF& dirtyRect)
{
    SprintStyleKitCombined::drawSprintAnnounceBtn(dirtyRect, colorFromHex(QStringLiteral("2faad1"), 1));
}

} // namespace tw
