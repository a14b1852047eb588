#pragma once

#include "scan/table/ScanResult.h"

#include <QString>

#include <functional>
#include <stop_token>
#include <string_view>

struct stat;

// For tests only: what the walk takes from the system, replaced so that a
// test reaches cases a healthy system never produces. Empty members leave the
// walk as it is in the application.
struct ScanTestSeams {
    ScanClock clock; // times the progress reports; the steady clock when empty
    // Rewrites the status record the walker read for the item at `path` (as
    // the fts walker spells it) before the walk looks at it. The parallel
    // engine calls it from its reading threads, several at a time, and
    // spells the path only for it.
    using StatusRewrite = std::function<void(std::string_view path, struct stat &status)>;
    StatusRewrite rewriteStatus;
};

// How the folders are read. Both engines build the same table from every
// tree the fts engine reads completely.
enum class WalkEngine {
    // A few threads read folders relative to their parents' descriptors,
    // the calling thread builds the table; reads trees of any depth.
    parallel,
    // glibc's fts on the calling thread, every item by its full path; it
    // cannot read below a path of PATH_MAX bytes.
    fts,
};
struct WalkOptions {
    WalkEngine engine = WalkEngine::parallel;
    // Folder readers, as many throughout; 0 starts with defaultWalkThreads()
    // and goes up to mostWalkThreads() once the walk waits on the disk.
    unsigned threads = 0;
    ScanTestSeams seams = {};
};
// The folder readers of the parallel engine when the options leave it open.
unsigned defaultWalkThreads();
unsigned mostWalkThreads();

// Walks the folder at `location` into a DiskScan. Builds the table on the
// calling thread (the folders may be read by a few threads of the walk's own),
// never follows symbolic links and never leaves the root's volume: every
// mount point inside it, a bind mount of its own file system too, is recorded
// as unavailable and not entered. The handler, when given, is called on the
// calling thread with progress values. A stop request ends the walk at its
// next check with a cancellation failure; every thread of the walk has ended
// when it returns.
ScanResult scanFolder(const QString &location, std::stop_token stop, const ScanProgressHandler &progress = {},
                      const WalkOptions &options = {});
