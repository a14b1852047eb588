#pragma once

#include "scan/table/AsciiCaseSearch.h"

#include <QLocale>
#include <QString>

#include <unicode/ucol.h>
#include <unicode/usearch.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Decides whether a name contains one search query, ignoring case and
// diacritics as the given locale does.
//
// Most names and most queries are plain ASCII. For those the test is a
// byte comparison with A … Z folded to a … z; only a name or a query outside
// printable ASCII needs the locale's collation, which is far slower. The
// collation and the string search are set up once, here, and reused for
// every name; matching allocates only to grow its buffers.
//
// One matcher serves one search on one thread; it is not shared.
class NameMatcher
{
public:
    NameMatcher(const QString &query, const QLocale &locale);
    ~NameMatcher();
    NameMatcher(const NameMatcher &) = delete;
    NameMatcher &operator=(const NameMatcher &) = delete;

    // The query holds a CJK ideograph, so no pure-ASCII name can contain it.
    bool hasIdeographs() const { return m_hasIdeographs; }
    // The query in lower case when it is printable ASCII and the locale's
    // language compares such text byte for byte; empty otherwise.
    const std::string &asciiQuery() const { return m_asciiQuery; }

    // `utf8Name` as stored in a scan; invalid sequences compare as U+FFFD.
    bool matches(std::string_view utf8Name)
    {
        // A pure-ASCII name never needs the collation: it is compared byte
        // by byte, and it cannot hold an ideograph.
        if ((m_hasIdeographs || !m_asciiQuery.empty()) && isAsciiText(utf8Name))
            return !m_hasIdeographs && containsFoldingAsciiCase(utf8Name, m_asciiQuery);
        return localeContains(utf8Name);
    }

    // How many names went to the locale's collation so far.
    std::int64_t localeComparisons() const { return m_localeComparisons; }

private:
    // A name the collation has answered for. Names repeat a lot in real
    // trees (package folders, build outputs, "README.md"), and a lookup costs
    // far less than the collation, so short names are remembered.
    struct RememberedName {
        static constexpr std::size_t capacity = 30;
        std::uint8_t length = 0; // empty slot when 0
        bool matches = false;
        char bytes[capacity];
    };
    static constexpr std::size_t rememberedSlots = 8192;

    bool localeContains(std::string_view utf8Name);
    bool collationContains(std::string_view utf8Name);

    bool m_hasIdeographs = false;
    std::string m_asciiQuery;
    std::u16string m_pattern;
    std::vector<UChar> m_text; // the current name in UTF-16
    icu::LocalUCollatorPointer m_collator;
    icu::LocalUStringSearchPointer m_search;  // absent when the query cannot be searched
    std::vector<RememberedName> m_remembered; // by hash of the name, made on first use
    std::int64_t m_localeComparisons = 0;
};
