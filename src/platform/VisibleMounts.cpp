/*
 * Reduces a mount table to the mounts a user can reach and would recognise as volumes. Entries are
 * grouped by mount point, the top one of each group is kept in table order, and pseudo file
 * systems and system places are then dropped.
 */
#include "VisibleMounts.h"

#include "FileSystemTypes.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <utility>

namespace {

// Among mounts sharing one mount point, the one no other of them was mounted
// on; when the chain cannot be told (it should not happen), the last listed.
qsizetype topOfStack(const QList<MountEntry> &table, const QList<qsizetype> &stack)
{
    // With mount 30 (parent 1) and mount 41 (parent 30) on one point, 30 is covered by 41, and 41
    // is returned.
    for (auto candidate = stack.rbegin(); candidate != stack.rend(); ++candidate) {
        const int id = table[*candidate].mountId;
        const bool coveredByAnother = std::any_of(stack.begin(), stack.end(), [&](qsizetype other) {
            return other != *candidate && table[other].parentId == id;
        });
        if (!coveredByAnother)
            return *candidate;
    }
    return stack.last();
}

} // namespace

QList<MountEntry> topmostMounts(const QList<MountEntry> &table)
{
    QHash<QByteArray, QList<qsizetype>> stacks;
    for (qsizetype at = 0; at < table.size(); ++at)
        stacks[table[at].mountPoint].append(at);

    QList<qsizetype> tops;
    tops.reserve(stacks.size());
    for (const QList<qsizetype> &stack : std::as_const(stacks))
        tops.append(topOfStack(table, stack));
    // The hash gives its groups in no fixed order; sorting the indices restores the table's.
    std::sort(tops.begin(), tops.end());

    QList<MountEntry> result;
    result.reserve(tops.size());
    for (qsizetype at : std::as_const(tops))
        result.append(table[at]);
    return result;
}

bool isSystemMountPoint(QByteArrayView mountPoint)
{
    static constexpr std::array<QByteArrayView, 6> systemPlaces = {
        "/proc", "/sys", "/dev", "/run", "/boot", "/snap",
    };
    // Desktop sessions mount removable media below /run/media/<user>.
    if (mountPoint.startsWith("/run/media/"))
        return false;
    return std::any_of(systemPlaces.begin(), systemPlaces.end(),
                       [mountPoint](QByteArrayView place) { return isSameOrInside(mountPoint, place); });
}

QList<MountEntry> visibleMounts(const QList<MountEntry> &table)
{
    // Stacks are resolved before filtering. The other way round, a pseudo file system on top would
    // be dropped and the mount hidden beneath it listed as if reachable.
    QList<MountEntry> visible = topmostMounts(table);
    visible.removeIf([](const MountEntry &mount) {
        return isPseudoFileSystem(mount.fileSystemType) || isSystemMountPoint(mount.mountPoint);
    });
    return visible;
}
