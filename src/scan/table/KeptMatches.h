#pragma once

#include "scan/table/DiskScan.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// The best matches a pass over a scan has seen so far, for the passes that
// list the largest of what they find: at most `limit` of them, kept as a heap
// whose front is the weakest, so a better match replaces it in logarithmic time.
class KeptMatches
{
public:
    struct Match {
        std::int64_t bytes;
        EntryId id;
    };

    // Larger first; equal sizes by smaller id.
    static bool precedes(const Match &a, const Match &b)
    {
        return a.bytes != b.bytes ? a.bytes > b.bytes : a.id < b.id;
    }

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

    // The kept ids, best first; the heap is empty afterwards.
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
