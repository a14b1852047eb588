/*
 * Turns the kernel's mount table text into MountEntry values and answers path questions by
 * comparing raw bytes. readMountTable() reads the file and leaves the work to parseMountInfo(),
 * which splits each line at spaces, checks its numbers and only then decodes the escaped names.
 * isMountPoint() searches a table the caller has already read, so its answer is as old as that
 * table.
 */
#include "MountTable.h"

#include <QFile>

#include <sys/sysmacros.h>

namespace {

// mountinfo writes space, tab, newline and backslash in names as \ooo.
QByteArray unescaped(const QByteArray &field)
{
    if (!field.contains('\\'))
        return field;
    QByteArray result;
    result.reserve(field.size());
    for (qsizetype at = 0; at < field.size(); ++at) {
        const auto isOctal = [&field](qsizetype i) { return field[i] >= '0' && field[i] <= '7'; };
        // The length check comes first so that the digit tests stay inside the field. "\040" gives
        // 0 * 64 + 4 * 8 + 0 = 32, a space; an incomplete sequence is copied as it stands.
        if (field[at] == '\\' && at + 3 < field.size() && isOctal(at + 1) && isOctal(at + 2) && isOctal(at + 3)) {
            result.append(
                static_cast<char>((field[at + 1] - '0') * 64 + (field[at + 2] - '0') * 8 + (field[at + 3] - '0')));
            at += 3;
            continue;
        }
        result.append(field[at]);
    }
    return result;
}

} // namespace

QString MountEntry::mountPointPath() const
{
    return QFile::decodeName(mountPoint);
}

QList<MountEntry> parseMountInfo(const QByteArray &text)
{
    QList<MountEntry> table;
    for (const QByteArray &line : text.split('\n')) {
        // id parent major:minor root mount-point options [optional fields…] - type source super-options
        const QList<QByteArray> fields = line.split(' ');
        // The number of optional fields varies, so what follows is found from the lone "-". Six
        // fixed fields must precede it, and type and source must follow; a missing "-" gives -1
        // and fails the same test.
        const qsizetype separator = fields.indexOf("-");
        if (separator < 6 || separator + 2 >= fields.size())
            continue;
        MountEntry entry;
        bool idOk = false;
        bool parentOk = false;
        entry.mountId = fields[0].toInt(&idOk);
        entry.parentId = fields[1].toInt(&parentOk);
        const QList<QByteArray> numbers = fields[2].split(':');
        if (!idOk || !parentOk || numbers.size() != 2)
            continue;
        bool majorOk = false;
        bool minorOk = false;
        const unsigned major = numbers[0].toUInt(&majorOk);
        const unsigned minor = numbers[1].toUInt(&minorOk);
        if (!majorOk || !minorOk)
            continue;
        entry.device = makedev(major, minor);
        // Names are decoded only after the split, since a decoded space would otherwise cut a name
        // in two.
        entry.root = unescaped(fields[3]);
        entry.mountPoint = unescaped(fields[4]);
        entry.fileSystemType = unescaped(fields[separator + 1]);
        entry.source = unescaped(fields[separator + 2]);
        if (separator + 3 < fields.size())
            entry.superOptions = fields[separator + 3];
        table.append(entry);
    }
    return table;
}

QList<MountEntry> readMountTable()
{
    QFile file(QStringLiteral("/proc/self/mountinfo"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The file is generated on read and has no useful size: read to the end.
    return parseMountInfo(file.readAll());
}

bool isMountPoint(const QByteArray &path, const QList<MountEntry> &table)
{
    for (const MountEntry &entry : table) {
        // Compares exact bytes: "/mnt/" does not find an entry for "/mnt".
        if (entry.mountPoint == path)
            return true;
    }
    return false;
}

bool isSameOrInside(QByteArrayView path, QByteArrayView folder)
{
    // The slash test keeps "/home/ab" out of "/home/a". "/" needs its own case because the
    // character after it in "/home" is "h". Any other folder is expected without a trailing slash.
    return folder == "/" || path == folder
        || (path.size() > folder.size() && path.startsWith(folder) && path[folder.size()] == '/');
}
