#pragma once

#include <cstdint>

// Byte counts are signed 64-bit and never come near the limit on real disks,
// so an overflow means a bug. These abort the process with a message, in
// release builds too, instead of wrapping around silently.

[[noreturn]] void reportArithmeticOverflow(const char *operation);

inline std::int64_t checkedAdd(std::int64_t a, std::int64_t b)
{
    std::int64_t sum;
    if (__builtin_add_overflow(a, b, &sum)) [[unlikely]]
        reportArithmeticOverflow("addition");
    return sum;
}

inline std::int64_t checkedSubtract(std::int64_t a, std::int64_t b)
{
    std::int64_t difference;
    if (__builtin_sub_overflow(a, b, &difference)) [[unlikely]]
        reportArithmeticOverflow("subtraction");
    return difference;
}

inline std::int64_t checkedMultiply(std::int64_t a, std::int64_t b)
{
    std::int64_t product;
    if (__builtin_mul_overflow(a, b, &product)) [[unlikely]]
        reportArithmeticOverflow("multiplication");
    return product;
}
