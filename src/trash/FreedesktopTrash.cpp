#include "FreedesktopTrash.h"

#include "TrashFolderTrust.h"
#include "TrashInfo.h"

#include "platform/MountTable.h"
#include "platform/PinnedFolder.h"
#include "platform/UserHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <optional>
#include <unistd.h>

namespace {

constexpr mode_t privateFolderMode = 0700;
constexpr int folderFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
constexpr int mostNameAttempts = 10000;

// Empty in the application; see setTrashRenameGapHookForTesting.
std::function<void()> renameGapHook;

// The folders of one Trash, open for the move.
struct TrashFolders {
    FileDescriptor files;
    FileDescriptor info;
    QByteArray location;  // the Trash folder itself
    QByteArray volumeTop; // the volume top the recorded path is relative to; empty for the home Trash
};

using PreparedTrash = std::variant<TrashFolders, TrashFolderFailure>;
using OpenedFolder = std::variant<FileDescriptor, TrashFolderFailure>;

TrashFolderFailure systemFailure(int error)
{
    return {TrashFolderProblem::systemError, error};
}

TrashFolderFailure noTrashFailure(int error)
{
    return {TrashFolderProblem::noTrash, error};
}

TrashFolderFailure unsafeTrashFailure()
{
    return {TrashFolderProblem::unsafeTrash, 0};
}

TrashFolderFailure otherVolumeFailure()
{
    return {TrashFolderProblem::otherVolume, EXDEV};
}

TrashFolderFailure containsTrashFailure()
{
    return {TrashFolderProblem::containsTrash, EINVAL};
}

TrashFolderFailure noFreeNameFailure()
{
    return {TrashFolderProblem::noFreeName, EEXIST};
}

QByteArray parentOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QByteArray joined(const QByteArray &folder, const QByteArray &name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

// Opens (making it first when missing) a folder of a Trash that we are about
// to write into. Only a real folder is accepted, never a link, and it must be
// ours alone: anyone who can write to a volume's top could have made it
// beforehand, and a home Trash can have been made or opened up by others too.
OpenedFolder openTrashFolder(int base, const QByteArray &name)
{
    if (::mkdirat(base, name.constData(), privateFolderMode) != 0 && errno != EEXIST)
        return noTrashFailure(errno);
    auto opened = openTrustedTrashFolder(base, name.constData());
    if (const auto *refusal = std::get_if<TrashFolderRefusal>(&opened))
        return refusal->trouble == TrashFolderTrouble::untrusted ? unsafeTrashFailure()
                                                                 : systemFailure(refusal->errorNumber);
    return std::move(std::get<FileDescriptor>(opened));
}

// Whether a folder of a Trash already exists and cannot be trusted.
bool isUntrustedTrashFolder(int base, const char *name)
{
    struct stat status;
    if (::fstatat(base, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    return !isTrustworthyTrashFolder(status);
}

// files/ and info/ of the Trash folder `trash`, on the item's device.
PreparedTrash openTrashParts(int trash, QByteArray location, QByteArray volumeTop, dev_t device)
{
    // Refuse before making either part when the other one is already untrustworthy.
    if (isUntrustedTrashFolder(trash, "files") || isUntrustedTrashFolder(trash, "info"))
        return unsafeTrashFailure();
    OpenedFolder files = openTrashFolder(trash, QByteArrayLiteral("files"));
    if (auto *failure = std::get_if<TrashFolderFailure>(&files))
        return *failure;
    OpenedFolder info = openTrashFolder(trash, QByteArrayLiteral("info"));
    if (auto *failure = std::get_if<TrashFolderFailure>(&info))
        return *failure;
    struct stat status;
    if (::fstat(std::get<FileDescriptor>(files).get(), &status) != 0)
        return systemFailure(errno);
    if (status.st_dev != device)
        return otherVolumeFailure();
    return TrashFolders{std::move(std::get<FileDescriptor>(files)), std::move(std::get<FileDescriptor>(info)),
                        std::move(location), std::move(volumeTop)};
}

// The path with every link in it resolved as far as it exists, the missing
// rest appended as spelled (a folder still to be made is no link). The path
// as given when it cannot be resolved.
QByteArray resolvedAsFarAsItExists(const QByteArray &path)
{
    QByteArray existing = path;
    QByteArray missing;
    for (;;) {
        if (char *resolved = ::realpath(existing.constData(), nullptr)) {
            const QByteArray found(resolved);
            std::free(resolved);
            return missing.isEmpty() ? found : joined(found, missing);
        }
        if (errno != ENOENT || existing == "/")
            return path;
        const QByteArray last = existing.mid(existing.lastIndexOf('/') + 1);
        missing = missing.isEmpty() ? last : last + '/' + missing;
        existing = parentOf(existing);
    }
}

// The device a path lies on, or would lie on once made: that of its nearest existing folder.
std::optional<dev_t> deviceOfNearestFolder(QByteArray path)
{
    for (;;) {
        struct stat status;
        if (::stat(path.constData(), &status) == 0)
            return status.st_dev;
        if (errno != ENOENT || path == "/")
            return std::nullopt;
        path = parentOf(path);
    }
}

// Makes the folder and any missing folder above it, private to the user.
int makeFolders(const QByteArray &path)
{
    for (qsizetype slash = path.indexOf('/', 1); slash != -1; slash = path.indexOf('/', slash + 1)) {
        if (::mkdir(path.left(slash).constData(), privateFolderMode) != 0 && errno != EEXIST)
            return errno;
    }
    if (::mkdir(path.constData(), privateFolderMode) != 0 && errno != EEXIST)
        return errno;
    return 0;
}

PreparedTrash homeTrash(const QByteArray &location, dev_t device)
{
    const QByteArray dataHome = parentOf(location);
    if (const int error = makeFolders(dataHome))
        return noTrashFailure(error);
    // A link on the way to the user's data folder is the user's choice; the
    // Trash itself and its parts must be real folders of the user's alone.
    FileDescriptor dataFolder(::open(dataHome.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!dataFolder.isValid())
        return noTrashFailure(errno);
    OpenedFolder trash = openTrashFolder(dataFolder.get(), location.mid(location.lastIndexOf('/') + 1));
    if (auto *failure = std::get_if<TrashFolderFailure>(&trash))
        return *failure;
    return openTrashParts(std::get<FileDescriptor>(trash).get(), location, {}, device);
}

// The top folder of the volume holding `folder` (a path without links), as far
// as a rename can reach: the deepest mount point containing it, or below that
// the highest folder still on the item's device (a file-system subvolume has a
// device of its own).
QByteArray volumeTopOf(const QByteArray &folder, dev_t device)
{
    QByteArray mountTop = QByteArrayLiteral("/");
    for (const MountEntry &mount : readMountTable()) {
        if (mount.mountPoint.size() > mountTop.size() && isSameOrInside(folder, mount.mountPoint))
            mountTop = mount.mountPoint;
    }
    QByteArray top = folder;
    while (top != mountTop && top != "/") {
        const QByteArray up = parentOf(top);
        struct stat status;
        if (::lstat(up.constData(), &status) != 0 || status.st_dev != device)
            break;
        top = up;
    }
    return top;
}

PreparedTrash volumeTrash(const QByteArray &top, const QByteArray &originalPath, dev_t device)
{
    const QByteArray uid = QByteArray::number(::geteuid());
    const QByteArray ownName = ".Trash-" + uid;
    const QByteArray sharedLocation = joined(top, ".Trash/" + uid);
    const QByteArray ownLocation = joined(top, ownName);
    if (isSameOrInside(sharedLocation, originalPath) || isSameOrInside(ownLocation, originalPath))
        return containsTrashFailure();

    auto opened = openFolderWithoutLinks(top);
    if (const int *error = std::get_if<int>(&opened))
        return systemFailure(*error);
    const FileDescriptor &topFolder = std::get<FileDescriptor>(opened);
    struct stat status;
    if (::fstat(topFolder.get(), &status) != 0)
        return systemFailure(errno);
    if (status.st_dev != device)
        return otherVolumeFailure();

    // First choice: $top/.Trash/$uid, when an administrator made $top/.Trash a
    // shared folder with the sticky bit, so that no user can take another's.
    FileDescriptor shared(::openat(topFolder.get(), ".Trash", folderFlags));
    if (shared.isValid() && ::fstat(shared.get(), &status) == 0 && S_ISDIR(status.st_mode)
        && (status.st_mode & S_ISVTX)) {
        OpenedFolder own = openTrashFolder(shared.get(), uid);
        if (auto *folder = std::get_if<FileDescriptor>(&own)) {
            PreparedTrash prepared = openTrashParts(folder->get(), sharedLocation, top, device);
            if (std::holds_alternative<TrashFolders>(prepared))
                return prepared;
        }
    }
    // Otherwise $top/.Trash-$uid.
    OpenedFolder own = openTrashFolder(topFolder.get(), ownName);
    if (auto *failure = std::get_if<TrashFolderFailure>(&own))
        return *failure;
    return openTrashParts(std::get<FileDescriptor>(own).get(), ownLocation, top, device);
}

// Opens the Trash that serves the item at `originalPath`, in the folder
// `parentPath`, making what is missing of it. Whether the item holds that
// Trash is decided first, on folders free of links, so that a refused move
// makes nothing.
PreparedTrash trashFor(const QByteArray &parentPath, const QByteArray &originalPath, dev_t device)
{
    const QByteArray home = QFile::encodeName(homeTrashLocation());
    // Never a Trash relative to whatever the working folder is.
    if (!home.startsWith('/'))
        return noTrashFailure(ENOENT);
    const QByteArray resolvedHome = resolvedAsFarAsItExists(home);
    if (deviceOfNearestFolder(resolvedHome) == device) {
        // The kernel would refuse to move a folder into itself, with a less telling error.
        if (isSameOrInside(resolvedHome, originalPath))
            return containsTrashFailure();
        return homeTrash(home, device);
    }
    return volumeTrash(volumeTopOf(parentPath, device), originalPath, device);
}

// 0 or the errno of the failed write.
int writeAll(int fd, const QByteArray &data)
{
    for (qsizetype written = 0; written < data.size();) {
        const ssize_t step = ::write(fd, data.constData() + written, static_cast<size_t>(data.size() - written));
        if (step < 0 && errno == EINTR)
            continue;
        if (step < 0)
            return errno;
        if (step == 0)
            return EIO;
        written += step;
    }
    return 0;
}

// Writes the record to a new file, which must not exist yet. 0 or the errno.
int createRecord(int infoFolder, const QByteArray &recordName, const QByteArray &record)
{
    const int fd = ::openat(infoFolder, recordName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            0600);
    if (fd < 0)
        return errno;
    int error = writeAll(fd, record);
    // close() is where some file systems report a failed write.
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0)
        ::unlinkat(infoFolder, recordName.constData(), 0);
    return error;
}

// Now, in local time. The time zone is read once and then only used: reading
// it again (QDateTime does, on every call) replaces glibc's zone data under a
// lock of glibc's own that ThreadSanitizer cannot see, so moves running on
// several threads would be reported as racing.
std::tm localTimeNow()
{
    static std::once_flag zoneRead;
    std::call_once(zoneRead, ::tzset);
    const std::time_t now = std::time(nullptr);
    std::tm local = {};
    ::localtime_r(&now, &local);
    return local;
}

// What the Trash received under `trashedAs` is the item whose status was
// taken: same device and inode (the rename itself renews the change time).
bool receivedTheItem(int filesFolder, const QByteArray &trashedAs, const struct stat &item, struct stat &received)
{
    return ::fstatat(filesFolder, trashedAs.constData(), &received, AT_SYMLINK_NOFOLLOW) == 0
        && received.st_dev == item.st_dev && received.st_ino == item.st_ino;
}

// The name in `parent` still holds the item whose status was taken: same
// device, inode and change time.
bool stillTheSameItem(int parent, const QByteArray &name, const struct stat &item)
{
    struct stat now;
    return ::fstatat(parent, name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == item.st_dev
        && now.st_ino == item.st_ino && now.st_ctim.tv_sec == item.st_ctim.tv_sec
        && now.st_ctim.tv_nsec == item.st_ctim.tv_nsec;
}

} // namespace

QString TrashFolderFailure::message() const
{
    switch (problem) {
    case TrashFolderProblem::systemError:
        break;
    case TrashFolderProblem::noTrash:
        return QCoreApplication::translate("TrashFolderFailure", "项目所在的卷上没有回收站，也无法创建（%1）。")
            .arg(qt_error_string(errorNumber));
    case TrashFolderProblem::unsafeTrash:
        return QCoreApplication::translate("TrashFolderFailure",
                                           "项目所在的卷上的回收站不安全：它是符号链接，或不属于当前用户。");
    case TrashFolderProblem::otherVolume:
        return QCoreApplication::translate("TrashFolderFailure",
                                           "项目所在的卷上没有可用的回收站；移到其他卷需要复制，因此没有移动。");
    case TrashFolderProblem::containsTrash:
        return QCoreApplication::translate("TrashFolderFailure", "此文件夹包含回收站本身，不能移到回收站。");
    case TrashFolderProblem::noFreeName:
        return QCoreApplication::translate("TrashFolderFailure", "回收站中没有可用的名称。");
    case TrashFolderProblem::itemChanged:
        return QCoreApplication::translate("TrashFolderFailure", "项目已被移动或修改。请重新扫描后再移动。");
    }
    return qt_error_string(errorNumber);
}

QString homeTrashLocation()
{
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative value is invalid and ignored, as for every XDG folder variable.
    if (!dataHome.startsWith(QLatin1Char('/'))) {
        const QString home = userHomeFolder();
        if (home.isEmpty())
            return {};
        dataHome = home + QStringLiteral("/.local/share");
    }
    return QDir::cleanPath(dataHome + QStringLiteral("/Trash"));
}

void setTrashRenameGapHookForTesting(std::function<void()> hook)
{
    renameGapHook = std::move(hook);
}

std::variant<TrashedItem, TrashFolderFailure> moveIntoTrash(int parent, const QByteArray &parentPath,
                                                            const QByteArray &name, const struct stat &item)
{
    struct stat parentStatus;
    if (::fstat(parent, &parentStatus) != 0)
        return systemFailure(errno);
    const QByteArray originalPath = joined(parentPath, name);
    PreparedTrash prepared = trashFor(parentPath, originalPath, item.st_dev);
    if (auto *failure = std::get_if<TrashFolderFailure>(&prepared))
        return *failure;
    const TrashFolders &trash = std::get<TrashFolders>(prepared);

    // A volume's Trash records the path relative to the volume's top, so the
    // record stays right wherever the volume is mounted next time.
    QByteArray recordedPath = originalPath;
    if (!trash.volumeTop.isEmpty())
        recordedPath = recordedPath.mid(trash.volumeTop == "/" ? 1 : trash.volumeTop.size() + 1);
    const QByteArray record = trashInfoText(recordedPath, localTimeNow());

    for (int attempt = 1; attempt <= mostNameAttempts; ++attempt) {
        const QByteArray trashedAs = trashedName(name, S_ISDIR(item.st_mode), attempt);
        const QByteArray recordName = trashedAs + ".trashinfo";
        // The record is made first and exclusively: it claims the name.
        if (const int error = createRecord(trash.info.get(), recordName, record)) {
            if (error == EEXIST)
                continue;
            return systemFailure(error);
        }
        // Finding and preparing the Trash took a while: the name must still
        // hold the very item that was checked when it moves.
        if (!stillTheSameItem(parent, name, item)) {
            ::unlinkat(trash.info.get(), recordName.constData(), 0);
            return TrashFolderFailure{TrashFolderProblem::itemChanged, 0};
        }
        if (renameGapHook)
            renameGapHook();
        // The rename goes by name: another item put there since the check
        // would be moved instead, so what arrived is checked too.
        if (::renameat2(parent, name.constData(), trash.files.get(), trashedAs.constData(), RENAME_NOREPLACE) == 0) {
            struct stat received;
            if (receivedTheItem(trash.files.get(), trashedAs, item, received))
                return TrashedItem{QFile::decodeName(trash.location + "/files/" + trashedAs),
                                   trash.location,
                                   trashedAs,
                                   parentPath,
                                   name,
                                   item.st_dev,
                                   item.st_ino,
                                   changeTimeOf(received),
                                   parentStatus.st_dev,
                                   parentStatus.st_ino};
            // It goes back without replacing whatever took its name since;
            // failing that it stays in the Trash, where its record tells
            // where it came from.
            if (::renameat2(trash.files.get(), trashedAs.constData(), parent, name.constData(), RENAME_NOREPLACE) == 0
                || errno == ENOENT)
                ::unlinkat(trash.info.get(), recordName.constData(), 0);
            return TrashFolderFailure{TrashFolderProblem::itemChanged, 0};
        }
        const int error = errno;
        ::unlinkat(trash.info.get(), recordName.constData(), 0);
        if (error == EEXIST)
            continue; // an item without a record holds that name
        if (error == EXDEV)
            return otherVolumeFailure();
        return systemFailure(error);
    }
    return noFreeNameFailure();
}
