#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <stop_token>
#include <thread>
#include <vector>

// How urgently a background task should run. The walk, the search and the
// move answer the user and run at the normal priority; the volume listing
// only refreshes a menu and yields to them.
enum class TaskPriority {
    userInitiated,
    utility,
};

// Runs background tasks, one thread each, with cooperative cancellation.
//
// Tasks are detached from their caller: a task that was cancelled or
// superseded runs on until it notices, and nobody waits for it. Only the
// owner's destruction waits: it asks every task still running to stop and
// joins them all, so no task outlives the object whose steps it posts.
// Used from one thread (the main thread) only.
class BackgroundThreads
{
public:
    using Work = std::function<void(std::stop_token)>;

    BackgroundThreads() = default;
    ~BackgroundThreads();
    BackgroundThreads(const BackgroundThreads &) = delete;
    BackgroundThreads &operator=(const BackgroundThreads &) = delete;

    // Starts `work` on a new thread named `name` (at most 15 characters) and
    // returns the source that asks it to stop.
    std::stop_source start(const char *name, TaskPriority priority, Work work);

    // Tasks whose threads have not finished yet, cancelled ones included.
    int runningCount() const;

    // Asks every task to stop and waits until all threads have ended.
    void stopAll();

private:
    struct Worker {
        std::jthread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };

    void joinFinished();

    std::vector<Worker> m_workers;
};
