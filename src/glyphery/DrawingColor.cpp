/*
 * Builds and reads colours, bringing the fractions it is given into the range 0 to 1 before they
 * reach QColor. The constructors pass their components through unit(), and the HSB readers convert
 * to HSV first, so they accept a colour of another spec. No state is kept between calls.
 */
#include "glyphery/DrawingColor.h"

#include <algorithm>
#include <cmath>

namespace tw {

namespace {

qreal unit(qreal value)
{
    // clamp would let a NaN through, since its comparisons are all false, so NaN becomes 0 first.
    return std::isnan(value) ? 0 : std::clamp<qreal>(value, 0, 1);
}

} // namespace

QColor DrawingColor::rgb(qreal red, qreal green, qreal blue, qreal alpha)
{
    return QColor::fromRgbF(unit(red), unit(green), unit(blue), unit(alpha));
}

QColor DrawingColor::calibratedRgb(qreal red, qreal green, qreal blue, qreal alpha)
{
    return rgb(red, green, blue, alpha);
}

QColor DrawingColor::hsb(qreal hue, qreal saturation, qreal brightness, qreal alpha)
{
    qreal h = unit(hue);
    if (h >= 1)
        h = 0;
    return QColor::fromHsvF(h, unit(saturation), unit(brightness), unit(alpha)).toRgb();
}

QColor DrawingColor::withAlpha(const QColor& color, qreal alpha)
{
    QColor result = color.toRgb();
    result.setAlphaF(unit(alpha));
    return result;
}

QColor DrawingColor::highlight(const QColor& color, qreal level)
{
    const QColor source = color.toRgb();
    const qreal t = unit(level);
    // Moves a component the fraction t of its distance to 1: 0.2 at level 0.5 gives 0.6.
    const auto blend = [t](float component) { return component + (1 - component) * t; };
    return QColor::fromRgbF(
        blend(source.redF()), blend(source.greenF()), blend(source.blueF()), source.alphaF());
}

qreal DrawingColor::hue(const QColor& color)
{
    // Qt reports the hue of a grey as -1; the lower bound turns that into 0.
    return std::max<qreal>(color.toHsv().hsvHueF(), 0);
}

qreal DrawingColor::saturation(const QColor& color)
{
    return color.toHsv().hsvSaturationF();
}

qreal DrawingColor::brightness(const QColor& color)
{
    return color.toHsv().valueF();
}

} // namespace tw
