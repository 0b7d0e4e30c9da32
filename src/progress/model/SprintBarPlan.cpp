/*
 * Works out the bar's layout as plain values, without painting, from its width, the sprint's state
 * and the redraw rectangle.
 */
#include "progress/model/SprintBarPlan.h"

namespace tw {

double SprintBarPlan::fillWidth(double percentComplete)
{
    // Maps 0 to 100 linearly onto 24 to 160: 50 gives 0.5 * 136 + 24 = 92. Values outside that
    // range are not clamped.
    return percentComplete / 100 * (ActiveWidth - InactiveWidth) + InactiveWidth;
}

SprintBarPlan SprintBarPlan::make(double barWidth, const QRectF& dirtyRect, double percentComplete,
    bool showCompleted, bool isActive, double iconWidth)
{
    SprintBarPlan plan;
    const double x = dirtyRect.x();
    const double y = dirtyRect.y();
    const double w = dirtyRect.width();
    const double h = dirtyRect.height();
    const bool wide = barWidth > InactiveWidth;
    if (wide) {
        plan.drawsTrack = true;
        plan.track = dirtyRect;
        plan.fill = QRectF(x, y, fillWidth(percentComplete), h);
        if (showCompleted) {
            plan.text = Text::Message;
            plan.drawsPostIcon = true;
            plan.postIcon = QRectF(w - iconWidth, y, iconWidth, h);
        } else {
            plan.text = Text::Time;
        }
    }
    // A completed bar has no start or stop icon; at collapsed width the plan then stays empty.
    if (showCompleted)
        return plan;
    plan.icon = isActive ? Icon::Stop : Icon::Start;
    plan.iconRect = QRectF(x, y, iconWidth, h);
    plan.whiteIcon = isActive || wide;
    return plan;
}

} // namespace tw
