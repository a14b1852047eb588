/*
 * Runs one query over the names of a finished scan in a single pass, counting each match and
 * offering it with its size to a bounded collection whose ids become the result.
 */
#include "NameSearch.h"

#include "KeptMatches.h"
#include "NameMatcher.h"

#include <algorithm>
#include <utility>

std::optional<SearchMatches> searchNames(const DiskScan &scan, const QString &query, std::int64_t limit,
                                         std::stop_token stop)
{
    return searchNames(scan, query, limit, QLocale::system(), std::move(stop));
}

std::optional<SearchMatches> searchNames(const DiskScan &scan, const QString &query, std::int64_t limit,
                                         const QLocale &locale, std::stop_token stop)
{
    NameMatcher matcher(query, locale);
    // The root is left out of the bound: with 10 entries and a limit of 500 it is 9.
    KeptMatches kept(std::min(scan.entryCount() - 1, limit));
    SearchMatches result;
    bool stopped = false;

    // The root, id 0, is the place searched, never a match.
    scan.forEachName(1, [&](EntryId id, std::string_view name) {
        if (id % 1024 == 0 && stop.stop_requested()) {
            stopped = true;
            return false;
        }
        if (matcher.matches(name)) {
            ++result.total;
            kept.offer({scan.bytes(id), id});
        }
        return true;
    });

    // Tables with no id reaching 1024 are never polled inside the loop, so a stop is caught here.
    if (stopped || stop.stop_requested())
        return std::nullopt;
    result.ids = kept.takeIds();
    return result;
}
