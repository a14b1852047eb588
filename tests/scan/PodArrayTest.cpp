/*
 * Checks that an array's contents survive each change of storage, with slot i holding i * 7 so
 * that a lost or shifted value shows. The first test takes one array per size through filling,
 * shrinking, regrowing and moving, each step starting from what the last one left. The second
 * narrows 64-bit values to 32 bits.
 */
#include "scan/table/PodArray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

namespace {

constexpr std::size_t mappedValues = PodBlock::mappedBytes / sizeof(std::uint32_t);

bool holdsItsIndexes(const PodArray<std::uint32_t> &values, std::size_t count)
{
    for (std::size_t index = 0; index < count; ++index) {
        if (values[index] != static_cast<std::uint32_t>(index * 7))
            return false;
    }
    return true;
}

} // namespace

// A column keeps what it holds while its block grows from the heap into a
// mapping, moves within mappings, and shrinks back into the heap.
TEST(PodArray, KeepsItsValuesAcrossEveryKindOfBlock)
{
    // One value below, at and above the count that fills mappedBytes, where an off-by-one in
    // choosing the block would show.
    const std::size_t sizes[] = {1, 100, mappedValues - 1, mappedValues, mappedValues + 1, 5 * mappedValues + 3};
    for (const std::size_t size : sizes) {
        SCOPED_TRACE(size);
        PodArray<std::uint32_t> values;
        for (std::size_t index = 0; index < size / 2; ++index)
            values.push_back(static_cast<std::uint32_t>(index * 7));
        // The pointer must address the first new slot. For size 1 the push_back half is empty, so
        // extend supplies the only value.
        std::uint32_t *rest = values.extend(size - size / 2);
        for (std::size_t index = size / 2; index < size; ++index)
            *rest++ = static_cast<std::uint32_t>(index * 7);
        ASSERT_EQ(values.size(), size);
        ASSERT_GE(values.capacity(), size);
        ASSERT_TRUE(holdsItsIndexes(values, size));

        values.shrinkToFit();
        ASSERT_TRUE(holdsItsIndexes(values, size));

        // Shrunk to a tenth, below the mapped size for all but the largest.
        const std::size_t kept = size / 10;
        values.resize(kept);
        values.shrinkToFit();
        ASSERT_EQ(values.size(), kept);
        ASSERT_TRUE(holdsItsIndexes(values, kept));

        // Grown again: the new values are zero, however the block was reused.
        values.resize(size);
        ASSERT_TRUE(holdsItsIndexes(values, kept));
        // Past index 0 these slots held nonzero values before the shrink, so stale contents would
        // be caught.
        for (std::size_t index = kept; index < size; ++index)
            ASSERT_EQ(values[index], 0u) << index;

        PodArray<std::uint32_t> moved(std::move(values));
        EXPECT_TRUE(values.empty());
        EXPECT_EQ(values.capacity(), 0u);
        ASSERT_EQ(moved.size(), size);
        ASSERT_TRUE(holdsItsIndexes(moved, kept));
        values = std::move(moved);
        ASSERT_EQ(values.size(), size);
        values.clear();
        EXPECT_EQ(values.size(), 0u);
        EXPECT_EQ(values.capacity(), 0u);
    }
}

TEST(PodArray, ConvertsAMappedColumnInItsOwnBlock)
{
    PodArray<std::uint64_t> wide;
    const std::size_t size = 3 * mappedValues;
    // The index fills the high half and index * 7 the low: slot 3 holds 3 << 32 | 21 and narrows
    // to 21.
    for (std::size_t index = 0; index < size; ++index)
        wide.push_back((std::uint64_t(index) << 32) | (index * 7));
    const PodArray<std::uint32_t> narrow = std::move(wide).convertInPlace<std::uint32_t>(
        [](std::size_t, std::uint64_t value) { return static_cast<std::uint32_t>(value); });
    EXPECT_TRUE(wide.empty());
    ASSERT_EQ(narrow.size(), size);
    EXPECT_TRUE(holdsItsIndexes(narrow, size));
}
