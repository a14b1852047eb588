#include "scan/walk/UsableCores.h"

#include <algorithm>
#include <thread>

#include <sched.h>

unsigned usableCores()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        if (const int count = CPU_COUNT(&allowed); count > 0)
            return static_cast<unsigned>(count);
    }
    // A mask wider than cpu_set_t holds, or none to be had.
    return std::max(std::thread::hardware_concurrency(), 1u);
}
