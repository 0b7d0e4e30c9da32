/*
 * Picks a card's fill, text colour and opacity by testing the contrast of the colours as they will
 * look once blended with the surface behind them.
 */
#include "sideboard/model/BinCardLook.h"

#include "ui/model/ColorContrast.h"

namespace tw {

namespace {

// Scales the alpha the colour already has: 0.5 faded by 0.6 becomes 0.3.
QColor faded(QColor color, qreal opacity)
{
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

} // namespace

BinCardLook BinCardLook::forCard(const Colors& colors, bool selected)
{
    if (selected) {
        return { colors.activeBackground,
            ColorContrast::readable(colors.activeText, colors.inactiveText, colors.activeBackground), 1.0 };
    }
    const QColor surface = colors.surface.isValid() ? colors.surface : QColor(Qt::white);
    const QColor fill = ColorContrast::composited(faded(colors.activeBackground, fadedOpacity), surface);
    // The test uses faded colours, but the unfaded ones are returned together with the opacity;
    // fading them here too would apply it twice.
    if (ColorContrast::ratio(faded(colors.activeText, fadedOpacity), fill) >= ColorContrast::readableRatio)
        return { colors.activeBackground, colors.activeText, fadedOpacity };
    const QColor inactiveFill = ColorContrast::composited(colors.inactiveBackground, surface);
    return { inactiveFill, ColorContrast::readable(colors.inactiveText, colors.activeText, inactiveFill),
        1.0 };
}

} // namespace tw
