#pragma once

#include "glyphery/DrawingColor.h"
#include "glyphery/GlypheryExport.h"

#include <QColor>

namespace tw {

// The goal ring of the statistics panel, drawn at fixed coordinates of the current user space:
// a canvas from (0, 0) to (156, 156), the ring centred on (78, 78) between radius 68 and 78.
//
// First the translucent track ring, filled with a linear gradient of the colour from alpha 0.7
// at the top to alpha 0.3 at the bottom. Then, when `visible`, the progress arc: the ring's
// centre line (radius 73, 458.67 points round) from 12 o'clock clockwise, stroked 10 wide in the
// colour with round caps and a dash of 4.58 × `progess` points (so 100 closes the ring). A
// progress below zero (the default among them) or not a number draws no arc: a dash cannot be
// negative. Zero draws the round caps alone, a dot at 12 o'clock.
//
// Called natively only (there is no message form). Changes no graphics state; nothing is drawn
// without a current graphics context.
class GLYPHERY_EXPORT GoalProgress {
public:
    GoalProgress() = default;

    static QColor defaultColor() { return DrawingColor::calibratedRgb(0.706, 0.392, 0.588, 1); }

    // `progess` in percent of one turn (the name is the one the application calls).
    static void drawGoalProgress(
        const QColor& color = defaultColor(), bool visible = true, double progess = -9);
};

} // namespace tw
