/*
 * Dates a scan in UTC, from the clock for a walk and from the file's modification time, cut to
 * whole milliseconds, for a scan file.
 */
#include "ScanTime.h"

#include <QFile>
#include <QTimeZone>

#include <sys/stat.h>

QDateTime walkTime()
{
    return QDateTime::currentDateTimeUtc();
}

QDateTime scanFileTime(const QString &path)
{
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return QDateTime::fromMSecsSinceEpoch(qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1'000'000,
                                          QTimeZone::utc());
}
