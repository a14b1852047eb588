#include "scan/walk/FolderWalk.h"

#include "scan/walk/FtsWalk.h"
#include "scan/walk/ParallelWalk.h"
#include "scan/walk/UsableCores.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <malloc.h>
#include <new>
#include <string>

unsigned defaultWalkThreads()
{
    // One reader per core the process may use, and the table's builder
    // reads too whenever it would wait. Measured on two cores and a million
    // entries: with a warm cache one or two readers are equally fast and
    // more only cost; with a cold one two readers take three quarters of the
    // time of one, four a sixth less again but a tenth more when warm, eight
    // or sixteen twice as long. So a walk starts with these and takes twice
    // as many once it turns out to wait on the disk (mostWalkThreads()).
    return std::clamp(usableCores(), 2u, 8u);
}

unsigned mostWalkThreads()
{
    return std::min(2 * defaultWalkThreads(), 16u);
}

ScanResult scanFolder(const QString &location, std::stop_token stop, const ScanProgressHandler &progress,
                      const WalkOptions &options)
{
    const ScanTestSeams &seams = options.seams;
    try {
        // The root made absolute and standard, with every symbolic link on the way resolved.
        const QByteArray requested = QFile::encodeName(location);
        if (requested.isEmpty())
            return ScanFailure::posix(ENOENT);
        char *resolved = ::realpath(requested.constData(), nullptr);
        if (!resolved)
            return ScanFailure::posix(errno == 0 ? ENOENT : errno);
        std::string rootPath(resolved);
        std::free(resolved);

        const ScanClock steadyClock = [] { return std::chrono::steady_clock::now(); };
        const ScanClock &clock = seams.clock ? seams.clock : steadyClock;
        ScanResult result = options.engine == WalkEngine::fts
                              ? walkWithFts(std::move(rootPath), std::move(stop), progress, clock, seams.rewriteStatus)
                              : walkInParallel(std::move(rootPath), std::move(stop), progress, clock,
                                               seams.rewriteStatus,
                                               options.threads ? ReaderCount{options.threads, options.threads}
                                                               : ReaderCount{defaultWalkThreads(), mostWalkThreads()});
        // The walk's many small allocations are free now; give them back.
        ::malloc_trim(0);
        return result;
    } catch (const std::bad_alloc &) {
        return ScanFailure::posix(ENOMEM);
    }
}
