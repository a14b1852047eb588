/*
 * Walks the run of rows below one folder once, and the kind of each row decides whether the walk
 * goes on into its subtree or jumps past it. Changes and unknown items go to two separate
 * collectors, each with the full limit, while the totals are summed on the way. Only at the end
 * are the kept changes split into growth and losses.
 */
#include "scan/compare/LargestChanges.h"

#include "scan/table/KeptMatches.h"

#include <algorithm>

namespace {

bool isFolderIn(const DiskScan &scan, std::optional<EntryId> id)
{
    return id && scan.kind(*id) == EntryKind::directory;
}

} // namespace

std::optional<LargestChanges> findLargestChanges(const ScanComparison &comparison, EntryId newFolder,
                                                 std::int64_t limit, std::stop_token stop)
{
    LargestChanges found;
    const std::optional<ChangeRow> scope = comparison.rowOf(newFolder);
    if (!scope)
        return stop.stop_requested() ? std::nullopt : std::optional(found);

    // Growth and losses compete for one limit by the size of their difference.
    KeptMatches changes(limit);
    KeptMatches unknown(limit);
    const ChangeRow end = comparison.subtreeEnd(*scope);
    // The loop has no step of its own: row + 1 goes on into a subtree, subtreeEnd passes over it.
    // With an added folder at row 10 whose subtree ends at 15, rows 11 to 14 are not visited.
    for (ChangeRow row = *scope + 1; row < end;) {
        if (row % 65536 == 0 && stop.stop_requested())
            return std::nullopt;
        const std::int64_t difference = comparison.difference(row);
        switch (comparison.kind(row)) {
        case ChangeKind::same:
            ++row;
            continue;
        case ChangeKind::grown:
        case ChangeKind::shrunk:
            // A folder's difference is that of what it holds, listed below it.
            if (comparison.isFolder(row)) {
                ++row;
                continue;
            }
            break;
        case ChangeKind::added:
        case ChangeKind::gone:
            break;
        case ChangeKind::unknown: {
            ++found.totals.unknownItems;
            const std::int64_t larger = std::max(comparison.oldBytes(row).value_or(0),
                                                 comparison.newBytes(row).value_or(0));
            // An unknown item may have bytes on one side only, so its larger side ranks it, not a
            // difference.
            unknown.offer({larger, row});
            // A folder that both scans hold, but one of them not wholly, may
            // hold known changes; anything else unknown holds only more of it.
            const bool readInBoth = isFolderIn(comparison.oldScan(), comparison.oldEntry(row))
                                 && isFolderIn(comparison.newScan(), comparison.newEntry(row));
            row = readInBoth ? row + 1 : comparison.subtreeEnd(row);
            continue;
        }
        }
        if (difference > 0) {
            found.totals.grownBytes += difference;
            ++found.totals.grownItems;
        } else if (difference < 0) {
            // The difference is negative here: -300 raises lostBytes by 300.
            found.totals.lostBytes -= difference;
            ++found.totals.lostItems;
        }
        if (difference != 0)
            changes.offer({difference > 0 ? difference : -difference, row});
        row = comparison.subtreeEnd(row);
    }
    if (stop.stop_requested())
        return std::nullopt;

    // The collector was given sizes without a sign, so the difference is read again to tell growth
    // from loss.
    for (const EntryId row : changes.takeIds())
        (comparison.difference(row) > 0 ? found.growth : found.losses).push_back(row);
    found.unknown = unknown.takeIds();
    return found;
}
