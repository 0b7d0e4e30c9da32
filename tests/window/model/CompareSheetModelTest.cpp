/*
 * Drives a CompareSheetModel through sequences of file choices and compares what its two sides
 * then report. A side is read back as a whole Side value, so one wrong flag fails as surely as a
 * wrong choice. Every table row runs on a model of its own, so no row depends on another.
 */
#include "window/model/CompareSheetModel.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tw;

namespace CompareSheetModelTests {

using Side = CompareSheetModel::Side;

// The two constants differ in the first three flags and share the last, so a side that changed
// just one of the three matches neither.
constexpr Side thisFile { true, false, true, true };
constexpr Side anotherFile { false, true, false, true };

TEST(CompareSheetModel, BothSidesStartOnThisFileWithNothingToLoad)
{
    const CompareSheetModel model;
    EXPECT_EQ(model.oldSide(), thisFile);
    EXPECT_EQ(model.newSide(), thisFile);
}

TEST(CompareSheetModel, EachChoiceSetsItsOwnSideOnly)
{
    const struct {
        const char* steps;
        std::function<void(CompareSheetModel&)> apply;
        Side old;
        Side fresh;
    } rows[] = {
        { "old another", [](CompareSheetModel& m) { m.chooseOldAnotherFile(); }, anotherFile, thisFile },
        { "new another", [](CompareSheetModel& m) { m.chooseNewAnotherFile(); }, thisFile, anotherFile },
        { "old another, old this",
            [](CompareSheetModel& m) {
                m.chooseOldAnotherFile();
                m.chooseOldThisFile();
            },
            thisFile, thisFile },
        { "both another, new this",
            [](CompareSheetModel& m) {
                m.chooseOldAnotherFile();
                m.chooseNewAnotherFile();
                m.chooseNewThisFile();
            },
            anotherFile, thisFile },
        { "another twice",
            [](CompareSheetModel& m) {
                // Choosing the same thing again must leave the side as it was; a toggle would
                // bring it back to this file.
                m.chooseNewAnotherFile();
                m.chooseNewAnotherFile();
            },
            thisFile, anotherFile },
        { "loads change nothing",
            [](CompareSheetModel& m) {
                m.chooseOldAnotherFile();
                m.chooseNewAnotherFile();
                m.oldLoadFile();
                m.newLoadFile();
            },
            anotherFile, anotherFile },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.steps);
        CompareSheetModel model;
        row.apply(model);
        EXPECT_EQ(model.oldSide(), row.old);
        EXPECT_EQ(model.newSide(), row.fresh);
    }
}

} // namespace CompareSheetModelTests
