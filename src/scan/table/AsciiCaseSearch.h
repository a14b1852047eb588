#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

// Byte-level helpers for plain ASCII names and queries, where ignoring case
// means no more than reading A … Z as a … z. A search runs them over millions
// of names, so they work eight bytes at a time and are inline: calling out
// for every name would cost as much as the work.

namespace AsciiCaseSearch {

constexpr std::uint64_t everyByte(unsigned char byte)
{
    return 0x0101010101010101ull * byte;
}

constexpr std::uint64_t highBits = everyByte(0x80);

// Eight bytes with the first in the lowest bits, whatever the machine's order.
inline std::uint64_t loadEight(const unsigned char *bytes)
{
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    if constexpr (std::endian::native == std::endian::big)
        word = __builtin_bswap64(word);
    return word;
}

inline std::uint64_t loadFour(const unsigned char *bytes)
{
    std::uint32_t word;
    std::memcpy(&word, bytes, sizeof word);
    if constexpr (std::endian::native == std::endian::big)
        word = __builtin_bswap32(word);
    return word;
}

// The `size` bytes (1 … 8) as one word, zero above them. Overlapping loads
// instead of a loop: no branch depends on the exact length.
inline std::uint64_t loadShort(const unsigned char *bytes, std::size_t size)
{
    if (size >= 4)
        return loadFour(bytes) | (loadFour(bytes + size - 4) << (8 * (size - 4)));
    const std::size_t middle = size / 2;
    return std::uint64_t(bytes[0]) | (std::uint64_t(bytes[middle]) << (8 * middle))
         | (std::uint64_t(bytes[size - 1]) << (8 * (size - 1)));
}

// The high bit of every zero byte of a word of bytes below 0x80. Exact: no
// sum carries from one byte into the next.
inline std::uint64_t zeroBytes(std::uint64_t word)
{
    return ~((word + everyByte(0x7F)) | word) & highBits;
}

inline bool equalFoldingCase(const unsigned char *text, const unsigned char *loweredNeedle, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned char c = text[i];
        if ((c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c) != loweredNeedle[i])
            return false;
    }
    return true;
}

} // namespace AsciiCaseSearch

// Whether every byte of `text` is below 0x80.
inline bool isAsciiText(std::string_view text)
{
    using namespace AsciiCaseSearch;
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
    const std::size_t size = text.size();
    if (size < 8)
        return size == 0 || (loadShort(bytes, size) & highBits) == 0;
    std::uint64_t seen = loadEight(bytes + size - 8);
    for (std::size_t offset = 0; offset + 8 < size; offset += 8)
        seen |= loadEight(bytes + offset);
    return (seen & highBits) == 0;
}

// Whether `loweredNeedle` occurs in `asciiHaystack` with A … Z in the
// haystack read as a … z. The haystack holds only bytes below 0x80; the
// needle holds only bytes 0x01 … 0x7F and no A … Z.
inline bool containsFoldingAsciiCase(std::string_view asciiHaystack, std::string_view loweredNeedle)
{
    using namespace AsciiCaseSearch;
    const std::size_t size = asciiHaystack.size();
    const std::size_t needleSize = loweredNeedle.size();
    if (needleSize == 0)
        return true;
    if (size < needleSize)
        return false;
    const auto *text = reinterpret_cast<const unsigned char *>(asciiHaystack.data());
    const auto *needle = reinterpret_cast<const unsigned char *>(loweredNeedle.data());
    const std::size_t lastStart = size - needleSize;
    // Setting 0x20 in a byte maps both cases of a letter onto the small one
    // and nothing else onto it, so comparing with 0x20 set finds every start
    // where the needle's first two bytes occur, plus a few where a non-letter
    // differs from them only in that bit. The full comparison sorts those out.
    const std::uint64_t caseBits = everyByte(0x20);
    const std::uint64_t first = everyByte(needle[0]) | caseBits;
    const std::uint64_t second = everyByte(needleSize > 1 ? needle[1] : 0) | caseBits;

    // Looks at the eight starts from `base` (`atStart` holds the bytes from
    // there, `afterStart` those from base + 1) and compares the needle in
    // full only where its first two bytes may occur.
    const auto foundFrom = [&](std::size_t base, std::uint64_t atStart, std::uint64_t afterStart) {
        std::uint64_t candidates = zeroBytes((atStart | caseBits) ^ first);
        if (needleSize > 1)
            candidates &= zeroBytes((afterStart | caseBits) ^ second);
        if (lastStart - base < 7) // later starts would run past the end
            candidates &= (std::uint64_t(1) << (8 * (lastStart - base + 1))) - 1;
        while (candidates) {
            const std::size_t start = base + std::size_t(std::countr_zero(candidates)) / 8;
            if (equalFoldingCase(text + start, needle, needleSize))
                return true;
            candidates &= candidates - 1;
        }
        return false;
    };

    // A window of eight starts reads nine bytes, or eight for a one-byte needle.
    const std::size_t windowSize = needleSize > 1 ? 9 : 8;
    if (size < windowSize) {
        const std::uint64_t word = loadShort(text, size);
        return foundFrom(0, word, word >> 8);
    }
    // The last window is moved back to end at the last byte; it may look at
    // some starts again, which changes nothing.
    for (std::size_t base = 0; base <= lastStart; base += 8) {
        if (base > size - windowSize)
            base = size - windowSize;
        const std::uint64_t atStart = loadEight(text + base);
        const std::uint64_t afterStart = needleSize > 1 ? loadEight(text + base + 1) : 0;
        if (foundFrom(base, atStart, afterStart))
            return true;
        if (base == size - windowSize)
            break;
    }
    return false;
}
