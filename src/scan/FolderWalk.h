#pragma once

#include "DiskScan.h"
#include "ScanFailure.h"
#include "ScanProgress.h"

#include <QString>

#include <chrono>
#include <functional>
#include <stop_token>
#include <variant>

using ScanProgressHandler = std::function<void(const ScanProgress &)>;
using ScanResult = std::variant<DiskScan, ScanFailure>;

// Walks the folder at `location` into a DiskScan. Runs on the calling thread,
// never follows symbolic links and never leaves the root's volume. The
// handler, when given, is called on this thread with progress values. A stop
// request ends the walk at its next check with a cancellation failure.
ScanResult scanFolder(const QString &location, std::stop_token stop, const ScanProgressHandler &progress = {});

// The same, timing the progress reports by `clock` instead of the steady
// clock, so that a test decides when a report is due.
using ScanClock = std::function<std::chrono::steady_clock::time_point()>;
ScanResult scanFolder(const QString &location, std::stop_token stop, const ScanProgressHandler &progress,
                      const ScanClock &clock);
