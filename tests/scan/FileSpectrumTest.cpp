/*
 * Pins the numbering of the spectra and the arithmetic on usage, which keeps one signed 64-bit
 * byte count per spectrum. Adding and subtracting work lane by lane, with subtraction stopping at
 * zero, and the total runs across the lanes. A result that does not fit in 64 bits ends the
 * process with a message instead of wrapping around.
 */
#include "scan/table/FileSpectrum.h"

#include <gtest/gtest.h>

#include <limits>

TEST(FileSpectrum, RawValuesFollowSpectrumOrder)
{
    for (int raw = 0; raw < fileSpectrumCount; ++raw) {
        // Stops the test before the next lines read an empty optional.
        ASSERT_TRUE(fileSpectrumFromRawValue(raw));
        EXPECT_EQ(rawValue(*fileSpectrumFromRawValue(raw)), raw);
        EXPECT_EQ(allFileSpectra[raw], *fileSpectrumFromRawValue(raw));
    }
    EXPECT_EQ(fileSpectrumFromRawValue(0), FileSpectrum::video);
    EXPECT_EQ(fileSpectrumFromRawValue(7), FileSpectrum::unknown);
    EXPECT_FALSE(fileSpectrumFromRawValue(8));
    EXPECT_FALSE(fileSpectrumFromRawValue(-1));
}

TEST(FileSpectrumUsage, LaneWiseArithmetic)
{
    FileSpectrumUsage a = FileSpectrumUsage::single(FileSpectrum::video, 5);
    a[FileSpectrum::unknown] = 11;
    FileSpectrumUsage b = FileSpectrumUsage::single(FileSpectrum::video, 7);
    b[FileSpectrum::image] = 3;

    const FileSpectrumUsage sum = a.adding(b);
    EXPECT_EQ(sum[FileSpectrum::video], 12);
    EXPECT_EQ(sum[FileSpectrum::image], 3);
    EXPECT_EQ(sum[FileSpectrum::unknown], 11);
    EXPECT_EQ(sum.total(), 26);
    EXPECT_EQ(FileSpectrumUsage::zero().total(), 0);

    // 5 video minus (7 video, 3 image): every lane floors at zero.
    EXPECT_EQ(FileSpectrumUsage::single(FileSpectrum::video, 5).subtractingClamped(b), FileSpectrumUsage::zero());
    // Lane by lane: 5 - 7 floors at 0, 0 - 3 floors at 0, and 11 - 0 stays 11.
    const FileSpectrumUsage difference = a.subtractingClamped(b);
    EXPECT_EQ(difference[FileSpectrum::video], 0);
    EXPECT_EQ(difference[FileSpectrum::image], 0);
    EXPECT_EQ(difference[FileSpectrum::unknown], 11);
}

using FileSpectrumUsageDeathTest = testing::Test;

TEST_F(FileSpectrumUsageDeathTest, OverflowAbortsWithAMessage)
{
    // The threadsafe style runs the test binary afresh for each death check, rather than going on
    // in a fork of a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const FileSpectrumUsage huge = FileSpectrumUsage::single(FileSpectrum::audio,
                                                             std::numeric_limits<std::int64_t>::max());
    const FileSpectrumUsage one = FileSpectrumUsage::single(FileSpectrum::audio, 1);
    EXPECT_DEATH(huge.adding(one), "overflow");
    // Each lane fits by itself; only their sum, the maximum plus 1, does not.
    FileSpectrumUsage twoLanes = huge;
    twoLanes[FileSpectrum::video] = 1;
    EXPECT_DEATH((void)twoLanes.total(), "overflow");
    const FileSpectrumUsage negative = FileSpectrumUsage::single(FileSpectrum::audio,
                                                                 std::numeric_limits<std::int64_t>::min());
    // The floor at zero does not hide an overflow: the minimum less 1 cannot be held, so this
    // aborts rather than giving 0.
    EXPECT_DEATH(negative.subtractingClamped(one), "overflow");
}
