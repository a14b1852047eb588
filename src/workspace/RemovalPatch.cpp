/*
 * Keeps removals as an overlay on a scan that stays unchanged. remove() books what an entry still
 * showed against each of its ancestors, and the reading methods subtract those amounts from the
 * scan's own figures. Callers must pass the same scan each time, since the overlay is keyed by its
 * entry ids.
 */
#include "RemovalPatch.h"

#include <algorithm>

bool RemovalPatch::isRemoved(const DiskScan &scan, EntryId id) const
{
    return scan.isAtOrBelowAnyOf(id, m_ids);
}

std::int64_t RemovalPatch::adjustedBytes(const DiskScan &scan, EntryId id) const
{
    std::int64_t bytes = scan.bytes(id);
    if (const auto removed = m_usage.find(id); removed != m_usage.end())
        bytes -= removed->second.total();
    return std::max<std::int64_t>(bytes, 0);
}

FileSpectrumUsage RemovalPatch::folderUsage(const DiskScan &scan, EntryId id) const
{
    const FileSpectrumUsage usage = scan.directoryUsage(id).value_or(FileSpectrumUsage());
    const auto removed = m_usage.find(id);
    return removed == m_usage.end() ? usage : usage.subtractingClamped(removed->second);
}

FileSpectrumUsage RemovalPatch::displayUsage(const DiskScan &scan, EntryId id) const
{
    const std::int64_t bytes = adjustedBytes(scan, id);
    const FileSpectrum spectrum = scan.spectrum(id);
    if (scan.kind(id) != EntryKind::directory || spectrum != FileSpectrum::unknown)
        return FileSpectrumUsage::single(spectrum, bytes);
    return FileSpectrumUsage::ofPlainFolder(folderUsage(scan, id), bytes);
}

void RemovalPatch::remove(const DiskScan &scan, EntryId id)
{
    // If a 100-byte folder already lost a 30-byte file, this is 70, so its parent gives up 100 in
    // all.
    FileSpectrumUsage taken = displayUsage(scan, id);
    m_ids.insert(id);
    const std::int64_t total = taken.total();
    for (std::optional<EntryId> ancestor = scan.parent(id); ancestor; ancestor = scan.parent(*ancestor)) {
        m_usage[*ancestor].add(taken);
        const FileSpectrum spectrum = scan.spectrum(*ancestor);
        // Changes the class only for ancestors further up; the amount stays the same.
        if (spectrum != FileSpectrum::unknown)
            taken = FileSpectrumUsage::single(spectrum, total);
    }
}
