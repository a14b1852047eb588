/*
 * Compares the processor time used between two samples with the wall time that passed, keeping the
 * last sample as the start of the next stretch.
 */
#include "scan/walk/DiskWaitGauge.h"

#include <algorithm>
#include <ctime>

DiskWaitGauge::DiskWaitGauge(unsigned cores)
    : m_cores(std::max(cores, 1u))
{
}

bool DiskWaitGauge::waitsOnDisk(Clock::time_point now, std::chrono::nanoseconds processorTime)
{
    // The first call has nothing to compare with and only sets the start.
    if (!m_since) {
        m_since = now;
        m_processorTimeSince = processorTime;
        return false;
    }
    const auto wall = now - *m_since;
    // The start stays put here, so frequent calls still add up to a full stretch.
    if (wall < stretch)
        return false;
    // With 8 cores over 100 ms, 399 ms used gives 798 < 800 and true; 400 ms gives false.
    const auto used = processorTime - m_processorTimeSince;
    m_since = now;
    m_processorTimeSince = processorTime;
    // Busy cores over the stretch below half of them.
    return 2 * used < m_cores * std::chrono::duration_cast<std::chrono::nanoseconds>(wall);
}

bool DiskWaitGauge::waitsOnDisk()
{
    timespec processor{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &processor);
    return waitsOnDisk(Clock::now(),
                       std::chrono::seconds(processor.tv_sec) + std::chrono::nanoseconds(processor.tv_nsec));
}
