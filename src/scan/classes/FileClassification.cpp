/*
 * Decides the class of an entry from its name and kind alone. classifyEntry finds the last real
 * full stop, lower-cases what follows it, and asks the fixed tables first; for files the per-scan
 * memo comes next and the type database last, whose answer goes into the memo. Names without a
 * usable extension are looked up whole. The lower-cased text may live in the memo's scratch
 * string, so it has to stay untouched until the last lookup that uses it.
 */
#include "scan/classes/FileClassification.h"

#include "platform/TypeDatabase.h"
#include "scan/classes/FileClassTables.h"
#include "scan/table/AsciiCaseSearch.h"
#include "scan/table/NameOrder.h"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <array>
#include <cstring>
#include <utility>

namespace {

// Combining marks, joiners and spacing marks form one visible character with what stands before
// them. A full stop followed by a combining accent is therefore no separator.
bool joinsPrecedingCharacter(UChar32 c)
{
    switch (u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK)) {
    case U_GCB_EXTEND:
    case U_GCB_ZWJ:
    case U_GCB_SPACING_MARK:
        return true;
    default:
        return false;
    }
}

bool joinsFollowingCharacter(UChar32 c)
{
    return u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK) == U_GCB_PREPEND;
}

bool isFullStopCharacter(std::string_view utf8, std::size_t dot)
{
    // ASCII neighbours never join a full stop into a larger character.
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(utf8.data());
    const auto length = static_cast<std::int32_t>(utf8.size());
    auto after = static_cast<std::int32_t>(dot + 1);
    // U8_NEXT yields a negative value for malformed UTF-8, which counts as not joining, so the
    // full stop still separates.
    if (after < length && bytes[after] >= 0x80) {
        UChar32 next;
        U8_NEXT(bytes, after, length, next);
        if (next >= 0 && joinsPrecedingCharacter(next))
            return false;
    }
    auto before = static_cast<std::int32_t>(dot);
    if (before > 0 && bytes[before - 1] >= 0x80) {
        UChar32 previous;
        U8_PREV(bytes, 0, before, previous);
        if (previous >= 0 && joinsFollowingCharacter(previous))
            return false;
    }
    return true;
}

// The order in which the type database's answers decide the class; the first
// standard type the declared type conforms to wins.
constexpr std::array<std::pair<StandardType, FileSpectrum>, 16> conformanceOrder{{
    {StandardType::movie, FileSpectrum::video},
    {StandardType::video, FileSpectrum::video},
    {StandardType::image, FileSpectrum::image},
    {StandardType::font, FileSpectrum::image},
    {StandardType::audio, FileSpectrum::audio},
    {StandardType::sourceCode, FileSpectrum::source},
    {StandardType::script, FileSpectrum::source},
    {StandardType::application, FileSpectrum::application},
    {StandardType::executable, FileSpectrum::application},
    {StandardType::diskImage, FileSpectrum::application},
    {StandardType::archive, FileSpectrum::archive},
    {StandardType::text, FileSpectrum::document},
    {StandardType::pdf, FileSpectrum::document},
    {StandardType::spreadsheet, FileSpectrum::document},
    {StandardType::presentation, FileSpectrum::document},
    {StandardType::database, FileSpectrum::document},
}};

// Whether the lower-case form of a name can be at most `length` bytes long.
// Lower-casing keeps the length of ASCII, and in UTF-8 shrinks a character
// to no less than a third (the Kelvin sign, three bytes, becomes "k").
bool mayLowerCaseToLength(std::string_view utf8, std::size_t length)
{
    if (utf8.size() <= length)
        return true;
    // A longer ASCII name keeps its length and can't fit. Other names may shrink to a third: for a
    // longest key of 14 bytes, names over 42 bytes are ruled out without lower-casing them. A true
    // result promises no match.
    return utf8.size() <= 3 * length && !isAsciiText(utf8);
}

} // namespace

// Twice as many slots as entries keeps at least half of them unused, which ends each probe. The
// lookups mask the hash with size - 1, so `capacity` has to be a power of two.
ExtensionMemo::ExtensionMemo()
    : m_slots(capacity * 2)
{
}

std::optional<FileSpectrum> ExtensionMemo::find(std::string_view lowerCaseExtension) const
{
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t slot = hashKey(lowerCaseExtension) & mask; m_slots[slot].used; slot = (slot + 1) & mask) {
        const Slot &entry = m_slots[slot];
        if (std::string_view(m_keys.data() + entry.offset, entry.length) == lowerCaseExtension)
            return entry.spectrum;
    }
    return std::nullopt;
}

// Once the memo is full, new extensions are dropped; their classification stays the same but asks
// the type database each time.
void ExtensionMemo::remember(std::string_view lowerCaseExtension, FileSpectrum spectrum)
{
    if (m_count >= capacity)
        return;
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = hashKey(lowerCaseExtension) & mask;
    for (; m_slots[slot].used; slot = (slot + 1) & mask) {
        const Slot &entry = m_slots[slot];
        if (std::string_view(m_keys.data() + entry.offset, entry.length) == lowerCaseExtension)
            return;
    }
    // The offset is the length of `m_keys` before the append, so the slot must be filled first.
    // After "foo", the key "quux" gets offset 3 and length 4. Offsets stay valid when the string
    // reallocates, where pointers would not.
    m_slots[slot] = {static_cast<std::uint32_t>(m_keys.size()), static_cast<std::uint32_t>(lowerCaseExtension.size()),
                     spectrum, true};
    m_keys.append(lowerCaseExtension);
    ++m_count;
}

// Returns `utf8` itself when nothing needs changing, otherwise a view of `storage`, so the result
// lasts only as long as both stay unchanged. `utf8` must not point into `storage`, which is
// overwritten.
std::string_view lowerCased(std::string_view utf8, std::string &storage)
{
    // Eight bytes at a time: any byte above 0x7F, any byte in 'A' … 'Z'.
    bool ascii = true;
    bool hasUpper = false;
    std::size_t at = 0;
    for (; at + 8 <= utf8.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, utf8.data() + at, sizeof word);
        constexpr std::uint64_t highBits = 0x8080808080808080ull;
        if (word & highBits) {
            ascii = false;
            break;
        }
        // Adding 0x3F sets a byte's high bit from 'A' (0x41) up, adding 0x25 from 0x5B up, just
        // past 'Z'; a byte with the first but not the second is upper-case. This needs the check
        // above: with bytes below 0x80 no sum carries into its neighbour.
        hasUpper |= ((word + 0x3F3F3F3F3F3F3F3Full) & ~(word + 0x2525252525252525ull) & highBits) != 0;
    }
    for (; ascii && at < utf8.size(); ++at) {
        const auto c = static_cast<unsigned char>(utf8[at]);
        ascii = c < 0x80;
        hasUpper |= c >= 'A' && c <= 'Z';
    }
    if (ascii) {
        if (!hasUpper)
            return utf8;
        storage.assign(utf8);
        for (char &c : storage) {
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        }
        return storage;
    }
    // The sink appends, so text left from an earlier name has to go first.
    storage.clear();
    icu::StringByteSink<std::string> sink(&storage);
    UErrorCode status = U_ZERO_ERROR;
    // The root locale: Unicode's default mapping, no language's special rules.
    icu::CaseMap::utf8ToLower("", 0, icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())), sink, nullptr,
                              status);
    if (U_FAILURE(status))
        return utf8;
    return storage;
}

std::size_t lastFullStop(std::string_view utf8)
{
    std::size_t searchFrom = std::string_view::npos;
    for (;;) {
        const std::size_t dot = utf8.rfind('.', searchFrom);
        if (dot == std::string_view::npos || isFullStopCharacter(utf8, dot))
            return dot;
        // Without this, 0 - 1 would wrap to npos and the search would start again from the end,
        // forever.
        if (dot == 0)
            return std::string_view::npos;
        searchFrom = dot - 1;
    }
}

FileSpectrum classifyByTypeDatabase(std::string_view lowerCaseExtension)
{
    const std::optional<DeclaredType> type = declaredTypeForExtension(lowerCaseExtension);
    if (!type)
        return FileSpectrum::unknown;
    // The order settles types that conform to several entries: one that is both script and text
    // becomes source, because script comes first.
    for (const auto &[standard, spectrum] : conformanceOrder) {
        if (type->conformsTo(standard))
            return spectrum;
    }
    return FileSpectrum::unknown;
}

// Examples for files: "Photo.JPG" gives "jpg" and image, "a.tar.gz" gives "gz" and archive, and
// ".gitignore", whose only full stop is at 0, is found as a whole name and gives source.
FileSpectrum classifyEntry(std::string_view name, EntryKind kind, ExtensionMemo &memo)
{
    if (kind != EntryKind::directory && kind != EntryKind::file)
        return FileSpectrum::unknown;

    const std::size_t dot = lastFullStop(name);
    if (dot == std::string_view::npos || dot == 0) {
        if (kind == EntryKind::directory || !mayLowerCaseToLength(name, wholeNameTable().longestKey()))
            return FileSpectrum::unknown;
        return wholeNameTable().find(lowerCased(name, memo.lowerCaseScratch)).value_or(FileSpectrum::unknown);
    }

    const std::string_view extension = lowerCased(name.substr(dot + 1), memo.lowerCaseScratch);
    // A name ending in a full stop, such as "readme.", has an empty extension and isn't tried as a
    // whole name.
    if (extension.empty())
        return FileSpectrum::unknown;
    // Folders end here: one with an unlisted extension stays unknown, without asking the memo or
    // the type database.
    if (kind == EntryKind::directory)
        return packageTable().find(extension).value_or(FileSpectrum::unknown);

    // The fixed table goes first, so "ts" is source whatever the type database says.
    if (const auto listed = extensionTable().find(extension))
        return *listed;
    if (const auto remembered = memo.find(extension))
        return *remembered;
    const FileSpectrum answer = classifyByTypeDatabase(extension);
    // An unknown answer is remembered too, which spares repeated queries for extensions the
    // database can't place.
    memo.remember(extension, answer);
    return answer;
}
