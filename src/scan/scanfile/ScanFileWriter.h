#pragma once

#include "scan/table/DiskScan.h"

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
using ScanFileLeaveOut = std::function<bool(EntryId id)>;

// Hands the text to `sink` in pieces of some tens of kilobytes, in order;
// stops early, returning false, when the sink returns false.
using ScanFileSink = std::function<bool(std::string_view piece)>;
bool writeScanFile(const DiskScan &scan, const ScanFileSink &sink, const ScanFileLeaveOut &leaveOut = {});

// Writes the scan to the file at `path`, replacing it only once the whole
// file is written. What is there and is not a file (a device, a named pipe)
// is written into instead, and never replaced; a folder is refused. A path
// ending in ".gz" or ".zst" is compressed so. Returns why it failed, in the
// system's words (a full disk as the system says it), or nothing.
std::optional<QString> saveScanFile(const DiskScan &scan, const QString &path, const ScanFileLeaveOut &leaveOut = {});

// Writes the scan, plain, into the open file descriptor `fd` (standard
// output, say). Returns why it failed, or nothing.
std::optional<QString> streamScanFile(const DiskScan &scan, int fd, const ScanFileLeaveOut &leaveOut = {});

// Why the scan read from the file at `source` may not be exported to
// `target` (or into the open file `fd`): they are one file, whatever path or
// link leads there, and writing it would replace what is being read with
// what the scan keeps of it. Nothing when they differ or either is missing.
std::optional<QString> exportTargetRefusal(const QString &target, const QString &source);
std::optional<QString> exportTargetRefusal(int fd, const QString &source);
