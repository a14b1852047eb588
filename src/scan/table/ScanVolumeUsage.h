#pragma once

#include <cstdint>

// Space of the volume on which the scanned root lies. When present,
// capacity > 0 and used <= capacity.
struct ScanVolumeUsage {
    std::int64_t used = 0;
    std::int64_t capacity = 0;

    friend bool operator==(const ScanVolumeUsage &, const ScanVolumeUsage &) = default;
};
