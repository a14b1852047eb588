#pragma once

#include "scan/table/DiskScan.h"
#include "scan/table/FileSpectrum.h"

#include <cstdint>
#include <map>
#include <set>

// What moves to the Trash took from the scan shown, laid over it until the
// next scan is published: the entries moved, and for every folder the usage
// taken from beneath it. The scan itself never changes, so each question is
// asked of the scan the patch was made on, which the caller passes in.
class RemovalPatch
{
public:
    using RemovedIDs = std::set<EntryId>;
    using RemovedUsage = std::map<EntryId, FileSpectrumUsage>;

    // The entries moved to the Trash.
    const RemovedIDs &ids() const { return m_ids; }
    // Per folder, the usage moved to the Trash from beneath it.
    const RemovedUsage &usage() const { return m_usage; }
    bool isEmpty() const { return m_ids.empty(); }

    // The entry or one of its ancestors was moved to the Trash.
    bool isRemoved(const DiskScan &scan, EntryId id) const;
    // The entry's size less what was moved from beneath it, never below 0.
    std::int64_t adjustedBytes(const DiskScan &scan, EntryId id) const;
    // A folder's per-class usage less what was moved from beneath it.
    FileSpectrumUsage folderUsage(const DiskScan &scan, EntryId id) const;
    // The per-class usage to show for an entry.
    FileSpectrumUsage displayUsage(const DiskScan &scan, EntryId id) const;

    // The entry went to the Trash: it counts as removed, with all it holds,
    // and every folder above it gives up what it showed, so that nothing
    // removed beneath it before is taken twice. Above a package, which counts
    // as a whole in its own class, the whole amount comes out of that class.
    void remove(const DiskScan &scan, EntryId id);

    friend bool operator==(const RemovalPatch &, const RemovalPatch &) = default;

private:
    RemovedIDs m_ids;
    RemovedUsage m_usage;
};
