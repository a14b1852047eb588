#pragma once

#include "ScanSource.h"
#include "trash/TrashRestore.h"
#include "scan/scanfile/ScanFileWriter.h"
#include "scan/walk/FolderWalk.h"
#include "scan/search/NameSearch.h"
#include "scan/search/TopFiles.h"
#include "trash/TrashCandidate.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <variant>

// The background work the workspace model hands off, one function per kind.
// The model calls each of them on a worker thread of its own; they must touch
// no model state. The real ones are the defaults; tests put in their own to
// hold a scan, a move or its undoing open and release it when they choose.
struct WorkspaceServices {
    using Walk =
        std::function<ScanResult(const QString &location, std::stop_token stop, const ScanProgressHandler &progress)>;
    using ReadScanFile =
        std::function<ScanResult(const QString &path, std::stop_token stop, const ScanProgressHandler &progress)>;
    using ExportScan = std::function<std::optional<QString>(const DiskScan &scan, const QString &path,
                                                            const ScanFileLeaveOut &leaveOut)>;
    using SearchPause = std::function<bool(std::stop_token stop)>;
    using Search = std::function<std::optional<SearchMatches>(const DiskScan &scan, const QString &query,
                                                              std::int64_t limit, std::stop_token stop)>;
    using LargestFiles = std::function<std::optional<SearchMatches>(const DiskScan &scan, const TopFilesQuery &query,
                                                                    std::stop_token stop)>;
    using Move = std::function<TrashMoveOutcome(const TrashCandidate &candidate)>;
    using Restore = std::function<std::optional<TrashRestoreFailure>(const TrashedItem &item, TrashRestoreCheck check)>;
    using MeasureTrash = std::function<std::optional<std::int64_t>(const QString &trashFolder, std::stop_token stop)>;
    using ListVolumes = std::function<QList<ScanSource>()>;
    using OpenItem = std::function<bool(const QString &path)>;
    using ShowItem = std::function<void(const QString &path, std::function<void()> failed)>;

    // Walks a folder into a scan, reporting progress on the calling thread.
    Walk walk;
    // Reads a scan file into a scan, reporting progress on the calling thread.
    ReadScanFile readScanFile;
    // Writes a scan to a scan file, leaving out what `leaveOut` names; why
    // it failed, or nothing.
    ExportScan exportScan;
    // The pause before a search starts, so that a burst of keystrokes costs one
    // search. True when it ran its course, false as soon as it is stopped.
    SearchPause searchPause;
    // Finds the entries whose name contains the query; nothing when stopped.
    Search search;
    // Finds the largest files below a folder, of a class or all, whose
    // names hold the query's text (when not empty); nothing when stopped.
    LargestFiles largestFiles;
    // Checks a candidate again on disk and moves it to the user's Trash.
    Move move;
    // Puts an item the move took back where it came from; nothing when it did.
    Restore restore;
    // The bytes a Trash folder's items take on disk, as a scan counts them;
    // nothing when they could not be read or when stopped.
    MeasureTrash measureTrash;
    // Lists the other mounted volumes, sorted by name.
    ListVolumes listVolumes;

    // Unlike the others, these two are called on the main thread: they hand
    // an item to the desktop and return at once.
    // Opens an item with its default application; false when none could start.
    OpenItem openItem;
    // Shows an item in the file manager; calls `failed` later, on the main
    // thread, when nothing could show it.
    ShowItem showItem;
};

// The real walk, scan file reader and writer, search, move, restore, Trash
// measure, volume listing and desktop.
WorkspaceServices defaultWorkspaceServices();
