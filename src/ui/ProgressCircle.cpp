/*
 * Turns a status and a progress value into one of two ring graphics. The setters for progress and
 * colours store and repaint; paintEvent() asks ProgressRingPlan for the graphic, the colour, the
 * arc's visibility and the percentage.
 */
#include "ui/ProgressCircle.h"

#include "glyphery/DrawingColor.h"
#include "glyphery/GoalProgress.h"
#include "glyphery/GraphicsContext.h"
#include "glyphery/PastGoal.h"
#include "ui/model/ProgressRingPlan.h"

#include <QPainter>

namespace tw {

ProgressCircle::ProgressCircle(QWidget* parent)
    : QWidget(parent)
    , m_color(DrawingColor::calibratedRgb(0.706, 0.392, 0.588, 1))
{
}

void ProgressCircle::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void ProgressCircle::setSuccessColor(const QColor& color)
{
    m_successColor = color;
    update();
}

void ProgressCircle::setProgress(double progress)
{
    m_progress = progress;
    update();
}

void ProgressCircle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Passing the height makes the context y-up, which anchors the graphics to the bottom edge of
    // the view.
    GraphicsContext context(painter, height());
    GraphicsContext::Scope scope(context);
    const ProgressRingPlan plan = ProgressRingPlan::make(m_status, m_progress);
    const QColor color = plan.useSuccessColor ? m_successColor : m_color;
    if (plan.graphic == ProgressRingPlan::Graphic::pastGoal)
        PastGoal::drawPastGoalProgress(color, plan.visible, plan.percent);
    else
        GoalProgress::drawGoalProgress(color, plan.visible, plan.percent);
}

} // namespace tw
