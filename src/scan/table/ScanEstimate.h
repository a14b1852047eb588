#pragma once

#include "scan/table/ScanVolumeUsage.h"

#include <cstdint>
#include <optional>

// What share of a walk is done, where there is a basis for saying so. A
// walk of a whole volume stays on it and, once done, has counted about the
// bytes the volume has in use: somewhat less, as the file system's own
// records take room that no file holds, and what could not be read is not
// counted. The share of the used bytes counted so far is then the walk's
// progress: it never runs backwards, as the count only grows, and it stops
// short of the end until the walk is over. A walk of a folder within a
// volume has no such measure, however many items it has read: how much lies
// below the folders still to come is unknown, and no share is given.
class ScanEstimate
{
public:
    // The walk's part of the whole scan; organising the table takes the rest.
    static constexpr double walkShare = 0.95;
    // The most of its part a walk claims before it is over.
    static constexpr double walkCeiling = 0.99;

    explicit ScanEstimate(std::optional<ScanVolumeUsage> volume)
        : m_volume(volume)
    {
    }

    // Whether the walk covers a whole volume whose use is known.
    bool hasBasis() const { return m_volume && m_volume->used > 0; }
    // The share of the whole scan done once the walk has counted `bytes`;
    // 0 without a basis.
    double walkFraction(std::int64_t bytes) const;

private:
    std::optional<ScanVolumeUsage> m_volume;
};
