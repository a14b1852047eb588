#include "BackgroundThreads.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Linux keeps a nice value per thread, so raising it here slows down this
// thread alone. Lowering a priority needs no privilege; if it fails anyway the
// task simply runs at the normal priority.
void applyPriority(TaskPriority priority)
{
    if (priority != TaskPriority::utility)
        return;
    constexpr int utilityNiceIncrease = 10;
    const auto thread = static_cast<id_t>(::gettid());
    errno = 0;
    const int current = ::getpriority(PRIO_PROCESS, thread);
    if (current == -1 && errno != 0)
        return;
    ::setpriority(PRIO_PROCESS, thread, std::min(current + utilityNiceIncrease, 19));
}

} // namespace

BackgroundThreads::~BackgroundThreads()
{
    stopAll();
}

std::stop_source BackgroundThreads::start(const char *name, TaskPriority priority, Work work)
{
    joinFinished();
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::jthread thread([name, priority, work = std::move(work), finished](std::stop_token stop) {
        ::pthread_setname_np(::pthread_self(), name);
        applyPriority(priority);
        work(std::move(stop));
        finished->store(true, std::memory_order_release);
    });
    std::stop_source source = thread.get_stop_source();
    m_workers.push_back({std::move(thread), std::move(finished)});
    return source;
}

int BackgroundThreads::runningCount() const
{
    return static_cast<int>(std::count_if(m_workers.begin(), m_workers.end(), [](const Worker &worker) {
        return !worker.finished->load(std::memory_order_acquire);
    }));
}

void BackgroundThreads::stopAll()
{
    // Ask all first, so they wind down side by side, then wait for each.
    for (Worker &worker : m_workers)
        worker.thread.request_stop();
    m_workers.clear();
}

void BackgroundThreads::joinFinished()
{
    // A finished task's thread has left its work and is about to end, so
    // joining it here costs next to nothing.
    std::erase_if(m_workers, [](const Worker &worker) { return worker.finished->load(std::memory_order_acquire); });
}
