#pragma once

#include "ui/model/ProgressCircleStatus.h"

namespace tw {

// What a goal ring paints for a status and a progress: which graphic, in which of the two
// colours, whether the arc shows and at how many percent of a turn.
//
// The progress is reduced into (0, 1] by whole turns when above 1 (1.5 gives 0.5, 2.0 and 1.0
// give 1.0); values of 1 or less are kept. The arc shows only when it covers at least one whole
// degree, floor(360 × g) ≠ 0, so 0.002 shows none and 0.003 shows one. A ready ring is the
// bare goal ring in the success colour whatever the progress.
struct ProgressRingPlan {
    enum class Graphic { goalProgress, pastGoal };

    Graphic graphic = Graphic::goalProgress;
    bool useSuccessColor = false;
    bool visible = false;
    double percent = 0;

    static ProgressRingPlan make(ProgressCircleStatus status, double progress);
    // The progress reduced by whole turns as described above.
    static double reduced(double progress);
};

} // namespace tw
