#include "BlockDevices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/sysmacros.h>

#include <algorithm>
#include <cctype>
#include <utility>

namespace {

using namespace Qt::StringLiterals;

// udev writes bytes that are unsafe in a file name as \xNN.
QString decodedLinkName(const QString &name)
{
    const QByteArray encoded = QFile::encodeName(name);
    QByteArray decoded;
    decoded.reserve(encoded.size());
    for (qsizetype at = 0; at < encoded.size(); ++at) {
        if (encoded[at] == '\\' && at + 3 < encoded.size() && encoded[at + 1] == 'x'
            && std::isxdigit(static_cast<unsigned char>(encoded[at + 2]))
            && std::isxdigit(static_cast<unsigned char>(encoded[at + 3]))) {
            decoded.append(static_cast<char>(encoded.mid(at + 2, 2).toInt(nullptr, 16)));
            at += 3;
            continue;
        }
        decoded.append(encoded[at]);
    }
    return QString::fromUtf8(decoded);
}

bool isKernelName(const QString &name)
{
    return !name.isEmpty() && !name.contains(u'/') && name != "."_L1 && name != ".."_L1;
}

QString readTrimmed(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.read(64).trimmed());
}

} // namespace

BlockDevices::BlockDevices(QString devRoot, QString sysRoot)
    : m_devRoot(std::move(devRoot))
    , m_sysRoot(std::move(sysRoot))
{
}

QString BlockDevices::deviceDirectory(const QString &device) const
{
    if (!isKernelName(device))
        return {};
    return QFileInfo(m_sysRoot + "/class/block/"_L1 + device).canonicalFilePath();
}

QString BlockDevices::deviceOf(const MountEntry &mount) const
{
    // The device number mountinfo gives is the block device itself for most
    // disk file systems; btrfs and others give an anonymous number instead.
    if (::major(mount.device) != 0) {
        const QString numbered = m_sysRoot + "/dev/block/"_L1 + QString::number(::major(mount.device)) + u':'
                               + QString::number(::minor(mount.device));
        const QString name = QFileInfo(QFileInfo(numbered).canonicalFilePath()).fileName();
        if (!deviceDirectory(name).isEmpty())
            return name;
    }
    // Otherwise the source names it, often through a link such as /dev/mapper/….
    if (mount.source.startsWith("/dev/")) {
        const QString node = m_devRoot + QFile::decodeName(mount.source.mid(4));
        const QString name = QFileInfo(QFileInfo(node).canonicalFilePath()).fileName();
        if (!deviceDirectory(name).isEmpty())
            return name;
    }
    return {};
}

QString BlockDevices::labelOf(const QString &device) const
{
    if (!isKernelName(device))
        return {};
    const QDir labels(m_devRoot + "/disk/by-label"_L1);
    const QFileInfoList links = labels.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot,
                                                     QDir::Name);
    for (const QFileInfo &link : links) {
        if (link.isSymLink() && QFileInfo(link.symLinkTarget()).fileName() == device)
            return decodedLinkName(link.fileName());
    }
    return {};
}

bool BlockDevices::isInternal(const QString &device) const
{
    QStringList below;
    return isInternal(device, below);
}

bool BlockDevices::isInternal(const QString &device, QStringList &stackedOn) const
{
    const QString directory = deviceDirectory(device);
    // A device met again further down is a loop only a broken tree can have.
    if (directory.isEmpty() || stackedOn.contains(device))
        return false;

    const QStringList parts = QDir(directory + "/slaves"_L1)
                                  .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    if (!parts.isEmpty()) {
        stackedOn.append(device);
        const bool allInternal = std::all_of(parts.begin(), parts.end(),
                                             [&](const QString &part) { return isInternal(part, stackedOn); });
        stackedOn.removeLast();
        return allInternal;
    }

    // A partition's removable flag and bus are those of its disk, the folder above.
    const QString disk = QFileInfo::exists(directory + "/partition"_L1) ? QFileInfo(directory).path() : directory;
    if (readTrimmed(disk + "/removable"_L1) != "0"_L1)
        return false;

    // Only the part of the path below the sysfs root tells how the disk is attached.
    const QString sysRoot = QFileInfo(m_sysRoot).canonicalFilePath();
    const QString attachment = disk.startsWith(sysRoot + u'/') ? disk.mid(sysRoot.size()) : disk;
    const QStringList steps = attachment.split(u'/', Qt::SkipEmptyParts);
    return std::none_of(steps.begin(), steps.end(), [](const QString &step) { return step.startsWith("usb"_L1); });
}
