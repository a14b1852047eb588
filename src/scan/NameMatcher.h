#pragma once

#include "AsciiCaseSearch.h"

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
// every name; matching never allocates once the text buffer has grown.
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
    bool localeContains(std::string_view utf8Name);

    bool m_hasIdeographs = false;
    std::string m_asciiQuery;
    std::u16string m_pattern;
    std::vector<UChar> m_text; // the current name in UTF-16
    icu::LocalUCollatorPointer m_collator;
    icu::LocalUStringSearchPointer m_search; // absent when the query cannot be searched
    std::int64_t m_localeComparisons = 0;
};

// The language whose rules decide how names compare: the locale's ISO 639
// code, with the C locale taken as English.
QString searchLanguageCode(const QLocale &locale);
