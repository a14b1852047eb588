#include "scan/search/NameMatcher.h"

#include "scan/classes/FileClassTables.h"

#include <unicode/locid.h>
#include <unicode/ustring.h>

#include <climits>
#include <cstring>

namespace {

bool isIdeograph(char32_t codePoint)
{
    // CJK Unified Ideographs with Extension A, and the supplementary
    // ideographic plane.
    return (codePoint >= 0x3400 && codePoint <= 0x9FFF) || (codePoint >= 0x20000 && codePoint <= 0x2FFFF);
}

bool containsIdeograph(const QString &text)
{
    const qsizetype length = text.size();
    for (qsizetype i = 0; i < length; ++i) {
        const QChar unit = text.at(i);
        char32_t codePoint = unit.unicode();
        if (unit.isHighSurrogate() && i + 1 < length && text.at(i + 1).isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(unit, text.at(i + 1));
            ++i;
        }
        if (isIdeograph(codePoint))
            return true;
    }
    return false;
}

// The query in lower case when it is all printable ASCII; empty otherwise.
// Reads UTF-16 units, which are ASCII exactly where the UTF-8 bytes are, so a
// lone surrogate cannot pass as the '?' a conversion would put in its place.
std::string lowerCasePrintableAscii(const QString &query)
{
    std::string lowered;
    lowered.reserve(std::size_t(query.size()));
    for (const QChar unit : query) {
        const char16_t c = unit.unicode();
        if (c < 0x20 || c > 0x7E)
            return {};
        lowered.push_back(char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c));
    }
    return lowered;
}

// The language whose rules decide how names compare: the locale's ISO 639
// code, with the C locale, which is the POSIX one, taken as English.
QString searchLanguageCode(const QLocale &locale)
{
    if (locale.language() == QLocale::C)
        return QStringLiteral("en");
    return QLocale::languageToCode(locale.language());
}

} // namespace

NameMatcher::NameMatcher(const QString &query, const QLocale &locale)
    : m_hasIdeographs(containsIdeograph(query))
    , m_pattern(reinterpret_cast<const char16_t *>(query.utf16()), std::size_t(query.size()))
    , m_text(256)
{
    const QString language = searchLanguageCode(locale);
    if (!m_hasIdeographs && (language == u"en" || language == u"zh"))
        m_asciiQuery = lowerCasePrintableAscii(query);

    if (m_pattern.empty() || m_pattern.size() > std::size_t(INT32_MAX))
        return;
    // Qt tags the C locale "en", which suits the collation too: ICU's own
    // POSIX collation would tell capitals from small letters.
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale collationLocale = icu::Locale::forLanguageTag(locale.bcp47Name().toStdString(), status);
    if (U_FAILURE(status))
        return;
    m_collator.adoptInstead(ucol_open(collationLocale.getName(), &status));
    if (U_FAILURE(status))
        return;
    // Primary strength: letters that differ only in case, accents or width are equal.
    ucol_setStrength(m_collator.getAlias(), UCOL_PRIMARY);
    // The search keeps pointers to the pattern and the text; both live in this object.
    m_search.adoptInstead(usearch_openFromCollator(m_pattern.data(), int32_t(m_pattern.size()), m_text.data(), 1,
                                                   m_collator.getAlias(), nullptr, &status));
    if (U_FAILURE(status))
        m_search.adoptInstead(nullptr);
}

NameMatcher::~NameMatcher() = default;

bool NameMatcher::localeContains(std::string_view utf8Name)
{
    if (m_search.isNull() || utf8Name.empty() || utf8Name.size() > std::size_t(INT32_MAX))
        return false;
    if (utf8Name.size() > RememberedName::capacity)
        return collationContains(utf8Name);

    if (m_remembered.empty())
        m_remembered.resize(rememberedSlots);
    RememberedName &slot = m_remembered[hashKey(utf8Name) % rememberedSlots];
    if (slot.length == utf8Name.size() && std::memcmp(slot.bytes, utf8Name.data(), utf8Name.size()) == 0)
        return slot.matches;
    slot.matches = collationContains(utf8Name);
    slot.length = std::uint8_t(utf8Name.size());
    std::memcpy(slot.bytes, utf8Name.data(), utf8Name.size());
    return slot.matches;
}

bool NameMatcher::collationContains(std::string_view utf8Name)
{
    ++m_localeComparisons;
    // UTF-16 never needs more units than UTF-8 has bytes.
    if (m_text.size() < utf8Name.size())
        m_text.resize(utf8Name.size());
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8WithSub(m_text.data(), int32_t(m_text.size()), &length, utf8Name.data(), int32_t(utf8Name.size()),
                         0xFFFD, nullptr, &status);
    if (U_FAILURE(status) || length == 0)
        return false;
    usearch_setText(m_search.getAlias(), m_text.data(), length, &status);
    const int32_t found = usearch_first(m_search.getAlias(), &status);
    return U_SUCCESS(status) && found != USEARCH_DONE;
}
