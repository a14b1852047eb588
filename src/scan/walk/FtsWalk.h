#pragma once

#include "scan/walk/FolderWalk.h"

#include <string>

// The walk with glibc's fts: one thread, every item reached by its full path.
// `rootPath` is absolute with every symbolic link resolved.
ScanResult walkWithFts(std::string rootPath, std::stop_token stop, const ScanProgressHandler &progress,
                       const ScanClock &clock, const ScanTestSeams::StatusRewrite &rewriteStatus);
