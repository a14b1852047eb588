#include "scan/search/TopFiles.h"

#include "scan/table/KeptMatches.h"
#include "scan/search/NameMatcher.h"
#include "scan/table/SubtreeEnd.h"

#include <algorithm>
#include <utility>

std::optional<SearchMatches> findTopFiles(const DiskScan &scan, const TopFilesQuery &query, std::stop_token stop)
{
    return findTopFiles(scan, query, QLocale::system(), std::move(stop));
}

std::optional<SearchMatches> findTopFiles(const DiskScan &scan, const TopFilesQuery &query, const QLocale &locale,
                                          std::stop_token stop)
{
    SearchMatches result;
    if (!scan.contains(query.folder) || scan.isAtOrBelowAnyOf(query.folder, query.removed))
        return stop.stop_requested() ? std::nullopt : std::optional(result);

    const EntryId end = subtreeEnd(scan, query.folder);
    // Setting up the collation costs more than many a pass over a small folder.
    std::optional<NameMatcher> matcher;
    if (!query.name.isEmpty())
        matcher.emplace(query.name, locale);
    KeptMatches kept(std::min(end - query.folder - 1, query.limit));
    bool stopped = false;

    // Looks at the ids first … last − 1.
    const auto searchRun = [&](EntryId first, EntryId last) {
        scan.forEachName(first, [&](EntryId id, std::string_view name) {
            if (id >= last)
                return false;
            if (id % 1024 == 0 && stop.stop_requested()) {
                stopped = true;
                return false;
            }
            if (scan.kind(id) != EntryKind::file || (query.spectrum && scan.spectrum(id) != *query.spectrum))
                return true;
            const std::int64_t bytes = scan.bytes(id);
            if (bytes <= 0 || (matcher && !matcher->matches(name)))
                return true;
            ++result.total;
            kept.offer({bytes, id});
            return true;
        });
    };

    // The runs between the removed subtrees, in id order. The set is ordered,
    // so a removed entry below another one lies in a run already passed over.
    EntryId next = query.folder + 1;
    for (auto removed = query.removed.upper_bound(query.folder);
         removed != query.removed.end() && *removed < end && !stopped; ++removed) {
        if (*removed < next)
            continue;
        searchRun(next, *removed);
        next = subtreeEnd(scan, *removed);
    }
    if (!stopped)
        searchRun(next, end);

    if (stopped || stop.stop_requested())
        return std::nullopt;
    result.ids = kept.takeIds();
    return result;
}
