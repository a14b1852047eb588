// The pieces under the model's background work: the pause before a search,
// the hand-over to the main thread, and the worker threads.

#include "ModelTestSupport.h"

#include "workspace/BackgroundThreads.h"
#include "workspace/MainThreadQueue.h"
#include "workspace/SearchPause.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

// An empty stop token has no stop source behind it, so nothing can cut this pause short.
TEST(SearchPause, RunsItsCourseOnTheMonotonicClock)
{
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(pauseUnlessStopped(searchPauseDuration, {}));
    // The start is read before the call, so the measured time covers the whole pause. A steady
    // clock is never set back, so the lower bound holds even if the system time changes.
    EXPECT_GE(std::chrono::steady_clock::now() - start, searchPauseDuration);
}

TEST(SearchPause, EndsAtOnceWhenStopped)
{
    std::stop_source early;
    early.request_stop();
    // The stop is requested before the call, so this covers a pause that finds it already set on
    // entry.
    EXPECT_FALSE(pauseUnlessStopped(std::chrono::hours(1), early.get_token()));

    // Stopped while waiting: were the stop missed, this would wait an hour.
    std::stop_source later;
    // Declared after `later`, so the thread is joined before the stop source it refers to is
    // destroyed.
    std::jthread stopper([&later] {
        std::this_thread::sleep_for(20ms);
        later.request_stop();
    });
    EXPECT_FALSE(pauseUnlessStopped(std::chrono::hours(1), later.get_token()));
}

TEST(MainThreadQueue, RunsStepsOnItsThreadInPostingOrder)
{
    MainThreadQueue queue;
    const std::thread::id mainThread = std::this_thread::get_id();
    constexpr int threads = 4;
    constexpr int stepsPerThread = 200;
    // One list per posting thread, without a lock, because the steps are expected to run on this
    // thread alone. The counter is atomic so that steps run elsewhere could still be counted.
    std::vector<std::vector<int>> seen(threads);
    std::atomic<int> wrongThread = 0;
    {
        std::vector<std::jthread> posters;
        for (int t = 0; t < threads; ++t) {
            // `t` is captured by value because the loop goes on changing it while the threads run.
            posters.emplace_back([&, t] {
                for (int i = 0; i < stepsPerThread; ++i) {
                    queue.post([&, t, i] {
                        if (std::this_thread::get_id() != mainThread)
                            ++wrongThread;
                        seen[static_cast<std::size_t>(t)].push_back(i);
                    });
                }
            });
        }
    }
    ASSERT_TRUE(waitUntil([&] {
        // The posters were joined at the end of the block above, so all 4 * 200 = 800 steps are
        // posted by now; each list is full at 200.
        return std::all_of(seen.begin(), seen.end(), [](const auto &steps) { return steps.size() == stepsPerThread; });
    }));
    EXPECT_EQ(wrongThread, 0);
    // Only the order within one poster is checked; steps of different threads may interleave
    // freely.
    for (const std::vector<int> &steps : seen)
        EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
}

TEST(MainThreadQueue, DropsStepsLeftWhenDestroyedAndPostedLater)
{
    auto ran = std::make_shared<std::atomic<bool>>(false);
    std::optional<MainThreadPoster> poster;
    {
        MainThreadQueue queue;
        poster = queue.poster();
        // No events are processed before the block ends, so this step is still waiting when the
        // queue is destroyed.
        queue.post([ran] { *ran = true; });
    }
    // A task that outlived the queue posts once more, from its own thread;
    // the step is dropped there with what it holds.
    std::thread([&poster, ran] { poster->post([ran] { *ran = true; }); }).join();
    // Gives a step that wrongly survived the queue its chance to run before the flag is checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(*ran);
    // Each posted step holds a copy of `ran`, so a count of 1 shows that both were destroyed and
    // not merely left unrun.
    EXPECT_EQ(ran.use_count(), 1);
}

TEST(BackgroundThreads, CleaningUpAFinishedTaskDoesNotCancelIt)
{
    BackgroundThreads threads;
    const std::stop_source finished = threads.start("test-task", TaskPriority::userInitiated, [](std::stop_token) {});
    ASSERT_TRUE(waitWithoutEvents([&] { return threads.runningCount() == 0; }));
    // Starting the next task cleans up the finished thread; a step the first
    // task posted may still ask whether it was cancelled.
    threads.start("test-task", TaskPriority::userInitiated, [](std::stop_token) {});
    EXPECT_FALSE(finished.stop_requested());
}

TEST(BackgroundThreads, StoppingLeavesAStuckTaskBehind)
{
    auto stuck = std::make_shared<StuckTask>();
    const Watchdog watchdog(stuck);
    auto threads = std::make_unique<BackgroundThreads>();
    threads->start("test-task", TaskPriority::userInitiated, [stuck](std::stop_token) { stuck->work(); });
    // The task must be inside its work before the threads are stopped, or there would be nothing
    // stuck to leave behind.
    ASSERT_TRUE(stuck->waitUntilWaiting(1));

    threads.reset();
    EXPECT_FALSE(watchdog.fired()) << "stopping waited for a task that never looks";
    EXPECT_EQ(BackgroundThreads::leftBehindCount(), 1) << "the program would run its exit-time destructors under it";

    // The task ends on its own once released, and lets go of what it holds.
    stuck->release();
    EXPECT_TRUE(waitWithoutEvents([&] { return stuck.use_count() == 1; }));
    EXPECT_TRUE(waitWithoutEvents([&] { return BackgroundThreads::leftBehindCount() == 0; }));
}

TEST(BackgroundThreads, StoppingWaitsForEveryTask)
{
    std::atomic<int> ended = 0;
    BackgroundThreads threads;
    for (int i = 0; i < 3; ++i) {
        threads.start("test-task", TaskPriority::userInitiated, [&ended](std::stop_token stop) {
            while (!stop.stop_requested())
                std::this_thread::sleep_for(1ms);
            ++ended;
        });
    }
    EXPECT_EQ(threads.runningCount(), 3);
    threads.stopAll();
    // Each task counts itself only after seeing the stop, so reading 3 here without polling shows
    // that stopAll() waited.
    EXPECT_EQ(ended, 3);
    EXPECT_EQ(threads.runningCount(), 0);
}

TEST(BackgroundThreads, ACancelledTaskIsOnlyAsked)
{
    BackgroundThreads threads;
    std::atomic<bool> release = false;
    std::atomic<bool> sawStop = false;
    std::stop_source task = threads.start("test-task", TaskPriority::userInitiated, [&](std::stop_token stop) {
        // The loop looks only at `release`, so the stop request cannot end the task and the count
        // of 1 below does not depend on timing.
        while (!release)
            std::this_thread::sleep_for(1ms);
        sawStop = stop.stop_requested();
    });
    task.request_stop();
    EXPECT_EQ(threads.runningCount(), 1) << "the task runs on until it looks";
    release = true;
    ASSERT_TRUE(waitUntil([&] { return threads.runningCount() == 0; }));
    EXPECT_TRUE(sawStop);
}
