/*
 * Answers questions about single mounts from stat calls and the block devices, and finds the label
 * of the root file system by way of the topmost mounts.
 */
#include "VolumeProbe.h"

#include "FileSystemTypes.h"
#include "VisibleMounts.h"

#include <sys/stat.h>

#include <utility>

SystemVolumeProbe::SystemVolumeProbe(BlockDevices devices)
    : m_devices(std::move(devices))
{
}

bool SystemVolumeProbe::isFileMount(const MountEntry &mount) const
{
    struct stat status;
    return ::stat(mount.mountPoint.constData(), &status) == 0 && !S_ISDIR(status.st_mode);
}

std::optional<VolumeProperties> SystemVolumeProbe::properties(const MountEntry &mount) const
{
    struct stat status;
    // A mount point that does not answer ends the probe before any device is looked up.
    if (::stat(mount.mountPoint.constData(), &status) != 0)
        return std::nullopt;

    VolumeProperties properties;
    properties.isLocal = !isNetworkFileSystem(mount.fileSystemType);
    const QString device = m_devices.deviceOf(mount);
    // Without a device, name and isInternal stay absent instead of getting a guessed value.
    if (!device.isEmpty()) {
        if (QString label = m_devices.labelOf(device); !label.isEmpty())
            properties.name = std::move(label);
        properties.isInternal = m_devices.isInternal(device);
    }
    return properties;
}

QString rootVolumeLabel(const QList<MountEntry> &table, const BlockDevices &devices)
{
    // Mount points are unique here, so the first "/" is the only one.
    for (const MountEntry &mount : topmostMounts(table)) {
        if (mount.mountPoint == "/") {
            return devices.labelOf(devices.deviceOf(mount));
        }
    }
    return {};
}

QString rootVolumeLabel()
{
    return rootVolumeLabel(readMountTable(), BlockDevices());
}
