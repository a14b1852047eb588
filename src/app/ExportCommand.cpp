#include "ExportCommand.h"

#include "FolderArgument.h"
#include "scan/ExportReader.h"
#include "scan/ExportWriter.h"
#include "scan/FolderWalk.h"

#include <cstdio>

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
    const ScanResult result = kind == LaunchPathKind::scanFile ? readScanExport(source, {}) : scanFolder(source, {});
    if (const auto *failure = std::get_if<ScanFailure>(&result)) {
        complain("cannot read", source, failure->localizedDescription());
        return 1;
    }
    if (const std::optional<QString> error = saveScanExport(std::get<DiskScan>(result), target)) {
        complain("cannot write", target, *error);
        return 1;
    }
    return 0;
}
