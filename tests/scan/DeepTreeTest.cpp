// Trees deeper than any path the system accepts, and trees that hold more
// folders open than the process may.

#include "ScanComparison.h"

#include "scan/walk/FolderWalk.h"

#include "support/ChildProcess.h"
#include "support/ProcessCounts.h"
#include "support/TemporaryTree.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::int64_t allocatedBytes(const struct stat &status)
{
    return std::int64_t(status.st_blocks) * 512;
}

// A chain of folders below `top`, each named `name`, with a file at the
// bottom. Made, summed and removed one level at a time relative to the
// folder above, so it may go deeper than any path the system accepts.
class FolderChain
{
public:
    FolderChain(const std::string &top, int levels, std::string name, std::int64_t bottomBytes)
        : m_top(top)
        , m_levels(levels)
        , m_name(std::move(name))
    {
        int folder = openFolder(AT_FDCWD, m_top.c_str());
        for (int level = 0; level < m_levels; ++level) {
            if (::mkdirat(folder, m_name.c_str(), 0755) != 0)
                throw std::runtime_error(std::string("mkdirat: ") + std::strerror(errno));
            const int next = openFolder(folder, m_name.c_str());
            ::close(folder);
            folder = next;
        }
        const int file = ::openat(folder, "bottom.bin", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        const std::vector<char> data(static_cast<std::size_t>(bottomBytes), 'x');
        const bool written = file >= 0 && ::write(file, data.data(), data.size()) == static_cast<ssize_t>(data.size());
        if (file >= 0)
            ::close(file);
        ::close(folder);
        if (!written)
            throw std::runtime_error("cannot write the bottom file");
    }
    ~FolderChain()
    {
        // Down to the bottom, then up through "..", removing on the way.
        int folder = openFolder(AT_FDCWD, m_top.c_str());
        for (int level = 0; level < m_levels; ++level) {
            const int next = openFolder(folder, m_name.c_str());
            ::close(folder);
            folder = next;
        }
        ::unlinkat(folder, "bottom.bin", 0);
        for (int level = 0; level < m_levels; ++level) {
            const int up = openFolder(folder, "..");
            ::close(folder);
            ::unlinkat(up, m_name.c_str(), AT_REMOVEDIR);
            folder = up;
        }
        ::close(folder);
    }

    // The allocated bytes of the top, every folder below it and the file,
    // read here without the walk.
    std::int64_t allocatedTotal() const
    {
        struct stat status;
        int folder = openFolder(AT_FDCWD, m_top.c_str());
        ::fstat(folder, &status);
        std::int64_t total = allocatedBytes(status);
        for (int level = 0; level < m_levels; ++level) {
            const int next = openFolder(folder, m_name.c_str());
            ::close(folder);
            folder = next;
            ::fstat(folder, &status);
            total += allocatedBytes(status);
        }
        ::fstatat(folder, "bottom.bin", &status, AT_SYMLINK_NOFOLLOW);
        total += allocatedBytes(status);
        ::close(folder);
        return total;
    }

private:
    static int openFolder(int parent, const char *name)
    {
        const int folder = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0)
            throw std::runtime_error(std::string("openat: ") + std::strerror(errno));
        return folder;
    }

    std::string m_top;
    int m_levels;
    std::string m_name;
};

DiskScan walk(const std::string &root, const WalkOptions &options, const ScanProgressHandler &progress = {})
{
    ScanResult result = scanFolder(location(root), {}, progress, options);
    if (auto *failure = std::get_if<ScanFailure>(&result))
        throw std::runtime_error("scan failed: " + failure->localizedDescription().toStdString());
    return std::move(std::get<DiskScan>(result));
}

} // namespace

TEST(DeepTree, IsReadInFullBelowTheLongestPath)
{
    // 40 levels of 200-byte names: the bottom lies about 8 000 bytes of path
    // down, twice what a path may hold.
    TemporaryTree tree;
    const FolderChain chain(tree.root(), 40, std::string(200, 'd'), 200 * 1024);
    const std::int64_t expected = chain.allocatedTotal();
    ASSERT_GT(expected, 200 * 1024);

    for (const unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        const DiskScan scan = walk(tree.root(), {WalkEngine::parallel, threads}, [](const ScanProgress &) {});
        EXPECT_EQ(scan.entryCount(), 1 + 40 + 1);
        EXPECT_EQ(scan.bytes(0), expected);
        EXPECT_EQ(scan.skipped(0), 0);
        EXPECT_EQ(scan.kind(scan.entryCount() - 1), EntryKind::file);
        EXPECT_EQ(scan.name(scan.entryCount() - 1), "bottom.bin");
    }

    // The fts engine reaches every item by its full path, and below the
    // longest one it sees nothing but trouble.
    const DiskScan byPath = walk(tree.root(), {WalkEngine::fts, 0});
    EXPECT_GT(byPath.skipped(0), 0);
    EXPECT_LT(byPath.bytes(0), expected);
}

TEST(DeepTree, TenThousandLevelsNeedNoRecursion)
{
    TemporaryTree tree;
    constexpr int levels = 12000;
    const FolderChain chain(tree.root(), levels, "d", 4096);
    const std::int64_t expected = chain.allocatedTotal();
    std::int64_t reports = 0;
    const DiskScan scan = walk(tree.root(), {WalkEngine::parallel, 2}, [&](const ScanProgress &) { ++reports; });
    EXPECT_EQ(scan.entryCount(), 1 + levels + 1);
    EXPECT_EQ(scan.bytes(0), expected);
    EXPECT_EQ(scan.skipped(0), 0);
    EXPECT_GE(reports, 2);
}

TEST(DeepTree, KeepsWithinALowDescriptorLimit)
{
    // Every level holds the next one and a few more folders, so a reader
    // would hold hundreds of folders open at once if it kept them all.
    TemporaryTree tree;
    std::string level;
    for (int depth = 0; depth < 300; ++depth) {
        level += depth ? "/d" : "d";
        tree.folder(level);
        tree.folder(level + "/s");
        tree.file(level + "/s/f", depth % 2 ? 4096 : 0);
        tree.folder(level + "/t");
    }

    EXPECT_CHILD_PASSED(runInChild([&]() -> std::string {
        rlimit limit{64, 64};
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
            return "skip: " + systemError("setrlimit");
        ChildChecks checks;
        const int before = openDescriptors();
        const DiskScan expected = walk(tree.root(), {WalkEngine::fts, 0});
        for (const unsigned threads : {1u, 2u, 8u}) {
            const DiskScan scan = walk(tree.root(), {WalkEngine::parallel, threads});
            const std::string difference = firstDifference(expected, scan);
            checks.check(difference.empty(), std::to_string(threads) + " readers: " + difference);
            checks.check(scan.skipped(0) == 0, std::to_string(threads) + " readers: the walk ran out of descriptors");
        }
        checks.check(openDescriptors() == before, "the walk left descriptors open");
        return checks.failures();
    }));
}
