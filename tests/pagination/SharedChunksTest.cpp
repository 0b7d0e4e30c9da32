/*
 * Tests a sequence that keeps its items in fixed-size chunks which copies and prefixes can share.
 * The tests take a prefix or a copy, change or drop one side and check that the other still holds
 * its items. Item addresses show which storage is shared, and weak pointers show when items are
 * freed.
 */
#include "pagination/SharedChunks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace tw;

namespace {

// Small chunks, so that a few items cross every boundary.
constexpr std::size_t ChunkSize = 4;
using Numbers = SharedChunks<int, ChunkSize>;

// Each value equals its index, so a lost or misplaced item shows up in a plain comparison.
Numbers numbered(int count)
{
    Numbers numbers;
    for (int value = 0; value < count; ++value)
        numbers.push_back(value);
    return numbers;
}

void expectNumbered(const Numbers& numbers, std::size_t count, int offset = 0)
{
    // A wrong size leaves this helper before the loop could index past the end; the calling test
    // itself carries on.
    ASSERT_EQ(numbers.size(), count);
    for (std::size_t index = 0; index < count; ++index)
        EXPECT_EQ(numbers[index], int(index) + offset) << index;
}

} // namespace

TEST(SharedChunksTest, APrefixSharesWholeChunksAndNeitherSideSeesTheOthersWrites)
{
    struct Case {
        int length;
        std::size_t count;
    };
    // The cuts fall at nothing, inside a chunk, on a boundary and at the full length. The last
    // case asks for 20 of 12 items and expects 12.
    const Case cases[] = { { 0, 0 }, { 3, 0 }, { 3, 3 }, { 4, 4 }, { 5, 4 }, { 9, 5 }, { 9, 8 }, { 9, 9 },
        { 12, 12 }, { 12, 20 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " items, prefix of " << c.count);
        Numbers original = numbered(c.length);
        Numbers prefix = original.prefix(c.count);
        const std::size_t kept = std::min<std::size_t>(c.count, std::size_t(c.length));
        expectNumbered(prefix, kept);
        // Items of whole chunks are the original's own; those of a partial last chunk are copies.
        for (std::size_t index = 0; index < kept; ++index)
            EXPECT_EQ(&prefix[index] == &original[index], index < kept / ChunkSize * ChunkSize) << index;

        // Growing and shrinking either one leaves the other as it was.
        for (int more = 0; more < 6; ++more)
            prefix.push_back(100 + more);
        expectNumbered(original, std::size_t(c.length));
        while (!original.empty())
            original.pop_back();
        // Six added items exceed a chunk of four, so the growth crosses a boundary from any
        // starting length. The original is empty by now, so the prefix must hold its items by
        // itself.
        ASSERT_EQ(prefix.size(), kept + 6);
        for (std::size_t index = 0; index < kept; ++index)
            EXPECT_EQ(prefix[index], int(index));
        for (int more = 0; more < 6; ++more)
            EXPECT_EQ(prefix[kept + std::size_t(more)], 100 + more);
    }
}

TEST(SharedChunksTest, PoppingAcrossChunkBoundariesOfASharedSequence)
{
    // Pops into a shared chunk copy it first: the sequence it was taken from keeps every item.
    const Numbers original = numbered(10);
    Numbers copy = original;
    for (int size = 9; size >= 0; --size) {
        copy.pop_back();
        expectNumbered(copy, std::size_t(size));
        // The pushed -1 takes the position where the original holds another value, so a write into
        // shared storage would show in the final check.
        copy.push_back(-1);
        EXPECT_EQ(copy.back(), -1);
        copy.pop_back();
    }
    expectNumbered(original, 10);
    // A cleared sequence grows again from nothing.
    copy = original;
    copy.clear();
    EXPECT_TRUE(copy.empty());
    copy.push_back(7);
    EXPECT_EQ(copy.back(), 7);
    expectNumbered(original, 10);
}

TEST(SharedChunksTest, ASequenceLetGoFreesOnlyWhatItAloneHeld)
{
    SharedChunks<std::shared_ptr<int>, ChunkSize> original;
    std::vector<std::weak_ptr<int>> watched;
    for (int value = 0; value < 11; ++value) {
        original.push_back(std::make_shared<int>(value));
        watched.push_back(original.back());
    }
    auto prefix = original.prefix(6);
    original = {};
    // Items 4 and 5 live on in the prefix's partial chunk. Items 6 and 7 came from the same
    // original chunk and must expire, which shows that the chunk was not shared whole.
    for (std::size_t index = 0; index < watched.size(); ++index)
        EXPECT_EQ(watched[index].expired(), index >= 6) << index;
    prefix = {};
    for (const std::weak_ptr<int>& item : watched)
        EXPECT_TRUE(item.expired());
}

TEST(SharedChunksTest, PartitionPointFindsTheFirstItemNotBefore)
{
    const Numbers numbers = numbered(13);
    const Numbers none;
    // As values equal indices, the expected position is the bound clamped to 0..13: -1 gives 0, 5
    // gives 5, and 20 gives 13, the position past the end.
    for (const int bound : { -1, 0, 1, 3, 4, 5, 8, 12, 13, 20 }) {
        EXPECT_EQ(numbers.partitionPoint([bound](int value) { return value < bound; }),
            std::size_t(std::clamp(bound, 0, 13)))
            << bound;
        EXPECT_EQ(none.partitionPoint([bound](int value) { return value < bound; }), 0u);
    }
}
