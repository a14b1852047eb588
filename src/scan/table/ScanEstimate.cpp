/*
 * Turns counted bytes into a share of the whole scan, at most 0.95 × 0.99 = 0.9405.
 */
#include "scan/table/ScanEstimate.h"

#include <algorithm>

double ScanEstimate::walkFraction(std::int64_t bytes) const
{
    if (!hasBasis() || bytes <= 0)
        return 0.0;
    const double counted = static_cast<double>(bytes) / static_cast<double>(m_volume->used);
    return walkShare * std::min(counted, walkCeiling);
}
