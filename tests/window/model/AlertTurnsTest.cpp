#include "window/model/AlertTurns.h"

#include <gtest/gtest.h>

using namespace tw;

namespace {

constexpr int buildError = 1;
constexpr int missingAssets = 2;

// Two alerts asked for together show one after the other; a kind open or waiting is not asked
// for twice; once all are answered a kind shows again.
TEST(AlertTurnsTest, OneAlertAtATimeEachKindOnce)
{
    AlertTurns turns;
    EXPECT_EQ(turns.ask(buildError), AlertTurns::Turn::Now);
    EXPECT_EQ(turns.ask(missingAssets), AlertTurns::Turn::Later);
    EXPECT_EQ(turns.ask(buildError), AlertTurns::Turn::Dropped);
    EXPECT_EQ(turns.ask(missingAssets), AlertTurns::Turn::Dropped);
    EXPECT_EQ(turns.open(), buildError);
    EXPECT_EQ(turns.waiting(), QList<int> { missingAssets });

    EXPECT_EQ(turns.answered(), missingAssets);
    EXPECT_EQ(turns.open(), missingAssets);
    EXPECT_TRUE(turns.waiting().isEmpty());
    EXPECT_EQ(turns.ask(buildError), AlertTurns::Turn::Later);

    EXPECT_EQ(turns.answered(), buildError);
    EXPECT_EQ(turns.answered(), std::nullopt);
    EXPECT_FALSE(turns.open());
    EXPECT_EQ(turns.ask(missingAssets), AlertTurns::Turn::Now);
}

} // namespace
