#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>

// A count as tr() takes it to choose between singular and plural forms.
// Counts beyond an int are all plural in every language we ship.
constexpr int pluralCount(std::int64_t count)
{
    return static_cast<int>(std::clamp<std::int64_t>(count, INT_MIN, INT_MAX));
}
