#include "workspace/MountedVolumes.h"

#include "platform/FileSystemTypes.h"
#include "platform/VolumeProbe.h"
#include "support/PrivateMountNamespace.h"
#include "support/TemporaryTree.h"
#include "support/TestPaths.h"

#include <QHash>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>

using namespace Qt::StringLiterals;

namespace {

// Answers for the mounts of a fixed table, keyed by mount source. Mounts it
// has no answer for are folders and have no readable properties.
class TableProbe final : public VolumeProbe
{
public:
    // A default Answer has readable properties, so an entry for a mount that cannot be read must
    // say std::nullopt outright.
    struct Answer {
        std::optional<VolumeProperties> properties = VolumeProperties{};
        bool fileMount = false;
    };

    // Keyed by source, not by mount point, so two mounts of one device share an answer: "/" and
    // /srv/export both come from /dev/nvme0n1p2.
    QHash<QByteArray, Answer> answers;
    // Mutable because the probe interface is const. It holds mount points rather than sources,
    // which keeps apart two mounts of the same device.
    mutable QList<QByteArray> asked; // mount points whose properties were read

    bool isFileMount(const MountEntry &mount) const override
    {
        // The fallback is spelled out because a default Answer would make an unlisted mount look
        // readable.
        return answers.value(mount.source, Answer{std::nullopt, false}).fileMount;
    }

    std::optional<VolumeProperties> properties(const MountEntry &mount) const override
    {
        // Recorded before the lookup, so a mount without an answer counts as asked too.
        // isFileMount records nothing.
        asked.append(mount.mountPoint);
        return answers.value(mount.source, Answer{std::nullopt, false}).properties;
    }
};

ScanSource internal(const char *url, const char *name)
{
    // The subtitle and icon literals here and in the two helpers below are compared as they are,
    // so a changed text or icon in the product has to be changed here as well.
    return {QString::fromUtf8(url), QString::fromUtf8(name), u"内部磁盘"_s, u"internaldrive"_s};
}

ScanSource external(const char *url, const char *name)
{
    return {QString::fromUtf8(url), QString::fromUtf8(name), u"外接磁盘"_s, u"externaldrive"_s};
}

ScanSource network(const char *url, const char *name)
{
    return {QString::fromUtf8(url), QString::fromUtf8(name), u"网络磁盘"_s, u"network"_s};
}

QStringList namesOf(const QList<ScanSource> &sources)
{
    QStringList names;
    for (const ScanSource &source : sources)
        names.append(source.name);
    return names;
}

QStringList urlsOf(const QList<ScanSource> &sources)
{
    QStringList urls;
    for (const ScanSource &source : sources)
        urls.append(source.url);
    return urls;
}

// The default source is the key under which KindAndNameFollowTheVolumeProperties stores its
// answers. A different default there or here would turn its cases into unreadable mounts.
MountEntry mountAt(const char *mountPoint, const char *source = "/dev/sdx1")
{
    MountEntry mount;
    mount.mountPoint = mountPoint;
    mount.source = source;
    mount.fileSystemType = "ext4";
    return mount;
}

} // namespace

// Lets gtest show sources in failure messages; found next to ScanSource.
void PrintTo(const ScanSource &source, std::ostream *out);
// gtest finds this by argument-dependent lookup, which does not look into the unnamed namespace
// above, so it has to stay outside it. The strings go through toStdString because a QString cannot
// be written to a std::ostream directly.
void PrintTo(const ScanSource &source, std::ostream *out)
{
    *out << '{' << source.url.toStdString() << ", " << source.name.toStdString() << ", "
         << source.subtitle.toStdString() << ", " << source.icon.toStdString() << '}';
}

// Runs one large table through parsing, filtering, naming and sorting together, so that the
// filters are also checked against each other's rows.
TEST(MountedVolumes, ListsTheVolumesOfADesktopMountTable)
{
    // A laptop with a data disk, a USB disk, two shares and the usual system mounts.
    const QList<MountEntry> table = parseMountInfo(
        "22 1 259:2 / / rw - ext4 /dev/nvme0n1p2 rw\n"
        "23 22 0:21 / /proc rw - proc proc rw\n"
        "24 22 0:22 / /sys rw - sysfs sysfs rw\n"
        "25 22 0:5 / /dev rw - devtmpfs udev rw\n"
        "26 25 0:23 / /dev/pts rw - devpts devpts rw\n"
        "27 22 0:24 / /run rw - tmpfs tmpfs rw\n"
        "28 24 0:25 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n"
        "29 22 259:1 / /boot/efi rw - vfat /dev/nvme0n1p1 rw\n"
        "30 22 259:3 / /home rw - ext4 /dev/nvme0n1p3 rw\n"
        "31 22 0:26 / /tmp rw - tmpfs tmpfs rw\n"
        "32 22 7:0 / /snap/core22/1380 ro - squashfs /dev/loop0 ro\n"
        "33 27 0:27 / /run/user/1000 rw - tmpfs tmpfs rw\n"
        "34 33 0:28 / /run/user/1000/gvfs rw - fuse.gvfsd-fuse gvfsd-fuse rw\n"
        "35 27 8:17 / /run/media/ana/Backup rw - exfat /dev/sdb1 rw\n"
        "36 22 0:29 / /mnt/nas rw - nfs4 nas:/export rw\n"
        "37 22 0:30 / /mnt/share rw - cifs //server/share rw\n"
        "38 22 8:1 / /mnt/Disk\\04010 rw - ext4 /dev/sda1 rw\n"
        "39 22 8:2 / /mnt/disk\\0402 rw - xfs /dev/sda2 rw\n"
        "40 22 0:31 / /var/lib/docker/overlay2/abc/merged rw - overlay overlay rw\n"
        "41 22 0:32 / /mnt/stale rw - nfs nas:/old rw\n"
        "42 22 8:3 / /mnt/stack rw - ext4 /dev/sda3 rw\n"
        "43 42 8:4 / /mnt/stack rw - vfat /dev/sda4 rw\n"
        "44 22 8:5 / /mnt/covered rw - ext4 /dev/sda5 rw\n"
        "45 44 0:33 / /mnt/covered rw - tmpfs tmpfs rw\n"
        "46 22 259:2 /srv /srv/export rw - ext4 /dev/nvme0n1p2 rw\n"
        "47 22 8:33 / /System/Volumes/Data rw - ext4 /dev/sdc1 rw\n"
        "48 22 0:35 / /mnt/sshfs rw - fuse.sshfs ana@host: rw\n"
        "49 27 8:49 / /run/keys rw - ext4 /dev/sdd1 rw\n"
        "50 22 254:1 /etc/hostname /etc/hostname rw - ext4 /dev/vdb1 rw\n");
    // Rows 22 to 50 are 29 entries. With the count settled before any filtering, a volume missing
    // further down was dropped by the listing and not by the parser.
    ASSERT_EQ(table.size(), 29);

    TableProbe probe;
    // The three properties are the label, whether the volume is local and whether it is internal.
    // System mounts such as proc and tmpfs get no answer, so they have to be left out without the
    // help of their properties.
    probe.answers = {
        {"/dev/nvme0n1p2", {VolumeProperties{u"system"_s, true, true}}},
        {"/dev/nvme0n1p3", {VolumeProperties{std::nullopt, true, true}}},
        {"/dev/sdb1", {VolumeProperties{u"Backup"_s, true, false}}},
        {"nas:/export", {VolumeProperties{std::nullopt, false, std::nullopt}}},
        {"//server/share", {VolumeProperties{std::nullopt, false, true}}},
        {"/dev/sda1", {VolumeProperties{u"Disk 10"_s, true, true}}},
        {"/dev/sda2", {VolumeProperties{u"disk 2"_s, true, true}}},
        // A share that stopped answering: nothing can be read, yet it is mounted.
        {"nas:/old", {std::nullopt}},
        {"/dev/vdb1", {VolumeProperties{u"host"_s, true, true}, true}}, // a file, not a folder
        {"/dev/sda3", {VolumeProperties{u"LOWER"_s, true, true}}},
        {"/dev/sda4", {VolumeProperties{u"STICK"_s, true, false}}},
        {"/dev/sdc1", {VolumeProperties{u"Data"_s, true, true}}},
        // ana@host: has no answer: its properties cannot be read.
    };

    // The order ignores case and compares digits as numbers, so "disk 2" precedes "Disk 10". Their
    // paths come from the octal escape \040 for a space: "Disk\04010" is "Disk 10". Absent on
    // purpose: /mnt/covered, whose ext4 volume lies under a tmpfs; /run/keys, although it is ext4
    // on a device; /System/Volumes/Data; and /etc/hostname, a mounted file. /mnt/stack appears
    // once, with the upper mount's label and kind.
    const QList<ScanSource> expected = {
        external("/run/media/ana/Backup", "Backup"),
        internal("/mnt/disk 2", "disk 2"),
        internal("/mnt/Disk 10", "Disk 10"),
        internal("/home", "home"),
        network("/mnt/nas", "nas"),
        network("/mnt/share", "share"), // on the network whatever it says about being internal
        external("/mnt/sshfs", "sshfs"),
        external("/mnt/stale", "stale"),
        external("/mnt/stack", "STICK"), // the mount on top is what the path shows
        internal("/srv/export", "system"),
    };
    // The locale is passed in so that the order does not depend on the session running the test.
    EXPECT_EQ(listMountedVolumes(table, probe, QLocale(QLocale::English, QLocale::UnitedStates)), expected);
    // /srv/export has the same source as "/" and is examined, so only a record by mount point can
    // show this.
    EXPECT_FALSE(probe.asked.contains("/")) << "the startup disk is never examined";
}

// Being known as not local decides first and gives a network disk. Otherwise only a volume known
// to be internal is internal, and whatever is unknown counts as external.
TEST(MountedVolumes, KindAndNameFollowTheVolumeProperties)
{
    const std::optional<QString> none;
    const std::optional<bool> unknown;
    struct Case {
        const char *what;
        std::optional<VolumeProperties> properties;
        ScanSource expected;
    };
    // The label "Photos" and the folder "photos" differ in case, so each expected name tells where
    // it came from. An empty label is treated like a missing one and falls back to the last part
    // of the path.
    const Case cases[] = {
        {"internal disk", VolumeProperties{u"Photos"_s, true, true}, internal("/mnt/photos", "Photos")},
        {"external disk", VolumeProperties{u"Photos"_s, true, false}, external("/mnt/photos", "Photos")},
        {"network, says internal", VolumeProperties{none, false, true}, network("/mnt/photos", "photos")},
        {"network, no device", VolumeProperties{none, false, unknown}, network("/mnt/photos", "photos")},
        {"local, no device", VolumeProperties{none, true, unknown}, external("/mnt/photos", "photos")},
        {"nothing known", VolumeProperties{none, unknown, unknown}, external("/mnt/photos", "photos")},
        {"only internal known", VolumeProperties{none, unknown, true}, internal("/mnt/photos", "photos")},
        {"empty label", VolumeProperties{QString(), true, true}, internal("/mnt/photos", "photos")},
        {"unreadable", std::nullopt, external("/mnt/photos", "photos")},
    };
    for (const Case &test : cases) {
        TableProbe probe;
        // Only the properties are given, so fileMount keeps its default of false. For the
        // unreadable case this equals having no answer at all.
        probe.answers.insert("/dev/sdx1", {test.properties});
        // makeVolumeSource returns an optional. Comparing it with a plain ScanSource fails for an
        // empty result too, so no separate check is needed.
        EXPECT_EQ(makeVolumeSource(mountAt("/mnt/photos"), probe), test.expected) << test.what;
    }
}

// The root and the mounts below /System/Volumes/ are turned away by their path alone, before the
// probe is asked for properties.
TEST(MountedVolumes, TheStartupDiskIsNeverAVolumeSource)
{
    TableProbe probe;
    for (const char *mountPoint : {"/", "/System/Volumes/Data", "/System/Volumes/Preboot"})
        EXPECT_EQ(makeVolumeSource(mountAt(mountPoint), probe), std::nullopt) << mountPoint;
    // This has to come before the next call, which gets past the path check and does read the
    // properties.
    EXPECT_TRUE(probe.asked.isEmpty());
    EXPECT_TRUE(makeVolumeSource(mountAt("/System/Volumes"), probe)); // the folder itself is no part of it
}

// The table order is Disk 10, disk 2, Backup, so an unsorted list fails. Plain character order
// fails as well: it gives Backup, Disk 10, disk 2, because "D" sorts before "d".
TEST(MountedVolumes, SortsNamesLikeAFileBrowserInEveryLocale)
{
    const QList<MountEntry> table = parseMountInfo("1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                                   "2 1 8:2 / /mnt/a rw - ext4 /dev/sda2 rw\n"
                                                   "3 1 8:3 / /mnt/b rw - ext4 /dev/sda3 rw\n"
                                                   "4 1 8:4 / /mnt/c rw - ext4 /dev/sda4 rw\n");
    TableProbe probe;
    probe.answers = {
        {"/dev/sda2", {VolumeProperties{u"Disk 10"_s, true, true}}},
        {"/dev/sda3", {VolumeProperties{u"disk 2"_s, true, true}}},
        {"/dev/sda4", {VolumeProperties{u"Backup"_s, true, true}}},
    };
    // The C locale is what a session without LANG gets.
    for (const QLocale &locale :
         {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::Chinese, QLocale::China),
          QLocale(QLocale::German, QLocale::Germany), QLocale::c()}) {
        EXPECT_EQ(namesOf(listMountedVolumes(table, probe, locale)),
                  (QStringList{u"Backup"_s, u"disk 2"_s, u"Disk 10"_s}))
            << locale.name().toStdString();
    }
}

// "Data" and "data" count as the same name, so the sort has to be stable. The labels in table
// order are Data (z), data (a), Archive (m), Data (b). Archive moves to the front and the others
// stay as z, a, b.
TEST(MountedVolumes, EqualNamesKeepTheTableOrder)
{
    // The mount points are out of alphabetical order on purpose: breaking ties by path would give
    // a, b, z and fail.
    const QList<MountEntry> table = parseMountInfo("2 1 8:2 / /mnt/z rw - ext4 /dev/sda2 rw\n"
                                                   "3 1 8:3 / /mnt/a rw - ext4 /dev/sda3 rw\n"
                                                   "4 1 8:4 / /mnt/m rw - ext4 /dev/sda4 rw\n"
                                                   "5 1 8:5 / /mnt/b rw - ext4 /dev/sda5 rw\n");
    TableProbe probe;
    probe.answers = {
        {"/dev/sda2", {VolumeProperties{u"Data"_s, true, true}}},
        {"/dev/sda3", {VolumeProperties{u"data"_s, true, true}}},
        {"/dev/sda4", {VolumeProperties{u"Archive"_s, true, true}}},
        {"/dev/sda5", {VolumeProperties{u"Data"_s, true, true}}},
    };
    EXPECT_EQ(urlsOf(listMountedVolumes(table, probe, QLocale(QLocale::English))),
              (QStringList{u"/mnt/m"_s, u"/mnt/z"_s, u"/mnt/a"_s, u"/mnt/b"_s}));
}

// Neither an empty table nor text without a valid row is an error, and the listing does not need a
// root mount to be present.
TEST(MountedVolumes, NoMountTableGivesNoVolumes)
{
    TableProbe probe;
    EXPECT_TRUE(listMountedVolumes({}, probe, QLocale(QLocale::English)).isEmpty());
    EXPECT_TRUE(listMountedVolumes(parseMountInfo("not a mount table\n"), probe, QLocale(QLocale::English)).isEmpty());
}

// The whole road on the running system: a folder bind-mounted in a private
// namespace shows up as a volume of its own.
TEST(MountedVolumes, ListsAFolderMountedOnTheRunningSystem)
{
    TemporaryTree tree;
    tree.folder("content");
    // The space matters: the kernel writes it as \040 in the mount table, so the real escape has
    // to be decoded for the paths to match.
    tree.folder("Volume 7");
    const std::string content = tree.path("content");
    const std::string point = tree.path("Volume 7");

    // The lambda reports by returning a NamespaceOutcome instead of using gtest macros, and the
    // surrounding macro judges that outcome.
    EXPECT_PASSED_IN_NAMESPACE(runInPrivateMountNamespace([&] {
        // A bind mount ignores the file system type and data arguments, hence the null pointers.
        // Where the system does not permit the mount, the test is skipped and not failed.
        if (::mount(content.c_str(), point.c_str(), nullptr, MS_BIND, nullptr) != 0)
            return NamespaceOutcome::skip(std::string("bind mount: ") + std::strerror(errno));
        const QString url = location(point);
        // The overload without arguments takes the mounts from the running system.
        const QList<ScanSource> volumes = listMountedVolumes();

        for (const ScanSource &volume : volumes) {
            if (volume.url == "/"_L1)
                return NamespaceOutcome::fail("the startup disk is listed");
        }
        // Searched by url because the name may be the label of the underlying file system and need
        // not be "Volume 7".
        const auto found = std::find_if(volumes.begin(), volumes.end(),
                                        [&](const ScanSource &volume) { return volume.url == url; });
        if (found == volumes.end()) {
            // Temporary folders on a memory or container file system are hidden by design.
            for (const MountEntry &mount : readMountTable()) {
                // A bind mount reports the type of the file system it comes from. With temporary
                // folders on tmpfs the new mount is therefore hidden, which says nothing about the
                // listing being wrong.
                if (mount.mountPointPath() == url && isPseudoFileSystem(mount.fileSystemType))
                    return NamespaceOutcome::skip("the temporary folder is on " + mount.fileSystemType.toStdString());
            }
            return NamespaceOutcome::fail("the mounted folder is not listed");
        }
        // Its name is the file system's label, if it has one, else the folder's.
        if (found->name.isEmpty())
            return NamespaceOutcome::fail("the volume has no name");
        // Which of the two kinds applies depends on the machine, so both are accepted, but
        // subtitle and icon have to belong to the same kind.
        const bool known = (found->subtitle == u"内部磁盘"_s && found->icon == "internaldrive"_L1)
                        || (found->subtitle == u"外接磁盘"_s && found->icon == "externaldrive"_L1);
        if (!known)
            return NamespaceOutcome::fail("a local disk listed as " + found->subtitle.toStdString());
        return NamespaceOutcome::pass();
    }));
}
