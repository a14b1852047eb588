#include "TrashRestore.h"

#include "TrashFolderTrust.h"

#include "platform/PinnedFolder.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <unistd.h>
#include <variant>

namespace {

// Empty in the application; see setRestoreRenameGapHookForTesting.
std::function<void()> renameGapHook;

using OpenedFolder = std::variant<FileDescriptor, TrashRestoreFailure>;

TrashRestoreFailure failure(TrashRestoreProblem problem, int error = 0)
{
    return {problem, error};
}

// A folder of the Trash, and still a folder of ours alone: one that is gone
// took the item with it; a link or a file in its place is not the Trash the
// item went into, and a folder somebody else could write to may no longer
// hold what we put there, so neither is trusted until it is put right.
OpenedFolder openTrashPart(int base, const char *name)
{
    auto opened = openTrustedTrashFolder(base, name);
    if (const auto *refusal = std::get_if<TrashFolderRefusal>(&opened)) {
        switch (refusal->trouble) {
        case TrashFolderTrouble::missing:
            return failure(TrashRestoreProblem::notInTrash, refusal->errorNumber);
        case TrashFolderTrouble::untrusted:
            return failure(TrashRestoreProblem::untrustedTrash, refusal->errorNumber);
        case TrashFolderTrouble::systemError:
            break;
        }
        return failure(TrashRestoreProblem::systemError, refusal->errorNumber);
    }
    return std::move(std::get<FileDescriptor>(opened));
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
        return errno == ENOENT || errno == ENOTDIR ? failure(TrashRestoreProblem::notInTrash, errno)
                                                   : failure(TrashRestoreProblem::systemError, errno);
    return openTrashPart(folder.get(), location.constData() + slash + 1);
}

// The info/ folder, where the item's record is removed once the item is
// back; none when it is gone, and its records with it.
std::variant<std::optional<FileDescriptor>, TrashRestoreFailure> openRecordsFolder(int trash)
{
    OpenedFolder info = openTrashPart(trash, "info");
    if (auto *refusal = std::get_if<TrashRestoreFailure>(&info)) {
        if (refusal->problem == TrashRestoreProblem::notInTrash)
            return std::optional<FileDescriptor>();
        return *refusal;
    }
    return std::optional(std::move(std::get<FileDescriptor>(info)));
}

bool isTheItem(const struct stat &status, const TrashedItem &item)
{
    return status.st_dev == item.device && status.st_ino == item.inode;
}

// The item as it lies in the Trash: its change time tells it from a new item
// that got its inode number, after the Trash was emptied, say.
bool isTheItemAsTrashed(const struct stat &status, const TrashedItem &item)
{
    return isTheItem(status, item) && changeTimeOf(status) == item.trashedChangeTime;
}

// Whether `name` in `folder` still holds the item the Trash was given: gone
// or another item is final, the item changed is for the user to judge
// unless `check` has it judged already.
std::optional<TrashRestoreFailure> trashedItemProblem(int folder, const QByteArray &name, const TrashedItem &item,
                                                      TrashRestoreCheck check)
{
    struct stat status;
    if (::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? failure(TrashRestoreProblem::notInTrash, ENOENT)
                               : failure(TrashRestoreProblem::systemError, errno);
    if (!isTheItem(status, item))
        return failure(TrashRestoreProblem::notInTrash);
    if (check == TrashRestoreCheck::unchanged && !isTheItemAsTrashed(status, item))
        return failure(TrashRestoreProblem::changedInTrash);
    return std::nullopt;
}

// Whether `name` in `folder` is the item now: device and inode tell.
bool arrivedAs(int folder, const QByteArray &name, const TrashedItem &item)
{
    struct stat status;
    return ::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 && isTheItem(status, item);
}

// The folder the item came from, when the path still leads to that very folder.
OpenedFolder openOriginalFolder(const TrashedItem &item)
{
    auto opened = openFolderWithoutLinks(item.originalFolder);
    if (const int *error = std::get_if<int>(&opened))
        return *error == ENOENT || *error == ENOTDIR || *error == ELOOP
                 ? failure(TrashRestoreProblem::folderChanged, *error)
                 : failure(TrashRestoreProblem::systemError, *error);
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
    case TrashRestoreProblem::changedInTrash:
        return QCoreApplication::translate("TrashRestoreFailure", "项目移到回收站后被修改过。项目仍在回收站中。");
    case TrashRestoreProblem::untrustedTrash:
        return QCoreApplication::translate(
            "TrashRestoreFailure",
            "回收站的文件夹现在是符号链接、不属于当前用户或其他用户也能写入，无法确定其中的项目未被替换。项目仍在回收站中；修正这些文件夹的权限后可再试一次。");
    case TrashRestoreProblem::folderChanged:
        return QCoreApplication::translate("TrashRestoreFailure",
                                           "项目原来所在的文件夹已被移动、删除或替换。项目仍在回收站中。");
    case TrashRestoreProblem::nameTaken:
        return QCoreApplication::translate("TrashRestoreFailure",
                                           "原来的位置已有同名的项目。将它移走或重命名后可再试一次。");
    }
    return qt_error_string(errorNumber);
}

void setRestoreRenameGapHookForTesting(std::function<void()> hook)
{
    renameGapHook = std::move(hook);
}

std::optional<TrashRestoreFailure> restoreFromTrash(const TrashedItem &item, TrashRestoreCheck check)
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
    auto records = openRecordsFolder(std::get<FileDescriptor>(trash).get());
    if (auto *refusal = std::get_if<TrashRestoreFailure>(&records))
        return *refusal;
    const int filesFolder = std::get<FileDescriptor>(files).get();
    const std::optional<FileDescriptor> &infoFolder = std::get<std::optional<FileDescriptor>>(records);

    // The Trash's entry must still be the item moved there.
    if (std::optional<TrashRestoreFailure> problem = trashedItemProblem(filesFolder, item.trashedName, item, check))
        return problem;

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
    if (!arrivedAs(originalFolder, item.originalName, item)) {
        ::renameat2(originalFolder, item.originalName.constData(), filesFolder, item.trashedName.constData(),
                    RENAME_NOREPLACE);
        return failure(TrashRestoreProblem::notInTrash);
    }

    // Only now that the item is back does its record go. A record left behind
    // (the unlink failed) names an item that is gone, which Trash tools show
    // as broken and clean up; the item itself is where the user wanted it.
    if (infoFolder)
        ::unlinkat(infoFolder->get(), QByteArray(item.trashedName + ".trashinfo").constData(), 0);
    return std::nullopt;
}
