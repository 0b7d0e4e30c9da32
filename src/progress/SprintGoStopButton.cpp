/*
 * Paints the button face in fixed blue and white, with the timer flag choosing which face.
 */
#include "progress/SprintGoStopButton.h"

#include "common/ColorHex.h"
#include "glyphery/SprintStyleKitCombined.h"

namespace tw {

void SprintGoStopButton::draw(const QRectF& dirtyRect)
{
    SprintStyleKitCombined::drawSprintGoStopBtn(
        dirtyRect, colorFromHex(QStringLiteral("2faad1"), 1), Qt::white, m_timerActive);
}

} // namespace tw
