#pragma once

#include "glyphery/GlypheryExport.h"

#include <QColor>

namespace tw {

// Colour constructors and readers the drawings use. Every colour is an sRGB QColor: the
// drawings' "calibrated" and plain RGB constructors give the same colour here, and components
// are fractions from 0 to 1 (out-of-range values are clamped).
class GLYPHERY_EXPORT DrawingColor {
public:
    DrawingColor() = delete;

    static QColor rgb(qreal red, qreal green, qreal blue, qreal alpha = 1);
    static QColor calibratedRgb(qreal red, qreal green, qreal blue, qreal alpha = 1);
    // Hue, saturation and brightness (HSB, the same model as Qt's HSV), returned as an RGB
    // colour; a hue of 1 is a hue of 0.
    static QColor hsb(qreal hue, qreal saturation, qreal brightness, qreal alpha = 1);
    static QColor withAlpha(const QColor& color, qreal alpha);
    // The colour blended `level` of the way towards the highlight colour, white; alpha kept.
    static QColor highlight(const QColor& color, qreal level);

    // HSB components from 0 to 1; the hue of a grey is 0.
    static qreal hue(const QColor& color);
    static qreal saturation(const QColor& color);
    static qreal brightness(const QColor& color);
};

} // namespace tw
