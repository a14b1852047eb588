#pragma once

#include <chrono>
#include <optional>

// Tells whether a walk waits on its disk rather than on the processor, from
// how much processor time the whole process used over the last stretch of
// wall time: readers that wait for the disk leave the cores idle, and more
// of them keep more requests in flight; readers that do not would only
// contend for the cores.
class DiskWaitGauge
{
public:
    using Clock = std::chrono::steady_clock;

    // Stretches shorter than this say too little.
    static constexpr std::chrono::milliseconds stretch{100};

    explicit DiskWaitGauge(unsigned cores);

    // Given the wall time and the process's processor time now: true when,
    // over the stretch since the last answer, the process kept less than
    // half of the cores busy.
    bool waitsOnDisk(Clock::time_point now, std::chrono::nanoseconds processorTime);

    // The same, reading both clocks.
    bool waitsOnDisk();

private:
    const unsigned m_cores;
    std::optional<Clock::time_point> m_since;
    std::chrono::nanoseconds m_processorTimeSince{};
};
