/*
 * Gives the Trash tests a scratch folder and the means to look at the disk before and after a
 * move. TrashScratch points XDG_DATA_HOME into that folder for the length of a test and puts the
 * old value back. The free functions build candidates from real items, take snapshots of trees,
 * and wait until a change shows in an item's change time. They look with lstat(), so a link is
 * seen as itself and not as its target.
 */
#include "TrashFixture.h"

#include "trash/ProtectedLocations.h"

#include "support/TestPaths.h"

#include <QFile>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ftw.h>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// The old value is saved before either skip, because TearDown() also runs for a test that SetUp()
// skipped and would otherwise unset the user's variable.
void TrashScratch::SetUp()
{
    if (const char *data = std::getenv("XDG_DATA_HOME"))
        m_oldDataHome = data;
    const char *home = std::getenv("HOME");
    // Fewer than two characters means an empty HOME or one such as "/", where no scratch folder
    // should be made.
    if (!home || std::strlen(home) < 2)
        GTEST_SKIP() << "no home folder to make a scratch folder in";
    tree = std::make_unique<TemporaryTree>(home);
    if (isProtectedLocation(location(tree->root())))
        GTEST_SKIP() << "the scratch folder " << tree->root() << " is in a protected place";
    ::setenv("XDG_DATA_HOME", dataHome().c_str(), 1);
}

void TrashScratch::TearDown()
{
    // The optional keeps a variable that was unset apart from one that was set but empty.
    if (m_oldDataHome)
        ::setenv("XDG_DATA_HOME", m_oldDataHome->c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

// Builds what a scan would have found, but straight from the disk. Throws when the item is not
// there, so a mistyped path ends the test at once.
TrashCandidate candidateFor(const std::string &path)
{
    struct stat status;
    if (::lstat(path.c_str(), &status) != 0)
        throw std::runtime_error("lstat " + path + ": " + std::strerror(errno));
    TrashCandidate candidate;
    candidate.url = location(path);
    candidate.name = candidate.url.section(QLatin1Char('/'), -1);
    // st_blocks counts units of 512 bytes whatever the file system's block size, so 8 blocks are
    // 4096 bytes.
    candidate.bytes = std::int64_t(status.st_blocks) * 512;
    // What is not a folder passes as a file, a link included.
    candidate.kind = S_ISDIR(status.st_mode) ? EntryKind::directory : EntryKind::file;
    candidate.identity = fileIdentityOf(status);
    return candidate;
}

namespace {

// nftw() hands its callback no pointer of the caller's, so the map and the root's length travel in
// these two variables. Two snapshots must therefore not be taken at the same time from different
// threads.
TreeSnapshot *currentSnapshot = nullptr;
std::size_t snapshotRootLength = 0;

// Writes one item's status as a line of text, so that comparing two snapshots is comparing strings
// and a mismatch can be read. The access time is left out, as merely reading a file may change it.
int record(const char *path, const struct stat *status, int, struct FTW *)
{
    std::ostringstream description;
    description << "mode " << std::oct << status->st_mode << std::dec << " uid " << status->st_uid << " ino "
                << status->st_ino << " dev " << status->st_dev << " size " << status->st_size << " ctime "
                << status->st_ctim.tv_sec << '.' << status->st_ctim.tv_nsec << " mtime " << status->st_mtim.tv_sec
                << '.' << status->st_mtim.tv_nsec;
    if (S_ISLNK(status->st_mode)) {
        char target[4096];
        // readlink() adds no terminating zero, so the text is cut by the returned length. A
        // failure returns -1 and gives an empty target.
        const ssize_t length = ::readlink(path, target, sizeof target);
        description << " -> " << std::string(target, length > 0 ? std::size_t(length) : 0);
    }
    (*currentSnapshot)[std::string(path).substr(snapshotRootLength)] = description.str();
    // Zero tells nftw() to go on. Another value would end the walk and leave the snapshot short.
    return 0;
}

} // namespace

TreeSnapshot snapshotOf(const std::string &root)
{
    TreeSnapshot snapshot;
    currentSnapshot = &snapshot;
    // Keys are paths without the root. For the root /h/t the root itself becomes "" and /h/t/a
    // becomes "/a", provided the root is given without a slash at its end.
    snapshotRootLength = root.size();
    ::nftw(root.c_str(), record, 32, FTW_PHYS);
    currentSnapshot = nullptr;
    return snapshot;
}

bool exists(const std::string &path)
{
    // A link whose target is missing still counts as existing.
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0;
}

mode_t modeOf(const std::string &path)
{
    struct stat status;
    // The mask drops the file type, so a private folder gives 0700 and not 040700.
    return ::lstat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

ino_t inodeOf(const std::string &path)
{
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

std::string readFile(const std::string &path)
{
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

bool changeUntilNoticed(const std::string &path, const TrashCandidate &candidate, const std::function<void()> &change)
{
    // Waits 5 ms between tries, so it gives up after about two seconds.
    for (int attempt = 0; attempt < 400; ++attempt) {
        change();
        struct stat status;
        if (::lstat(path.c_str(), &status) == 0
            && (status.st_ctim.tv_sec != candidate.identity.changedSeconds
                || status.st_ctim.tv_nsec != candidate.identity.changedNanoseconds))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

bool changeInTrashUntilNoticed(const TrashedItem &item, const std::function<void(int attempt)> &change)
{
    const std::string location = QFile::encodeName(item.location).toStdString();
    for (int attempt = 0; attempt < 400; ++attempt) {
        change(attempt);
        struct stat status;
        // An item that has left the Trash cannot get a new change time, so waiting longer would be
        // useless.
        if (::lstat(location.c_str(), &status) != 0)
            return false;
        // The recorded time is one number in nanoseconds: 5 s and 7 ns are 5000000007. The cast
        // comes first so that the product is worked out in 64 bits.
        if (qint64(status.st_ctim.tv_sec) * 1'000'000'000 + status.st_ctim.tv_nsec != item.trashedChangeTime)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

ChildOutcome onScratchVolume(const std::string &mountPoint, const std::function<std::string()> &body)
{
    // The namespace has to come first, or the tmpfs would be mounted for the whole system. The
    // "skip: " prefix marks a refusal by the kernel, as opposed to a failed check in the body.
    return runInChild([&]() -> std::string {
        if (const std::string error = enterPrivateMountNamespace(); !error.empty())
            return "skip: " + error;
        if (const std::string error = mountScratchVolume(mountPoint); !error.empty())
            return "skip: " + error;
        return body();
    });
}
