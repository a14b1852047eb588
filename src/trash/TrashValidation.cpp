#include "TrashCandidate.h"

#include "FreedesktopTrash.h"

#include "platform/MountTable.h"
#include "platform/PinnedFolder.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// A candidate's item, checked on disk, with its parent folder held open so
// that the move acts on the very folder that was checked.
struct PinnedItem {
    FileDescriptor parent;
    QByteArray parentPath; // free of links when it was opened
    QByteArray name;
    struct stat status = {};
};

// Whether a volume is mounted at the folder or anywhere below it, as this
// process sees it now. Mounting changes neither the folder's status nor its
// device, so only the mount table tells; and a bind mount of the same file
// system does not even change the device of what lies below it.
bool holdsMountPoint(const QByteArray &folder)
{
    const QList<MountEntry> mounts = readMountTable();
    return std::any_of(mounts.begin(), mounts.end(),
                       [&](const MountEntry &mount) { return isSameOrInside(mount.mountPoint, folder); });
}

std::variant<PinnedItem, TrashError> pinnedItem(const TrashCandidate &candidate)
{
    const QStringList components = candidate.url.split(u'/', Qt::SkipEmptyParts);
    if (components.isEmpty())
        return TrashError::protectedLocation; // the root folder
    // A location that does not end in the candidate's name, or that could
    // reach another place than it spells, cannot be the scanned item.
    const QString &name = components.last();
    if (!candidate.url.startsWith(u'/') || name != candidate.name || name == QLatin1StringView(".")
        || name == QLatin1StringView("..") || name.contains(QChar(0)))
        return TrashError::changed;

    PinnedItem item;
    item.parentPath = QFile::encodeName(u'/' + components.first(components.size() - 1).join(u'/'));
    item.name = QFile::encodeName(name);
    // Opening the parent without following any link is the check that the
    // path still resolves to itself: a folder on the way that was replaced by
    // a link, moved away or removed makes it fail.
    auto parent = openFolderWithoutLinks(item.parentPath);
    if (const int *error = std::get_if<int>(&parent))
        return *error == ENOENT ? TrashError::gone : TrashError::changed;
    item.parent = std::move(std::get<FileDescriptor>(parent));

    if (isProtectedLocation(u'/' + components.join(u'/')))
        return TrashError::protectedLocation;

    // Nothing at all under the name: the item was deleted, moved or renamed.
    if (::fstatat(item.parent.get(), item.name.constData(), &item.status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? TrashError::gone : TrashError::changed;
    // Any change of the item's status since the scan (a rename, a write, a new
    // owner or mode) changes its change time.
    if (fileIdentityOf(item.status) != candidate.identity)
        return TrashError::changed;

    // Only ordinary files and folders are ever candidates, and a folder on a
    // device of its own is the top of a mounted volume.
    struct stat parentStatus;
    if (::fstat(item.parent.get(), &parentStatus) != 0)
        return TrashError::changed;
    if (!S_ISREG(item.status.st_mode) && !S_ISDIR(item.status.st_mode))
        return TrashError::protectedLocation;
    if (item.status.st_dev != parentStatus.st_dev)
        return TrashError::protectedLocation;
    // A folder with another volume mounted inside would take that volume
    // along, and emptying the Trash would delete its files.
    if (S_ISDIR(item.status.st_mode) && holdsMountPoint(QFile::encodeName(u'/' + components.join(u'/'))))
        return TrashError::protectedLocation;
    return item;
}

} // namespace

std::optional<TrashError> validateForTrash(const TrashCandidate &candidate)
{
    auto checked = pinnedItem(candidate);
    if (const TrashError *refusal = std::get_if<TrashError>(&checked))
        return *refusal;
    return std::nullopt;
}

TrashMoveOutcome moveToTrash(const TrashCandidate &candidate)
{
    auto checked = pinnedItem(candidate);
    if (const TrashError *refusal = std::get_if<TrashError>(&checked))
        return MoveToTrashFailure{*refusal, localizedDescription(*refusal)};
    const PinnedItem &item = std::get<PinnedItem>(checked);
    auto moved = moveIntoTrash(item.parent.get(), item.parentPath, item.name, item.status);
    if (const TrashFolderFailure *failure = std::get_if<TrashFolderFailure>(&moved)) {
        if (failure->problem == TrashFolderProblem::itemChanged)
            return MoveToTrashFailure{TrashError::changed, localizedDescription(TrashError::changed)};
        return MoveToTrashFailure{std::nullopt, failure->message()};
    }
    return std::optional<TrashedItem>(std::get<TrashedItem>(std::move(moved)));
}
