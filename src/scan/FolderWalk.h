#pragma once

#include "DiskScan.h"
#include "ScanFailure.h"
#include "ScanProgress.h"

#include <QString>

#include <chrono>
#include <functional>
#include <stop_token>
#include <string_view>
#include <variant>

struct stat;

using ScanProgressHandler = std::function<void(const ScanProgress &)>;
using ScanResult = std::variant<DiskScan, ScanFailure>;

// Walks the folder at `location` into a DiskScan. Runs on the calling thread,
// never follows symbolic links and never leaves the root's volume: every
// mount point inside it, a bind mount of its own file system too, is recorded
// as unavailable and not entered. The handler, when given, is called on this
// thread with progress values. A stop request ends the walk at its next check
// with a cancellation failure.
ScanResult scanFolder(const QString &location, std::stop_token stop, const ScanProgressHandler &progress = {});

// The same, timing the progress reports by `clock` instead of the steady
// clock, so that a test decides when a report is due.
using ScanClock = std::function<std::chrono::steady_clock::time_point()>;
ScanResult scanFolder(const QString &location, std::stop_token stop, const ScanProgressHandler &progress,
                      const ScanClock &clock);

// For tests only: what the walk takes from the system, replaced so that a
// test reaches cases a healthy system never produces. Empty members leave the
// walk as it is in the application.
struct ScanTestSeams {
    ScanClock clock; // times the progress reports; the steady clock when empty
    // Rewrites the status record the walker read for the item at `path` (as
    // the walker spells it) before the walk looks at it.
    using StatusRewrite = std::function<void(std::string_view path, struct stat &status)>;
    StatusRewrite rewriteStatus;
};
ScanResult scanFolder(const QString &location, std::stop_token stop, const ScanProgressHandler &progress,
                      const ScanTestSeams &seams);
