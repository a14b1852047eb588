// Both walk engines on the same trees: the parallel one must build the very
// table the fts one builds, report the same progress, and fail the same way.

#include "ImpossibleSizes.h"
#include "RandomTree.h"
#include "ScanComparison.h"

#include "scan/walk/FolderWalk.h"

#include "support/ChildProcess.h"
#include "support/TemporaryTree.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reduces a result to what two engines can be compared on at first: cancelled, failed with which
// error number, or a table. Two different tables both read as "a table" here; engineDifferences
// then looks inside them.
std::string describe(const ScanResult &result)
{
    if (const auto *failure = std::get_if<ScanFailure>(&result))
        return failure->cancelled ? "cancelled" : "failed with " + std::to_string(failure->error);
    return "a table";
}

struct Walked {
    ScanResult result = ScanFailure::posix(0);
    std::vector<ScanProgress> reports;
};

// A walk with reports on a clock that makes every check find a report due,
// so that each engine reports at every checkpoint it passes.
Walked walkReporting(const std::string &root, const WalkOptions &options, const ScanTestSeams::StatusRewrite &rewrite)
{
    Walked walked;
    // Each reading of the clock moves this on by a second. The seam holds a reference to it, so it
    // must live until scanFolder returns. The options are a copy, so the caller's seams stay as
    // they were.
    std::chrono::steady_clock::time_point now;
    WalkOptions reporting = options;
    reporting.seams = {[&now] { return now += std::chrono::seconds(1); }, rewrite};
    walked.result = scanFolder(
        location(root), {}, [&](const ScanProgress &report) { walked.reports.push_back(report); }, reporting);
    return walked;
}

// 17 significant digits tell any two different doubles apart, so fractions that differ in the last
// bit do not print alike: 0.1 gives 0.10000000000000001.
std::string exactly(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// Compares the reports both lists have first, then the lengths, so a wrong value is named before a
// missing report. With 5 expected and 4 actual reports that otherwise agree, the answer is "5
// reports != 4". Empty means equal.
std::string reportDifference(const std::vector<ScanProgress> &expected, const std::vector<ScanProgress> &actual)
{
    for (std::size_t index = 0; index < std::min(expected.size(), actual.size()); ++index) {
        const ScanProgress &a = expected[index];
        const ScanProgress &b = actual[index];
        if (!(a == b))
            return "report " + std::to_string(index) + ": items " + std::to_string(a.items) + "/"
                 + std::to_string(b.items) + ", bytes " + std::to_string(a.bytes) + "/" + std::to_string(b.bytes)
                 + ", fraction " + exactly(a.fraction) + "/" + exactly(b.fraction)
                 + (a.organizing != b.organizing ? ", organizing differs" : "")
                 + (a.volume != b.volume ? ", volume figures differ" : "");
    }
    if (expected.size() != actual.size())
        return std::to_string(expected.size()) + " reports != " + std::to_string(actual.size());
    return {};
}

// How the parallel engine, with 1, 2 and 8 readers, with and without
// reports, differs from the fts engine on the tree at `root`: the first
// difference of each run, empty when there is none.
std::string engineDifferences(const std::string &root, const ScanTestSeams::StatusRewrite &rewrite = {})
{
    // The fts engine is the yardstick: it walks once plainly and once with reports, and both
    // results serve for every number of readers.
    const WalkOptions fts{WalkEngine::fts, 0, {{}, rewrite}};
    const ScanResult expected = scanFolder(location(root), {}, {}, fts);
    const Walked expectedReporting = walkReporting(root, fts, rewrite);

    std::string differences;
    for (const unsigned threads : {1u, 2u, 8u}) {
        const WalkOptions parallel{WalkEngine::parallel, threads, {{}, rewrite}};
        const std::string run = "with " + std::to_string(threads) + " readers: ";
        const ScanResult actual = scanFolder(location(root), {}, {}, parallel);
        const Walked actualReporting = walkReporting(root, parallel, rewrite);

        for (const auto &[a, b, how] :
             {std::tuple{&expected, &actual, ""},
              std::tuple{&expectedReporting.result, &actualReporting.result, ", reporting"}}) {
            if (describe(*a) != describe(*b)) {
                differences += run + describe(*a) + " != " + describe(*b) + how + "\n";
            } else if (std::holds_alternative<DiskScan>(*a)) {
                // Both sides hold a table here, since their descriptions were equal, so neither
                // std::get can throw. Equal failures need no further look: the description already
                // carries the error.
                if (const std::string difference = firstDifference(std::get<DiskScan>(*a), std::get<DiskScan>(*b));
                    !difference.empty())
                    differences += run + difference + how + "\n";
            }
        }
        if (const std::string difference = reportDifference(expectedReporting.reports, actualReporting.reports);
            !difference.empty())
            differences += run + difference + "\n";
    }
    return differences;
}

// A child's verdict on the engines: what differs, or a skip when `setUp` could not run.
std::string compareInChild(const std::string &root, const std::function<std::string()> &setUp)
{
    // The set-up must run first and in the child, since it changes the process the walks run in.
    // Any text it returns ends the comparison before a walk starts.
    if (const std::string skip = setUp(); !skip.empty())
        return skip;
    return engineDifferences(root);
}

} // namespace

TEST(WalkEngines, BuildTheSameTableFromEveryKindOfItem)
{
    struct Fixture {
        const char *what;
        std::function<void(const TemporaryTree &)> make;
    };
    const Fixture fixtures[] = {
        {"kinds, sizes and classes",
         [](const TemporaryTree &tree) {
             tree.folder("Photos");
             tree.file("Photos/beach.JPG", 20000);
             tree.file("Photos/notes.txt", 100);
             tree.folder("Tool.app");
             tree.file("Tool.app/binary", 8000);
             tree.fifo("pipe");
             tree.file("Makefile", 10);
             tree.folder("empty");
         }},
        {"hard links across folders",
         [](const TemporaryTree &tree) {
             // One file under three names and another under two. The blocks of each are counted at
             // one name, so both engines must settle on the same one.
             tree.folder("a");
             tree.folder("b");
             tree.file("a/original", 50000);
             tree.hardLink("a/original", "b/second");
             tree.hardLink("a/original", "third");
             tree.file("b/other", 9000);
             tree.hardLink("b/other", "a/other again");
         }},
        {"symbolic links",
         [](const TemporaryTree &tree) {
             tree.folder("big");
             for (int index = 0; index < 20; ++index)
                 tree.file("big/part" + std::to_string(index), 40000);
             tree.symlink("big", "shortcut");
             tree.symlink("nowhere/at/all", "dangling");
         }},
        {"sparse files",
         [](const TemporaryTree &tree) {
             // 512 MiB long without data, beside 64 KiB that is written: length and occupied
             // blocks disagree, and both engines must use the same figure.
             tree.sparseFile("hole.img", 512ll * 1024 * 1024);
             tree.file("dense", 64 * 1024);
         }},
        {"names that are not text",
         [](const TemporaryTree &tree) {
             tree.folder("sub");
             tree.file("sub/caf\xe9.txt", 10);
             // The literal is split because a hex escape takes every hex digit that follows:
             // unsplit, the f of folder would be read as part of \xff.
             tree.folder("sub/bad\xff"
                         "folder");
             tree.file("sub/bad\xff"
                       "folder/inside",
                       10);
             tree.file("sub/good.txt", 10);
             tree.file("caf\xc3\xa9.txt", 10);
         }},
        {"many items, reported at every checkpoint",
         [](const TemporaryTree &tree) {
             tree.folder("a");
             for (int file = 0; file < 1500; ++file)
                 tree.file("a/f" + std::to_string(file), 0);
             for (int file = 0; file < 800; ++file)
                 tree.file("g" + std::to_string(file), 0);
         }},
        {"folders of mixed classes",
         [](const TemporaryTree &tree) {
             for (int folder = 0; folder < 6; ++folder) {
                 const std::string name = "f" + std::to_string(folder);
                 tree.folder(name);
                 // File 7 is an .mp3 of 6000 bytes, file 9 a .c of 12000. Each folder gets 26 .mp3
                 // and 14 .c files, and every fifth file is empty.
                 for (int file = 0; file < 40; ++file)
                     tree.file(name + "/x" + std::to_string(file) + (file % 3 ? ".mp3" : ".c"), (file % 5) * 3000);
             }
         }},
        {"an empty root", [](const TemporaryTree &) {}},
    };
    for (const Fixture &fixture : fixtures) {
        SCOPED_TRACE(fixture.what);
        TemporaryTree tree;
        fixture.make(tree);
        EXPECT_EQ(engineDifferences(tree.root()), "");
    }
}

// The root is in turn a plain file, a missing path and a link to a folder. There the engines are
// held to each other, not to a certain error.
TEST(WalkEngines, FailTheSameWay)
{
    TemporaryTree tree;
    tree.file("plain", 10);
    tree.folder("folder");
    tree.symlink("folder", "link");
    for (const std::string &path : {tree.path("plain"), tree.path("missing"), tree.path("link"), std::string("/")}) {
        if (path == "/")
            continue; // far too big to walk here; only the cases that fail
        SCOPED_TRACE(path);
        EXPECT_EQ(engineDifferences(path), "");
    }
    const ScanResult empty = scanFolder(QString(), {}, {}, WalkOptions{WalkEngine::parallel, 2});
    EXPECT_EQ(describe(empty), "failed with " + std::to_string(ENOENT));
}

TEST(WalkEngines, TreatImpossibleSizesAlike)
{
    // A broken file system's block counts, given to both engines alike.
    std::vector<ImpossibleSize> cases = impossibleFolderSizes;
    // Added to a local copy, so the shared list stays as it is. The count is one past
    // largestBlockCount.
    cases.push_back({"a root no disk holds", largestBlockCount + 1, -1});
    TemporaryTree tree;
    growBrokenTree(tree);
    for (const ImpossibleSize &testCase : cases) {
        SCOPED_TRACE(testCase.what);
        const ScanTestSeams::StatusRewrite rewrite = rewriteFor(testCase, tree);
        EXPECT_EQ(engineDifferences(tree.root(), rewrite), "");
    }
}

TEST(WalkEngines, BuildTheSameTableFromRandomTrees)
{
    for (const std::uint32_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        TemporaryTree tree;
        RandomTreeShape shape;
        // Gives 300, 350, 400 and 450 items for seeds 1 to 4; seed 2 alone also asks for a wide
        // folder, of 3000 items.
        shape.items = 250 + 50 * static_cast<int>(seed);
        shape.wideFolderItems = seed == 2 ? 3000 : 0;
        growRandomTree(tree, seed, shape);
        EXPECT_EQ(engineDifferences(tree.root()), "");
    }
}

TEST(WalkEngines, TreatUnreadableFoldersAlike)
{
    TemporaryTree tree;
    tree.setMode("", 0755); // let the unprivileged walker in
    const std::vector<std::string> folders = growRandomTree(tree, 7, RandomTreeShape{});
    // Unlistable, listable without a way in, and neither, each several times.
    const unsigned modes[] = {0000, 0311, 0444};
    // Takes every fifth folder and goes round the modes: folder 0 gets 0000, 5 gets 0311, 10 gets
    // 0444 and 15 gets 0000 again. This comes before the child gives up its rights, as nobody does
    // not own the folders.
    for (std::size_t index = 0; index < folders.size(); index += 5)
        tree.setMode(folders[index], modes[(index / 5) % std::size(modes)]);

    // Becoming nobody affects the whole process, so it happens in a child and does not reach the
    // tests that follow. Walking as root would pass over the modes and show nothing.
    EXPECT_CHILD_PASSED(runInChild([&]() -> std::string {
        return compareInChild(tree.root(), [&]() -> std::string {
            if (const std::string error = dropToNobody(); !error.empty())
                return "skip: cannot become an unprivileged user: " + error;
            // The first folder is the one sure to have mode 0000. If it can still be read,
            // permission bits do not bind this user and the comparison would prove nothing.
            if (::access(tree.path(folders[0]).c_str(), R_OK) == 0)
                return "skip: a locked folder is still readable to this user";
            return {};
        });
    }));
}

// Folders of which none lies inside another, so that mounting on one hides none of the others.
std::vector<std::string> separateFolders(const std::vector<std::string> &folders, std::size_t count)
{
    std::vector<std::string> chosen;
    // The added slash keeps apart names that merely begin alike: a/b is above a/b/c but not
    // related to a/bc.
    const auto related = [](const std::string &a, const std::string &b) {
        return a == b || a.starts_with(b + "/") || b.starts_with(a + "/");
    };
    // Takes folders in the order given, skipping those related to one already chosen: of a, a/b
    // and c it takes a and c. Fewer than count may come back, so the caller checks the size.
    for (const std::string &folder : folders) {
        if (chosen.size() < count && std::none_of(chosen.begin(), chosen.end(), [&](const std::string &other) {
                return related(folder, other);
            }))
            chosen.push_back(folder);
    }
    return chosen;
}

TEST(WalkEngines, TreatVolumesMountedInsideAlike)
{
    TemporaryTree tree;
    const std::vector<std::string> grown = growRandomTree(tree, 11, RandomTreeShape{});
    const std::vector<std::string> folders = separateFolders(grown, 5);
    ASSERT_EQ(folders.size(), 5u);
    TemporaryTree elsewhere;
    elsewhere.file("outside", 200000);
    // A file can be bound only over something that is not a folder, so this empty one is made as
    // the target.
    tree.file("bound file", 0);

    EXPECT_CHILD_PASSED(runInChild([&]() -> std::string {
        return compareInChild(tree.root(), [&]() -> std::string {
            // Must come before the mounts: they then stay in the child's namespace and go away
            // with it, and the test's own process does not see them.
            if (const std::string error = enterPrivateMountNamespace(); !error.empty())
                return "skip: no private mount namespace here: " + error;
            // A scratch volume, a folder of the tree shown again lower down,
            // the root shown inside itself, a file bound over another and a
            // folder from outside.
            if (const std::string error = mountScratchVolume(tree.path(folders[1])); !error.empty())
                return "skip: " + error;
            TemporaryTree onVolume(tree.path(folders[1]));
            onVolume.file("far away", 100000);
            // Pairs are source, then target. The target folders lie apart from each other, so no
            // bind hides another's target or the scratch volume on folders[1].
            for (const auto &[source, target] : {std::pair{tree.path(folders[2]), tree.path(folders[0])},
                                                 std::pair{tree.root(), tree.path(folders[3])},
                                                 std::pair{elsewhere.path("outside"), tree.path("bound file")},
                                                 std::pair{elsewhere.root(), tree.path(folders[4])}}) {
                if (const std::string error = bindMount(source, target); !error.empty())
                    return "skip: " + error;
            }
            return {};
        });
    }));
}
