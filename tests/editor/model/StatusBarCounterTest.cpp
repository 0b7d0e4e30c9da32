/*
 * Drives the counter with a hand-moved clock, so the wait after a change can be tested without
 * real time passing. Character counts are checked directly after the count starts, while word
 * counts are polled because they may arrive later. The fixture owns the clock, the text source and
 * the last reported values.
 */
#include "editor/model/StatusBarCounter.h"

#include "platform/Operation.h"
#include "support/ManualTimerScheduler.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace tw;

namespace StatusBarCounterTests {

// The callbacks capture `this`, so an object must stay where it was built. The clock is declared
// before the counter because the counter's constructor takes it.
struct Counting {
    Counting()
        : counter(timers, [this] { return source; })
    {
        // Wraps the default word count just to record how often it runs.
        counter.setWordCounter([this](const QString& text, const Operation& operation) -> std::optional<int> {
            ++runs;
            return StatusBarCounter::defaultWordCount(text, operation);
        });
        QObject::connect(&counter, &StatusBarCounter::characterCountChanged, [this](qint64 count) {
            characters = count;
            ++characterReports;
        });
        QObject::connect(&counter, &StatusBarCounter::wordCountChanged, [this](int count) { words = count; });
    }

    ManualTimerScheduler timers;
    std::optional<StatusBarCounter::Source> source;
    StatusBarCounter counter;
    std::atomic<int> runs = 0;
    // Minus one is no possible count, so "nothing reported yet" stays distinct from a reported 0,
    // as the empty text needs.
    qint64 characters = -1;
    int characterReports = 0;
    int words = -1;
};

TEST(StatusBarCounter, ABurstIsCountedOnceAfterItsLastChange)
{
    Counting counting;
    counting.source = StatusBarCounter::Source { u"one two three four"_qs, Range(0, 0) };
    // Changes come 0.1 apart and each one starts the wait anew. After the loop 0.1 has passed
    // since the last change and nothing is reported; the next 0.1 brings the count.
    for (int key = 0; key < 5; ++key) {
        counting.counter.restart();
        counting.timers.advance(0.1);
    }
    EXPECT_EQ(counting.characterReports, 0);
    counting.timers.advance(0.1);
    EXPECT_EQ(counting.characterReports, 1);
    EXPECT_EQ(counting.characters, 18);
    EXPECT_TRUE(TestSupport::waitFor([&] { return counting.words == 4; }));
    EXPECT_EQ(counting.runs, 1);
}

TEST(StatusBarCounter, WhatIsCounted)
{
    // An empty selection means the whole text. Range(4, 13) covers "two three fou", 13 characters,
    // and the cut-off word still counts as the third.
    const struct {
        const char16_t* text;
        Range selection;
        qint64 characters;
        int words;
    } cases[] = {
        { u"", Range(0, 0), 0, 0 },
        { u"one two three four five", Range(4, 13), 13, 3 },
        // One emoji outside the basic plane is two code units.
        { u"hi \U0001F600 there", Range(3, 2), 2, 0 },
        { u"whole text here", Range(0, 0), 15, 3 },
    };
    for (const auto& row : cases) {
        Counting counting;
        counting.source = StatusBarCounter::Source { QString::fromUtf16(row.text), row.selection };
        counting.counter.executeWordCount();
        EXPECT_EQ(counting.characters, row.characters);
        EXPECT_TRUE(TestSupport::waitFor([&] { return counting.words == row.words; }))
            << QString::fromUtf16(row.text).toStdString() << " got " << counting.words;
    }
}

TEST(StatusBarCounter, AHiddenBarCountsNothingAndKeepsItsLabels)
{
    Counting counting;
    counting.source = StatusBarCounter::Source { u"a b"_qs, Range(0, 0) };
    counting.counter.setBarHidden(true);
    counting.counter.restart();
    EXPECT_FALSE(counting.counter.isRecountPending());
    counting.counter.executeWordCount();
    // Far longer than the wait after a change, so a recount left pending would show up.
    counting.timers.advance(1);
    EXPECT_EQ(counting.characterReports, 0);
    EXPECT_EQ(counting.runs, 0);
    // Without a document there is nothing to count either.
    counting.counter.setBarHidden(false);
    // The bar is visible again, so the missing source alone must stop the count.
    counting.source.reset();
    counting.counter.executeWordCount();
    EXPECT_EQ(counting.characterReports, 0);
}

} // namespace StatusBarCounterTests
