#pragma once

#include "scan/table/DiskScan.h"

#include <QString>

#include <optional>

// Finding the entries of a scan by location, to carry the user's place over
// from one scan of a folder to the next.

// The deepest folder of `scan` along the path of `location`: as many leading
// components as the scan's root has are passed over uncompared, then each
// further component must name a folder among the children of the one before.
// The root (0) when not even the first one does.
EntryId findFolder(const QString &location, const DiskScan &scan);

// The entry at exactly `location`, of any kind; the root when the location is
// the root itself. Nothing when the location does not lie inside the scan or
// an item on the way is missing.
std::optional<EntryId> findEntry(const QString &location, const DiskScan &scan);
