/*
 * Classifies a file-system type name by looking it up in one of two fixed tables. Both public
 * functions pass their own table to the same linear search, which compares whole names, case
 * included. The tables have no name in common, and a type found in neither, such as "ext4", gets
 * false from both.
 */
#include "FileSystemTypes.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

using namespace std::string_view_literals;

// A FUSE type is listed with its subtype, since only a full match counts: "fuse.portal" is found,
// a bare "fuse" is not.
constexpr std::array pseudoTypes = {
    // kernel interfaces
    "proc"sv,
    "sysfs"sv,
    "devtmpfs"sv,
    "devpts"sv,
    "devfs"sv,
    "cgroup"sv,
    "cgroup2"sv,
    "cpuset"sv,
    "efivarfs"sv,
    "bpf"sv,
    "tracefs"sv,
    "debugfs"sv,
    "securityfs"sv,
    "selinuxfs"sv,
    "smackfs"sv,
    "pstore"sv,
    "configfs"sv,
    "mqueue"sv,
    "hugetlbfs"sv,
    "binfmt_misc"sv,
    "nsfs"sv,
    "fusectl"sv,
    "rpc_pipefs"sv,
    "nfsd"sv,
    "usbfs"sv,
    "sockfs"sv,
    "pipefs"sv,
    "anon_inodefs"sv,
    "resctrl"sv,
    "rootfs"sv,
    "autofs"sv,
    // memory-backed
    "tmpfs"sv,
    "ramfs"sv,
    // layered and packaging file systems of containers and snaps
    "overlay"sv,
    "overlayfs"sv,
    "aufs"sv,
    "squashfs"sv,
    "fuse.snapfuse"sv,
    "fuse.lxcfs"sv,
    // per-session helpers of the desktop
    "fuse.gvfsd-fuse"sv,
    "fuse.portal"sv,
};

constexpr std::array networkTypes = {
    "nfs"sv,
    "nfs4"sv,
    "cifs"sv,
    "smb3"sv,
    "smbfs"sv,
    "ncpfs"sv,
    "afs"sv,
    "coda"sv,
    "ceph"sv,
    "glusterfs"sv,
    "lustre"sv,
    "beegfs"sv,
    "orangefs"sv,
    "gpfs"sv,
    "9p"sv,
    "virtiofs"sv,
    "vboxsf"sv,
    "davfs"sv,
    "fuse.sshfs"sv,
    "fuse.rclone"sv,
    "fuse.davfs2"sv,
    "fuse.glusterfs"sv,
    "fuse.ceph-fuse"sv,
    "fuse.s3fs"sv,
    "fuse.curlftpfs"sv,
    "fuse.gcsfuse"sv,
    "fuse.vmhgfs-fuse"sv,
};

template<std::size_t Size>
bool listed(const std::array<std::string_view, Size> &types, QByteArrayView type)
{
    // The length is passed along because a QByteArrayView need not end in a null byte. An empty
    // type equals no entry and gives false.
    const std::string_view name(type.data(), static_cast<std::size_t>(type.size()));
    return std::find(types.begin(), types.end(), name) != types.end();
}

} // namespace

bool isPseudoFileSystem(QByteArrayView type)
{
    return listed(pseudoTypes, type);
}

bool isNetworkFileSystem(QByteArrayView type)
{
    return listed(networkTypes, type);
}
