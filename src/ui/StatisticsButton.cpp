/*
 * Draws the statistics graphic and keeps the tooltip current from the same call.
 */
#include "ui/StatisticsButton.h"

#include "glyphery/StyleKit.h"

namespace tw {

void StatisticsButton::draw(const QRectF& dirtyRect)
{
    StyleKit::drawStats(dirtyRect, color());
    setTooltipValue(QStringLiteral("Statistics ") + QStringLiteral("Ctrl+3"));
    // Skips the call when the text is unchanged.
    if (toolTip() != tooltipValue())
        setToolTip(tooltipValue());
}

} // namespace tw
