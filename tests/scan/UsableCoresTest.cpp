/*
 * Narrows the test process's own affinity mask and checks that the core count and the default
 * number of walk threads follow it. The mask is read first and put back at the end, so that later
 * tests have their cores again.
 */
#include "scan/walk/FolderWalk.h"
#include "scan/walk/UsableCores.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <sched.h>

// A process narrowed to some cores (taskset, a cpuset, a container) counts
// those, and starts as many readers as they keep busy.
TEST(UsableCores, CountsTheCoresOfTheAffinityMask)
{
    cpu_set_t original;
    CPU_ZERO(&original);
    ASSERT_EQ(::sched_getaffinity(0, sizeof original, &original), 0);
    const unsigned allowed = static_cast<unsigned>(CPU_COUNT(&original));
    EXPECT_EQ(usableCores(), allowed);

    std::vector<int> cores;
    for (int core = 0; core < CPU_SETSIZE; ++core) {
        if (CPU_ISSET(core, &original))
            cores.push_back(core);
    }
    for (const std::size_t count : {std::size_t(1), std::size_t(3), std::size_t(12)}) {
        if (count > cores.size())
            continue;
        SCOPED_TRACE(count);
        cpu_set_t narrowed;
        CPU_ZERO(&narrowed);
        for (std::size_t index = 0; index < count; ++index)
            CPU_SET(cores[index], &narrowed);
        ASSERT_EQ(::sched_setaffinity(0, sizeof narrowed, &narrowed), 0);
        EXPECT_EQ(usableCores(), count);
        // The thread count is the core count held between 2 and 8: 1 core gives 2 threads, 3 give
        // 3 and 12 give 8.
        EXPECT_EQ(defaultWalkThreads(), std::clamp<unsigned>(unsigned(count), 2u, 8u));
    }
    ASSERT_EQ(::sched_setaffinity(0, sizeof original, &original), 0);
}
