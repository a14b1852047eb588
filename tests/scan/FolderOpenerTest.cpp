// Opening listed folders below an open ancestor, by whole paths and one name
// at a time: deeper than a path may reach, and never a folder other than
// the one that was listed.

#include "scan/walk/FolderOpener.h"

#include "support/ChildProcess.h"
#include "support/ProcessCounts.h"
#include "support/TemporaryTree.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Outcome = FolderOpener::Opening::Outcome;

int openFolder(int parent, const char *name)
{
    const int folder = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        throw std::runtime_error(std::string("openat ") + name + ": " + std::strerror(errno));
    return folder;
}

// A chain of folders below a root as a walk lists it: a task per folder with
// its name, parent, device and inode, read at the time the chain is listed.
// Read one folder at a time, so the chain may go below the longest path.
class ListedChain
{
public:
    ListedChain(const std::string &root, std::vector<std::string> names)
        : m_names(std::move(names))
        , m_tasks(std::make_unique<FolderTask[]>(m_names.size() + 1))
    {
        int folder = openFolder(AT_FDCWD, root.c_str());
        struct stat status;
        ::fstat(folder, &status);
        m_tasks[0].device = status.st_dev;
        m_tasks[0].inode = status.st_ino;
        for (std::size_t depth = 1; depth <= m_names.size(); ++depth) {
            const std::string &name = m_names[depth - 1];
            const int next = openFolder(folder, name.c_str());
            ::close(folder);
            folder = next;
            ::fstat(folder, &status);
            FolderTask &task = m_tasks[depth];
            task.parent = &m_tasks[depth - 1];
            task.name = name; // a std::string ends in a zero, as a listing's names do
            task.device = status.st_dev;
            task.inode = status.st_ino;
        }
        ::close(folder);
    }

    const FolderTask &at(std::size_t depth) const { return m_tasks[depth]; }
    std::size_t depth() const { return m_names.size(); }

private:
    std::vector<std::string> m_names;
    std::unique_ptr<FolderTask[]> m_tasks;
};

// Makes the folder at `relative` and every folder above it that is missing.
void makeFolders(const TemporaryTree &tree, const std::string &relative)
{
    for (std::size_t end = relative.find('/');; end = relative.find('/', end + 1)) {
        const std::string folder = tree.path(relative.substr(0, end));
        if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
            throw std::runtime_error("mkdir " + folder + ": " + std::strerror(errno));
        if (end == std::string::npos)
            return;
    }
}

// The folder open at `descriptor` is the one listed as `task`.
bool isListedFolder(int descriptor, const FolderTask &task)
{
    struct stat status;
    return ::fstat(descriptor, &status) == 0 && status.st_dev == task.device && status.st_ino == task.inode;
}

class FolderOpening : public testing::TestWithParam<FolderOpener::Route>
{
protected:
    // Opens the folder at `depth` of the chain below the one at `baseDepth`.
    FolderOpener::Opening open(const ListedChain &chain, std::size_t baseDepth, std::size_t depth)
    {
        const std::string basePath = m_tree.root();
        int base = openFolder(AT_FDCWD, basePath.c_str());
        for (std::size_t level = 1; level <= baseDepth; ++level) {
            const int next = openFolder(base, std::string(chain.at(level).name).c_str());
            ::close(base);
            base = next;
        }
        FolderOpener opener(GetParam());
        const FolderOpener::Opening opening = opener.open(chain.at(baseDepth), base, chain.at(depth));
        ::close(base);
        return opening;
    }

    TemporaryTree m_tree;
};

TEST_P(FolderOpening, ReachesTheListedFolderAtAnyDepth)
{
    // Eight levels of short names, then enough long ones that the bottom lies
    // about 5 000 bytes of path down, more than one request may name.
    std::vector<std::string> names{"a", "b", "c", "d", "e", "f", "g", "h"};
    for (int level = 0; level < 20; ++level)
        names.push_back(std::string(240, char('k' + level % 10)));
    std::string path;
    {
        int folder = openFolder(AT_FDCWD, m_tree.root().c_str());
        for (const std::string &name : names) {
            ASSERT_EQ(::mkdirat(folder, name.c_str(), 0755), 0);
            const int next = openFolder(folder, name.c_str());
            ::close(folder);
            folder = next;
        }
        ::close(folder);
    }
    const ListedChain chain(m_tree.root(), names);
    const int before = openDescriptors();

    const struct {
        std::size_t base;
        std::size_t target;
    } cases[] = {{0, 1}, {0, 3}, {2, 8}, {0, chain.depth()}, {7, chain.depth()}, {chain.depth() - 1, chain.depth()}};
    for (const auto &steps : cases) {
        SCOPED_TRACE(std::to_string(steps.base) + " to " + std::to_string(steps.target));
        const FolderOpener::Opening opening = open(chain, steps.base, steps.target);
        ASSERT_EQ(opening.outcome, Outcome::opened);
        EXPECT_TRUE(isListedFolder(opening.descriptor, chain.at(steps.target)));
        ::close(opening.descriptor);
    }
    EXPECT_EQ(openDescriptors(), before) << "a descriptor on the way was left open";
}

TEST_P(FolderOpening, NeverOpensAnotherFolderInPlaceOfTheListedOne)
{
    // root/a/b/c/d, listed, then changed on disk before it is opened.
    const int before = openDescriptors();

    // Opened from every depth above the folder that changed.
    const struct {
        const char *change;
        std::size_t changedDepth;
        void (*apply)(const TemporaryTree &);
    } changes[] = {
        {"a folder on the way renamed, another made in its place", 2,
         [](const TemporaryTree &tree) {
             ASSERT_EQ(::rename(tree.path("a/b").c_str(), tree.path("a/moved").c_str()), 0);
             makeFolders(tree, "a/b/c/d");
         }},
        {"a folder on the way replaced by a link to the renamed one", 2,
         [](const TemporaryTree &tree) {
             ASSERT_EQ(::rename(tree.path("a/b").c_str(), tree.path("a/moved").c_str()), 0);
             tree.symlink("moved", "a/b");
         }},
        {"the folder itself replaced", 4,
         [](const TemporaryTree &tree) {
             ASSERT_EQ(::rename(tree.path("a/b/c/d").c_str(), tree.path("a/b/c/old").c_str()), 0);
             tree.folder("a/b/c/d");
         }},
        {"the folder itself replaced by a link", 4,
         [](const TemporaryTree &tree) {
             ASSERT_EQ(::rename(tree.path("a/b/c/d").c_str(), tree.path("a/b/c/old").c_str()), 0);
             tree.symlink("old", "a/b/c/d");
         }},
        {"the folder gone", 4, [](const TemporaryTree &tree) { ASSERT_EQ(::rmdir(tree.path("a/b/c/d").c_str()), 0); }},
    };
    for (const auto &change : changes) {
        SCOPED_TRACE(change.change);
        TemporaryTree tree;
        makeFolders(tree, "a/b/c/d");
        const ListedChain listed(tree.root(), {"a", "b", "c", "d"});
        change.apply(tree);
        for (std::size_t base = 0; base < change.changedDepth; ++base) {
            const int baseDescriptor = [&] {
                int folder = openFolder(AT_FDCWD, tree.root().c_str());
                for (std::size_t level = 1; level <= base; ++level) {
                    const int next = openFolder(folder, std::string(listed.at(level).name).c_str());
                    ::close(folder);
                    folder = next;
                }
                return folder;
            }();
            FolderOpener opener(GetParam());
            const FolderOpener::Opening opening = opener.open(listed.at(base), baseDescriptor, listed.at(4));
            ::close(baseDescriptor);
            EXPECT_EQ(opening.outcome, Outcome::unavailable) << "from depth " << base;
            if (opening.descriptor >= 0)
                ::close(opening.descriptor);
        }
    }
    EXPECT_EQ(openDescriptors(), before) << "a descriptor on the way was left open";
}

TEST_P(FolderOpening, TellsRunningOutOfDescriptorsFromAnUnreadableFolder)
{
    makeFolders(m_tree, "a/b/c");
    const ListedChain chain(m_tree.root(), {"a", "b", "c"});
    const FolderOpener::Route route = GetParam();
    EXPECT_CHILD_PASSED(runInChild([&]() -> std::string {
        ChildChecks checks;
        const int base = ::open(m_tree.root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // Every descriptor the process may still have, taken.
        std::vector<int> taken;
        rlimit limit{64, 64};
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
            return "skip: " + systemError("setrlimit");
        for (int copy; (copy = ::dup(base)) >= 0;)
            taken.push_back(copy);
        FolderOpener opener(route);
        for (const std::size_t depth : {1u, 3u}) {
            const FolderOpener::Opening opening = opener.open(chain.at(0), base, chain.at(depth));
            checks.check(opening.outcome == Outcome::outOfDescriptors,
                         "depth " + std::to_string(depth) + ": not told apart from an unreadable folder");
        }
        // Two given back are enough to go on: the way down holds at most two at a time.
        for (int given = 0; given < 2; ++given) {
            ::close(taken.back());
            taken.pop_back();
        }
        const FolderOpener::Opening opening = opener.open(chain.at(0), base, chain.at(3));
        checks.check(opening.outcome == Outcome::opened, "not opened with one descriptor to spare");
        return checks.failures();
    }));
}

INSTANTIATE_TEST_SUITE_P(Routes, FolderOpening,
                         testing::Values(FolderOpener::Route::wholePath, FolderOpener::Route::oneNameAtATime),
                         [](const testing::TestParamInfo<FolderOpener::Route> &info) {
                             return info.param == FolderOpener::Route::wholePath ? "WholePaths" : "OneNameAtATime";
                         });

} // namespace
