#pragma once

#include "platform/BlockDevices.h"
#include "support/TemporaryTree.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <sys/sysmacros.h>

#include <string>

// A small copy of what udev and sysfs show for a desktop with a SATA disk
// (sda), an NVMe disk (nvme0n1), a USB stick that calls itself fixed (sdb),
// a card in a built-in reader (mmcblk0, removable) and device-mapper stacks on top:
//   dm-0 on sda2 (internal), dm-1 on sda1 and sdb1 (mixed), dm-2 and dm-3
//   on each other (a loop no real system has).
// Labels: sda1 "My Disk", sdb1 "Fotos/Alt", dm-0 "数据"; a dangling label
// link points at a device that is gone.
class DeviceTreeFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        const std::string sata = "sys/devices/pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0/block/sda";
        const std::string usb =
            "sys/devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0/block/sdb";
        const std::string card = "sys/devices/pci0000:00/0000:00:1d.0/mmc_host/mmc0/mmc0:0001/block/mmcblk0";
        const std::string nvme = "sys/devices/pci0000:00/0000:00:1b.0/0000:02:00.0/nvme/nvme0/nvme0n1";
        const std::string virtualBlock = "sys/devices/virtual/block";

        disk(sata, "sda", "0\n", {"sda1", "sda2"});
        disk(usb, "sdb", "0\n", {"sdb1"});
        disk(card, "mmcblk0", "1\n", {"mmcblk0p1"});
        disk(nvme, "nvme0n1", "0\n", {"nvme0n1p1"});
        stacked(virtualBlock + "/dm-0", "dm-0", {"sda2"});
        stacked(virtualBlock + "/dm-1", "dm-1", {"sda1", "sdb1"});
        stacked(virtualBlock + "/dm-2", "dm-2", {"dm-3"});
        stacked(virtualBlock + "/dm-3", "dm-3", {"dm-2"});

        number("8:1", sata + "/sda1");
        number("8:2", sata + "/sda2");
        number("8:17", usb + "/sdb1");
        number("253:0", virtualBlock + "/dm-0");
        number("259:1", nvme + "/nvme0n1p1");

        makeFolder("dev/mapper");
        for (const char *node : {"sda1", "sda2", "sdb1", "dm-0", "dm-1", "nvme0n1p1"})
            write("dev/" + std::string(node), "");
        tree.symlink("../dm-0", "dev/mapper/secret");
        makeFolder("dev/disk/by-label");
        tree.symlink("../../sda1", "dev/disk/by-label/My\\x20Disk");
        tree.symlink("../../sdb1", "dev/disk/by-label/Fotos\\x2fAlt");
        tree.symlink("../../dm-0", "dev/disk/by-label/数据");
        tree.symlink("../../sdz9", "dev/disk/by-label/Gone");
    }

    BlockDevices devices() const
    {
        return BlockDevices(QString::fromStdString(tree.path("dev")), QString::fromStdString(tree.path("sys")));
    }

    static MountEntry mountOf(const char *source, unsigned major, unsigned minor, const char *type = "ext4",
                              QByteArray mountPoint = "/mnt/x")
    {
        MountEntry mount;
        mount.source = source;
        mount.device = makedev(major, minor);
        mount.fileSystemType = type;
        mount.mountPoint = std::move(mountPoint);
        return mount;
    }

    void makeFolder(const std::string &relative) const
    {
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(tree.path(relative)))) << relative;
    }

    void write(const std::string &relative, const char *content) const
    {
        QFile file(QString::fromStdString(tree.path(relative)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << relative;
        file.write(content);
    }

    TemporaryTree tree;

private:
    // A whole disk with its partitions, linked from class/block like sysfs does.
    void disk(const std::string &path, const std::string &name, const char *removable,
              std::initializer_list<const char *> partitions) const
    {
        makeFolder(path);
        write(path + "/removable", removable);
        classLink(name, path);
        for (const char *partition : partitions) {
            makeFolder(path + "/" + partition);
            // Like sysfs, only the disk carries the removable flag.
            write(path + "/" + partition + "/partition", "1\n");
            classLink(partition, path + "/" + partition);
        }
    }

    void stacked(const std::string &path, const std::string &name, std::initializer_list<const char *> parts) const
    {
        makeFolder(path + "/slaves");
        write(path + "/removable", "0\n");
        classLink(name, path);
        for (const char *part : parts)
            tree.symlink(tree.path("sys/class/block/" + std::string(part)), path + "/slaves/" + part);
    }

    void classLink(const std::string &name, const std::string &path) const
    {
        makeFolder("sys/class/block");
        tree.symlink(tree.path(path), "sys/class/block/" + name);
    }

    void number(const std::string &numbers, const std::string &path) const
    {
        makeFolder("sys/dev/block");
        tree.symlink(tree.path(path), "sys/dev/block/" + numbers);
    }
};
