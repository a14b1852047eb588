#include "scan/search/NameSearch.h"

#include "scan/search/NameMatcher.h"

#include <algorithm>
#include <utility>

namespace {

struct Match {
    std::int64_t bytes;
    EntryId id;
};

// Larger first; equal sizes by smaller id.
bool precedes(const Match &a, const Match &b)
{
    return a.bytes != b.bytes ? a.bytes > b.bytes : a.id < b.id;
}

// The best matches seen so far, at most `limit` of them, kept as a heap whose
// front is the weakest, so a better match replaces it in logarithmic time.
class KeptMatches
{
public:
    explicit KeptMatches(std::int64_t limit)
        : m_limit(std::max<std::int64_t>(limit, 0))
    {
        // Grows on demand past this, so a huge limit costs nothing up front.
        m_heap.reserve(std::size_t(std::min<std::int64_t>(m_limit, 4096)));
    }

    void offer(const Match &match)
    {
        if (std::int64_t(m_heap.size()) < m_limit) {
            m_heap.push_back(match);
            std::push_heap(m_heap.begin(), m_heap.end(), precedes);
        } else if (m_limit > 0 && precedes(match, m_heap.front())) {
            std::pop_heap(m_heap.begin(), m_heap.end(), precedes);
            m_heap.back() = match;
            std::push_heap(m_heap.begin(), m_heap.end(), precedes);
        }
    }

    std::vector<EntryId> takeIds()
    {
        std::sort(m_heap.begin(), m_heap.end(), precedes);
        std::vector<EntryId> ids;
        ids.reserve(m_heap.size());
        for (const Match &match : m_heap)
            ids.push_back(match.id);
        m_heap.clear();
        return ids;
    }

private:
    std::int64_t m_limit;
    std::vector<Match> m_heap;
};

} // namespace

std::optional<SearchMatches> searchNames(const DiskScan &scan, const QString &query, std::int64_t limit,
                                         std::stop_token stop, const NameSearchOptions &options)
{
    NameMatcher matcher(query, options.locale ? *options.locale : QLocale::system());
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

    if (stopped || stop.stop_requested())
        return std::nullopt;
    result.ids = kept.takeIds();
    return result;
}
