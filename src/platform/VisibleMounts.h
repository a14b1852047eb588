#pragma once

#include "MountTable.h"

#include <QByteArrayView>
#include <QList>

// Each mount point once, carrying the mount that is on top there (the one a
// path through that point reaches), in the order of the table.
QList<MountEntry> topmostMounts(const QList<MountEntry> &table);

// Whether a mount point lies in a place of the running system that is never
// shown as a volume: /proc, /sys, /dev, /run (but not /run/media), /boot, /snap.
bool isSystemMountPoint(QByteArrayView mountPoint);

// The mounts a user would call volumes: the topmost mount of each mount point,
// leaving out pseudo file systems and mounts in system places. Whether a
// volume is ready is not checked here.
QList<MountEntry> visibleMounts(const QList<MountEntry> &table);
