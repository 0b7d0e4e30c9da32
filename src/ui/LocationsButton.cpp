/*
 * Draws the assets icon and keeps the tooltip in step.
 */
#include "ui/LocationsButton.h"

#include "glyphery/StyleKit.h"

namespace tw {

void LocationsButton::draw(const QRectF& dirtyRect)
{
    StyleKit::drawAssets(dirtyRect, color());
    setTooltipValue(QStringLiteral("Assets ") + QStringLiteral("Ctrl+4"));
    // Comparing first avoids a tooltip change event on every paint.
    if (toolTip() != tooltipValue())
        setToolTip(tooltipValue());
}

} // namespace tw
