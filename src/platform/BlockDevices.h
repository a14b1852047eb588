#pragma once

#include "MountTable.h"

#include <QString>
#include <QStringList>

// What the system knows about the block devices behind mounts: udev's label
// links below <dev>/disk/by-label and the kernel's device tree below <sys>.
// Devices are named by their kernel names ("sda1", "nvme0n1p2", "dm-0").
// The two roots can be moved so tests can lay out a small tree of their own.
class BlockDevices
{
public:
    explicit BlockDevices(QString devRoot = QStringLiteral("/dev"), QString sysRoot = QStringLiteral("/sys"));

    // The block device a mount reads from; empty for network shares,
    // memory-backed and other mounts without one.
    QString deviceOf(const MountEntry &mount) const;

    // The file-system label udev recorded for a device; empty when it has none.
    QString labelOf(const QString &device) const;

    // Whether a device sits on fixed hardware: its disk is not removable and
    // not attached through USB. A device stacked on others (encryption,
    // LVM, RAID) is internal when all of its parts are.
    bool isInternal(const QString &device) const;

private:
    bool isInternal(const QString &device, QStringList &stackedOn) const;
    QString deviceDirectory(const QString &device) const;

    QString m_devRoot;
    QString m_sysRoot;
};
