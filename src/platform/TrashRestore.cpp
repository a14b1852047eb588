#include "TrashRestore.h"

#include "PinnedFolder.h"
#include "TrashFolderTrust.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <variant>

namespace {

constexpr int folderFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Empty in the application; see setRestoreRenameGapHookForTesting.
std::function<void()> renameGapHook;

using OpenedFolder = std::variant<FileDescriptor, TrashRestoreFailure>;

TrashRestoreFailure failure(TrashRestoreProblem problem, int error = 0)
{
    return {problem, error};
}

// The failure when a folder on the way could not be opened: one that is gone
// or is a link now means the place changed, anything else is the system's.
TrashRestoreFailure openingFailure(int error, TrashRestoreProblem changed)
{
    if (error == ENOENT || error == ENOTDIR || error == ELOOP)
        return failure(changed, error);
    return failure(TrashRestoreProblem::systemError, error);
}

// A folder of the Trash, opened without following a link, and still a folder
// of ours alone: one that somebody else could write to is not the Trash the
// item went into.
OpenedFolder openTrashPart(int base, const char *name)
{
    FileDescriptor folder(::openat(base, name, folderFlags));
    if (!folder.isValid())
        return openingFailure(errno, TrashRestoreProblem::notInTrash);
    struct stat status;
    if (::fstat(folder.get(), &status) != 0)
        return failure(TrashRestoreProblem::systemError, errno);
    if (!isTrustworthyTrashFolder(status))
        return failure(TrashRestoreProblem::notInTrash);
    return folder;
}

// The Trash folder as the move reached it: a link on the way to the user's
// data folder is the user's choice, the Trash folder itself is never a link.
OpenedFolder openTrash(const QByteArray &location)
{
    const qsizetype slash = location.lastIndexOf('/');
    if (!location.startsWith('/') || slash == location.size() - 1)
        return failure(TrashRestoreProblem::notInTrash);
    const QByteArray above = slash == 0 ? QByteArrayLiteral("/") : location.left(slash);
    FileDescriptor folder(::open(above.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder.isValid())
        return openingFailure(errno, TrashRestoreProblem::notInTrash);
    return openTrashPart(folder.get(), location.constData() + slash + 1);
}

bool isTheItem(const struct stat &status, const TrashedItem &item)
{
    return status.st_dev == item.device && status.st_ino == item.inode;
}

// The item as it lies in the Trash: its change time tells it from a new item
// that got its inode number, after the Trash was emptied, say.
bool isTheItemAsTrashed(const struct stat &status, const TrashedItem &item)
{
    const qint64 changed = qint64(status.st_ctim.tv_sec) * 1'000'000'000 + status.st_ctim.tv_nsec;
    return isTheItem(status, item) && changed == item.trashedChangeTime;
}

// Whether `name` in `folder` holds the item by `matches`; a failure when it
// holds nothing.
std::variant<bool, TrashRestoreFailure> holdsTheItem(int folder, const QByteArray &name, const TrashedItem &item,
                                                     bool (*matches)(const struct stat &, const TrashedItem &))
{
    struct stat status;
    if (::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? failure(TrashRestoreProblem::notInTrash, ENOENT)
                               : failure(TrashRestoreProblem::systemError, errno);
    return matches(status, item);
}

// The folder the item came from, when the path still leads to that very folder.
OpenedFolder openOriginalFolder(const TrashedItem &item)
{
    auto opened = openFolderWithoutLinks(item.originalFolder);
    if (const int *error = std::get_if<int>(&opened))
        return openingFailure(*error, TrashRestoreProblem::folderChanged);
    FileDescriptor folder = std::move(std::get<FileDescriptor>(opened));
    struct stat status;
    if (::fstat(folder.get(), &status) != 0)
        return failure(TrashRestoreProblem::systemError, errno);
    if (status.st_dev != item.folderDevice || status.st_ino != item.folderInode)
        return failure(TrashRestoreProblem::folderChanged);
    return folder;
}

} // namespace

QString TrashRestoreFailure::message() const
{
    switch (problem) {
    case TrashRestoreProblem::systemError:
        break;
    case TrashRestoreProblem::notInTrash:
        return QCoreApplication::translate("TrashRestoreFailure", "项目已不在回收站中，或已被其他项目替换。");
    case TrashRestoreProblem::folderChanged:
        return QCoreApplication::translate("TrashRestoreFailure", "项目原来所在的文件夹已被移动、删除或替换。项目仍在回收站中。");
    case TrashRestoreProblem::nameTaken:
        return QCoreApplication::translate("TrashRestoreFailure", "原来的位置已有同名的项目。将它移走或重命名后可再试一次。");
    }
    return qt_error_string(errorNumber);
}

void setRestoreRenameGapHookForTesting(std::function<void()> hook)
{
    renameGapHook = std::move(hook);
}

std::optional<TrashRestoreFailure> restoreFromTrash(const TrashedItem &item)
{
    if (item.trashedName.isEmpty() || item.trashedName.contains('/') || item.originalName.isEmpty()
        || item.originalName.contains('/'))
        return failure(TrashRestoreProblem::notInTrash);

    OpenedFolder trash = openTrash(item.trashFolder);
    if (auto *refusal = std::get_if<TrashRestoreFailure>(&trash))
        return *refusal;
    OpenedFolder files = openTrashPart(std::get<FileDescriptor>(trash).get(), "files");
    if (auto *refusal = std::get_if<TrashRestoreFailure>(&files))
        return *refusal;
    OpenedFolder info = openTrashPart(std::get<FileDescriptor>(trash).get(), "info");
    if (auto *refusal = std::get_if<TrashRestoreFailure>(&info))
        return *refusal;
    const int filesFolder = std::get<FileDescriptor>(files).get();
    const int infoFolder = std::get<FileDescriptor>(info).get();

    // The Trash's entry must still be the item moved there.
    auto inTrash = holdsTheItem(filesFolder, item.trashedName, item, isTheItemAsTrashed);
    if (auto *refusal = std::get_if<TrashRestoreFailure>(&inTrash))
        return *refusal;
    if (!std::get<bool>(inTrash))
        return failure(TrashRestoreProblem::notInTrash);

    OpenedFolder original = openOriginalFolder(item);
    if (auto *refusal = std::get_if<TrashRestoreFailure>(&original))
        return *refusal;
    const int originalFolder = std::get<FileDescriptor>(original).get();

    // A name that is taken is told apart from a failed rename before trying.
    struct stat taken;
    if (::fstatat(originalFolder, item.originalName.constData(), &taken, AT_SYMLINK_NOFOLLOW) == 0)
        return failure(TrashRestoreProblem::nameTaken, EEXIST);
    if (errno != ENOENT)
        return failure(TrashRestoreProblem::systemError, errno);

    if (renameGapHook)
        renameGapHook();
    // The rename goes by name and replaces nothing: whatever took the name
    // since the check stays, and the item with it in the Trash.
    if (::renameat2(filesFolder, item.trashedName.constData(), originalFolder, item.originalName.constData(),
                    RENAME_NOREPLACE)
        != 0) {
        const int error = errno;
        if (error == EEXIST)
            return failure(TrashRestoreProblem::nameTaken, error);
        if (error == ENOENT)
            return failure(TrashRestoreProblem::notInTrash, error);
        return failure(TrashRestoreProblem::systemError, error);
    }
    // Another item put under the Trash's name since the check would have
    // moved instead: it goes back there, again replacing nothing. The rename
    // renewed the change time; device and inode tell.
    auto arrived = holdsTheItem(originalFolder, item.originalName, item, isTheItem);
    if (!std::holds_alternative<bool>(arrived) || !std::get<bool>(arrived)) {
        ::renameat2(originalFolder, item.originalName.constData(), filesFolder, item.trashedName.constData(),
                    RENAME_NOREPLACE);
        return failure(TrashRestoreProblem::notInTrash);
    }

    // Only now that the item is back does its record go. A record left behind
    // (the unlink failed) names an item that is gone, which Trash tools show
    // as broken and clean up; the item itself is where the user wanted it.
    ::unlinkat(infoFolder, QByteArray(item.trashedName + ".trashinfo").constData(), 0);
    return std::nullopt;
}
