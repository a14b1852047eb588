#include "scan/ScanEstimate.h"

#include <gtest/gtest.h>

TEST(ScanEstimate, FourFilesEachTakeAnEqualStep)
{
    ScanEstimate estimate;
    estimate.enterDirectory(0, 4);
    EXPECT_EQ(estimate.fraction(), 0.0);
    for (int file = 1; file <= 4; ++file) {
        estimate.advanceItem();
        EXPECT_NEAR(estimate.fraction(), 0.2375 * file, 1e-12);
    }
    EXPECT_NEAR(estimate.fraction(), 0.95, 1e-12);
    estimate.finishDirectory(0);
    EXPECT_EQ(estimate.fraction(), 0.95);
    EXPECT_TRUE(estimate.directories().empty());
}

TEST(ScanEstimate, SubfolderSharesItsParentsStep)
{
    // The root holds folder A (10 files) and then file B.
    ScanEstimate estimate;
    estimate.enterDirectory(0, 2);
    estimate.enterDirectory(1, 10);
    ASSERT_EQ(estimate.directories().size(), 2u);
    EXPECT_DOUBLE_EQ(estimate.directories()[1].next, 0.0);
    EXPECT_DOUBLE_EQ(estimate.directories()[1].end, 0.475);
    for (int file = 1; file <= 10; ++file) {
        estimate.advanceItem();
        EXPECT_NEAR(estimate.fraction(), 0.0475 * file, 1e-12);
    }
    estimate.finishDirectory(1);
    EXPECT_DOUBLE_EQ(estimate.fraction(), 0.475);
    estimate.advanceItem(); // file B
    EXPECT_DOUBLE_EQ(estimate.fraction(), 0.95);
}

TEST(ScanEstimate, EmptyAndUnreadableFoldersJumpToTheirEnd)
{
    ScanEstimate estimate;
    estimate.enterDirectory(0, 4);
    estimate.enterDirectory(1, 0); // empty: its step is the whole slice
    EXPECT_DOUBLE_EQ(estimate.directories().back().step, 0.2375);
    estimate.finishDirectory(1);
    EXPECT_DOUBLE_EQ(estimate.fraction(), 0.2375);

    estimate.enterDirectory(2, 50); // recorded, then reported unreadable
    estimate.finishDirectory(2);
    EXPECT_DOUBLE_EQ(estimate.fraction(), 0.475);

    estimate.finishDirectory(99); // never entered: nothing happens
    EXPECT_DOUBLE_EQ(estimate.fraction(), 0.475);
    EXPECT_EQ(estimate.directories().size(), 1u);
}

TEST(ScanEstimate, NeverPassesTheParentsEndNorGoesBack)
{
    // Items beyond the announced count and rounding never leave the slice.
    ScanEstimate estimate;
    estimate.enterDirectory(0, 3);
    estimate.enterDirectory(1, 7);
    double previous = 0.0;
    for (int item = 0; item < 100; ++item) {
        estimate.advanceItem();
        EXPECT_GE(estimate.fraction(), previous);
        EXPECT_LE(estimate.fraction(), 0.95 / 3 + 1e-15);
        previous = estimate.fraction();
    }
    EXPECT_LE(estimate.directories().back().next, estimate.directories().back().end);
    estimate.finishDirectory(1);
    for (int item = 0; item < 10; ++item) {
        estimate.advanceItem();
        EXPECT_GE(estimate.fraction(), previous);
        EXPECT_LE(estimate.fraction(), 0.95);
        previous = estimate.fraction();
    }
    estimate.finishDirectory(0);
    EXPECT_LE(estimate.fraction(), 0.95);
    // Without any open folder, items change nothing.
    estimate.advanceItem();
    EXPECT_LE(estimate.fraction(), 0.95);
}
