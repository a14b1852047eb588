#pragma once

#include "scan/table/ScanVolumeUsage.h"

#include <QString>

#include <functional>
#include <optional>
#include <string>

// Used and total bytes of the volume whose top folder is `location`; nothing
// when it is not the top folder of a volume or the figures are inconsistent.
std::optional<ScanVolumeUsage> readVolumeUsage(const QString &location);
// The same, read each time it is called, for the folder at `path` as the file system spells it.
std::function<std::optional<ScanVolumeUsage>()> volumeReadingAt(const std::string &path);

// The plain path of a location with the mount prefix of the system's data
// volume ("/System/Volumes/Data") folded away. That prefix never occurs on
// Linux; the rule is kept so locations compare the same everywhere.
QString normalizedPath(const QString &location);
