#include "DeviceTreeFixture.h"

using namespace Qt::StringLiterals;
using BlockDevicesTest = DeviceTreeFixture;

TEST_F(BlockDevicesTest, FindsTheDeviceBehindAMount)
{
    struct Case {
        const char *source;
        unsigned major;
        unsigned minor;
        const char *expected;
    };
    const Case cases[] = {
        {"/dev/sda1", 8, 1, "sda1"},
        {"/dev/root", 8, 1, "sda1"},           // a source name with no node: the number decides
        {"/dev/mapper/secret", 0, 45, "dm-0"}, // anonymous number (btrfs): the source link decides
        {"/dev/sdb1", 9, 99, "sdb1"},          // a number sysfs does not know
        {"/dev/missing", 0, 46, ""},
        {"/dev/../sys", 0, 47, ""}, // leaving the device folder finds no block device
        {"nas:/export", 0, 50, ""},
        {"tmpfs", 0, 23, ""},
        {"", 0, 0, ""},
    };
    const BlockDevices devices = this->devices();
    for (const Case &test : cases) {
        EXPECT_EQ(devices.deviceOf(mountOf(test.source, test.major, test.minor)), QString::fromUtf8(test.expected))
            << test.source << " " << test.major << ":" << test.minor;
    }
}

TEST_F(BlockDevicesTest, ReadsAndDecodesLabels)
{
    const BlockDevices devices = this->devices();
    EXPECT_EQ(devices.labelOf(u"sda1"_s), u"My Disk"_s);
    EXPECT_EQ(devices.labelOf(u"sdb1"_s), u"Fotos/Alt"_s);
    EXPECT_EQ(devices.labelOf(u"dm-0"_s), u"数据"_s);
    EXPECT_EQ(devices.labelOf(u"sda2"_s), QString());
    EXPECT_EQ(devices.labelOf(QString()), QString());
    EXPECT_EQ(devices.labelOf(u"../sda1"_s), QString());
}

TEST_F(BlockDevicesTest, NoLabelsWithoutTheLabelFolder)
{
    const BlockDevices devices(QString::fromStdString(tree.path("nowhere")), QString::fromStdString(tree.path("sys")));
    EXPECT_EQ(devices.labelOf(u"sda1"_s), QString());
}

TEST_F(BlockDevicesTest, TellsInternalFromExternalDevices)
{
    struct Case {
        const char *device;
        bool internal;
    };
    const Case cases[] = {
        {"sda1", true},                                             // partition of a fixed SATA disk
        {"sda", true},        {"nvme0n1p1", true}, {"sdb1", false}, // on USB although the disk says it is not removable
        {"mmcblk0p1", false},                                       // its disk is removable
        {"dm-0", true},                                             // stacked on an internal partition
        {"dm-1", false},                                            // one of its parts is on USB
        {"dm-2", false}, // stacked in a loop: given up on, not followed forever
        {"sdz9", false}, // unknown to the kernel
        {"", false},
    };
    const BlockDevices devices = this->devices();
    for (const Case &test : cases)
        EXPECT_EQ(devices.isInternal(QString::fromUtf8(test.device)), test.internal) << test.device;
}
