#include "PlaceSources.h"

#include "platform/VolumeProbe.h"

#include <QCoreApplication>
#include <QDir>

using namespace Qt::StringLiterals;

ScanSource makeStartupSource()
{
    return makeStartupSource(rootVolumeLabel());
}

ScanSource makeStartupSource(const QString &rootVolumeLabel)
{
    // The root file system is the disk the system runs from; there is no
    // separate data volume to scan instead. Without a label, the disk is
    // called by what it is: the system disk.
    const QString kind = QCoreApplication::translate("PlaceSources", "系统磁盘");
    return {u"/"_s, rootVolumeLabel.isEmpty() ? kind : rootVolumeLabel, kind, u"internaldrive"_s};
}

ScanSource makeHomeSource(const QString &homePath)
{
    const QString location = standardizedLocation(homePath);
    return {location, QCoreApplication::translate("PlaceSources", "个人文件夹"), lastPathComponent(location),
            u"house"_s};
}

ScanSource makeFolderSource(const QString &location)
{
    const QString path = standardizedLocation(location);
    return {path, lastPathComponent(path), QCoreApplication::translate("PlaceSources", "文件夹"), u"folder"_s};
}

ScanSource makeScanFileSource(const QString &location)
{
    const QString path = standardizedLocation(location);
    return {path, lastPathComponent(path), QCoreApplication::translate("PlaceSources", "扫描文件"), u"doc"_s,
            ScanSourceKind::scanFile};
}

QString standardizedLocation(const QString &location)
{
    return QDir::cleanPath(QDir::current().absoluteFilePath(location));
}

QString lastPathComponent(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    const qsizetype slash = clean.lastIndexOf(u'/');
    const QString last = slash < 0 ? clean : clean.mid(slash + 1);
    return last.isEmpty() ? u"/"_s : last;
}

bool isSamePlace(const ScanSource &a, const ScanSource &b)
{
    return a.kind == b.kind && a.url == b.url;
}
