#include "ExportCommand.h"

#include "LaunchArgument.h"
#include "scan/scanfile/ScanFileReader.h"
#include "scan/scanfile/ScanFileWriter.h"
#include "scan/walk/FolderWalk.h"

#include <cstdio>

#include <unistd.h>

namespace {

void complain(const char *what, const QString &path, const QString &why)
{
    std::fprintf(stderr, "orvella: %s %s: %s\n", what, qPrintable(path), qPrintable(why));
}

} // namespace

int exportScan(const QString &source, const QString &target)
{
    const LaunchPathKind kind = launchPathKind(source);
    if (kind == LaunchPathKind::neither) {
        std::fprintf(stderr, "orvella: %s is neither a folder nor a scan file\n", qPrintable(source));
        return 2;
    }
    const bool toOutput = target == QLatin1String("-");
    // Told before the reading, which may take long: writing the scan file
    // over itself would leave only what the scan keeps of it.
    if (kind == LaunchPathKind::scanFile) {
        const std::optional<QString> refusal = toOutput ? exportTargetRefusal(STDOUT_FILENO, source)
                                                        : exportTargetRefusal(target, source);
        if (refusal) {
            complain("cannot write", target, *refusal);
            return 1;
        }
    }
    const ScanResult result = kind == LaunchPathKind::scanFile ? readScanFile(source, {}) : scanFolder(source, {});
    if (const auto *failure = std::get_if<ScanFailure>(&result)) {
        complain("cannot read", source, failure->localizedDescription());
        return 1;
    }
    const DiskScan &scan = std::get<DiskScan>(result);
    if (const std::optional<QString> error = toOutput ? streamScanFile(scan, STDOUT_FILENO)
                                                      : saveScanFile(scan, target)) {
        complain("cannot write", target, *error);
        return 1;
    }
    return 0;
}
