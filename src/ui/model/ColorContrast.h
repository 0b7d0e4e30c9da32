#pragma once

#include <QColor>

namespace tw {

// Legibility arithmetic for text colours, after WCAG 2: relative luminance from the sRGB
// components and the contrast ratio (L1 + 0.05) / (L2 + 0.05) of two opaque colours, from 1
// (identical) to 21 (black on white). A translucent colour is first laid over its background.
namespace ColorContrast {

// The ratio normal-size text needs to read comfortably (WCAG AA).
inline constexpr double readableRatio = 4.5;

double relativeLuminance(const QColor& color);

// `color` painted source-over on the opaque `background`; the result is opaque.
QColor composited(const QColor& color, const QColor& background);

// The contrast of `foreground` (composited when translucent) on the opaque `background`.
double ratio(const QColor& foreground, const QColor& background);

// `preferred` when it reaches `minimum` on `background`, else `fallback` when that reads
// better, else whichever of black and white reads best. Never returns a colour that reads
// worse than `preferred`.
QColor readable(const QColor& preferred, const QColor& fallback, const QColor& background,
    double minimum = readableRatio);

// `color` itself when it reaches `minimum` on `background`; else the same colour darkened
// (on a light background) or lightened (on a dark one) in steps of 5% toward black or white
// until it does, so a colour that carries meaning keeps its hue.
QColor shaded(const QColor& color, const QColor& background, double minimum = readableRatio);

} // namespace ColorContrast

} // namespace tw
