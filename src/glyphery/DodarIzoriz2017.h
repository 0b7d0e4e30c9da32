#pragma once

#include "glyphery/DrawingClass.h"
#include "glyphery/DrawingColor.h"
#include "glyphery/GlypheryExport.h"

#include <QColor>
#include <QRectF>

namespace tw {

// The sprint bar of the document window and the icons drawn over it. Nothing is drawn without a
// current graphics context.
//
// - Bar: a capsule 24 points high (corner radius 12) centred vertically in the frame, its offset
//   half the spare height rounded half up (an odd spare point goes below), starting at the
//   frame's unrounded minimum x and as wide as the frame's width rounded half up. Filled with a
//   linear gradient from `color` at its left edge to `color2` at its right edge; no graphics
//   state changes (the fill colour included).
// - Start and stop icons: a timer dial (a band open at the upper right, where six ticks stand in
//   for the rest of the circle) around a play triangle or a square; 19 × 18.98 points, never
//   scaled, its bottom-left corner at (minX + floor((W − 19) × 0.5) + 0.5,
//   minY + floor((H − 18.98) × 0.49952) + 0.5). One path of eight outlines filled once; the
//   band and ticks are the same in both icons, point for point. Leaves `color` as the fill
//   colour.
// - Twitter icon: the sprint bird (BirdOutline), 13 × 10 points in any frame, around the anchor
//   (minX + 0.5125 × W, minY + 0.5 × H), drawn with the context translated to the anchor inside
//   a saved graphics state, so nothing of the state changes.
//
// Natively with defaults (frames at the origin: the bar 160 × 40, the icons 40 × 40; colour red
// 1, green 0.149, blue 0; the bar's second colour black), or by message:
//   DodarIzoriz2017::classObject().perform(u"drawDodarizorizBarWithFrame:color:color2:", {...});
class GLYPHERY_EXPORT DodarIzoriz2017 {
public:
    DodarIzoriz2017() = default;

    static const DrawingClass& classObject();

    static QColor defaultColor() { return DrawingColor::rgb(1, 0.149, 0, 1); }
    static QColor defaultColor2() { return DrawingColor::rgb(0, 0, 0, 1); }

    static void drawDodarizorizBar(const QRectF& frame = QRectF(0, 0, 160, 40),
        const QColor& color = defaultColor(), const QColor& color2 = defaultColor2());
    static void drawDodarizorizStartIcon(
        const QRectF& frame = QRectF(0, 0, 40, 40), const QColor& color = defaultColor());
    static void drawDodarizorizStartIcon(const QColor& color);
    static void drawDodarizorizStopIcon(
        const QRectF& frame = QRectF(0, 0, 40, 40), const QColor& color = defaultColor());
    static void drawDodarizorizStopIcon(const QColor& color);
    static void drawDodarizorizTwitterIcon(
        const QRectF& frame = QRectF(0, 0, 40, 40), const QColor& color = defaultColor());
    static void drawDodarizorizTwitterIcon(const QColor& color);
};

} // namespace tw
