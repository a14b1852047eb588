#pragma once

#include "ScanSource.h"

#include <QString>

// The places a user can scan, as sources: the startup disk, the home folder
// and any folder picked in the folder chooser.

// The startup disk: the root of the file system, named after the label of
// the file system mounted there, or "系统磁盘" when it has none.
ScanSource makeStartupSource();
ScanSource makeStartupSource(const QString &rootVolumeLabel);

// The user's home folder at `homePath`, named "个人文件夹".
ScanSource makeHomeSource(const QString &homePath);

// A folder chosen by the user, named after its last path component.
ScanSource makeFolderSource(const QString &location);

// A scan file at `location`, named after its file name.
ScanSource makeScanFileSource(const QString &location);

// A location made absolute (against the working folder), with "." and ".."
// and repeated or trailing slashes removed. Symbolic links are kept.
QString standardizedLocation(const QString &location);

// The last component of a path; "/" for the root of the file system.
QString lastPathComponent(const QString &path);

// Whether two sources designate the same place: they are of the same kind
// and their paths are equal as text.
bool isSamePlace(const ScanSource &a, const ScanSource &b);
