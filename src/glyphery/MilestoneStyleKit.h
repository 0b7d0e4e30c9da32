#pragma once

#include "glyphery/DrawingClass.h"
#include "glyphery/DrawingColor.h"
#include "glyphery/GlypheryExport.h"

#include <QColor>
#include <QRectF>

namespace tw {

// The milestone drawings. Nothing is drawn without a current graphics context.
//
// - Ring: a thin ring (radius 13.5 to 11.64) of fixed size, pinned to the frame's top-left
//   corner (its bounding square is (minX, maxY − 27, 27, 27); the frame's width and height play
//   no part), filled with `sucessColor`; over its upper-left quarter a highlight with round ends
//   shaded from `sucessColor` at its bottom to the same hue and saturation at brightness 1 at its
//   top. The colour's hue, saturation and alpha are read as HSB. Leaves `sucessColor` as the fill
//   colour; the highlight's transform is undone.
// - Cancel: a thin circled cross stretched to the frame (design size 16 × 16), one path filled
//   once; leaves `color` as the fill colour.
//
// Natively with defaults, or by message through classObject():
//   MilestoneStyleKit::classObject().perform(u"drawMilestoneRingWithFrame:sucessColor:", {...});
class GLYPHERY_EXPORT MilestoneStyleKit {
public:
    MilestoneStyleKit() = default;

    static const DrawingClass& classObject();

    static QColor defaultSucessColor() { return DrawingColor::rgb(0.574, 0, 0, 1); }
    static QColor defaultCancelColor() { return DrawingColor::rgb(0.931, 0, 0, 1); }

    static void drawMilestoneRing(
        const QRectF& frame = QRectF(0, 0, 27, 27), const QColor& sucessColor = defaultSucessColor());
    static void drawMilestoneRing(const QColor& sucessColor);
    static void drawMilestoneCancel(
        const QRectF& frame = QRectF(0, 0, 16, 16), const QColor& color = defaultCancelColor());
    static void drawMilestoneCancel(const QColor& color);
};

} // namespace tw
