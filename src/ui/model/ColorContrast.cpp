/*
 * Measures how well one colour reads on another and picks or adjusts colours to reach a wanted
 * contrast. Everything rests on ratio, which flattens the foreground onto the background and
 * compares luminances; readable and shaded use it to test their candidates.
 */
#include "ui/model/ColorContrast.h"

#include <cmath>

namespace tw::ColorContrast {

namespace {

double linear(double component)
{
    // Undoes the sRGB curve for a component from 0 to 1: a straight line near black, a power curve
    // above it.
    return component <= 0.04045 ? component / 12.92 : std::pow((component + 0.055) / 1.055, 2.4);
}

} // namespace

double relativeLuminance(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

QColor composited(const QColor& color, const QColor& background)
{
    const QColor top = color.toRgb();
    const QColor bottom = background.toRgb();
    const double alpha = top.alphaF();
    // Black at alpha 0.5 over white gives 0 * 0.5 + 1 * 0.5 = 0.5 in each channel.
    const auto mix = [alpha](double over, double under) { return over * alpha + under * (1 - alpha); };
    return QColor::fromRgbF(float(mix(top.redF(), bottom.redF())), float(mix(top.greenF(), bottom.greenF())),
        float(mix(top.blueF(), bottom.blueF())));
}

double ratio(const QColor& foreground, const QColor& background)
{
    QColor under = background.toRgb();
    // The background's own alpha is ignored.
    under.setAlphaF(1);
    const double a = relativeLuminance(composited(foreground, under));
    const double b = relativeLuminance(under);
    // Putting the lighter one on top makes the order of the colours irrelevant, and 0.05 avoids
    // division by zero: white and black give 1.05 / 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor readable(const QColor& preferred, const QColor& fallback, const QColor& background, double minimum)
{
    const double own = ratio(preferred, background);
    if (own >= minimum)
        return preferred;
    const double other = ratio(fallback, background);
    if (other >= minimum)
        return fallback;
    const QColor black(Qt::black), white(Qt::white);
    const QColor plain = ratio(black, background) >= ratio(white, background) ? black : white;
    const double plainRatio = ratio(plain, background);
    if (plainRatio >= std::max(own, other))
        return plain;
    return other > own ? fallback : preferred;
}

QColor shaded(const QColor& color, const QColor& background, double minimum)
{
    if (ratio(color, background) >= minimum)
        return color;
    const QColor black(Qt::black), white(Qt::white);
    const QColor target = ratio(black, background) >= ratio(white, background) ? black : white;
    // Mixing starts from the colour as seen, since the result is opaque.
    const QColor start = composited(color, background);
    QColor mixed = start;
    // Stops at the first step that passes, for the least change. Step 20 is the target itself, so
    // an unreachable minimum ends in pure black or white.
    for (int step = 1; step <= 20; ++step) {
        const float t = float(step) / 20;
        mixed = QColor::fromRgbF(start.redF() + (target.redF() - start.redF()) * t,
            start.greenF() + (target.greenF() - start.greenF()) * t,
            start.blueF() + (target.blueF() - start.blueF()) * t);
        if (ratio(mixed, background) >= minimum)
            break;
    }
    return mixed;
}

} // namespace tw::ColorContrast
