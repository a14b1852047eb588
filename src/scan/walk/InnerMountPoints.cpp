/*
 * The constructor narrows the mount table to a vector sorted by device and inode, and both queries
 * binary-search it, so sorting and searching must keep using the same comparison.
 */
#include "scan/walk/InnerMountPoints.h"

#include <algorithm>
#include <tuple>

namespace {

auto identityOf(dev_t device, ino_t inode)
{
    return std::make_tuple(device, inode);
}

} // namespace

InnerMountPoints::InnerMountPoints(std::string_view rootPath, dev_t rootDevice, const QList<MountEntry> &table)
{
    const QByteArrayView root(rootPath.data(), static_cast<qsizetype>(rootPath.size()));
    for (const MountEntry &entry : table) {
        if (entry.mountPoint == root || !isSameOrInside(entry.mountPoint, root))
            continue;
        // What a walk finds at that path: the top of the mount last made there.
        struct stat status;
        // lstat() does not follow a link at the path's end, matching a walk that never follows
        // links. Other devices are dropped because comparing st_dev already reveals them.
        if (::lstat(entry.mountPoint.constData(), &status) != 0 || status.st_dev != rootDevice)
            continue;
        m_points.push_back({status.st_dev, status.st_ino, entry.mountPoint.toStdString()});
    }
    std::sort(m_points.begin(), m_points.end(), [](const MountPoint &a, const MountPoint &b) {
        return identityOf(a.device, a.inode) < identityOf(b.device, b.inode);
    });
}

bool InnerMountPoints::lookUp(const struct stat &status, std::string_view path) const
{
    const auto byIdentity = [](const MountPoint &point, const std::tuple<dev_t, ino_t> &identity) {
        return identityOf(point.device, point.inode) < identity;
    };
    const auto identity = identityOf(status.st_dev, status.st_ino);
    // One folder bind-mounted at /r/x and /r/y gives two neighbours with equal identity; asking
    // for /r/y steps past the first if need be.
    for (auto at = std::lower_bound(m_points.begin(), m_points.end(), identity, byIdentity);
         at != m_points.end() && identityOf(at->device, at->inode) == identity; ++at) {
        // Compared byte for byte, so `path` must be absolute and spelled as in the mount table.
        if (at->path == path)
            return true;
    }
    return false;
}

bool InnerMountPoints::hasIdentityOf(const struct stat &status) const
{
    const auto identity = identityOf(status.st_dev, status.st_ino);
    const auto at = std::lower_bound(m_points.begin(), m_points.end(), identity,
                                     [](const MountPoint &point, const std::tuple<dev_t, ino_t> &wanted) {
                                         return identityOf(point.device, point.inode) < wanted;
                                     });
    // The search may stop at a larger identity: with inodes 5 and 9, asking for 7 lands on 9.
    return at != m_points.end() && identityOf(at->device, at->inode) == identity;
}
