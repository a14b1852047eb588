#include "scan/table/ScanEstimate.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

constexpr std::int64_t gigabyte = 1'000'000'000;

// The share done is the share of the volume's used bytes counted so far,
// held short of the end; without a whole volume there is nothing to share.
TEST(ScanEstimate, SharesTheVolumesUsedBytesOrNothing)
{
    const ScanVolumeUsage volume{100 * gigabyte, 500 * gigabyte};
    struct Case {
        const char *name;
        std::optional<ScanVolumeUsage> volume;
        std::int64_t counted;
        bool basis;
        double fraction;
    };
    const Case cases[] = {
        {"nothing counted yet", volume, 0, true, 0.0},
        {"a fifth of the used bytes", volume, 20 * gigabyte, true, 0.95 * 0.2},
        {"almost all", volume, 98 * gigabyte, true, 0.95 * 0.98},
        {"all: held short of the end", volume, 100 * gigabyte, true, 0.95 * 0.99},
        {"more than in use (shared extents counted twice)", volume, 130 * gigabyte, true, 0.95 * 0.99},
        {"a folder within a volume", std::nullopt, 29'440, false, 0.0},
        {"a volume with nothing in use", ScanVolumeUsage{0, 500 * gigabyte}, 4096, false, 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ScanEstimate estimate(c.volume);
        EXPECT_EQ(estimate.hasBasis(), c.basis);
        EXPECT_NEAR(estimate.walkFraction(c.counted), c.fraction, 1e-12);
    }
}

// As the count grows the share never goes back, and it tracks the count:
// half the used bytes counted is half the walk.
TEST(ScanEstimate, NeverRunsBackwardsAndFollowsTheCount)
{
    const ScanEstimate estimate(ScanVolumeUsage{64 * gigabyte, 128 * gigabyte});
    double previous = 0.0;
    for (std::int64_t counted = 0; counted <= 80 * gigabyte; counted += gigabyte / 3) {
        const double fraction = estimate.walkFraction(counted);
        EXPECT_GE(fraction, previous) << counted;
        EXPECT_LT(fraction, ScanEstimate::walkShare) << counted;
        previous = fraction;
    }
    EXPECT_NEAR(estimate.walkFraction(32 * gigabyte), ScanEstimate::walkShare / 2, 1e-12);
}

} // namespace
