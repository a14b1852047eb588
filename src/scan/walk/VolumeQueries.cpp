/*
 * Reads how full a volume is, for a path that is the volume's top folder, and strips a fixed
 * prefix from paths. readVolumeUsage trims the path, tests it with isVolumeTop, then turns block
 * counts into bytes; a step that fails gives nothing.
 */
#include "scan/walk/VolumeQueries.h"

#include "platform/MountTable.h"

#include <QFile>

#include <sys/stat.h>
#include <sys/statvfs.h>

namespace {

const QString foldedPrefix = QStringLiteral("/System/Volumes/Data");

// A mount point: "/", a folder on another device than its parent, or one the
// mount table lists (bind mounts and subvolumes can keep the parent's device).
bool isVolumeTop(const QByteArray &path)
{
    // The root is its own parent, so the device comparison below could not recognise it.
    if (path == "/")
        return true;
    struct stat self;
    struct stat parent;
    if (::stat(path.constData(), &self) != 0 || !S_ISDIR(self.st_mode))
        return false;
    if (::stat((path + "/..").constData(), &parent) == 0 && parent.st_dev != self.st_dev)
        return true;
    return isMountPoint(path, readMountTable());
}

} // namespace

std::optional<ScanVolumeUsage> readVolumeUsage(const QString &location)
{
    QByteArray path = QFile::encodeName(location);
    // Stops at one character so that "/" itself survives.
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    if (path.isEmpty() || !isVolumeTop(path))
        return std::nullopt;

    struct statvfs figures;
    if (::statvfs(path.constData(), &figures) != 0)
        return std::nullopt;
    const unsigned long long blocks = figures.f_blocks;
    const unsigned long long freeBlocks = figures.f_bfree;
    const unsigned long long fragment = figures.f_frsize;
    unsigned long long capacity;
    unsigned long long used;
    // More free blocks than blocks would make the unsigned subtraction wrap. With 1000 blocks of
    // 4096 bytes and 400 free, capacity is 4096000 and used is 2457600.
    if (freeBlocks > blocks || __builtin_mul_overflow(blocks, fragment, &capacity)
        || __builtin_mul_overflow(blocks - freeBlocks, fragment, &used) || capacity > INT64_MAX)
        return std::nullopt;
    if (capacity < 1 || used > capacity)
        return std::nullopt;
    return ScanVolumeUsage{static_cast<std::int64_t>(used), static_cast<std::int64_t>(capacity)};
}

std::function<std::optional<ScanVolumeUsage>()> volumeReadingAt(const std::string &path)
{
    return [location = QFile::decodeName(QByteArray::fromStdString(path))] { return readVolumeUsage(location); };
}

QString normalizedPath(const QString &location)
{
    if (location == foldedPrefix)
        return QStringLiteral("/");
    // The added slash leaves a sibling such as "/System/Volumes/Database" alone, while
    // "/System/Volumes/Data/Users" becomes "/Users".
    if (location.startsWith(foldedPrefix + QLatin1Char('/')))
        return location.mid(foldedPrefix.size());
    return location;
}
