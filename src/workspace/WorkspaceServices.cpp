/*
 * Binds each function the workspace model hands work to with the real scanning, scan file, search,
 * Trash or desktop routine. The lambdas capture nothing, so they share no state and the model can
 * call them from its worker threads. Stop tokens are passed on to the routine that does the work,
 * and results go back as return values for the model to publish.
 */
#include "WorkspaceServices.h"

#include "MountedVolumes.h"
#include "SearchPause.h"

#include "platform/FileManager.h"
#include "scan/scanfile/ScanFileReader.h"

WorkspaceServices defaultWorkspaceServices()
{
    WorkspaceServices services;
    // The handler may be empty: the model passes none for the quiet refresh after a move.
    services.walk = [](const QString &location, std::stop_token stop, const ScanProgressHandler &progress) {
        return scanFolder(location, std::move(stop), progress);
    };
    services.readScanFile = [](const QString &path, std::stop_token stop, const ScanProgressHandler &progress) {
        return readScanFile(path, std::move(stop), progress);
    };
    services.exportScan = [](const DiskScan &scan, const QString &path, const ScanFileLeaveOut &leaveOut) {
        return saveScanFile(scan, path, leaveOut);
    };
    // The model searches by name only when this returns true, so a stopped pause ends the task
    // without a search.
    services.searchPause = [](std::stop_token stop) {
        return pauseUnlessStopped(searchPauseDuration, std::move(stop));
    };
    services.search = [](const DiskScan &scan, const QString &query, std::int64_t limit, std::stop_token stop) {
        return searchNames(scan, query, limit, std::move(stop));
    };
    services.largestFiles = [](const DiskScan &scan, const TopFilesQuery &query, std::stop_token stop) {
        return findTopFiles(scan, query, std::move(stop));
    };
    services.move = [](const TrashCandidate &candidate) { return moveToTrash(candidate); };
    services.restore = [](const TrashedItem &item, TrashRestoreCheck check) { return restoreFromTrash(item, check); };
    services.measureTrash = [](const QString &trashFolder, std::stop_token stop) -> std::optional<std::int64_t> {
        // Walked as any folder is, so that hard links, sparse files and
        // other volumes count as they do in a scan.
        ScanResult result = scanFolder(trashFolder + QStringLiteral("/files"), std::move(stop));
        // Entry 0 is the scan's top folder, so its bytes are the total. A failed scan gives
        // nothing instead of 0, which keeps an unreadable Trash distinct from an empty one.
        if (const auto *scan = std::get_if<DiskScan>(&result))
            return scan->bytes(0);
        return std::nullopt;
    };
    services.listVolumes = [] { return listMountedVolumes(); };
    services.openItem = [](const QString &path) { return openWithDefaultApplication(path); };
    services.showItem = [](const QString &path, std::function<void()> failed) {
        showInFileManager(path, std::move(failed));
    };
    return services;
}
