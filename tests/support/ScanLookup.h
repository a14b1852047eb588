#pragma once

#include "scan/table/DiskScan.h"

#include <QString>

#include <string_view>

// The entry at a path relative to the scan's root ("Photos/beach.JPG"; the
// empty path is the root), or -1.
EntryId entryAt(const DiskScan &scan, std::string_view relative);

// The first entry in walk order with this name, or -1 with a test failure;
// for trees whose names are unique.
EntryId entryNamed(const DiskScan &scan, const QString &name);
