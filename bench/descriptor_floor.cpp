// The floor of a walk relative to open folder descriptors: lists every folder
// with getdents64, reads the status of every entry with fstatat and nothing
// more. It stays on the device of PATH, does not follow symbolic links and
// sums the allocated bytes, counting a file with several hard links once.
// Prints the entries (PATH included) and the bytes so that bench/compare can
// check that every tool walked the same tree.
//
//   descriptor_floor PATH [--threads N]
//
// One thread walks with an explicit stack of open folders; more threads share
// one stack of open folders under a lock.

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
constexpr std::size_t listingBufferSize = 64 * 1024;

struct Totals {
    std::int64_t entries = 0;
    std::int64_t blocks = 0;
    std::int64_t errors = 0;

    Totals &operator+=(const Totals &other)
    {
        entries += other.entries;
        blocks += other.blocks;
        errors += other.errors;
        return *this;
    }
};

// Files with more than one link, by inode: the walk never leaves one device.
class SeenLinks
{
public:
    bool firstSighting(ino_t inode)
    {
        const std::lock_guard lock(m_mutex);
        return m_inodes.insert(inode).second;
    }

private:
    std::mutex m_mutex;
    std::unordered_set<ino_t> m_inodes;
};

void countStatus(const struct stat &status, Totals &totals, SeenLinks &links)
{
    ++totals.entries;
    if (S_ISDIR(status.st_mode) || status.st_nlink < 2 || links.firstSighting(status.st_ino))
        totals.blocks += status.st_blocks;
}

// Reads one open folder, closes it and hands every subfolder on the same
// device, opened, to openedFolder.
template<typename OpenedFolder>
void readFolder(int folder, dev_t device, std::vector<char> &buffer, Totals &totals, SeenLinks &links,
                OpenedFolder &&openedFolder)
{
    for (;;) {
        const ssize_t filled = ::getdents64(folder, buffer.data(), buffer.size());
        if (filled <= 0) {
            if (filled < 0)
                ++totals.errors;
            break;
        }
        for (ssize_t offset = 0; offset < filled;) {
            const auto *entry = reinterpret_cast<const dirent64 *>(buffer.data() + offset);
            offset += entry->d_reclen;
            const char *name = entry->d_name;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
                continue;
            struct stat status;
            if (::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
                ++totals.errors;
                continue;
            }
            countStatus(status, totals, links);
            if (!S_ISDIR(status.st_mode) || status.st_dev != device)
                continue;
            const int subfolder = ::openat(folder, name, folderFlags);
            if (subfolder < 0)
                ++totals.errors;
            else
                openedFolder(subfolder);
        }
    }
    ::close(folder);
}

Totals walkOnOneThread(int root, dev_t device, SeenLinks &links)
{
    Totals totals;
    std::vector<char> buffer(listingBufferSize);
    std::vector<int> pending{root};
    while (!pending.empty()) {
        const int folder = pending.back();
        pending.pop_back();
        readFolder(folder, device, buffer, totals, links, [&pending](int subfolder) { pending.push_back(subfolder); });
    }
    return totals;
}

// Folders still to read, shared by every thread. A thread keeps the last
// subfolder it opened for itself and shares the others, so it takes the lock
// once per folder at most.
class SharedStack
{
public:
    explicit SharedStack(int root)
        : m_pending{root}
    {
    }

    // The next folder to read, or -1 when every folder has been read.
    int take()
    {
        std::unique_lock lock(m_mutex);
        m_wake.wait(lock, [this] { return !m_pending.empty() || m_busy == 0; });
        if (m_pending.empty())
            return -1;
        const int folder = m_pending.back();
        m_pending.pop_back();
        ++m_busy;
        return folder;
    }

    void share(std::vector<int> &folders)
    {
        if (folders.empty())
            return;
        {
            const std::lock_guard lock(m_mutex);
            m_pending.insert(m_pending.end(), folders.begin(), folders.end());
        }
        folders.clear();
        m_wake.notify_all();
    }

    void done()
    {
        bool finished;
        {
            const std::lock_guard lock(m_mutex);
            finished = --m_busy == 0 && m_pending.empty();
        }
        if (finished)
            m_wake.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<int> m_pending;
    int m_busy = 0;
};

Totals walkOnThreads(int root, dev_t device, SeenLinks &links, int threadCount)
{
    SharedStack stack(root);
    std::vector<Totals> totals(threadCount);
    std::vector<std::thread> threads;
    for (int index = 0; index < threadCount; ++index) {
        threads.emplace_back([&stack, &links, device, &mine = totals[index]] {
            std::vector<char> buffer(listingBufferSize);
            std::vector<int> opened;
            const auto keep = [&opened](int subfolder) { opened.push_back(subfolder); };
            for (int folder = stack.take(); folder >= 0; folder = stack.take()) {
                while (folder >= 0) {
                    readFolder(folder, device, buffer, mine, links, keep);
                    folder = -1;
                    if (!opened.empty()) {
                        folder = opened.back();
                        opened.pop_back();
                        stack.share(opened);
                    }
                }
                stack.done();
            }
        });
    }
    Totals sum;
    for (int index = 0; index < threadCount; ++index) {
        threads[index].join();
        sum += totals[index];
    }
    return sum;
}

// Folders waiting on the stack stay open: allow as many descriptors as the system lets us.
void raiseDescriptorLimit()
{
    struct rlimit limit;
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

[[noreturn]] void usage()
{
    std::fprintf(stderr, "usage: descriptor_floor PATH [--threads N]\n");
    std::exit(2);
}

} // namespace

int main(int argc, char **argv)
{
    const char *path = nullptr;
    int threadCount = 1;
    for (int index = 1; index < argc; ++index) {
        if (std::strcmp(argv[index], "--threads") == 0 && index + 1 < argc)
            threadCount = std::atoi(argv[++index]);
        else if (argv[index][0] != '-' && !path)
            path = argv[index];
        else
            usage();
    }
    if (!path || threadCount < 1)
        usage();

    raiseDescriptorLimit();
    const int root = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat status;
    if (root < 0 || ::fstat(root, &status) != 0) {
        std::fprintf(stderr, "descriptor_floor: %s: %s\n", path, std::strerror(errno));
        return 1;
    }

    SeenLinks links;
    Totals totals;
    countStatus(status, totals, links);
    totals += threadCount == 1 ? walkOnOneThread(root, status.st_dev, links)
                               : walkOnThreads(root, status.st_dev, links, threadCount);
    std::printf("{\"entries\": %lld, \"bytes\": %lld, \"errors\": %lld, \"threads\": %d}\n",
                static_cast<long long>(totals.entries), static_cast<long long>(totals.blocks) * 512,
                static_cast<long long>(totals.errors), threadCount);
    return 0;
}
