// The parallel walk where trees and the system push back: a folder wider than
// the readers may run ahead, a folder of many sub-folders, folders renamed
// while the walk is under way, and too few file descriptors for every reader.

#include "ScanComparison.h"

#include "scan/walk/FolderWalk.h"

#include "support/ChildProcess.h"
#include "support/TemporaryTree.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <linux/magic.h>
#include <sys/resource.h>
#include <sys/statfs.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

ScanResult walk(const std::string &root, WalkOptions options, const ScanTestSeams &seams = {})
{
    options.seams = seams;
    return scanFolder(QFile::decodeName(QByteArray::fromStdString(root)), {}, {}, options);
}

std::string describe(const ScanResult &result)
{
    if (const auto *failure = std::get_if<ScanFailure>(&result))
        return "the walk failed: " + failure->localizedDescription().toStdString();
    return {};
}

// `levels` folders named "d", one inside the other below `top`, each also
// holding `sides` side folders "s0", "s1", … of one file named `fileName`.
// The side folders are made first, so that where a folder lists its newest
// items first, as tmpfs does, the walk goes all the way down before it reads
// any of them, and every level above waits with side folders still to read.
void makeChainWithSideFolders(const TemporaryTree &tree, const std::string &top, int levels, int sides,
                              const std::string &fileName)
{
    std::string level = top;
    for (int depth = 0; depth < levels; ++depth) {
        for (int side = 0; side < sides; ++side) {
            const std::string folder = (level.empty() ? "" : level + "/") + "s" + std::to_string(side);
            tree.folder(folder);
            tree.file(folder + "/" + fileName, 100);
        }
        level += level.empty() ? "d" : "/d";
        tree.folder(level);
    }
}

// A tmpfs to make trees in whose order of listing is known, or empty.
std::string tmpfsFolder()
{
    struct statfs volume;
    return ::statfs("/dev/shm", &volume) == 0 && volume.f_type == TMPFS_MAGIC ? "/dev/shm" : "";
}

// About `entries` items in folders of 20, a third of them folders, filled
// breadth first: wide and shallow, many folders open at once.
void makeSpreadTree(const TemporaryTree &tree, int entries)
{
    std::vector<std::string> pending{""};
    int made = 0;
    for (std::size_t next = 0; next < pending.size() && made < entries; ++next) {
        const std::string folder = pending[next];
        for (int index = 0; index < 20 && made < entries; ++index, ++made) {
            const std::string path = (folder.empty() ? "" : folder + "/") + "e" + std::to_string(index);
            if (index % 3 == 0) {
                tree.folder(path);
                pending.push_back(path);
            } else {
                tree.file(path, 5000);
            }
        }
    }
}

// Lowers the soft limit only, so that a later case may raise it again.
bool setDescriptorLimit(rlim_t descriptors)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_max < descriptors)
        return false;
    limit.rlim_cur = descriptors;
    return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

} // namespace

TEST(WalkUnderStress, ReadersShareTheFoldersBelowAWideFolder)
{
    // More items in the root than the readers may run ahead of the table:
    // they must go on once the table is in the root, not once its rows are
    // in, nor once its whole subtree is. On a tmpfs the folders, made last,
    // are listed first, ahead of most of the root's rows.
    TemporaryTree tree(tmpfsFolder());
    for (int index = 0; index < 17000; ++index)
        tree.file("f" + std::to_string(index));
    constexpr int folders = 400;
    for (int index = 0; index < folders; ++index) {
        const std::string folder = "d" + std::to_string(index);
        tree.folder(folder);
        tree.file(folder + "/x", 10);
        tree.file(folder + "/y", 10);
    }

    std::mutex mutex;
    std::condition_variable readerListed;
    std::set<std::string> listed;
    std::set<std::string> listedByReaders;
    bool builderWaitedInVain = false;
    const std::thread::id builder = std::this_thread::get_id();
    ScanTestSeams seams;
    seams.rewriteStatus = [&](std::string_view path, struct stat &) {
        if (path.size() <= tree.root().size() + 1)
            return;
        const std::string_view relative = path.substr(tree.root().size() + 1);
        const std::size_t slash = relative.find('/');
        if (slash == std::string_view::npos)
            return; // an item of the root
        const std::string folder(relative.substr(0, slash));
        std::unique_lock lock(mutex);
        listed.insert(folder);
        if (std::this_thread::get_id() != builder) {
            listedByReaders.insert(folder);
            readerListed.notify_all();
            return;
        }
        // The table's builder reads a sub-folder itself: the readers are free
        // to read the others meanwhile, so one of them soon lists one. The
        // bound only keeps a walk whose readers wait for nothing from hanging.
        if (!builderWaitedInVain
            && !readerListed.wait_for(lock, std::chrono::seconds(20), [&] { return !listedByReaders.empty(); }))
            builderWaitedInVain = true;
    };
    const ScanResult result = walk(tree.root(), {WalkEngine::parallel, 2}, seams);
    ASSERT_TRUE(std::holds_alternative<DiskScan>(result)) << describe(result);
    EXPECT_EQ(listed.size(), std::size_t(folders));
    EXPECT_FALSE(builderWaitedInVain) << "no reader listed a sub-folder while the table's builder read one";
    EXPECT_GE(listedByReaders.size() * 10, listed.size())
        << "the table's builder read " << listed.size() - listedByReaders.size() << " of " << listed.size()
        << " folders alone";
}

TEST(WalkUnderStress, ReadersTakeTheSubfoldersOfAWideFolderWhileItIsListed)
{
    // A folder of 1 500 sub-folders among as many files: its sub-folders must
    // reach the other readers while it is still being listed, not once its
    // listing is done. The last item of its listing waits until two threads
    // other than its reader have read in sub-folders, and each of those waits
    // for the second. The bounds only keep a walk that shares nothing early
    // from hanging.
    TemporaryTree tree(tmpfsFolder());
    tree.folder("wide");
    constexpr int files = 1500;
    constexpr int folders = 1500;
    for (int index = 0; index < files; ++index)
        tree.file("wide/f" + std::to_string(index));
    for (int index = 0; index < folders; ++index) {
        tree.folder("wide/d" + std::to_string(index));
        tree.file("wide/d" + std::to_string(index) + "/x", 10);
    }

    std::mutex mutex;
    std::condition_variable readerCame;
    int wideItems = 0;
    bool listingEnded = false;
    std::set<std::thread::id> earlyReaders; // read in a sub-folder before the listing ended
    const auto twoEarlyReaders = [&] { return earlyReaders.size() >= 2; };
    ScanTestSeams seams;
    seams.rewriteStatus = [&](std::string_view path, struct stat &) {
        const std::string wide = tree.root() + "/wide/";
        if (!path.starts_with(wide))
            return;
        std::unique_lock lock(mutex);
        if (path.substr(wide.size()).find('/') == std::string_view::npos) {
            if (++wideItems == files + folders) {
                readerCame.wait_for(lock, std::chrono::seconds(20), twoEarlyReaders);
                listingEnded = true;
            }
        } else if (!listingEnded) {
            earlyReaders.insert(std::this_thread::get_id());
            readerCame.notify_all();
            readerCame.wait_for(lock, std::chrono::seconds(20), twoEarlyReaders);
        }
    };
    const ScanResult result = walk(tree.root(), {WalkEngine::parallel, 3}, seams);
    ASSERT_TRUE(std::holds_alternative<DiskScan>(result)) << describe(result);
    EXPECT_GE(earlyReaders.size(), 2u) << earlyReaders.size()
                                       << " threads read sub-folders before the wide folder was listed";
    const ScanResult expected = walk(tree.root(), {WalkEngine::fts, 0});
    ASSERT_TRUE(std::holds_alternative<DiskScan>(expected)) << describe(expected);
    EXPECT_EQ(firstDifference(std::get<DiskScan>(expected), std::get<DiskScan>(result)), "");
}

TEST(WalkUnderStress, AFolderRenamedMidWalkIsNeverReadInPlaceOfAnother)
{
    // A chain deeper than the few descriptors a limit of 32 leaves to keep
    // open, so that the side folders far down are opened through the names
    // above them. Once the walk has gone all the way down, a folder high up
    // is renamed and another one made in its place, holding the same names.
    TemporaryTree tree(tmpfsFolder());
    constexpr int levels = 40;
    constexpr int renamedLevel = 10;
    makeChainWithSideFolders(tree, "", levels, 6, "real");
    std::string renamed;
    for (int depth = 0; depth < renamedLevel; ++depth)
        renamed += depth ? "/d" : "d";
    const std::string renamedPath = tree.path(renamed);
    const std::string movedPath = renamedPath + "-moved";

    for (const unsigned readers : {1u, 2u}) {
        SCOPED_TRACE(std::to_string(readers) + " readers");
        EXPECT_CHILD_PASSED(runInChild([&]() -> std::string {
            if (!setDescriptorLimit(32))
                return "skip: " + systemError("setrlimit");
            std::atomic<bool> replaced = false;
            ScanTestSeams seams;
            seams.rewriteStatus = [&](std::string_view path, struct stat &) {
                // The first side folder far below the one to rename.
                const auto depth = std::count(path.begin() + tree.root().size(), path.end(), '/');
                if (depth < renamedLevel + 4 || !path.ends_with("/real") || replaced.exchange(true))
                    return;
                if (::rename(renamedPath.c_str(), movedPath.c_str()) != 0)
                    return;
                tree.folder(renamed);
                makeChainWithSideFolders(tree, renamed, levels - renamedLevel, 6, "intruder");
            };
            const ScanResult result = walk(tree.root(), {WalkEngine::parallel, readers}, seams);
            ChildChecks checks;
            const auto *scan = std::get_if<DiskScan>(&result);
            checks.check(scan, describe(result));
            checks.check(replaced, "the folder was never renamed");
            if (scan) {
                std::int64_t intruders = 0;
                for (EntryId id = 0; id < scan->entryCount(); ++id)
                    intruders += scan->name(id) == "intruder";
                checks.check(intruders == 0, std::to_string(intruders)
                                                 + " files of the folder made in place of the "
                                                   "renamed one were counted under its rows");
            }
            return checks.failures();
        }));
        // Back as it was for the next round.
        if (std::filesystem::exists(movedPath)) {
            std::filesystem::remove_all(renamedPath);
            std::filesystem::rename(movedPath, renamedPath);
        }
    }
}

TEST(WalkUnderStress, TooFewDescriptorsLoseNothing)
{
    // Running short of descriptors says nothing about a folder: at any limit
    // from 16, with few readers or many, the walk counts what fts counts,
    // the sub-folders of a folder still being listed too.
    TemporaryTree tree;
    makeSpreadTree(tree, 4000);
    tree.folder("e0/wide");
    for (int index = 0; index < 700; ++index) {
        tree.folder("e0/wide/d" + std::to_string(index));
        tree.file("e0/wide/d" + std::to_string(index) + "/x", 10);
    }
    EXPECT_CHILD_PASSED(runInChild([&]() -> std::string {
        ChildChecks checks;
        const ScanResult expected = walk(tree.root(), {WalkEngine::fts, 0});
        if (!std::holds_alternative<DiskScan>(expected))
            return describe(expected);
        const struct {
            rlim_t limit;
            unsigned readers;
        } cases[] = {{16, 2}, {16, 8}, {24, 8}, {32, 16}};
        for (const auto &limits : cases) {
            const std::string what = std::to_string(limits.readers) + " readers at " + std::to_string(limits.limit)
                                   + " descriptors: ";
            if (!setDescriptorLimit(limits.limit))
                return "skip: " + systemError("setrlimit");
            const ScanResult result = walk(tree.root(), {WalkEngine::parallel, limits.readers});
            const auto *scan = std::get_if<DiskScan>(&result);
            checks.check(scan, what + describe(result));
            if (!scan)
                continue;
            checks.check(scan->skipped(0) == 0,
                         what + std::to_string(scan->skipped(0)) + " folders counted as trouble");
            const std::string difference = firstDifference(std::get<DiskScan>(expected), *scan);
            checks.check(difference.empty(), what + difference);
        }
        return checks.failures();
    }));
}

TEST(WalkUnderStress, NoDescriptorLeftAtAllFailsTheWalk)
{
    // Every descriptor the process may open is taken elsewhere but the one
    // the root is opened with: nothing below it can be read, and that is the
    // process's trouble, not the folders'.
    TemporaryTree tree;
    makeSpreadTree(tree, 200);
    EXPECT_CHILD_PASSED(runInChild([&]() -> std::string {
        if (!setDescriptorLimit(64))
            return "skip: " + systemError("setrlimit");
        // One walk first: the sanitizers' checks of a new thread need a
        // descriptor the first time only.
        const ScanResult warmUp = walk(tree.root(), {WalkEngine::parallel, 2});
        if (!std::holds_alternative<DiskScan>(warmUp))
            return describe(warmUp);
        std::vector<int> taken;
        for (int copy; (copy = ::dup(STDERR_FILENO)) >= 0;)
            taken.push_back(copy);
        ::close(taken.back());
        taken.pop_back();
        const ScanResult result = walk(tree.root(), {WalkEngine::parallel, 2});
        for (const int descriptor : taken)
            ::close(descriptor);
        ChildChecks checks;
        const auto *failure = std::get_if<ScanFailure>(&result);
        const auto *scan = std::get_if<DiskScan>(&result);
        checks.check(failure && failure->error == EMFILE,
                     failure ? "failed with error " + std::to_string(failure->error)
                             : "the walk reported success, " + std::to_string(scan->entryCount()) + " entries, "
                                   + std::to_string(scan->skipped(0)) + " trouble");
        return checks.failures();
    }));
}
