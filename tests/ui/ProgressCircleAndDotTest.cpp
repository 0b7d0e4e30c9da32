/*
 * Checks two small painted widgets, mostly by their pixels: the widget is rendered over white and
 * compared with an image of the same size on which the expected drawing call has painted. The ring
 * cases give progress as a fraction and expect a percentage. The dot cases cover painting and
 * placement; the animation duration they change is static, so the test puts 200 back when it ends.
 */
#include "ControlTestSupport.h"
#include "support/TestSupport.h"

#include "glyphery/GoalProgress.h"
#include "glyphery/PastGoal.h"
#include "glyphery/StyleKit.h"
#include "ui/DotView.h"
#include "ui/ProgressCircle.h"

#include <gtest/gtest.h>

using namespace tw;
using namespace ControlTest;

// The ring paints the graphic its status and progress call for, at the view's bottom-left.
TEST(ProgressCircleTest, PaintsTheRingOfItsStatus)
{
    const QColor ringColour(0x80, 0x20, 0x90), success(0x20, 0x90, 0x40);
    struct Case {
        ProgressCircle::Status status;
        double progress;
        bool pastGoal;
        QColor colour;
        bool visible;
        double percent;
    };
    // Progress is a fraction, the drawn amount a percentage: 0.003 becomes 0.3 and is shown, 0.002
    // is not. Past the goal only the excess counts, so 1.25 gives 25, and 3.0, with an excess of
    // 200, is capped at 100. The ready status ignores its 0.6 and draws 0.
    const Case cases[] = {
        { ProgressCircle::Status::active, 0.002, false, ringColour, false, 0.2 },
        { ProgressCircle::Status::active, 0.003, false, ringColour, true, 0.3 },
        { ProgressCircle::Status::active, 1.0, false, ringColour, true, 100 },
        { ProgressCircle::Status::success, 1.25, true, success, true, 25 },
        { ProgressCircle::Status::success, 3.0, true, success, true, 100 },
        { ProgressCircle::Status::ready, 0.6, false, success, false, 0 },
    };
    for (const Case& c : cases) {
        ProgressCircle circle;
        circle.resize(160, 170);
        circle.setStatus(c.status);
        circle.setColor(ringColour);
        circle.setSuccessColor(success);
        circle.setProgress(c.progress);
        const QImage expected = paintOverWhite({ 160, 170 }, [&] {
            if (c.pastGoal)
                PastGoal::drawPastGoalProgress(c.colour, c.visible, c.percent);
            else
                GoalProgress::drawGoalProgress(c.colour, c.visible, c.percent);
        });
        EXPECT_EQ(renderOverWhite(circle), expected) << c.progress;
    }
    // The 0.002/0.003 edge is a visible difference, not just a flag.
    ProgressCircle below, above;
    for (ProgressCircle* circle : { &below, &above }) {
        circle->resize(156, 156);
        circle->setStatus(ProgressCircle::Status::active);
    }
    below.setProgress(0.002);
    above.setProgress(0.003);
    EXPECT_NE(renderOverWhite(below), renderOverWhite(above));
}

TEST(DotViewTest, PaintsOnlyWithAColour)
{
    DotView dot;
    dot.resize(8, 6);
    EXPECT_TRUE(isBlank(renderOverWhite(dot)));
    dot.setColor(QColor(Qt::blue));
    EXPECT_EQ(renderOverWhite(dot),
        paintOverWhite({ 8, 6 }, [] { StyleKit::drawHalfCircle(QRectF(0, 0, 8, 6), Qt::blue); }));
    // Without this, two blank images would pass the comparison above.
    EXPECT_FALSE(isBlank(renderOverWhite(dot)));
}

// Centred under the button, its bottom 3 points above the row's bottom, at once or through a
// (zero-length) animation.
TEST(DotViewTest, RestsCentredUnderTheView)
{
    DotView::setAnimationDuration(0);
    QWidget row;
    row.resize(300, 50);
    QWidget button(&row);
    button.setGeometry(100, 5, 40, 30);
    auto* dot = new DotView(&row);
    dot->setGeometry(0, 0, 8, 4);
    dot->centerDotWithView(&button, false);
    // x is the button's centre less half the dot, 100 + 20 - 4 = 116; y comes from the row's
    // height, not from the button.
    EXPECT_EQ(dot->pos(), QPoint(116, 50 - 3 - 4));

    button.setGeometry(200, 5, 20, 30);
    dot->centerDotWithView(&button, true);
    // The animated move is waited for, not read at once. The centre gives 200 + 10 - 4 = 206, and
    // y stays 43.
    EXPECT_TRUE(TestSupport::waitFor([&] { return dot->pos() == QPoint(206, 43); }));
    DotView::setAnimationDuration(200);
}
