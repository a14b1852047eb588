#pragma once

#include "FolderWalk.h"

#include <string>

// The walk relative to folder descriptors: `readers` threads read folders
// (and the calling thread too, rather than wait), the calling thread builds
// the table from their listings in pre-order. `rootPath` is absolute with
// every symbolic link resolved.
ScanResult walkInParallel(std::string rootPath, std::stop_token stop, const ScanProgressHandler &progress,
                          const ScanClock &clock, const ScanTestSeams::StatusRewrite &rewriteStatus, unsigned readers);
