#pragma once

#include <QDateTime>
#include <QString>

// When a scan was made, as UTC: taken on the scan's own thread, where the
// local time zone is not to be read (glibc's tzset keeps state the main
// thread reads too); the views show it in local time.

// A walk ending now.
QDateTime walkTime();
// A scan file: when it was last written; invalid when that cannot be told.
QDateTime scanFileTime(const QString &path);
