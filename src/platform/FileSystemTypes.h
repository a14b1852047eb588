#pragma once

#include <QByteArrayView>

// File-system types as /proc/self/mountinfo names them ("ext4", "nfs4",
// "fuse.sshfs").

// Kernel, in-memory and packaging file systems that hold nothing a user
// would call a disk: proc, sysfs, tmpfs, cgroup, overlay, squashfs and the like.
bool isPseudoFileSystem(QByteArrayView type);

// File systems that reach their data over the network or from another host.
bool isNetworkFileSystem(QByteArrayView type);
