#pragma once

#include <cstdint>
#include <optional>

// The allocated bytes of an item from its count of 512-byte blocks; a
// negative count counts as none. Nothing for a count no file system can
// really have, whose bytes would not even fit the byte counts' range.
constexpr std::optional<std::int64_t> allocatedBytesOf(std::int64_t blocks)
{
    constexpr std::int64_t largestBlockCount = 0x3FFFFFFFFFFFFF;
    if (blocks <= 0)
        return 0;
    if (blocks > largestBlockCount)
        return std::nullopt;
    return blocks * 512;
}
