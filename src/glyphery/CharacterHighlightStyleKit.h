#pragma once

#include "glyphery/DrawingColor.h"
#include "glyphery/GlypheryExport.h"

#include <QColor>
#include <QRectF>

namespace tw {

// The small circles of character highlighting: a filled circle in a character's highlight
// colour, a thin outlined circle for no highlight, and the outlined circle crossed by a slash
// that removes a highlight. Every point is a fraction of the standardised frame (design size
// 20 × 20), so a frame that is not square gives ellipses; line widths are in points and do not
// scale. Called natively only (there is no message form). Each routine leaves its colour as the
// context's fill or stroke colour and changes nothing else; nothing is drawn without a current
// graphics context.
class GLYPHERY_EXPORT CharacterHighlightStyleKit {
public:
    CharacterHighlightStyleKit() = default;

    static QColor defaultHighlightColor() { return DrawingColor::calibratedRgb(0.8, 0.32, 0.32, 1); }
    static QColor defaultStrokeColor() { return DrawingColor::calibratedRgb(0.652, 0.8, 0.32, 1); }

    // The ellipse inscribed in the frame, filled.
    static void drawHighlightcirclefull(
        const QRectF& frame = QRectF(0, 0, 20, 20), const QColor& highlightColor = defaultHighlightColor());
    static void drawHighlightcirclefull(const QColor& highlightColor);
    // The ellipse inset by 0.025 of the frame, stroked 1 point wide.
    static void drawHighlightcircleempty(
        const QRectF& frame = QRectF(0, 0, 20, 20), const QColor& strokeColor = defaultStrokeColor());
    static void drawHighlightcircleempty(const QColor& strokeColor);
    // That outline and a slash from (0.15325, 0.15325) to (0.825, 0.825) of the frame, stroked
    // together 1 point wide.
    static void drawHighlightclear(
        const QRectF& frame = QRectF(0, 0, 20, 20), const QColor& strokeColor = defaultStrokeColor());
    static void drawHighlightclear(const QColor& strokeColor);
};

} // namespace tw
