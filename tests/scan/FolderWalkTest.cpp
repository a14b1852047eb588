/*
 * Scans real trees, built in temporary folders, and compares the resulting table with what lstat
 * says about the same paths. Much of it repeats a scan with and without a progress handler, since
 * both must give the same outcome. Cases that need mounts or fewer rights run in a child process,
 * which hands back its failures as text, or a text starting with "skip:" where the system does not
 * allow the setup. Clocks and file statuses that no real disk would supply come in through the
 * scan's test seams.
 */
#include "ImpossibleSizes.h"

#include "scan/walk/AllocatedSize.h"
#include "scan/walk/FolderWalk.h"
#include "scan/walk/VolumeQueries.h"

#include "support/ChildProcess.h"
#include "support/ScanLookup.h"
#include "support/TemporaryTree.h"
#include "support/TestPaths.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// For tests in which the scan has to succeed: a failure is thrown with its description, so callers
// can use the table without checking the variant.
DiskScan walk(const std::string &path, const ScanProgressHandler &progress = {})
{
    ScanResult result = scanFolder(location(path), {}, progress);
    if (auto *failure = std::get_if<ScanFailure>(&result))
        throw std::runtime_error("scan failed: " + failure->localizedDescription().toStdString());
    return std::move(std::get<DiskScan>(result));
}

// Lets a test compare the outcome in one expression. A scan that succeeded gives the code -1,
// which matches none of the failures expected here, so an unexpected success fails the comparison.
ScanFailure failureOf(const ScanResult &result)
{
    if (auto *failure = std::get_if<ScanFailure>(&result))
        return *failure;
    return ScanFailure::posix(-1); // succeeded
}

// The size the scan should record, found independently of it. It uses lstat, so a link gives its
// own blocks and not those of its target.
std::int64_t allocatedBytes(const std::string &path)
{
    struct stat status;
    // A missing path gives -1, which no recorded size equals, so a wrong path in a test does not
    // pass as an empty file.
    if (::lstat(path.c_str(), &status) != 0)
        return -1;
    // On Linux st_blocks counts units of 512 bytes, whatever block size the file system uses.
    return std::int64_t(status.st_blocks) * 512;
}

} // namespace

TEST(FolderWalk, RecordsKindsSizesAndClasses)
{
    TemporaryTree tree;
    tree.folder("Photos");
    tree.file("Photos/beach.JPG", 20000);
    tree.file("Photos/notes.txt", 100);
    tree.folder("Tool.app");
    tree.file("Tool.app/binary", 8000);
    tree.fifo("pipe");
    tree.file("Makefile", 10);
    tree.folder("empty");

    const DiskScan scan = walk(tree.root());
    EXPECT_EQ(scan.rootURL(), location(tree.root()));
    // The root, Photos with its two files, Tool.app with its one, the pipe, the Makefile and the
    // empty folder make nine. A package such as Tool.app is classed as a whole but still walked,
    // so its content has entries too.
    EXPECT_EQ(scan.entryCount(), 9);
    EXPECT_EQ(scan.kind(0), EntryKind::directory);
    EXPECT_EQ(scan.name(0), tree.root().substr(tree.root().rfind('/') + 1));

    const EntryId beach = entryAt(scan, "Photos/beach.JPG");
    // Ids start at 0, the root's own, so a negative one means the path was not found; the test
    // stops before using it to look anything up.
    ASSERT_GE(beach, 0);
    EXPECT_EQ(scan.kind(beach), EntryKind::file);
    EXPECT_EQ(scan.spectrum(beach), FileSpectrum::image);
    EXPECT_EQ(scan.bytes(beach), allocatedBytes(tree.path("Photos/beach.JPG")));
    EXPECT_EQ(scan.spectrum(entryAt(scan, "Tool.app")), FileSpectrum::application);
    EXPECT_EQ(scan.spectrum(entryAt(scan, "Makefile")), FileSpectrum::source);
    EXPECT_EQ(scan.kind(entryAt(scan, "pipe")), EntryKind::other);
    EXPECT_EQ(scan.spectrum(entryAt(scan, "pipe")), FileSpectrum::unknown);
    EXPECT_EQ(scan.kind(entryAt(scan, "empty")), EntryKind::directory);
    EXPECT_EQ(scan.skipped(0), 0);

    struct stat status;
    ASSERT_EQ(::lstat(tree.path("Photos/beach.JPG").c_str(), &status), 0);
    // The identity holds the time of the last status change, to the nanosecond. Writing to the
    // file, linking it or changing its mode between the scan and the lstat would make the two
    // differ.
    const FileIdentity expected{std::uint64_t(status.st_dev), std::uint64_t(status.st_ino), 0, status.st_ctim.tv_sec,
                                status.st_ctim.tv_nsec};
    EXPECT_EQ(scan.identity(beach), expected);

    // Folder sizes are whole subtrees; the root's is the total of the scan.
    std::int64_t total = 0;
    // Adds up what each entry occupies by itself. The sum is compared with the root alone, because
    // a folder's recorded size already includes everything below it and adding up recorded sizes
    // would count files more than once.
    for (EntryId id = 0; id < scan.entryCount(); ++id)
        total += allocatedBytes(QFile::encodeName(scan.entryURL(id)).toStdString());
    EXPECT_EQ(scan.bytes(0), total);
    // The split by spectrum has to account for the same bytes as the plain size, folders' own
    // blocks included.
    EXPECT_EQ(scan.entryUsage(0).total(), scan.bytes(0));
    EXPECT_EQ(scan.entryURL(beach), location(tree.path("Photos/beach.JPG")));
}

TEST(FolderWalk, CountsAHardLinkedFileOnce)
{
    TemporaryTree tree;
    tree.folder("a");
    tree.folder("b");
    tree.file("a/original", 50000);
    tree.hardLink("a/original", "b/second");
    tree.hardLink("a/original", "third");
    const std::int64_t blocks = allocatedBytes(tree.path("a/original"));
    // With no blocks, a counted link and an uncounted one would both show 0 and the checks below
    // could not tell them apart.
    ASSERT_GT(blocks, 0);

    const DiskScan scan = walk(tree.root());
    const EntryId links[] = {entryAt(scan, "a/original"), entryAt(scan, "b/second"), entryAt(scan, "third")};
    int counted = 0;
    for (EntryId id : links) {
        ASSERT_GE(id, 0);
        EXPECT_EQ(scan.kind(id), EntryKind::file);
        // Which of the three names carries the blocks is left open, since it depends on the order
        // of the walk. Each name has either the full size or nothing, never a share.
        EXPECT_TRUE(scan.bytes(id) == 0 || scan.bytes(id) == blocks);
        // Adds 1 for a link that carries the whole size; the three together must come to exactly
        // 1.
        counted += scan.bytes(id) == blocks;
        // The links share one identity because they are one inode.
        EXPECT_EQ(scan.identity(id), scan.identity(links[0]));
    }
    EXPECT_EQ(counted, 1);
    // The folders' own blocks count as well, so the root must come to those of the three folders
    // plus the file's once, not three times.
    const std::int64_t folders = allocatedBytes(tree.root()) + allocatedBytes(tree.path("a"))
                               + allocatedBytes(tree.path("b"));
    EXPECT_EQ(scan.bytes(0), folders + blocks);
}

TEST(FolderWalk, NeverFollowsSymbolicLinks)
{
    TemporaryTree tree;
    tree.folder("big");
    for (int index = 0; index < 20; ++index)
        tree.file("big/part" + std::to_string(index), 40000);
    // The target holds 20 files, so a walk that followed this link would show up in the entry
    // count, the children and the size.
    tree.symlink("big", "shortcut");
    tree.symlink("nowhere/at/all", "dangling");

    const DiskScan scan = walk(tree.root());
    const EntryId shortcut = entryAt(scan, "shortcut");
    const EntryId dangling = entryAt(scan, "dangling");
    ASSERT_GE(shortcut, 0);
    ASSERT_GE(dangling, 0);
    EXPECT_EQ(scan.kind(shortcut), EntryKind::link);
    EXPECT_EQ(scan.kind(dangling), EntryKind::link);
    EXPECT_TRUE(scan.children(shortcut).empty());
    // A link is charged for its own blocks, which may be none, and not for the 20 files behind it.
    EXPECT_EQ(scan.bytes(shortcut), allocatedBytes(tree.path("shortcut")));
    EXPECT_EQ(scan.spectrum(shortcut), FileSpectrum::unknown);
    // The root, the folder, its 20 files and the two links: 24 in all. Following the shortcut
    // would add 20 more.
    EXPECT_EQ(scan.entryCount(), 1 + 1 + 20 + 2);

    // A root reached through a link is recorded at its real location.
    TemporaryTree other;
    // The link lies in another tree, so the location it resolves to has nothing in common with the
    // path that was asked for.
    other.symlink(tree.path("big"), "via");
    const DiskScan viaLink = walk(other.path("via"));
    EXPECT_EQ(viaLink.rootURL(), location(tree.path("big")));
    // The real folder is the root here, which with its 20 files makes 21; the link itself has no
    // entry.
    EXPECT_EQ(viaLink.entryCount(), 21);
}

TEST(FolderWalk, SparseFileCountsItsAllocatedBlocks)
{
    TemporaryTree tree;
    // Its length is 512 MiB but hardly any of it is on disk, so a scan that went by length would
    // miss the bound of 64 KiB below by far.
    tree.sparseFile("hole.img", 512ll * 1024 * 1024);
    tree.file("dense", 64 * 1024);
    const DiskScan scan = walk(tree.root());
    const EntryId hole = entryAt(scan, "hole.img");
    EXPECT_EQ(scan.bytes(hole), allocatedBytes(tree.path("hole.img")));
    EXPECT_LT(scan.bytes(hole), 64 * 1024);
    EXPECT_EQ(scan.spectrum(hole), FileSpectrum::application);
    // The dense file shows that blocks really are counted; without it, a scan recording 0 for
    // every file would pass.
    EXPECT_GE(scan.bytes(entryAt(scan, "dense")), 64 * 1024);
}

TEST(FolderWalk, PassesOverNamesThatAreNotText)
{
    TemporaryTree tree;
    tree.folder("sub");
    // The byte 0xE9 opens a three-byte sequence in UTF-8, and the full stop after it cannot
    // continue one, so the name is not valid text.
    tree.file("sub/caf\xe9.txt", 10); // Latin-1, not UTF-8
    tree.folder("sub/bad\xff"
                "folder");
    tree.file("sub/bad\xff"
              "folder/inside",
              10); // never visited
    tree.file("sub/good.txt", 10);
    tree.file("caf\xc3\xa9.txt", 10); // valid UTF-8

    const DiskScan scan = walk(tree.root());
    EXPECT_EQ(scan.entryCount(), 4); // root, sub, sub/good.txt, café.txt
    const EntryId sub = entryAt(scan, "sub");
    // The file and the folder count one each. What lies inside the folder is not seen and adds
    // nothing, so the number is of names passed over, not of files missed.
    EXPECT_EQ(scan.skipped(sub), 2);
    // The count rolls up the tree: the root has no unreadable name of its own and still reports
    // the two below it.
    EXPECT_EQ(scan.skipped(0), 2);
    EXPECT_EQ(scan.children(sub).size(), 1u);
    EXPECT_GE(entryAt(scan, "caf\xc3\xa9.txt"), 0);
}

TEST(FolderWalk, FailsOnARootItCannotWalk)
{
    TemporaryTree tree;
    tree.file("plain", 10);
    // The root is the one place where trouble ends the scan. The failure carries the system's own
    // error code, so a caller can tell a file from a path that does not exist.
    EXPECT_EQ(failureOf(scanFolder(location(tree.path("plain")), {})), ScanFailure::posix(ENOTDIR));
    EXPECT_EQ(failureOf(scanFolder(location(tree.path("missing")), {})), ScanFailure::posix(ENOENT));
    EXPECT_EQ(failureOf(scanFolder(QString(), {})), ScanFailure::posix(ENOENT));
    EXPECT_FALSE(ScanFailure::posix(ENOTDIR).localizedDescription().isEmpty());
}

TEST(FolderWalk, UnreadableFoldersAreTroubleNotFailure)
{
    TemporaryTree tree;
    tree.setMode("", 0755); // let the unprivileged walker in
    tree.folder("open");
    tree.file("open/readable", 5000);
    tree.folder("open/locked", 0755);
    tree.file("open/locked/secret", 5000);
    // The mode changes only after the file inside has been made, because a folder without rights
    // takes no new files from an ordinary user.
    tree.setMode("open/locked", 0000);
    tree.folder("shut", 0000);

    EXPECT_CHILD_PASSED(runInChild([&]() -> std::string {
        // The superuser reads folders whatever their mode, so the scan has to run as another user.
        // This happens in a child because the test process needs to keep its rights, to clean up
        // among other things.
        if (const std::string error = dropToNobody(); !error.empty())
            return "skip: cannot become an unprivileged user: " + error;
        // Some systems still grant access after the change of user. The test is then skipped, as
        // the scan would have no trouble to report.
        if (::access(tree.path("open/locked").c_str(), R_OK) == 0)
            return "skip: the locked folder is still readable to this user";
        ChildChecks checks;
        ScanResult result = scanFolder(location(tree.root()), {});
        checks.check(std::holds_alternative<DiskScan>(result), "the scan failed");
        if (const auto *scan = std::get_if<DiskScan>(&result)) {
            const EntryId locked = entryAt(*scan, "open/locked");
            checks.check(locked >= 0, "no entry for the locked folder");
            if (locked >= 0) {
                checks.check(scan->kind(locked) == EntryKind::directory, "locked folder is not a directory");
                // An unreadable folder keeps its entry, its kind and its own size. It counts
                // itself as the one thing skipped, for what it holds is unknown.
                checks.check(scan->skipped(locked) == 1, "locked folder skipped != 1");
                checks.check(scan->children(locked).empty(), "locked folder has children");
                checks.check(scan->bytes(locked) == allocatedBytes(tree.path("open/locked")), "locked folder size");
            }
            checks.check(scan->skipped(entryAt(*scan, "open")) == 1, "the trouble does not roll up to its parent");
            // One for the locked folder, which arrives by way of its parent, and one for the shut
            // folder directly below the root.
            checks.check(scan->skipped(0) == 2, "root skipped != 2");
            checks.check(scan->skipped(entryAt(*scan, "open/readable")) == 0, "readable file has trouble");
        }
        // With a progress handler the walker lists folders ahead; the outcome is the same.
        ScanResult counted = scanFolder(location(tree.root()), {}, [](const ScanProgress &) {});
        checks.check(std::holds_alternative<DiskScan>(counted) && std::get<DiskScan>(counted).skipped(0) == 2,
                     "with progress: root skipped != 2");

        // The same folder that is mere trouble below a root is a failure when it is the root,
        // since there is nothing to show.
        checks.check(failureOf(scanFolder(location(tree.path("shut")), {})) == ScanFailure::posix(EACCES),
                     "an unreadable root did not fail with EACCES");
        return checks.failures();
    }));
}

TEST(FolderWalk, StopsAtAVolumeMountedInside)
{
    TemporaryTree tree;
    tree.folder("data");
    tree.file("data/here", 4096);
    tree.folder("data/mnt");

    EXPECT_CHILD_PASSED(runInChild([&]() -> std::string {
        // Mounts made in a private namespace are not seen outside it and go away with the child,
        // so neither the test process nor the system is left with them.
        if (const std::string error = enterPrivateMountNamespace(); !error.empty())
            return "skip: no private mount namespace here: " + error;
        if (const std::string error = mountScratchVolume(tree.path("data/mnt")); !error.empty())
            return "skip: " + error;
        TemporaryTree onVolume(tree.path("data/mnt"));
        // The file is large enough to show up in the sizes, should the walk cross into the volume.
        onVolume.file("far away", 100000);

        ChildChecks checks;
        const DiskScan scan = walk(tree.root());
        const EntryId mountPoint = entryAt(scan, "data/mnt");
        checks.check(mountPoint >= 0, "no entry for the mount point");
        if (mountPoint >= 0) {
            // A mount point is listed but not entered: no bytes, no children, and one thing
            // skipped. It keeps its identity, so the entry can still be matched with the folder on
            // disk.
            checks.check(scan.kind(mountPoint) == EntryKind::unavailable, "mount point is not unavailable");
            checks.check(scan.bytes(mountPoint) == 0, "mount point has bytes");
            checks.check(scan.skipped(mountPoint) == 1, "mount point skipped != 1");
            checks.check(scan.identity(mountPoint).has_value(), "mount point has no identity");
            checks.check(scan.children(mountPoint).empty(), "the walk went into the volume");
        }
        // The root, data, the file in it and the mount point. The folder and the file made on the
        // volume would raise this to 6.
        checks.check(scan.entryCount() == 4, "unexpected entry count");
        checks.check(scan.skipped(0) == 1, "root skipped != 1");
        checks.check(!scan.volume(), "a plain folder has volume figures");

        // The volume's own top folder carries its figures, and says so first.
        std::vector<ScanProgress> reports;
        // Now the volume is the root of the scan, so the mount that stopped the last walk is where
        // this one starts.
        const DiskScan volumeScan = walk(tree.path("data/mnt"),
                                         [&](const ScanProgress &report) { reports.push_back(report); });
        checks.check(volumeScan.volume().has_value(), "a volume top has no volume figures");
        if (volumeScan.volume()) {
            checks.check(volumeScan.volume()->capacity > 0, "capacity 0");
            checks.check(volumeScan.volume()->used <= volumeScan.volume()->capacity, "used > capacity");
        }
        // The figures come before anything is counted, so a receiver knows the capacity from the
        // first report on.
        checks.check(!reports.empty() && reports.front().items == 0 && reports.front().bytes == 0
                         && reports.front().fraction == 0.0 && !reports.front().organizing && reports.front().volume,
                     "the first report is not all zeros with the volume");
        // A whole volume gives the walk a basis: the share of its used bytes counted.
        for (const ScanProgress &report : reports)
            checks.check(report.fractionKnown, "a report of a volume's walk has no basis");
        checks.check(readVolumeUsage(location(tree.path("data/mnt"))).has_value(), "readVolumeUsage of a volume top");
        // A folder on the volume has the same device number as its top and still gives no figures:
        // they belong to the top alone.
        checks.check(!readVolumeUsage(location(onVolume.root())).has_value(), "readVolumeUsage below a volume top");
        return checks.failures();
    }));
}

TEST(FolderWalk, StopsAtABindMountOfTheSameFileSystem)
{
    // Bind mounts keep the device number of what they show, so only the
    // mount table tells them from plain folders. Counting them would count
    // their contents twice, or count what lies outside the tree.
    TemporaryTree tree;
    tree.folder("data");
    tree.folder("data/a");
    tree.file("data/a/big", 1024 * 1024);
    tree.folder("data/b");
    tree.file("data/f", 100000);
    // A bind mount needs a target of the same sort as its source, a file for a file. This empty
    // one will show the content of f.
    tree.file("data/g", 0);
    tree.folder("data/c");
    TemporaryTree elsewhere;
    elsewhere.file("outside", 200000);

    EXPECT_CHILD_PASSED(runInChild([&]() -> std::string {
        if (const std::string error = enterPrivateMountNamespace(); !error.empty())
            return "skip: no private mount namespace here: " + error;
        // Three sorts of mount: a folder of the tree shown twice, a file shown twice, and a folder
        // from outside the tree.
        for (const auto &[source, target] :
             {std::pair{tree.path("data/a"), tree.path("data/b")}, std::pair{tree.path("data/f"), tree.path("data/g")},
              std::pair{elsewhere.root(), tree.path("data/c")}}) {
            if (const std::string error = bindMount(source, target); !error.empty())
                return "skip: " + error;
        }

        ChildChecks checks;
        // Listing folders ahead for the progress reports must not take the walk past a mount that
        // a plain walk stops at.
        for (const bool withProgress : {false, true}) {
            const std::string how = withProgress ? " (with progress)" : "";
            const DiskScan scan = walk(tree.root(), withProgress ? [](const ScanProgress &) {} : ScanProgressHandler());
            for (const char *mountPoint : {"data/b", "data/g", "data/c"}) {
                const EntryId id = entryAt(scan, mountPoint);
                const std::string what = std::string(mountPoint) + how;
                checks.check(id >= 0, what + ": no entry");
                if (id < 0)
                    continue;
                checks.check(scan.kind(id) == EntryKind::unavailable, what + ": not unavailable");
                checks.check(scan.bytes(id) == 0, what + ": has bytes");
                checks.check(scan.skipped(id) == 1, what + ": skipped != 1");
                checks.check(scan.identity(id).has_value(), what + ": no identity");
                checks.check(scan.children(id).empty(), what + ": the walk went into the mount");
            }
            // What they show is counted once, where it lies, and only inside the tree.
            checks.check(scan.kind(entryAt(scan, "data/a")) == EntryKind::directory, "data/a is not a folder" + how);
            checks.check(scan.kind(entryAt(scan, "data/f")) == EntryKind::file, "data/f is not a file" + how);
            // The file shown in two places keeps its size at its own path; the mounted copy above
            // has 0.
            checks.check(scan.bytes(entryAt(scan, "data/f")) == allocatedBytes(tree.path("data/f")),
                         "data/f size" + how);
            // Own blocks of the three folders and the two files that really lie in the tree. The
            // mounts add nothing, not even the blocks of the folders they cover.
            const std::int64_t expected = allocatedBytes(tree.root()) + allocatedBytes(tree.path("data"))
                                        + allocatedBytes(tree.path("data/a")) + allocatedBytes(tree.path("data/a/big"))
                                        + allocatedBytes(tree.path("data/f"));
            checks.check(scan.bytes(0) == expected,
                         "root bytes " + std::to_string(scan.bytes(0)) + " != " + std::to_string(expected) + how);
            // The root, data, a, a/big, b, f, g and c. The three mount points are listed, but big
            // does not appear again below b.
            checks.check(scan.entryCount() == 8, "entry count " + std::to_string(scan.entryCount()) + how);
            checks.check(scan.skipped(0) == 3, "root skipped != 3" + how);
        }

        // A mount point scanned itself is the root, never another volume.
        const DiskScan mountPoint = walk(tree.path("data/b"));
        checks.check(mountPoint.kind(0) == EntryKind::directory, "a mounted root is not a folder");
        // The folder shown there and the one file in it, with nothing skipped.
        checks.check(mountPoint.entryCount() == 2 && mountPoint.skipped(0) == 0, "a mounted root was not read");
        checks.check(mountPoint.bytes(0)
                         == allocatedBytes(tree.path("data/a")) + allocatedBytes(tree.path("data/a/big")),
                     "a mounted root has the wrong size");
        return checks.failures();
    }));
}

TEST(FolderWalk, SameTableWithAndWithoutProgress)
{
    TemporaryTree tree;
    for (int folder = 0; folder < 6; ++folder) {
        const std::string name = "f" + std::to_string(folder);
        tree.folder(name);
        for (int file = 0; file < 40; ++file)
            tree.file(name + "/x" + std::to_string(file) + (file % 3 ? ".mp3" : ".c"), (file % 5) * 3000);
    }
    const DiskScan plain = walk(tree.root());
    std::vector<ScanProgress> reports;
    const DiskScan reported = walk(tree.root(), [&](const ScanProgress &report) { reports.push_back(report); });

    ASSERT_EQ(plain.entryCount(), reported.entryCount());
    // Comparing id by id asks for more than equal totals: both walks have to number the entries in
    // the same order, however the folders were read.
    for (EntryId id = 0; id < plain.entryCount(); ++id) {
        ASSERT_EQ(plain.name(id), reported.name(id));
        ASSERT_EQ(plain.parent(id), reported.parent(id));
        ASSERT_EQ(plain.bytes(id), reported.bytes(id));
        ASSERT_EQ(plain.kind(id), reported.kind(id));
        ASSERT_EQ(plain.spectrum(id), reported.spectrum(id));
        ASSERT_EQ(plain.identity(id), reported.identity(id));
        ASSERT_EQ(plain.skipped(id), reported.skipped(id));
        ASSERT_EQ(plain.directoryUsage(id), reported.directoryUsage(id));
        const auto a = plain.children(id);
        const auto b = reported.children(id);
        // The order of the children is part of the table, so it is compared as well.
        ASSERT_TRUE(std::equal(a.begin(), a.end(), b.begin(), b.end()));
    }

    // Reports never go back, and the last says the table is complete.
    ASSERT_GE(reports.size(), 2u);
    for (std::size_t index = 1; index < reports.size(); ++index) {
        EXPECT_GE(reports[index].fraction, reports[index - 1].fraction);
        EXPECT_GE(reports[index].items, reports[index - 1].items);
        EXPECT_GE(reports[index].bytes, reports[index - 1].bytes);
        // Once a report says organising, no later one may go back to walking.
        EXPECT_TRUE(reports[index].organizing || !reports[index - 1].organizing);
    }
    const ScanProgress &switchToOrganizing = reports[reports.size() - 2];
    EXPECT_TRUE(switchToOrganizing.organizing);
    // The walk has the share up to 0.95, and organising fills the rest up to 1.
    EXPECT_DOUBLE_EQ(switchToOrganizing.fraction, 0.95);
    EXPECT_EQ(reports.back().fraction, 1.0);
    EXPECT_TRUE(reports.back().organizing);
    // The root is not an item, so the count ends one below the number of entries.
    EXPECT_EQ(reports.back().items, reported.entryCount() - 1);
    EXPECT_EQ(reports.back().bytes, reported.bytes(0));
    // A folder within a volume gives no basis for a share done: its
    // reports say so, and their fraction claims nothing during the walk.
    for (const ScanProgress &report : reports) {
        EXPECT_FALSE(report.fractionKnown);
        // While organising, the fraction moves from 0.95 to 1 even without a basis, so the check
        // for 0 covers the walk alone.
        if (!report.organizing) {
            EXPECT_EQ(report.fraction, 0.0);
        }
    }
    EXPECT_FALSE(reports.back().volume);
}

TEST(FolderWalk, ReportsAtEveryDueCheckpoint)
{
    // A clock on which every check finds a report due: the walk reports at
    // each 256th entry and organising at each 1024th id, as often as allowed.
    TemporaryTree tree;
    tree.folder("a");
    for (int file = 0; file < 1500; ++file)
        tree.file("a/f" + std::to_string(file), 0);
    for (int file = 0; file < 800; ++file)
        tree.file("g" + std::to_string(file), 0);
    // Declared outside the clock, which refers to it, so it has to live until the scan has
    // returned.
    std::chrono::steady_clock::time_point now;
    // Each reading moves the time on by one second. The reports then depend on the number of
    // entries alone, and their exact list can be compared on a machine of any speed.
    const ScanClock everyCheckIsLate = [&now] { return now += std::chrono::seconds(1); };
    std::vector<ScanProgress> reports;
    const ScanResult result = scanFolder(location(tree.root()), {},
                                         [&](const ScanProgress &report) { reports.push_back(report); },
                                         {.seams = {everyCheckIsLate, {}}});
    ASSERT_TRUE(std::holds_alternative<DiskScan>(result));
    const std::int64_t entries = std::get<DiskScan>(result).entryCount();
    // The root, the folder a, its 1500 files and the 800 beside it. The expected lists below rest
    // on this number.
    ASSERT_EQ(entries, 2302);

    std::vector<std::int64_t> walkItems;
    std::vector<double> organizingFractions;
    // Splits the reports by phase: items matter while walking, the fraction while organising.
    for (const ScanProgress &report : reports)
        (report.organizing ? organizingFractions.push_back(report.fraction) : walkItems.push_back(report.items));
    // No volume figures here, so no report before the first entry; then one
    // at ids 0, 256, … 2048, each counting the entries before it.
    EXPECT_EQ(walkItems, (std::vector<std::int64_t>{0, 256, 512, 768, 1024, 1280, 1536, 1792, 2048}));
    // The switch to organising is reported by itself, before any id has been handled.
    std::vector<double> expected{0.95};
    // Organising goes from the highest id down to the root. At id 2048, 253 of the 2302 entries
    // are done, which gives about 0.9555; at 1024 it is 1277, about 0.9777; at 0 the fraction is
    // just short of 1.
    for (std::int64_t id = 2048; id >= 0; id -= 1024)
        expected.push_back(0.95 + (1 - 0.95) * double(entries - 1 - id) / double(entries));
    expected.push_back(1.0);
    // The fractions are compared exactly, so they must be computed in the same form as in the
    // scan. Writing 0.05 for (1 - 0.95) would give a slightly different double.
    EXPECT_EQ(organizingFractions, expected);
    for (std::size_t index = 1; index < reports.size(); ++index)
        EXPECT_GE(reports[index].fraction, reports[index - 1].fraction);
}

TEST(FolderWalk, SizesNoDiskHoldsAreTrouble)
{
    // Blocks are units of 512 bytes, so 8 of them make 4096.
    EXPECT_EQ(allocatedBytesOf(8), 4096);
    EXPECT_EQ(allocatedBytesOf(0), 0);
    // A negative count is taken as nothing, not as trouble.
    EXPECT_EQ(allocatedBytesOf(-7), 0);
    // The largest count that fits: 2^54 - 1 blocks are 2^63 - 512 bytes. One block more makes
    // 2^63, beyond a signed 64-bit number, and the result is empty instead of wrapped.
    EXPECT_EQ(allocatedBytesOf(0x3FFFFFFFFFFFFF), 0x3FFFFFFFFFFFFFll * 512);
    EXPECT_FALSE(allocatedBytesOf(0x40000000000000));
    EXPECT_FALSE(allocatedBytesOf(std::numeric_limits<std::int64_t>::max()));
}

TEST(FolderWalk, AFolderOfImpossibleSizeIsTroubleAndNotDescended)
{
    // A broken file system may report block counts no disk holds, or counts
    // whose sum no byte count can hold. Such a folder is recorded as trouble
    // and nothing below it is read, with or without progress reports.
    TemporaryTree tree;
    growBrokenTree(tree);
    for (const ImpossibleSize &testCase : impossibleFolderSizes) {
        for (const bool withProgress : {false, true}) {
            SCOPED_TRACE(std::string(testCase.what) + (withProgress ? ", with progress" : ""));
            ScanTestSeams seams;
            // The tree on disk is an ordinary one; the rewriting hook makes the scan see the block
            // counts of this case in place of the real ones.
            seams.rewriteStatus = rewriteFor(testCase, tree);
            std::vector<ScanProgress> reports;
            ScanProgressHandler progress;
            if (withProgress)
                progress = [&](const ScanProgress &report) { reports.push_back(report); };

            const ScanResult result = scanFolder(location(tree.root()), {}, progress, {.seams = seams});
            // A size that cannot be held must not bring down the whole scan; if it does, the
            // message shows which failure it ended with.
            ASSERT_TRUE(std::holds_alternative<DiskScan>(result))
                << failureOf(result).localizedDescription().toStdString();
            const DiskScan &scan = std::get<DiskScan>(result);
            // What lies inside the broken folder has no entry, because the folder is given up
            // before it is read.
            EXPECT_EQ(scan.entryCount(), 3); // root, broken, after
            const EntryId broken = entryAt(scan, "broken");
            ASSERT_GE(broken, 0);
            EXPECT_EQ(scan.kind(broken), EntryKind::unavailable);
            EXPECT_EQ(scan.bytes(broken), 0);
            EXPECT_EQ(scan.skipped(broken), 1);
            EXPECT_TRUE(scan.identity(broken).has_value());
            EXPECT_TRUE(scan.children(broken).empty());
            // The walk goes on past the trouble to the entry beside it.
            EXPECT_GE(entryAt(scan, "after"), 0);
            EXPECT_EQ(scan.skipped(0), 1);
            // A negative number means the case fixes no total for the root, so its size is left
            // unchecked.
            if (testCase.rootBlocks >= 0) {
                EXPECT_EQ(scan.bytes(0), testCase.rootBlocks * 512);
            }
            if (withProgress) {
                ASSERT_FALSE(reports.empty());
                EXPECT_EQ(reports.back().fraction, 1.0);
                // The broken folder and the entry after it; the root is not counted. A folder in
                // trouble is still an item.
                EXPECT_EQ(reports.back().items, 2);
            }
        }
    }
}

TEST(FolderWalk, CancellationIsAnOutcomeOfItsOwn)
{
    TemporaryTree tree;
    for (int file = 0; file < 3000; ++file)
        tree.file("f" + std::to_string(file), 0);

    // Cancelled before the walk starts.
    std::stop_source early;
    early.request_stop();
    // The token is already stopped when the scan begins. It must come back as a cancellation and
    // not as an empty table.
    EXPECT_EQ(failureOf(scanFolder(location(tree.root()), early.get_token())), ScanFailure::cancellation());

    // Cancelled while organising, after every node was read: the switch to
    // organising is always reported.
    std::stop_source whileOrganizing;
    // Counts the reports that arrive once the stop has been asked for; a cancelled scan should
    // make none.
    int reportsAfterStop = 0;
    const ScanResult organizing = scanFolder(location(tree.root()), whileOrganizing.get_token(),
                                             [&](const ScanProgress &report) {
                                                 // Tested before the request below, so the report
                                                 // that triggers the stop does not count itself.
                                                 if (whileOrganizing.stop_requested())
                                                     ++reportsAfterStop;
                                                 if (report.organizing)
                                                     whileOrganizing.request_stop();
                                             });
    // The tree has been read completely by now, and still no table comes back: a cancelled scan
    // gives a failure, never a partial result.
    EXPECT_EQ(failureOf(organizing), ScanFailure::cancellation());
    EXPECT_EQ(reportsAfterStop, 0);

    // Cancelled during the walk: the top of a volume reports before the first
    // node. "/" is one everywhere, and nothing below it is read.
    std::stop_source whileWalking;
    int reports = 0;
    const ScanResult walking = scanFolder(QStringLiteral("/"), whileWalking.get_token(),
                                          [&](const ScanProgress &report) {
                                              ++reports;
                                              EXPECT_FALSE(report.organizing);
                                              // Asked for in the first report, which comes before
                                              // any entry is read, so the test does not go through
                                              // the machine's whole disk.
                                              whileWalking.request_stop();
                                          });
    EXPECT_EQ(failureOf(walking), ScanFailure::cancellation());
    // Exactly one: the opening report was made, and none followed the stop.
    EXPECT_EQ(reports, 1);
}

TEST(VolumeUsage, FiguresOnlyForTheTopOfAVolume)
{
    const auto root = readVolumeUsage(QStringLiteral("/"));
    // Stops here without figures, as the next lines read them.
    ASSERT_TRUE(root);
    EXPECT_GT(root->capacity, 0);
    EXPECT_LE(root->used, root->capacity);
    EXPECT_FALSE(readVolumeUsage(QStringLiteral("/no/such/place")));
    TemporaryTree tree; // a folder just made is never the top of a volume
    EXPECT_FALSE(readVolumeUsage(location(tree.root())));

    // Tops found by their device number, and by the mount table alone.
    tree.folder("volume");
    tree.folder("plain");
    tree.folder("bound");
    EXPECT_CHILD_PASSED(runInChild([&]() -> std::string {
        if (const std::string error = enterPrivateMountNamespace(); !error.empty())
            return "skip: no private mount namespace here: " + error;
        if (const std::string error = mountScratchVolume(tree.path("volume")); !error.empty())
            return "skip: " + error;
        // A bind mount within one file system leaves the device number unchanged, so this top can
        // be recognised by the mount table alone, unlike the scratch volume.
        if (const std::string error = bindMount(tree.path("plain"), tree.path("bound")); !error.empty())
            return "skip: " + error;
        // Makes a folder of its own below the top of the volume, which gives the checks below
        // paths at one and two levels down.
        TemporaryTree onVolume(tree.path("volume"));
        onVolume.folder("inside");

        ChildChecks checks;
        // The second spelling ends in a slash, which must not keep the top from being recognised.
        for (const char *top : {"volume", "volume/", "bound"}) {
            const auto figures = readVolumeUsage(location(tree.path(top)));
            checks.check(figures.has_value(), std::string("no figures for the top ") + top);
            if (figures)
                checks.check(figures->capacity > 0 && figures->used <= figures->capacity,
                             std::string("inconsistent figures for ") + top);
        }
        checks.check(!readVolumeUsage(location(onVolume.root())), "figures below the top of a tmpfs");
        checks.check(!readVolumeUsage(location(onVolume.path("inside"))), "figures two levels below a top");
        // The source and the mounted folder are the same inode on the same device. Only the path
        // that is a mount point has figures.
        checks.check(!readVolumeUsage(location(tree.path("plain"))), "figures for the source of a bind mount");
        return checks.failures();
    }));
}

TEST(VolumeUsage, NormalizedPathFoldsTheDataVolumePrefix)
{
    // The prefix folds at a whole path component only, so DataX stays as it is. The prefix by
    // itself becomes "/", not an empty path, and paths without it pass through unchanged.
    const std::pair<const char *, const char *> cases[] = {
        {"/System/Volumes/Data", "/"},
        {"/System/Volumes/Data/Users/ann", "/Users/ann"},
        {"/System/Volumes/DataX", "/System/Volumes/DataX"},
        {"/Users/ann", "/Users/ann"},
        {"/home/ann/Documents", "/home/ann/Documents"},
    };
    for (const auto &[path, expected] : cases)
        EXPECT_EQ(normalizedPath(QString::fromUtf8(path)), QString::fromUtf8(expected)) << path;
}
