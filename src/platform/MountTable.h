#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <sys/types.h>

// One line of /proc/self/mountinfo.
struct MountEntry {
    int mountId = 0;
    int parentId = 0;
    dev_t device = 0;      // st_dev of files on this mount
    QByteArray root;       // the part of the file system mounted here
    QByteArray mountPoint; // as the file system spells it, escapes decoded
    QByteArray fileSystemType;
    QByteArray source; // the device or share, escapes decoded
    QByteArray superOptions;

    QString mountPointPath() const;
};

// Parses mountinfo text; malformed lines are skipped.
QList<MountEntry> parseMountInfo(const QByteArray &text);
// The mount table of this process; empty when it cannot be read.
QList<MountEntry> readMountTable();
// Whether `path` is `folder` or lies below it; every absolute path lies below "/".
bool isSameOrInside(QByteArrayView path, QByteArrayView folder);
// Whether a path (as the file system spells it) is a mount point of this process.
bool isMountPoint(const QByteArray &path, const QList<MountEntry> &table);
