#pragma once

#include "scan/compare/ScanComparison.h"
#include "scan/table/FileSpectrum.h"

#include <cstdint>
#include <vector>

// One item's change as the list and the plot show it.
struct ItemChange {
    ChangeKind kind = ChangeKind::same;
    std::int64_t bytesThen = 0; // none for an added item
    std::int64_t bytesNow = 0;  // none for a gone one
    // What the item gained, lane by lane, summing to its growth: the rays
    // the plot draws for it. Empty for what did not grow, or is unknown.
    FileSpectrumUsage growth;

    std::int64_t difference() const { return bytesNow - bytesThen; }
    // A loss or a growth the list may claim; an unknown change is neither.
    bool isKnownChange() const { return kind != ChangeKind::unknown && difference() != 0; }

    friend bool operator==(const ItemChange &, const ItemChange &) = default;
};

// The lanes of `gained` bytes of growth from `then` to `now`: the lanes that
// grew, in the shares they grew by, summing to `gained` exactly. Empty when
// nothing was gained.
FileSpectrumUsage growthLanes(const FileSpectrumUsage &then, const FileSpectrumUsage &now, std::int64_t gained);

// Puts rows, and their changes beside them (one each, in the same order),
// in the list's order: what grew, by the size of its growth; then what
// shrank or went, by the size of its loss; then what did not change or
// cannot be told, larger first. Rows that tie keep their order.
void orderByChange(std::vector<ChangeRow> &rows, std::vector<ItemChange> &changes);
