/*
 * Checks the bar model that EditorTouchBarModel::make builds from a stored duration, the timer's
 * seconds and the sprint state: its list of durations, the selected index and the item identifier.
 */
#include "editor/model/EditorTouchBarModel.h"

#include <gtest/gtest.h>

using namespace tw;

namespace EditorTouchBarModelTests {

// The list runs from long to short. A duration not among 90, 60, 30 and 15 is put in at its place,
// so 45 lands between 60 and 30 at index 2. With nothing stored, 25 * 60 + 59 seconds count as 25
// minutes: the spare seconds are dropped, and 25 gets index 3.
TEST(EditorTouchBarModel, DurationListAndSelection)
{
    const struct {
        std::optional<qint64> stored;
        double timerSeconds;
        QList<int> durations;
        int selected;
    } cases[] = {
        { 30, 0, { 90, 60, 30, 15 }, 2 },
        { 90, 0, { 90, 60, 30, 15 }, 0 },
        { 15, 0, { 90, 60, 30, 15 }, 3 },
        { 45, 0, { 90, 60, 45, 30, 15 }, 2 },
        { 120, 0, { 120, 90, 60, 30, 15 }, 0 },
        { 5, 0, { 90, 60, 30, 15, 5 }, 4 },
        // Nothing stored: the sprint timer's duration in whole minutes.
        { std::nullopt, 25 * 60 + 59, { 90, 60, 30, 25, 15 }, 3 },
        { std::nullopt, 60 * 60, { 90, 60, 30, 15 }, 1 },
    };
    for (const auto& row : cases) {
        const EditorTouchBarModel::Bar bar = EditorTouchBarModel::make(row.stored, row.timerSeconds, false);
        EXPECT_EQ(bar.durations, row.durations) << row.stored.value_or(-1);
        EXPECT_EQ(bar.selectedDurationIndex, row.selected) << row.stored.value_or(-1);
    }
}

TEST(EditorTouchBarModel, OneItemForTheSprintState)
{
    EXPECT_EQ(EditorTouchBarModel::make(30, 0, false).itemIdentifier,
        u"com.fernvaleworks.Tarnwick.TouchBarItem.dodarIzoriz");
    EXPECT_EQ(EditorTouchBarModel::make(30, 0, true).itemIdentifier,
        u"com.fernvaleworks.Tarnwick.TouchBarItem.activeDodarIzoriz");
    EXPECT_EQ(EditorTouchBarModel::customizationIdentifier(), u"com.fernvaleworks.Tarnwick.touchBar");
}

} // namespace EditorTouchBarModelTests
