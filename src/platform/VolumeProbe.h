#pragma once

#include "BlockDevices.h"
#include "MountTable.h"

#include <QString>

#include <optional>

// The facts read for one volume. Each may be absent.
struct VolumeProperties {
    std::optional<QString> name;    // the file-system label
    std::optional<bool> isLocal;    // false for network shares
    std::optional<bool> isInternal; // fixed, non-USB disk; absent without a block device

    friend bool operator==(const VolumeProperties &, const VolumeProperties &) = default;
};

// How the volume listing asks the system about one mount. Tests answer from
// a table of their own.
class VolumeProbe
{
public:
    virtual ~VolumeProbe() = default;

    // Whether a file is mounted there rather than a folder: containers
    // bind-mount files such as /etc/hosts, and those are no volumes. A mount
    // point that does not answer is not a file mount; a volume whose facts
    // cannot be read is still a volume.
    virtual bool isFileMount(const MountEntry &mount) const = 0;

    // The volume's facts; nothing when they cannot be read.
    virtual std::optional<VolumeProperties> properties(const MountEntry &mount) const = 0;
};

// Answers from the running system. Safe to use from any thread.
class SystemVolumeProbe final : public VolumeProbe
{
public:
    explicit SystemVolumeProbe(BlockDevices devices = BlockDevices());

    bool isFileMount(const MountEntry &mount) const override;
    std::optional<VolumeProperties> properties(const MountEntry &mount) const override;

private:
    BlockDevices m_devices;
};

// The label of the file system on top at "/" in `table`; empty when it has none.
QString rootVolumeLabel(const QList<MountEntry> &table, const BlockDevices &devices);
// The same for this process's mount table and the system's devices.
QString rootVolumeLabel();
