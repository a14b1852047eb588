/*
 * Checks how a mount table is cut down to the mounts a user would look for: system places are told
 * by their path, a stack on one mount point is reduced to its top, and pseudo file systems are
 * left out. The tables are text in Linux's mountinfo format and pass through parseMountInfo first,
 * so these tests rest on the parser too.
 */
#include "platform/VisibleMounts.h"

#include <gtest/gtest.h>

namespace {

// Adds the source to each mount point, since stacked mounts share the mount point and only the
// source tells which of them was kept.
QList<QByteArray> mountPoints(const QList<MountEntry> &mounts)
{
    QList<QByteArray> points;
    for (const MountEntry &mount : mounts)
        points.append(mount.mountPoint + ' ' + mount.source);
    return points;
}

} // namespace

TEST(VisibleMounts, SystemPlacesAreMatchedByWholePathComponents)
{
    struct Case {
        const char *mountPoint;
        bool system;
    };
    const Case cases[] = {
        {"/proc", true},
        {"/proc/sys/fs/binfmt_misc", true},
        {"/sys/fs/cgroup", true},
        {"/dev", true},
        {"/dev/shm", true},
        {"/run", true},
        {"/run/user/1000/doc", true},
        {"/run/media", true},
        {"/run/media/ana/Backup", false}, // where desktops mount removable media
        {"/boot", true},
        {"/boot/efi", true},
        {"/snap/core22/1380", true},
        {"/", false},
        {"/home", false},
        {"/mnt/usb", false},
        {"/bootstrap", false},
        {"/snapshots", false},
        {"/devices", false},
        {"/runner/work", false},
        {"/media/proc", false},
    };
    for (const Case &test : cases)
        EXPECT_EQ(isSystemMountPoint(test.mountPoint), test.system) << test.mountPoint;
}

TEST(VisibleMounts, KeepsTheTopMountOfEachStack)
{
    // /mnt/stack holds three mounts, the middle one listed last; /mnt/cover
    // is covered by a later mount listed before it.
    const QList<MountEntry> table = parseMountInfo("1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                                   "10 1 8:2 / /mnt/stack rw - ext4 /dev/sda2 rw\n"
                                                   "12 11 8:4 / /mnt/stack rw - ext4 /dev/sda4 rw\n"
                                                   "20 21 8:6 / /mnt/cover rw - ext4 /dev/sda6 rw\n"
                                                   "21 1 8:5 / /mnt/cover rw - ext4 /dev/sda5 rw\n"
                                                   "11 10 8:3 / /mnt/stack rw - ext4 /dev/sda3 rw\n"
                                                   "30 1 8:7 /sub /mnt/bound rw - ext4 /dev/sda7 rw\n");
    // Makes sure that no line was lost in parsing, so that a mismatch below is about stacking.
    ASSERT_EQ(table.size(), 7);
    // The parent id in the second field decides, not the order of the lines. On /mnt/stack, 11
    // sits on 10 and 12 on 11, so 12 with sda4 is the top although 11 is listed last. On
    // /mnt/cover, 20 has 21 as its parent and covers it.
    EXPECT_EQ(mountPoints(topmostMounts(table)), (QList<QByteArray>{"/ /dev/sda1", "/mnt/stack /dev/sda4",
                                                                    "/mnt/cover /dev/sda6", "/mnt/bound /dev/sda7"}));
}

TEST(VisibleMounts, LeavesOutPseudoFileSystemsAndSystemPlaces)
{
    const QList<MountEntry> table = parseMountInfo(
        "1 0 259:2 / / rw - ext4 /dev/nvme0n1p2 rw\n"
        "2 1 0:21 / /proc rw - proc proc rw\n"
        "3 1 0:24 / /run rw - tmpfs tmpfs rw\n"
        "4 3 8:17 / /run/media/ana/STICK rw - vfat /dev/sdb1 rw\n"
        "5 3 8:33 / /run/cryptsetup-keys rw - ext4 /dev/sdc1 rw\n"
        "6 1 259:1 / /boot/efi rw - vfat /dev/nvme0n1p1 rw\n"
        "7 1 0:26 / /tmp rw - tmpfs tmpfs rw\n"
        "8 1 7:0 / /opt/appimage rw - squashfs /dev/loop0 ro\n"
        "9 1 0:31 / /var/lib/docker/overlay2/abc/merged rw - overlay overlay rw\n"
        "10 1 0:32 / /mnt/nas rw - nfs4 nas:/export rw\n"
        "11 1 8:49 / /mnt/data rw - ext4 /dev/sdd1 rw\n"
        "12 11 0:33 / /mnt/data rw - tmpfs tmpfs rw\n" // hides the disk below it
        "13 1 0:34 / /home/ana/.cache/doc rw - fuse.portal portal rw\n");
    // Nothing remains of /mnt/data: tmpfs 12 is the top of that stack and is then left out itself.
    // Dropping pseudo file systems before finding the tops would bring back sdd1, which nobody can
    // reach by that path. The NFS mount stays although its device number has major 0, as those of
    // the pseudo file systems do.
    EXPECT_EQ(mountPoints(visibleMounts(table)),
              (QList<QByteArray>{"/ /dev/nvme0n1p2", "/run/media/ana/STICK /dev/sdb1", "/mnt/nas nas:/export"}));
}
