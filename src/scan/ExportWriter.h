#pragma once

#include "DiskScan.h"

#include <QString>

#include <functional>
#include <optional>
#include <string_view>

// Writes a scan as a scan file in format version 1.2 with progname "orvella",
// which the command-line disk-usage tools read with -f. Every entry carries
// its allocated bytes as dsize; a folder its own allocation, not its total,
// since readers add the children up. Entries the table holds no apparent size
// for get no asize. Links and other special items are marked notreg,
// unavailable items and unreadable folders read_error.

// Entries for which `leaveOut` says true are left out with everything below
// them (the items the user moved to the Trash since the scan).
using ExportLeaveOut = std::function<bool(EntryId id)>;

// Hands the text to `sink` in pieces of some tens of kilobytes, in order;
// stops early, returning false, when the sink returns false.
using ExportSink = std::function<bool(std::string_view piece)>;
bool writeScanExport(const DiskScan &scan, const ExportSink &sink, const ExportLeaveOut &leaveOut = {});

// Writes the scan to the file at `path`, replacing it only once the whole
// file is written. A path ending in ".gz" or ".zst" is compressed so. Returns
// why it failed, in the system's words, or nothing.
std::optional<QString> saveScanExport(const DiskScan &scan, const QString &path, const ExportLeaveOut &leaveOut = {});
