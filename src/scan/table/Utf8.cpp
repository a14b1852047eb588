/*
 * Checks a byte string front to back, skipping ASCII in blocks and judging each multi-byte
 * sequence by its lead byte and the range that lead allows for the second byte.
 */
#include "scan/table/Utf8.h"

#include <cstdint>
#include <cstring>

bool isValidUtf8(std::string_view bytes)
{
    const auto *at = reinterpret_cast<const std::uint8_t *>(bytes.data());
    const auto *end = at + bytes.size();
    while (at < end) {
        // Most names are ASCII: skip it eight bytes at a time.
        while (end - at >= 8) {
            std::uint64_t word;
            // Copied rather than read through a cast pointer, since the position may not be
            // aligned for a 64-bit read.
            std::memcpy(&word, at, sizeof word);
            // A set top bit marks a non-ASCII byte somewhere in the eight; the code below then
            // steps singly up to it.
            if (word & 0x8080808080808080ull)
                break;
            at += 8;
        }
        if (at == end)
            break;
        const std::uint8_t lead = *at;
        if (lead < 0x80) {
            ++at;
            continue;
        }
        int length;
        std::uint8_t low = 0x80; // bounds of the second byte
        std::uint8_t high = 0xBF;
        // C0 and C1 could only start overlong forms, and 80 to BF only continue a sequence, so all
        // of them end in the final else.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0; // overlong
            else if (lead == 0xED)
                high = 0x9F; // surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90; // overlong
            else if (lead == 0xF4)
                high = 0x8F; // above U+10FFFF
        } else {
            return false;
        }
        // The length test comes first, so a sequence cut off by the end is refused before its
        // second byte is read.
        if (end - at < length || at[1] < low || at[1] > high)
            return false;
        for (int continuation = 2; continuation < length; ++continuation) {
            if ((at[continuation] & 0xC0) != 0x80)
                return false;
        }
        at += length;
    }
    return true;
}
