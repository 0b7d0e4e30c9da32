#pragma once

#include "glyphery/DrawingColor.h"
#include "glyphery/GlypheryExport.h"

#include <QColor>

namespace tw {

// The ring of a goal that has been passed, at the goal ring's fixed coordinates (canvas (0, 0)
// to (156, 156), ring centred on (78, 78) between radius 68 and 78): when `visible` a solid ring
// in the colour, and, whether or not visible, a shaded head that travels clockwise with
// `progress` (percent of a turn beyond the goal): a tail along the band, 43.5 degrees long with
// round ends, shaded from the colour at its trailing end to the colour at full brightness at its
// leading end, and just ahead of it a thin dark crescent (the colour at brightness 0.1 shading to
// the colour). On the canvas, clockwise from 12 o'clock, the tail's centre line runs from
// 3.6 × progress − 43.01 to 3.6 × progress + 0.48 degrees.
//
// The colour's hue, saturation and alpha are read as HSB. Called natively only (there is no
// message form). Leaves the colour as the fill colour when the ring is drawn; the transforms and
// clips are undone. Nothing is drawn without a current graphics context.
class GLYPHERY_EXPORT PastGoal {
public:
    PastGoal() = default;

    static QColor defaultColor() { return DrawingColor::calibratedRgb(0.706, 0.392, 0.588, 1); }

    static void drawPastGoalProgress(
        const QColor& color = defaultColor(), bool visible = true, double progress = 81);
};

} // namespace tw
