/*
 * Orders names by the bytes of their NFC forms. Comparison takes a direct path when both names are
 * ASCII; otherwise each name is normalised through ICU, copying only when its form changes. If ICU
 * gives no normaliser or fails on a name, the bytes are compared as they stand.
 */
#include "scan/table/NameOrder.h"

#include "scan/table/AsciiCaseSearch.h"

#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/stringpiece.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

const icu::Normalizer2 *nfc()
{
    static const icu::Normalizer2 *instance = [] {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Normalizer2 *normalizer = icu::Normalizer2::getNFCInstance(status);
        return U_SUCCESS(status) ? normalizer : nullptr;
    }();
    return instance;
}

int compareBytes(std::string_view a, std::string_view b)
{
    const std::size_t common = std::min(a.size(), b.size());
    // memcmp compares unsigned bytes, as UTF-8 order needs. It is skipped for an empty name, whose
    // data pointer may be null.
    if (const int order = common ? std::memcmp(a.data(), b.data(), common) : 0)
        return order;
    // With equal common bytes the shorter name comes first: "ab" before "abc".
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

} // namespace

// The result may point into either argument, so both must outlive it and storage must stay
// unchanged meanwhile.
std::string_view canonicalName(std::string_view utf8, std::string &storage)
{
    const icu::Normalizer2 *normalizer = nfc();
    if (!normalizer || isAsciiText(utf8))
        return utf8;
    const icu::StringPiece piece(utf8.data(), static_cast<int32_t>(utf8.size()));
    UErrorCode status = U_ZERO_ERROR;
    if (normalizer->isNormalizedUTF8(piece, status) && U_SUCCESS(status))
        return utf8;
    storage.clear();
    icu::StringByteSink<std::string> sink(&storage);
    status = U_ZERO_ERROR;
    normalizer->normalizeUTF8(0, piece, sink, nullptr, status);
    if (U_FAILURE(status))
        return utf8;
    return storage;
}

int compareNames(std::string_view a, std::string_view b)
{
    if (isAsciiText(a) && isAsciiText(b))
        return compareBytes(a, b);
    // Each name needs its own storage, as both views are in use at once.
    std::string storageA;
    std::string storageB;
    return compareBytes(canonicalName(a, storageA), canonicalName(b, storageB));
}
