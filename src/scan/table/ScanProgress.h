#pragma once

#include "scan/table/ScanVolumeUsage.h"

#include <cstdint>
#include <optional>

// One progress report of a running scan.
struct ScanProgress {
    std::int64_t items = 0;  // entries recorded so far, not counting the root
    std::int64_t bytes = 0;  // allocated bytes of those entries
    double fraction = 0.0;   // estimated fraction done, 0 … 1
    bool organizing = false; // the walk is complete and the table is being organised
    std::optional<ScanVolumeUsage> volume;
    // Whether `fraction` rests on anything: a walk of a folder within a
    // volume cannot know how much is left, and reports counts only.
    bool fractionKnown = true;

    friend bool operator==(const ScanProgress &, const ScanProgress &) = default;
};
