/*
 * Checks the name, location and attachment a volume probe reports for a mount, and how the label
 * of the root volume is found. The mount entries are made up and their device numbers refer to the
 * fixture's devices, while the mount points lie in a temporary tree. A mount point therefore has
 * to be created before the probe is asked, unless its absence is what is tested.
 */
#include "DeviceTreeFixture.h"

#include "platform/VolumeProbe.h"

using namespace Qt::StringLiterals;

class VolumeProbeTest : public DeviceTreeFixture
{
protected:
    // A mount whose mount point is a folder of the fixture tree.
    MountEntry mountAt(const std::string &folder, const char *source, unsigned major, unsigned minor,
                       const char *type) const
    {
        // Nothing is created here, so a test can name a folder that does not exist, such as
        // mnt/gone.
        return mountOf(source, major, minor, type, QByteArray::fromStdString(tree.path(folder)));
    }
};

TEST_F(VolumeProbeTest, ReadsNameLocationAndAttachment)
{
    makeFolder("mnt/disk");
    makeFolder("mnt/stick");
    makeFolder("mnt/plain");
    makeFolder("mnt/nas");
    makeFolder("mnt/ssh");
    struct Case {
        MountEntry mount;
        VolumeProperties expected;
    };
    // The expected values are name, isLocal and isInternal. 8:1 and 8:17 are both local, but the
    // second is not internal; the network mounts leave isInternal empty rather than false. A label
    // may hold a slash, as in Fotos/Alt.
    const Case cases[] = {
        {mountAt("mnt/disk", "/dev/sda1", 8, 1, "ext4"), {u"My Disk"_s, true, true}},
        {mountAt("mnt/stick", "/dev/sdb1", 8, 17, "vfat"), {u"Fotos/Alt"_s, true, false}},
        {mountAt("mnt/plain", "/dev/sda2", 8, 2, "xfs"), {std::nullopt, true, true}},
        {mountAt("mnt/nas", "nas:/export", 0, 50, "nfs4"), {std::nullopt, false, std::nullopt}},
        {mountAt("mnt/ssh", "ana@host:", 0, 51, "fuse.sshfs"), {std::nullopt, false, std::nullopt}},
    };
    const SystemVolumeProbe probe(devices());
    for (const Case &test : cases) {
        const std::optional<VolumeProperties> properties = probe.properties(test.mount);
        // An assertion, because the checks below dereference the optional; a failure ends the test
        // without trying the later cases.
        ASSERT_TRUE(properties) << test.mount.mountPoint.constData();
        EXPECT_EQ(properties->name, test.expected.name) << test.mount.mountPoint.constData();
        EXPECT_EQ(properties->isLocal, test.expected.isLocal) << test.mount.mountPoint.constData();
        EXPECT_EQ(properties->isInternal, test.expected.isInternal) << test.mount.mountPoint.constData();
    }
}

TEST_F(VolumeProbeTest, AMountPointThatIsGoneHasNoProperties)
{
    const SystemVolumeProbe probe(devices());
    // The same device has properties in the test above, so the missing folder alone makes the
    // result empty.
    EXPECT_FALSE(probe.properties(mountAt("mnt/gone", "/dev/sda1", 8, 1, "ext4")));
}

TEST_F(VolumeProbeTest, OnlyAFileMountedOverAFileIsAFileMount)
{
    makeFolder("mnt/disk");
    write("hosts", "127.0.0.1 localhost\n");
    const SystemVolumeProbe probe(devices());
    EXPECT_FALSE(probe.isFileMount(mountAt("mnt/disk", "/dev/sda1", 8, 1, "ext4")));
    EXPECT_TRUE(probe.isFileMount(mountAt("hosts", "/dev/sda1", 8, 1, "ext4")));
    // A mount point that does not answer is still a volume's.
    EXPECT_FALSE(probe.isFileMount(mountAt("mnt/gone", "/dev/sda1", 8, 1, "ext4")));
}

TEST_F(VolumeProbeTest, RootLabelComesFromTheTopMountAtRoot)
{
    // this-> is needed: inside its own initializer the new variable already hides the member
    // function of the same name.
    const BlockDevices devices = this->devices();
    // Mount 2 has mount 1 as its parent and so covers it. Taking the first line at / would give
    // 8:2, which has no label and yields an empty string, as the next check shows.
    EXPECT_EQ(rootVolumeLabel(parseMountInfo("1 0 8:2 / / rw - ext4 /dev/sda2 rw\n"
                                             "2 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                             "3 1 8:17 / /mnt rw - vfat /dev/sdb1 rw\n"),
                              devices),
              u"My Disk"_s);
    EXPECT_EQ(rootVolumeLabel(parseMountInfo("1 0 8:2 / / rw - ext4 /dev/sda2 rw\n"), devices), QString());
    EXPECT_EQ(rootVolumeLabel(parseMountInfo("1 0 0:30 / / rw - overlay overlay rw\n"), devices), QString());
    EXPECT_EQ(rootVolumeLabel({}, devices), QString());
}
