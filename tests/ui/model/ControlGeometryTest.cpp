/*
 * Checks the calculations behind a few small controls: how a progress value becomes a ring to
 * paint, where a dot, pop-up arrows and an outline go, and how text is upper-cased for display.
 * Each test feeds plain values to static functions or to a fresh formatter and compares the
 * results. No widget is built and the tests share no state.
 */
#include "ui/model/ControlGeometry.h"
#include "ui/model/ProgressRingPlan.h"
#include "ui/model/UppercaseTextFormatter.h"

#include <gtest/gtest.h>

using namespace tw;

TEST(ProgressRingPlan, ArcThresholdsAndReduction)
{
    using Graphic = ProgressRingPlan::Graphic;
    struct Case {
        ProgressCircleStatus status;
        double progress;
        Graphic graphic;
        bool successColor;
        bool visible;
        double percent;
    };
    // Whole laps reduce to a full ring, not an empty one: 3.0 gives 100 while 1.25 gives 25. An
    // arc of 0.2 percent is hidden and one of 0.3 is shown, so 2.001, which leaves 0.1, paints
    // nothing.
    const Case cases[] = {
        { ProgressCircleStatus::active, 0.002, Graphic::goalProgress, false, false, 0.2 },
        { ProgressCircleStatus::active, 0.003, Graphic::goalProgress, false, true, 0.3 },
        { ProgressCircleStatus::active, 0.5, Graphic::goalProgress, false, true, 50 },
        { ProgressCircleStatus::active, 1.0, Graphic::goalProgress, false, true, 100 },
        { ProgressCircleStatus::success, 1.25, Graphic::pastGoal, true, true, 25 },
        { ProgressCircleStatus::success, 3.0, Graphic::pastGoal, true, true, 100 },
        { ProgressCircleStatus::success, 2.001, Graphic::pastGoal, true, false, 0.1 },
        { ProgressCircleStatus::ready, 0.7, Graphic::goalProgress, true, false, 0 },
        { ProgressCircleStatus::ready, 5.5, Graphic::goalProgress, true, false, 0 },
    };
    for (const Case& c : cases) {
        const ProgressRingPlan plan = ProgressRingPlan::make(c.status, c.progress);
        EXPECT_EQ(plan.graphic, c.graphic) << c.progress;
        EXPECT_EQ(plan.useSuccessColor, c.successColor) << c.progress;
        EXPECT_EQ(plan.visible, c.visible) << c.progress;
        // The tolerance is needed because 2.001 less its whole laps is not exactly 0.001 in
        // binary.
        EXPECT_NEAR(plan.percent, c.percent, 1e-9) << c.progress;
    }
    // A huge or broken progress neither hangs nor paints nonsense.
    EXPECT_EQ(ProgressRingPlan::reduced(1e300), 1.0);
    EXPECT_EQ(ProgressRingPlan::reduced(qQNaN()), 0.0);
    EXPECT_EQ(ProgressRingPlan::reduced(-0.5), -0.5);
}

TEST(ControlGeometry, DotIsCentredUnderTheViewAtHeightThree)
{
    EXPECT_EQ(ControlGeometry::centredDotOrigin({ 100, 40, 40, 30 }, { 0, 0, 8, 4 }), QPointF(116, 3));
    // The dot's own position plays no part: x is 10 + (25 - 8) / 2 = 18.5, and the 50 and 9 are
    // ignored.
    EXPECT_EQ(ControlGeometry::centredDotOrigin({ 10, 0, 25, 25 }, { 50, 9, 8, 4 }), QPointF(18.5, 3));
}

TEST(ControlGeometry, PopUpArrowsAndOutline)
{
    // x is the width less 18, and y centres the height of 12: (25 - 12) / 2 = 6.5 rounds to 7.
    EXPECT_EQ(ControlGeometry::popUpArrowsFrame({ 120, 25 }), QRectF(102, 7, 9, 12));
    EXPECT_EQ(ControlGeometry::popUpOutlineRect({ 120, 25 }), QRectF(0.5, 0.5, 119, 24));
    EXPECT_EQ(ControlGeometry::popUpOutlineRect({ 100.6, 25 }).width(), 99);
    EXPECT_EQ(ControlGeometry::popUpArrowsFrame({ 60, 24 }), QRectF(42, 6, 9, 12));
    // Halves go away from zero on both sides: a 7-point cell puts the arrows at -3.
    EXPECT_EQ(ControlGeometry::popUpArrowsFrame({ 60, 7 }).y(), -3);
}

TEST(UppercaseTextFormatter, TextsOnly)
{
    const UppercaseTextFormatter formatter;
    EXPECT_EQ(formatter.stringForObjectValue(QStringLiteral("int. house - day")), u"INT. HOUSE - DAY");
    EXPECT_EQ(formatter.stringForObjectValue(QString()), u"");
    EXPECT_EQ(formatter.stringForObjectValue(QString::fromUtf8("straße")), u"STRASSE");
    EXPECT_FALSE(formatter.stringForObjectValue(42).has_value());
    // A null string still counts as text and gives an empty result, but a variant without a string
    // gives no value at all.
    EXPECT_FALSE(formatter.stringForObjectValue(QVariant()).has_value());
}
