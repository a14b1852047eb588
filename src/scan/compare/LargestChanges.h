#pragma once

#include "scan/compare/ScanComparison.h"

#include <cstdint>
#include <optional>
#include <stop_token>
#include <vector>

// What changed below a folder, summed over the items that LargestChanges lists.
struct ChangeTotals {
    std::int64_t grownBytes = 0; // what the growing items gained
    std::int64_t lostBytes = 0;  // what the shrinking and gone items lost, as a positive count
    std::int64_t grownItems = 0;
    std::int64_t lostItems = 0;
    std::int64_t unknownItems = 0;

    friend bool operator==(const ChangeTotals &, const ChangeTotals &) = default;
};

// The largest changes anywhere below a folder of the later scan.
//
// The items are those that changed in themselves, never a folder for what
// changed below it, which would count the same bytes once per folder above
// them: files and other items that grew, shrank, were added or went away, a
// folder added or gone as a whole (what it holds comes with it and is not
// listed again), and whatever is unknown. `limit` changes are kept: those
// of the largest difference, listed growth first, largest first, then the
// losses, largest first; the unknown items apart, by their larger size, at
// most `limit` of them too. The totals count every item, kept or not.
struct LargestChanges {
    std::vector<ChangeRow> growth;
    std::vector<ChangeRow> losses;
    std::vector<ChangeRow> unknown;
    ChangeTotals totals;
};

// One pass over the folder's run of rows; a folder outside the later scan
// gives nothing to list. Nothing when stopped (checked every 65536 rows).
std::optional<LargestChanges> findLargestChanges(const ScanComparison &comparison, EntryId newFolder,
                                                 std::int64_t limit, std::stop_token stop = {});
