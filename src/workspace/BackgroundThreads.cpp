#include "BackgroundThreads.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>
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

// Tasks left behind by stopAll() of every instance, still running.
std::atomic<int> leftBehindTasks = 0;

} // namespace

// Where the threads say that their work has ended.
struct BackgroundThreads::Ending {
    std::mutex mutex;
    std::condition_variable changed;
};

BackgroundThreads::BackgroundThreads()
    : m_ending(std::make_shared<Ending>())
{
}

BackgroundThreads::~BackgroundThreads()
{
    stopAll();
}

std::stop_source BackgroundThreads::start(const char *name, TaskPriority priority, Work work)
{
    joinFinished();
    std::stop_source stop;
    auto end = std::make_shared<TaskEnd>();
    std::thread thread(
        [name, priority, work = std::move(work), token = stop.get_token(), end, ending = m_ending]() mutable {
            ::pthread_setname_np(::pthread_self(), name);
            applyPriority(priority);
            work(std::move(token));
            // The work and what it captured are gone before the task counts as
            // finished, so a task that is waited for has released everything.
            work = nullptr;
            {
                const std::lock_guard lock(ending->mutex);
                end->finished = true;
                if (end->leftBehind)
                    leftBehindTasks.fetch_sub(1, std::memory_order_release);
            }
            ending->changed.notify_all();
        });
    m_workers.push_back({std::move(thread), stop, std::move(end)});
    return stop;
}

bool BackgroundThreads::isFinished(const Worker &worker) const
{
    const std::lock_guard lock(m_ending->mutex);
    return worker.end->finished;
}

int BackgroundThreads::runningCount() const
{
    return static_cast<int>(std::count_if(m_workers.begin(), m_workers.end(),
                                          [this](const Worker &worker) { return !isFinished(worker); }));
}

void BackgroundThreads::stopAll(std::chrono::milliseconds patience)
{
    // Ask all first, so they wind down side by side, then wait for them together.
    for (Worker &worker : m_workers)
        worker.stop.request_stop();
    {
        std::unique_lock lock(m_ending->mutex);
        m_ending->changed.wait_for(lock, patience, [this] {
            return std::all_of(m_workers.begin(), m_workers.end(),
                               [](const Worker &worker) { return worker.end->finished; });
        });
    }
    for (Worker &worker : m_workers) {
        bool finished;
        {
            const std::lock_guard lock(m_ending->mutex);
            finished = worker.end->finished;
            if (!finished) {
                worker.end->leftBehind = true;
                leftBehindTasks.fetch_add(1, std::memory_order_relaxed);
            }
        }
        if (finished)
            worker.thread.join();
        else
            worker.thread.detach();
    }
    m_workers.clear();
}

int BackgroundThreads::leftBehindCount()
{
    return leftBehindTasks.load(std::memory_order_acquire);
}

void BackgroundThreads::joinFinished()
{
    // A finished task's thread has left its work and is about to end, so
    // joining it here costs next to nothing. Its stop state is left alone: a
    // step it posted may still look at it.
    std::erase_if(m_workers, [this](Worker &worker) {
        if (!isFinished(worker))
            return false;
        worker.thread.join();
        return true;
    });
}
