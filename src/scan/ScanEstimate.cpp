/*
 * Turns the nesting of open folders into a fraction that never falls: entering a folder takes one
 * item's share from its parent, and finishing it moves the fraction to the end of its slice.
 */
#include "ScanEstimate.h"

#include <algorithm>

void ScanEstimate::enterDirectory(std::int64_t id, std::int64_t itemCount)
{
    double start = 0.0;
    double end = walkShare;
    if (!m_directories.empty()) {
        Directory &top = m_directories.back();
        start = top.next;
        // With 5 items in the outermost folder, its first subfolder gets 0 … 0.19.
        end = std::min(top.next + top.step, top.end);
        top.next = end;
    }
    // An empty folder counts as one item, which avoids a division by zero.
    const double items = static_cast<double>(std::max<std::int64_t>(itemCount, 1));
    m_directories.push_back({id, start, end, (end - start) / items});
}

void ScanEstimate::advanceItem()
{
    if (m_directories.empty())
        return;
    Directory &top = m_directories.back();
    top.next = std::min(top.next + top.step, top.end);
    m_fraction = std::max(m_fraction, top.next);
}

void ScanEstimate::finishDirectory(std::int64_t id)
{
    if (m_directories.empty() || m_directories.back().id != id)
        return;
    m_fraction = std::max(m_fraction, m_directories.back().end);
    m_directories.pop_back();
}
