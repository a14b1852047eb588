// Whether a walk waits on its disk, told from the processor time it uses.

#include "scan/walk/DiskWaitGauge.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

// With two cores, a stretch of 200 ms offers 400 ms of processor time, and the walk counts as
// waiting when it used less than half of that. So 200 ms is busy and 199 ms is waiting; with eight
// cores, 600 of 1600 ms is waiting too.
TEST(DiskWaitGauge, CallsWaitingOnDiskWhatLeavesMostCoresIdle)
{
    const DiskWaitGauge::Clock::time_point start{};
    const struct {
        const char *what;
        unsigned cores;
        std::chrono::milliseconds wall;
        std::chrono::milliseconds processor;
        bool waiting;
    } cases[] = {
        {"a cold disk: two cores, a fifth of one busy", 2, 200ms, 40ms, true},
        {"a warm cache: both cores busy", 2, 200ms, 390ms, false},
        {"exactly half of the cores busy", 2, 200ms, 200ms, false},
        {"just under half", 2, 200ms, 199ms, true},
        {"eight cores, three busy", 8, 200ms, 600ms, true},
        {"too short a stretch to tell", 2, 50ms, 0ms, false},
    };
    for (const auto &sample : cases) {
        SCOPED_TRACE(sample.what);
        DiskWaitGauge gauge(sample.cores);
        // Processor time starts at 1 s rather than zero, so the next answer is right only if the
        // gauge takes the difference between samples.
        EXPECT_FALSE(gauge.waitsOnDisk(start, 1s)) << "the first sample only starts a stretch";
        EXPECT_EQ(gauge.waitsOnDisk(start + sample.wall, 1s + sample.processor), sample.waiting);
    }
}

TEST(DiskWaitGauge, JudgesEachStretchOnItsOwn)
{
    DiskWaitGauge gauge(2);
    DiskWaitGauge::Clock::time_point now{};
    std::chrono::nanoseconds processor{};
    EXPECT_FALSE(gauge.waitsOnDisk(now, processor));
    now += 150ms;
    processor += 290ms; // busy
    EXPECT_FALSE(gauge.waitsOnDisk(now, processor));
    now += 150ms;
    processor += 20ms; // then waiting
    // This stretch used 20 of 300 ms. Taken together with the busy one before it, 310 of 600 ms
    // would be above half and hide the wait.
    EXPECT_TRUE(gauge.waitsOnDisk(now, processor));
    now += 20ms; // a stretch still too short keeps the last one's start
    EXPECT_FALSE(gauge.waitsOnDisk(now, processor));
}
