#pragma once

#include "glyphery/DrawingClass.h"
#include "glyphery/DrawingColor.h"
#include "glyphery/GlypheryExport.h"

#include <QColor>
#include <QRectF>

namespace tw {

// The sprint popover's controls. Nothing is drawn without a current graphics context. Labels are
// text blocks in the bold system font (SystemFont) at the standard size, left-aligned and raised
// by 1 point, clipped to their own box only; their texts are fixed ("Go", "Stop", "Announce").
//
// - Go/stop button: the body, a rounded rectangle (radius 4) over the whole frame, filled with
//   `color`; over it a group of fixed size floating in the frame's free space: "Go" and a play
//   triangle (34 × 14) or, while `timerActive`, "Stop" and a square (47 × 14), both glyphs in
//   `color` blended halfway to white (the highlight variant) and the label in `textColor`. The
//   group's offset from the frame's origin is floor(free × f + 0.5), f = 0.48101 (Go) or
//   0.48485 (Stop) across and 0.55 up. Leaves the glyph colour as the fill colour.
// - Announce button: an outline (radius 4, stroked 2 points wide) inset 1 point at the left and
//   top, 2 at the right and floor((H − 1) × 0.0303 + 0.5) at the bottom; and an 83 × 14 group
//   centred across and set at 47.5 % of the spare height: "Announce" at its left and the sprint
//   bird at its right end, all in `color`. Leaves `color` as fill and stroke colour.
// - View all: the words "View all" in `labelColor` and a round arrow button (a disc of radius 7
//   with a chevron cut out of it) in `color`, pinned to the frame's bottom-right corner: the
//   disc's centre 16 points left of the right edge and 10.5 above the bottom edge. `textColor`
//   takes no part. The context is translated inside a saved state, so nothing of it changes.
// - Twitter icon: the sprint bird (BirdOutline) 13 × 10 points, pinned to the top-right corner
//   (its anchor 7 points in from both edges). Leaves `color` as the fill colour.
//
// Natively with defaults, or by message through classObject(), as the application does.
class GLYPHERY_EXPORT SprintStyleKitCombined {
public:
    SprintStyleKitCombined() = default;

    static const DrawingClass& classObject();

    static QColor defaultColor() { return DrawingColor::calibratedRgb(0.141, 0.524, 1, 1); }
    static QColor defaultTextColor() { return DrawingColor::calibratedRgb(1, 1, 1, 1); }
    static QColor defaultLabelColor() { return DrawingColor::calibratedRgb(0.8, 0.32, 0.32, 1); }

    static void drawSprintGoStopBtn(const QRectF& frame = QRectF(0, 0, 113, 34),
        const QColor& color = defaultColor(), const QColor& textColor = defaultTextColor(),
        bool timerActive = false);
    static void drawSprintAnnounceBtn(
        const QRectF& frame = QRectF(0, 0, 113, 34), const QColor& color = defaultColor());
    static void drawSprintAnnounceBtn(const QColor& color);
    static void drawSprintViewAll(const QRectF& frame = QRectF(0, 0, 86, 21),
        const QColor& color = defaultColor(), const QColor& textColor = defaultTextColor(),
        const QColor& labelColor = defaultLabelColor());
    static void drawTwitterIcon(
        const QRectF& frame = QRectF(0, 0, 14, 14), const QColor& color = defaultColor());
    static void drawTwitterIcon(const QColor& color);
};

} // namespace tw
