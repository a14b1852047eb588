/*
 * Reads one source, a folder or a scan file, and writes it as a scan file to a path or to standard
 * output. The refusals that need no reading come first, and writing starts only once the whole
 * source has been read.
 */
#include "ExportCommand.h"

#include "TerminalCommand.h"
#include "scan/scanfile/ScanFileReader.h"
#include "scan/scanfile/ScanFileWriter.h"

#include <cstdio>

#include <unistd.h>

namespace {

// Prints one line such as "orvella: cannot read /data: reason".
void complain(const char *what, const QString &path, const QString &why)
{
    std::fprintf(stderr, "orvella: %s %s: %s\n", what, qPrintable(path), qPrintable(why));
}

} // namespace

int exportScan(const QString &source, const QString &target)
{
    if (const std::optional<QString> refusal = standardInputRefusal(source)) {
        complainOnTerminal(*refusal);
        return 2;
    }
    const LaunchPathKind kind = commandSourceKind(source);
    if (kind == LaunchPathKind::neither) {
        std::fprintf(stderr, "orvella: %s is neither a folder nor a scan file\n", qPrintable(source));
        return 2;
    }
    const bool toOutput = target == QLatin1String("-");
    // Told before the reading, which may take long: writing the scan file
    // over itself would leave only what the scan keeps of it.
    if (kind == LaunchPathKind::scanFile) {
        // Standard input is whatever file or pipe the shell opened there.
        const QString read = isStandardInput(source) ? QString::fromLatin1(ScanFileSource::standardInputPath) : source;
        // Standard output is checked by its descriptor, since the shell may have redirected it
        // onto the very file being read; a named target is checked by its path. A folder as source
        // skips this check.
        const std::optional<QString> refusal = toOutput ? exportTargetRefusal(STDOUT_FILENO, read)
                                                        : exportTargetRefusal(target, read);
        if (refusal) {
            complain("cannot write", target, *refusal);
            return 1;
        }
    }
    const ScanResult result = readCommandSource(source, kind);
    if (const auto *failure = std::get_if<ScanFailure>(&result)) {
        complain("cannot read", source, failure->localizedDescription());
        return 1;
    }
    const DiskScan &scan = std::get<DiskScan>(result);
    // Both writers return the reason when they fail and nothing when they succeed, so a value here
    // means failure.
    if (const std::optional<QString> error = toOutput ? streamScanFile(scan, STDOUT_FILENO)
                                                      : saveScanFile(scan, target)) {
        complain("cannot write", target, *error);
        return 1;
    }
    return 0;
}
