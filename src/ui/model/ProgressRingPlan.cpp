#include "ui/model/ProgressRingPlan.h"

#include <cmath>

namespace tw {

double ProgressRingPlan::reduced(double progress)
{
    if (!std::isfinite(progress))
        return 0;
    // One subtraction per turn would take forever on a huge value; fmod gives the same result
    // for every value the loop would finish on, keeping an exact multiple at a full turn.
    if (progress > 1) {
        progress = std::fmod(progress, 1.0);
        if (progress == 0)
            progress = 1;
    }
    return progress;
}

ProgressRingPlan ProgressRingPlan::make(ProgressCircleStatus status, double progress)
{
    const double g = reduced(progress);
    const bool visible = std::floor(360 * g) != 0;
    switch (status) {
    case ProgressCircleStatus::active:
        return { Graphic::goalProgress, false, visible, g * 100 };
    case ProgressCircleStatus::success:
        return { Graphic::pastGoal, true, visible, g * 100 };
    case ProgressCircleStatus::ready:
        break;
    }
    return { Graphic::goalProgress, true, false, 0 };
}

} // namespace tw
