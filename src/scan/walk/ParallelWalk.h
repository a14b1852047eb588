#pragma once

#include "scan/walk/FolderWalk.h"

#include <string>

// How many threads read folders: `initial` from the start, up to `most`
// once the walk turns out to wait on the disk rather than on the processor.
struct ReaderCount {
    unsigned initial = 2;
    unsigned most = 2;
};

// The walk relative to folder descriptors: reader threads read folders (and
// the calling thread too, rather than wait), the calling thread builds the
// table from their listings in pre-order. `rootPath` is absolute with every
// symbolic link resolved.
ScanResult walkInParallel(std::string rootPath, std::stop_token stop, const ScanProgressHandler &progress,
                          const ScanClock &clock, const ScanTestSeams::StatusRewrite &rewriteStatus,
                          ReaderCount readers);
