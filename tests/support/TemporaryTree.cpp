/*
 * Makes real files, folders and links below a fresh temporary folder and deletes them at the end.
 * The makers turn a path relative to the root into a full one and throw with the text of errno
 * when the entry cannot be made. The destructor ignores failures instead: it walks the tree to
 * open up folders, then empties it from the bottom.
 */
#include "TemporaryTree.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <ftw.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

[[noreturn]] void fail(const std::string &what)
{
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

// The walk is depth first, so a folder comes after its contents. An entry already gone counts as
// removed; another failure returns -1, which ends the walk.
int removeOne(const char *path, const struct stat *, int type, struct FTW *)
{
    if (type == FTW_DP || type == FTW_D || type == FTW_DNR)
        return ::rmdir(path) == 0 || errno == ENOENT ? 0 : -1;
    return ::unlink(path) == 0 || errno == ENOENT ? 0 : -1;
}

// Adds read, write and search for the owner and keeps the other bits: 0000 becomes 0700 and 0555
// becomes 0755. A folder reported as unreadable is not entered in that walk, so its contents are
// reached only by the next one.
int makeReadable(const char *path, const struct stat *status, int type, struct FTW *)
{
    if (type == FTW_D || type == FTW_DNR)
        ::chmod(path, (status->st_mode & 07777) | S_IRWXU);
    return 0;
}

} // namespace

TemporaryTree::TemporaryTree(const std::string &parent)
{
    std::string base = parent;
    if (base.empty()) {
        const char *temporary = std::getenv("TMPDIR");
        base = temporary && *temporary ? temporary : "/tmp";
    }
    std::string pattern = base + "/orvella-test-XXXXXX";
    // mkdtemp writes the chosen letters over the XXXXXX, so it needs a writable copy ending in a
    // null byte.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data()))
        fail("mkdtemp " + pattern);
    // Resolving keeps the root free of symbolic links, on which tests that refuse links along the
    // way would otherwise stumble.
    char *resolved = ::realpath(buffer.data(), nullptr);
    if (!resolved)
        fail("realpath");
    m_root = resolved;
    std::free(resolved);
}

TemporaryTree::~TemporaryTree()
{
    // Folders a test made unreadable must be opened up before they can be emptied.
    ::nftw(m_root.c_str(), makeReadable, 32, FTW_PHYS);
    ::nftw(m_root.c_str(), makeReadable, 32, FTW_PHYS);
    ::nftw(m_root.c_str(), removeOne, 32, FTW_PHYS | FTW_DEPTH);
}

std::string TemporaryTree::path(std::string_view relative) const
{
    return relative.empty() ? m_root : m_root + "/" + std::string(relative);
}

void TemporaryTree::folder(std::string_view relative, unsigned mode) const
{
    // mkdir takes away the umask's bits, so the chmod after it sets the mode exactly: 0777 under
    // umask 022 would stay 0755.
    const std::string full = path(relative);
    if (::mkdir(full.c_str(), mode) != 0)
        fail("mkdir " + full);
    ::chmod(full.c_str(), mode);
}

void TemporaryTree::file(std::string_view relative, std::int64_t size) const
{
    const std::string full = path(relative);
    const int fd = ::open(full.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        fail("create " + full);
    std::vector<char> chunk(64 * 1024, 'x');
    // A size of 150000 goes out as 65536, 65536 and 18928 bytes; zero writes nothing and leaves an
    // empty file.
    for (std::int64_t left = size; left > 0;) {
        const auto piece = static_cast<std::size_t>(std::min<std::int64_t>(left, std::int64_t(chunk.size())));
        if (::write(fd, chunk.data(), piece) != static_cast<ssize_t>(piece)) {
            ::close(fd);
            fail("write " + full);
        }
        left -= static_cast<std::int64_t>(piece);
    }
    ::close(fd);
}

void TemporaryTree::sparseFile(std::string_view relative, std::int64_t length) const
{
    const std::string full = path(relative);
    const int fd = ::open(full.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        fail("create " + full);
    if (::ftruncate(fd, length) != 0) {
        ::close(fd);
        fail("truncate " + full);
    }
    ::close(fd);
}

void TemporaryTree::symlink(std::string_view target, std::string_view relative) const
{
    // The target is stored as given, not joined to the root: "b" in a/link leads to a/b.
    const std::string full = path(relative);
    if (::symlink(std::string(target).c_str(), full.c_str()) != 0)
        fail("symlink " + full);
}

void TemporaryTree::hardLink(std::string_view existing, std::string_view relative) const
{
    const std::string from = path(existing);
    const std::string to = path(relative);
    if (::link(from.c_str(), to.c_str()) != 0)
        fail("link " + to);
}

void TemporaryTree::fifo(std::string_view relative) const
{
    const std::string full = path(relative);
    if (::mkfifo(full.c_str(), 0644) != 0)
        fail("mkfifo " + full);
}

void TemporaryTree::setMode(std::string_view relative, unsigned mode) const
{
    const std::string full = path(relative);
    if (::chmod(full.c_str(), mode) != 0)
        fail("chmod " + full);
}
