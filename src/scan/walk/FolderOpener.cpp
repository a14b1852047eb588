#include "scan/walk/FolderOpener.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <optional>

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

using Opening = FolderOpener::Opening;
using Outcome = Opening::Outcome;

// Set for good once openat2 has been refused as unknown or forbidden: an
// old kernel, or a sandbox whose filter does not know it.
std::atomic<bool> wholePathsRefused = false;

Opening failure(int error)
{
    // Running out of descriptors says nothing about the folder.
    return {error == EMFILE || error == ENFILE ? Outcome::outOfDescriptors : Outcome::unavailable, -1};
}

// Whether the open folder is the one listed as `folder`; closes it when not.
bool keepIfListed(int descriptor, const FolderTask &folder)
{
    struct stat status;
    if (::fstat(descriptor, &status) == 0 && status.st_dev == folder.device && status.st_ino == folder.inode)
        return true;
    ::close(descriptor);
    return false;
}

int openBeneath(int descriptor, const char *path)
{
    open_how how{};
    how.flags = FolderOpener::folderOpenFlags;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS | RESOLVE_NO_XDEV;
    return static_cast<int>(::syscall(SYS_openat2, descriptor, path, &how, sizeof how));
}

} // namespace

FolderOpener::FolderOpener(Route route)
    : m_wholePaths(route == Route::wholePath)
{
}

FolderOpener::Opening FolderOpener::open(const FolderTask &base, int baseDescriptor, const FolderTask &target)
{
    m_chain.clear();
    for (const FolderTask *folder = &target; folder != &base; folder = folder->parent)
        m_chain.push_back(folder);
    std::reverse(m_chain.begin(), m_chain.end());
    if (m_chain.size() > 1 && m_wholePaths && !wholePathsRefused.load(std::memory_order_relaxed)) {
        if (const std::optional<Opening> opening = openByPaths(baseDescriptor))
            return *opening;
    }
    return openByNames(baseDescriptor);
}

FolderOpener::Opening FolderOpener::openByNames(int baseDescriptor)
{
    int descriptor = baseDescriptor;
    for (const FolderTask *folder : m_chain) {
        // Names lie in their listing with a terminating zero.
        const int next = ::openat(descriptor, folder->name.data(), folderOpenFlags);
        const int error = errno;
        if (descriptor != baseDescriptor)
            ::close(descriptor);
        if (next < 0)
            return failure(error);
        if (!keepIfListed(next, *folder))
            return {};
        descriptor = next;
    }
    return {Outcome::opened, descriptor};
}

std::optional<FolderOpener::Opening> FolderOpener::openByPaths(int baseDescriptor)
{
    int descriptor = baseDescriptor;
    for (std::size_t first = 0; first < m_chain.size();) {
        // As many names as one request may hold; a name alone always fits.
        m_path.assign(m_chain[first]->name);
        std::size_t end = first + 1;
        for (; end < m_chain.size() && m_path.size() + 1 + m_chain[end]->name.size() < PATH_MAX; ++end) {
            m_path += '/';
            m_path += m_chain[end]->name;
        }
        const int next = openBeneath(descriptor, m_path.c_str());
        const int error = errno;
        if (descriptor != baseDescriptor)
            ::close(descriptor);
        if (next < 0 && (error == ENOSYS || error == EPERM)) {
            wholePathsRefused.store(true, std::memory_order_relaxed);
            return std::nullopt;
        }
        if (next < 0)
            return failure(error);
        if (!keepIfListed(next, *m_chain[end - 1]))
            return Opening{};
        descriptor = next;
        first = end;
    }
    return Opening{Outcome::opened, descriptor};
}
