// Cancelling a parallel walk: every reader has ended when the walk returns.

#include "scan/walk/FolderWalk.h"

#include "support/ProcessCounts.h"
#include "support/TemporaryTree.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <atomic>
#include <dirent.h>
#include <thread>

namespace {

void makeBusyTree(const TemporaryTree &tree)
{
    for (int folder = 0; folder < 8; ++folder) {
        const std::string name = "f" + std::to_string(folder);
        tree.folder(name);
        for (int file = 0; file < 200; ++file)
            tree.file(name + "/x" + std::to_string(file), 0);
    }
    tree.folder("f3/held");
    tree.file("f3/held/hold", 10);
}

} // namespace

TEST(WalkCancellation, EndsEveryReaderOfAWalkHeldMidway)
{
    // A reader is held inside the walk on one item until the walk is
    // cancelled from another thread; the others go on reading meanwhile.
    TemporaryTree tree;
    makeBusyTree(tree);
    const std::string held = tree.path("f3/held/hold");

    // ThreadSanitizer starts a thread of its own at the first thread the
    // process makes: make one first, so that the counts below see only the walk's.
    std::thread([] {}).join();
    for (const unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        std::stop_source stop;
        std::atomic<bool> holding = false;
        std::atomic<int> insideTheWalk = 0;
        ScanTestSeams seams;
        seams.rewriteStatus = [&](std::string_view path, struct stat &) {
            if (path != held)
                return;
            ++insideTheWalk;
            holding = true;
            holding.notify_all();
            while (!stop.stop_requested())
                std::this_thread::yield();
            --insideTheWalk;
        };
        std::atomic<bool> walkReturned = false;
        const int threadsBefore = threadsOfThisProcess();
        std::thread canceller([&] {
            holding.wait(false);
            stop.request_stop();
            walkReturned.wait(false); // so that it is counted while the walk's threads are not
        });
        const ScanResult result = scanFolder(
            location(tree.root()), stop.get_token(), [](const ScanProgress &) {},
            WalkOptions{WalkEngine::parallel, threads, seams});
        EXPECT_EQ(threadsOfThisProcess(), threadsBefore + 1); // the canceller alone is left
        walkReturned = true;
        walkReturned.notify_all();
        canceller.join();
        ASSERT_TRUE(std::holds_alternative<ScanFailure>(result));
        EXPECT_EQ(std::get<ScanFailure>(result), ScanFailure::cancellation());
        EXPECT_EQ(insideTheWalk, 0);
        EXPECT_EQ(threadsOfThisProcess(), threadsBefore);
    }
}

TEST(WalkCancellation, StopsFromTheProgressHandlerWhileWalking)
{
    TemporaryTree tree;
    makeBusyTree(tree);
    for (const unsigned threads : {1u, 8u}) {
        SCOPED_TRACE(threads);
        std::stop_source stop;
        std::chrono::steady_clock::time_point now;
        ScanTestSeams seams;
        seams.clock = [&now] { return now += std::chrono::seconds(1); };
        int reportsAfterStop = 0;
        const ScanResult result = scanFolder(
            location(tree.root()), stop.get_token(),
            [&](const ScanProgress &report) {
                reportsAfterStop += stop.stop_requested();
                EXPECT_FALSE(report.organizing);
                if (report.items >= 256)
                    stop.request_stop();
            },
            WalkOptions{WalkEngine::parallel, threads, seams});
        ASSERT_TRUE(std::holds_alternative<ScanFailure>(result));
        EXPECT_EQ(std::get<ScanFailure>(result), ScanFailure::cancellation());
        EXPECT_EQ(reportsAfterStop, 0);
    }
}
