#include "SearchPause.h"

#include <condition_variable>
#include <mutex>

bool pauseUnlessStopped(std::chrono::milliseconds duration, std::stop_token stop)
{
    // Nothing ever notifies this condition variable: only the time running
    // out or the stop request ends the wait. wait_for measures on the steady clock.
    std::mutex mutex;
    std::condition_variable_any never;
    std::unique_lock lock(mutex);
    never.wait_for(lock, stop, duration, [] { return false; });
    return !stop.stop_requested();
}
