#pragma once

#include "scan/table/DiskScan.h"
#include "scan/table/ScanFailure.h"
#include "scan/table/ScanProgress.h"

#include <chrono>
#include <functional>
#include <variant>

// What a walk of a folder or a reading of a scan file gives: the table, or
// why there is none.
using ScanResult = std::variant<DiskScan, ScanFailure>;
// Called on the thread that builds the table with every progress report.
using ScanProgressHandler = std::function<void(const ScanProgress &)>;
// Times the progress reports; tests replace the steady clock with one of their own.
using ScanClock = std::function<std::chrono::steady_clock::time_point()>;
