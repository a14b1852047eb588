#pragma once

#include <chrono>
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
// superseded runs on until it notices, and nobody waits for it. Each task's
// stop state belongs to the task alone; only an explicit request through the
// source start() returned, or stopAll(), sets it, never the clean-up of a
// finished thread.
//
// Stopping waits a short while only. A task stuck in the kernel (a walk or a
// statfs on a dead network share) is left behind to end on its own; it must
// therefore own, through shared pointers or copies, everything it touches.
// Used from one thread (the main thread) only.
class BackgroundThreads
{
public:
    using Work = std::function<void(std::stop_token)>;

    // How long stopAll() waits for the tasks to notice before leaving them behind.
    static constexpr std::chrono::milliseconds stopPatience{1000};

    BackgroundThreads();
    // Stops every task, as stopAll() does.
    ~BackgroundThreads();
    BackgroundThreads(const BackgroundThreads &) = delete;
    BackgroundThreads &operator=(const BackgroundThreads &) = delete;

    // Starts `work` on a new thread named `name` (a string literal of at most
    // 15 characters) and returns the source that asks it to stop.
    std::stop_source start(const char *name, TaskPriority priority, Work work);

    // Tasks whose threads have not finished yet, cancelled ones included.
    // Tasks left behind by stopAll() are no longer counted.
    int runningCount() const;

    // Asks every task to stop and waits until they have all ended, or until
    // `patience` has passed; the threads still running then are detached.
    void stopAll(std::chrono::milliseconds patience = stopPatience);

    // Tasks of any instance left behind by stopAll() that have not ended
    // yet. The process must not run its exit-time destructors while one
    // may still use what they destroy.
    static int leftBehindCount();

private:
    struct Ending;
    struct TaskEnd { // guarded by Ending::mutex
        bool finished = false;
        bool leftBehind = false;
    };
    struct Worker {
        std::thread thread;
        std::stop_source stop;
        std::shared_ptr<TaskEnd> end;
    };

    bool isFinished(const Worker &worker) const;
    void joinFinished();

    // Shared with every thread, so that one left behind can still report its end.
    std::shared_ptr<Ending> m_ending;
    std::vector<Worker> m_workers;
};
