/*
 * Checks the rules that pick a start tab and a text size, and the latch that turns scroll deltas
 * into tab switches. The rules are static functions tested by tables, but the latch remembers
 * earlier deltas, so its events must be fed in order.
 */
#include "sideboard/model/SideboardRules.h"
#include "sideboard/model/SwipeLatch.h"

#include <gtest/gtest.h>

using namespace tw;

namespace SideboardRulesTests {

TEST(SideboardRulesTest, StartTabIsTheStoredIndexOnlyWhenItNamesATab)
{
    // Indexes 0 to 4 are kept and the rest fall back to tab 0.
    const std::pair<qint64, int> cases[] = {
        { -1, 0 }, // a fresh document
        { 7, 0 }, { -2, 0 }, { 5, 0 }, // one past the last tab
        { 0, 0 }, { 3, 3 }, { 4, 4 }, { qint64(1) << 32, 0 }, // must not wrap into range when narrowed
    };
    for (const auto& [stored, expected] : cases)
        EXPECT_EQ(SideboardRules::initialTabIndex(stored, SideboardRules::tabCount), expected) << stored;
}

TEST(SideboardRulesTest, TextSizeChoiceGivesPointSizes)
{
    // Only 0, 1 and 2 are real choices; other values, negative ones included, give 5 points.
    const std::pair<qint64, double> cases[]
        = { { 0, 11 }, { 1, 13 }, { 2, 16 }, { 3, 5 }, { 7, 5 }, { -1, 5 } };
    for (const auto& [choice, points] : cases)
        EXPECT_EQ(SideboardRules::textPointSize(choice), points) << choice;
}

using Action = SwipeLatch::Action;

// One gesture's events in order, (deltaX, deltaY), and what each asks for.
struct SwipeCase {
    const char* name;
    // Needs one expected action per event, since the vectors are compared whole.
    std::vector<std::pair<double, double>> events;
    std::vector<Action> expected;
};

TEST(SwipeLatchTest, OnlyTheFirstHorizontalDeltaOfAGestureIsJudged)
{
    // The limit is strict: 30 gives none and 31 advances. A first delta of 5 uses up the gesture,
    // so the 80 after it is ignored until a zero delta re-arms the latch.
    const SwipeCase cases[] = {
        { "past the threshold", { { 31, 0 } }, { Action::advance } },
        { "past it backwards", { { -31, 0 } }, { Action::retract } },
        { "exactly the threshold", { { 30, 0 }, { -30, 0 } }, { Action::none, Action::none } },
        { "slow start, fast later", { { 5, 0 }, { 80, 0 } }, { Action::none, Action::none } },
        { "one switch per gesture", { { 40, 0 }, { 60, 0 }, { -60, 0 } },
            { Action::advance, Action::none, Action::none } },
        { "zero delta re-arms", { { 40, 0 }, { 0, 0 }, { 40, 0 } },
            { Action::advance, Action::none, Action::advance } },
        { "vertical scrolling keeps the latch", { { 40, 0 }, { 50, 3 }, { 50, 0 } },
            { Action::advance, Action::scroll, Action::none } },
    };
    for (const SwipeCase& swipe : cases) {
        // A new latch for each gesture, so that no row inherits a used-up one.
        SwipeLatch latch;
        std::vector<Action> actions;
        for (const auto& [dx, dy] : swipe.events)
            actions.push_back(latch.handle(dx, dy));
        EXPECT_EQ(actions, swipe.expected) << swipe.name;
    }
}

TEST(SwipeLatchTest, VerticalScrollRecordsItsDirection)
{
    SwipeLatch latch;
    EXPECT_EQ(latch.currentVerticalScrollDirection(), VerticalScrollDirection::neutral);
    latch.handle(0, 2);
    EXPECT_EQ(latch.currentVerticalScrollDirection(), VerticalScrollDirection::up);
    // Any vertical part makes the event a scroll: 45 is past the threshold, yet only the direction
    // changes and swiping stays enabled.
    latch.handle(45, -2);
    EXPECT_EQ(latch.currentVerticalScrollDirection(), VerticalScrollDirection::down);
    EXPECT_TRUE(latch.enableSwiping());
}

} // namespace SideboardRulesTests
