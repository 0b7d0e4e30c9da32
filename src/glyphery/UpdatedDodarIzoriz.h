#pragma once

#include "glyphery/DrawingClass.h"
#include "glyphery/DrawingColor.h"
#include "glyphery/GlypheryExport.h"

#include <QColor>
#include <QString>

namespace tw {

// A writing-sprint timer strip drawn at fixed coordinates of the current user space (the caller
// places it with the transform), in the band y 8 to 32. Nothing is drawn without a current
// graphics context.
//
// What is drawn depends on `width` (strict comparisons) and `showCompleted`:
// - above 24: a capsule (radius 12) from x 160 − width to 160, shaded from `color` at alpha 0.1
//   at its left end to alpha 0.9 at its right end;
// - above 159: a progress bar along y 20 from the capsule's left end, 24 high with round ends,
//   24 + 1.36 × percentComplete points long, at most 164 (a negative percentage counts as 0);
// - not finished and above 80: `timeCompleted`, bold 12 points, right-aligned to x 151.64 and
//   raised 1 point, clipped to (80.64, 8, 71, 24);
// - finished: `message`, bold at the small system size, left-aligned in (7, 8, 120, 24) and
//   clipped to it, and the sprint bird (BirdOutline) around (146.5, 20);
// - not finished: a timer icon (a dial open at the upper right with four ticks and a square)
//   within x 3.85 to 19.85, in `textColor` when the capsule is drawn, else in `color`.
// Texts and the bird are in `textColor`; `isActive` changes nothing. Only the bird's fill colour
// is left behind (the other shapes are drawn inside saved states).
//
// Natively (every argument but `isActive` has a default), or by message:
//   UpdatedDodarIzoriz::classObject().perform(
//       u"drawSprintTimerWithColor:textColor:percentComplete:timeCompleted:message:showCompleted:width:isActive:",
//       {...});
class GLYPHERY_EXPORT UpdatedDodarIzoriz {
public:
    UpdatedDodarIzoriz() = default;

    static const DrawingClass& classObject();

    static QColor defaultColor() { return DrawingColor::calibratedRgb(0.498, 0.514, 0.518, 1); }
    static QColor defaultTextColor() { return DrawingColor::calibratedRgb(1, 1, 1, 1); }

    static void drawSprintTimer(const QColor& color, const QColor& textColor, double percentComplete,
        const QString& timeCompleted, const QString& message, bool showCompleted, double width,
        bool isActive);
    // Every argument at its default but `isActive`.
    static void drawSprintTimer(bool isActive);
};

} // namespace tw
