/*
 * Checks two pure calculations behind the sprint display: a number of seconds as minutes and
 * seconds, directly and through the value transformer, and the plan of what a sprint bar draws.
 * Both are compared with tables of inputs and results, and no widget or timer takes part.
 */
#include "progress/model/DurationText.h"
#include "progress/model/SprintBarPlan.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tw;

namespace DurationTextTests {

TEST(DurationTextTest, MinutesAndSecondsNeverCarriedIntoHours)
{
    // Fractions are cut, so 59.95 stays at 00:59 and does not become 01:00. Minutes grow past two
    // digits as needed: 6000 / 60 gives 100:00. Slightly negative, NaN and infinite input all read
    // 00:00.
    const std::pair<double, const char*> cases[] = {
        { 0, "00:00" },
        { 59.95, "00:59" },
        { 61, "01:01" },
        { 9.99, "00:09" },
        { -0.05, "00:00" },
        { 1800, "30:00" },
        { 3599, "59:59" },
        { 5400, "90:00" },
        { 6000, "100:00" },
        { 7200, "120:00" },
        { std::nan(""), "00:00" },
        { INFINITY, "00:00" },
    };
    for (const auto& [seconds, expected] : cases)
        EXPECT_EQ(DurationText::stringValueWithFormat(seconds), QString::fromLatin1(expected)) << seconds;
}

TEST(DurationTextTest, TransformerTakesNumbersOnly)
{
    const DurationTransformer transformer;
    EXPECT_EQ(transformer.transformedValue(3599), QVariant(QStringLiteral("59:59")));
    EXPECT_EQ(transformer.transformedValue(90.5), QVariant(QStringLiteral("01:30")));
    // The text could be converted to a number, but only values that are numbers already are taken;
    // others give an invalid QVariant.
    EXPECT_FALSE(transformer.transformedValue(QStringLiteral("3599")).isValid());
    EXPECT_FALSE(transformer.transformedValue(QVariant()).isValid());
    EXPECT_FALSE(DurationTransformer::allowsReverseTransformation());
}

TEST(SprintBarPlanTest, FillWidthsAndFaces)
{
    // The fill starts at the 24 points of the icon and the percentage covers the rest of the 160:
    // at 50 it is 24 + 136 * 0.5 = 92. Above 100 it is not limited, so 150 gives 24 + 136 * 1.5 =
    // 228, wider than the bar.
    const std::pair<double, double> widths[] = { { 0, 24 }, { 50, 92 }, { 100, 160 }, { 150, 228 } };
    for (const auto& [percent, width] : widths) {
        const SprintBarPlan plan = SprintBarPlan::make(160, QRectF(0, 0, 160, 40), percent, false, true, 24);
        EXPECT_DOUBLE_EQ(plan.fill.width(), width) << percent;
    }

    struct Face {
        double barWidth;
        bool showCompleted;
        bool isActive;
        bool track;
        SprintBarPlan::Text text;
        bool postIcon;
        SprintBarPlan::Icon icon;
        bool whiteIcon;
    };
    using Text = SprintBarPlan::Text;
    using Icon = SprintBarPlan::Icon;
    const Face faces[] = {
        // Exactly 24 points is collapsed: only the start icon, in the bar's colour.
        { 24, false, false, false, Text::None, false, Icon::Start, false },
        { 25, false, false, true, Text::Time, false, Icon::Start, true },
        { 160, false, true, true, Text::Time, false, Icon::Stop, true },
        // Complete: message and post icon, no time and no start or stop icon.
        { 160, true, true, true, Text::Message, true, Icon::None, false },
        { 160, true, false, true, Text::Message, true, Icon::None, false },
    };
    for (const Face& face : faces) {
        const SprintBarPlan plan = SprintBarPlan::make(
            face.barWidth, QRectF(0, 0, face.barWidth, 40), 30, face.showCompleted, face.isActive, 24);
        SCOPED_TRACE(face.barWidth);
        EXPECT_EQ(plan.drawsTrack, face.track);
        EXPECT_EQ(plan.text, face.text);
        EXPECT_EQ(plan.drawsPostIcon, face.postIcon);
        EXPECT_EQ(plan.icon, face.icon);
        // The icon's colour and place matter only if one is drawn, so the whiteIcon value of the
        // completed faces is not compared.
        if (plan.icon != Icon::None) {
            EXPECT_EQ(plan.whiteIcon, face.whiteIcon);
            EXPECT_EQ(plan.iconRect, QRectF(0, 0, 24, 40));
        }
        if (plan.drawsPostIcon) {
            // The post icon takes the last 24 points of the bar, from 136 to 160 in these cases.
            EXPECT_EQ(plan.postIcon, QRectF(face.barWidth - 24, 0, 24, 40));
        }
    }
}

} // namespace DurationTextTests
