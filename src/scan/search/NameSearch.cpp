/*
 * Runs each name below the root through one matcher, counting the matches and offering them with
 * their sizes to a keeper; a stop request yields nothing, not a partial result.
 */
#include "scan/search/NameSearch.h"

#include "scan/table/KeptMatches.h"
#include "scan/search/NameMatcher.h"

#include <algorithm>
#include <utility>

std::optional<SearchMatches> searchNames(const DiskScan &scan, const QString &query, std::int64_t limit,
                                         std::stop_token stop, const NameSearchOptions &options)
{
    NameMatcher matcher(query, options.locale ? *options.locale : QLocale::system());
    KeptMatches kept(std::min(scan.entryCount() - 1, limit));
    SearchMatches result;
    bool stopped = false;

    // The root, id 0, is the place searched, never a match.
    scan.forEachName(1, [&](EntryId id, std::string_view name) {
        // Polled at ids 1024, 2048 and so on; a smaller table relies on the check after the walk.
        if (id % 1024 == 0 && stop.stop_requested()) {
            stopped = true;
            return false;
        }
        if (matcher.matches(name)) {
            // Counted whatever `limit` is.
            ++result.total;
            kept.offer({scan.bytes(id), id});
        }
        return true;
    });

    if (stopped || stop.stop_requested())
        return std::nullopt;
    result.ids = kept.takeIds();
    return result;
}
