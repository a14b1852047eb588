#pragma once

#include "platform/MountTable.h"

#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>

// The mount points strictly inside a scanned folder that lie on the folder's
// own device: bind mounts, and further mounts of the same file system. The
// walker's device check cannot tell them from plain folders, yet each is
// another volume top whose contents are already counted where they really
// lie, or belong to another tree altogether.
//
// Built once per scan; asking costs nothing while the set is empty, which is
// the common case, and never allocates.
class InnerMountPoints
{
public:
    InnerMountPoints() = default;
    // The mount points of `table` strictly inside `rootPath` that, as seen
    // now, lie on `rootDevice`. Each is taken for what lies at its path
    // today, so of mounts stacked at one place only the last made counts; one
    // whose status cannot be read is left out.
    InnerMountPoints(std::string_view rootPath, dev_t rootDevice, const QList<MountEntry> &table);

    bool isEmpty() const { return m_points.empty(); }
    // Whether the item at `path` (as the walker spells it), whose status is
    // `status`, is one of these mount points. The same folder or file can be
    // met at its own place too, so only the path settles it.
    bool contains(const struct stat &status, std::string_view path) const
    {
        return !m_points.empty() && lookUp(status, path);
    }

    // Whether one of these mount points has the identity in `status`: only
    // then does contains() need the item's path, which a walk may not keep.
    bool hasIdentityOf(const struct stat &status) const;

private:
    bool lookUp(const struct stat &status, std::string_view path) const;

    struct MountPoint {
        dev_t device;
        ino_t inode;
        std::string path;
    };
    std::vector<MountPoint> m_points; // ordered by device, then inode
};
