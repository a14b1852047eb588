#pragma once

#include "BackgroundThreads.h"
#include "FileFilter.h"
#include "FolderHistory.h"
#include "ItemChange.h"
#include "Marking.h"
#include "MainThreadQueue.h"
#include "ScanSource.h"
#include "ShownComparison.h"
#include "TrashState.h"
#include "WorkspaceNotice.h"
#include "WorkspaceServices.h"
#include "scan/table/DiskScan.h"
#include "scan/table/FileSpectrum.h"
#include "scan/search/NameSearch.h"
#include "scan/table/ScanFailure.h"
#include "scan/table/ScanProgress.h"
#include "scan/compare/CompareScans.h"
#include "trash/TrashCandidate.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <utility>
#include <variant>
#include <vector>

// A path below the current folder that the scan could not count, and why,
// as the user is told.
struct SkippedPath {
    QString path;
    QString reason;

    friend bool operator==(const SkippedPath &, const SkippedPath &) = default;
};

// The one application model: the places that can be scanned, the published
// scan and the user's place in it, the scan in flight, the search, the
// comparison with an earlier scan, the move to the Trash, the alert to show
// and the mounted volumes.
//
// It lives on the main thread, and every field is read and written there.
// Views read the fields and call the operations; they change nothing but the
// query (setQuery) and the notice (dismissNotice). The one notification is
// changed(), sent once per operation that changed anything, after it has
// finished, naming every observed field whose value it changed (storing an
// equal value changes nothing): a view connects to it alone, and always finds
// the whole model in its new state.
//
// The walk or the reading of a scan file, the comparison, the export, the
// search, the move and the volume listing run on threads of their own and
// hand their results back through steps queued to the main thread; each step
// first checks that its result is still wanted.
class WorkspaceModel : public QObject
{
    Q_OBJECT

public:
    // Ids shown per page.
    static constexpr std::int64_t pageSize = 7;
    // Most ids kept in the matches of a search.
    static constexpr std::int64_t searchLimit = 300;

    // The observed fields, one flag each, and whether isBusy() changed.
    enum class Change : std::uint32_t {
        Mounted = 1u << 0,
        Source = 1u << 1,
        Scan = 1u << 2,
        FolderID = 1u << 3,
        Selection = 1u << 4,
        Page = 1u << 5,
        Revision = 1u << 6,
        Query = 1u << 7,
        Matches = 1u << 8,
        PendingSource = 1u << 9,
        RefreshingAfterMove = 1u << 10,
        Progress = 1u << 11,
        MovingItem = 1u << 12,
        LastMove = 1u << 13,
        Notice = 1u << 14,
        Removed = 1u << 15,
        RemovedUsage = 1u << 16,
        History = 1u << 17,
        UndoableMove = 1u << 18,
        TrashBytes = 1u << 19,
        LastExport = 1u << 20,
        Busy = 1u << 21,
        Filter = 1u << 22,
        Marked = 1u << 23,
        Comparison = 1u << 24,
        PendingComparison = 1u << 25,
        PreviousScan = 1u << 26,
    };
    Q_DECLARE_FLAGS(Changes, Change)
    Q_FLAG(Changes)

    explicit WorkspaceModel(ScanSource startup, WorkspaceServices services = defaultWorkspaceServices(),
                            QObject *parent = nullptr);
    // Asks the background tasks still running to stop and waits a moment for
    // them; one stuck in the kernel (a dead network share) is left behind and
    // its result goes nowhere, so quitting never hangs.
    ~WorkspaceModel() override;

    // --- Places. startup and home never change.
    const ScanSource &startup() const { return m_startup; }
    const ScanSource &home() const { return m_home; }
    // Other mounted volumes, sorted by name; empty until the first listing arrives.
    const QList<ScanSource> &mounted() const { return m_mounted; }

    // --- The published scan and the user's place in it.
    // The place whose scan is published; with scan(), absent until the first
    // scan is published and present from then on.
    const std::optional<ScanSource> &source() const { return m_source; }
    const std::shared_ptr<const DiskScan> &scan() const { return m_scan; }
    // The current folder, a directory entry of scan().
    EntryId folderID() const { return m_folderID; }
    // The highlighted item, the one the move-to-Trash command acts on.
    std::optional<EntryId> selection() const { return m_selection; }
    // The items marked to act on together, among visibleIDs(), on any page.
    // Emptied when the list shows something else (another folder, a search,
    // a filter, a scan of another place); kept by location across the quiet
    // refresh after a move, less what went.
    const Marking &marking() const { return m_marking; }
    // Marks or unmarks a shown item (Ctrl+click), extends the marks from the
    // last one toggled to a shown item (Shift+click), clears them (Escape).
    // Ids not shown are ignored, and so is everything while busy.
    void toggleMark(EntryId id);
    void extendMarking(EntryId id);
    void clearMarking();
    // What an action on `pointed` acts on: the marked items when `pointed`
    // is one of them, or when nothing is pointed at and there are marks;
    // else `pointed`, or the selection when nothing is pointed at. The
    // commands, the menu, the drag and the well all ask this.
    std::vector<EntryId> itemsToActOn(std::optional<EntryId> pointed = std::nullopt) const;
    // Which page of visibleIDs() is shown; never negative.
    std::int64_t page() const { return m_page; }
    // Renewed each time a scan is published, and at no other time.
    QUuid revision() const { return m_revision; }

    // --- The search.
    const QString &query() const { return m_query; }
    // Stores the search text as typed. Any change, white space included, goes
    // back to the first page, clears the selection and searches again.
    void setQuery(const QString &query);
    // The result of the latest completed search for the current query.
    const std::optional<SearchMatches> &matches() const { return m_matches; }
    // The query is not blank.
    bool hasQuery() const;

    // --- The largest files: what the list shows instead of the current
    // folder's items while a filter is set, narrowed by the query too.
    const std::optional<FileFilter> &fileFilter() const { return m_fileFilter; }
    // Lists the largest files under the current folder, of one class or of
    // all; a query typed meanwhile narrows them by name. Nothing while busy
    // or without a scan.
    void showLargestFiles(std::optional<FileSpectrum> spectrum);
    // Opens the folder and lists the largest files of every class under it.
    void showLargestFilesIn(EntryId folder);
    // Drops the filter: a query left goes on as a plain search.
    void clearFileFilter();
    // Leaves the results, of a search or of a filter, for the current folder.
    void leaveResults();
    // The list shows results (of a search or a filter), not a folder's items.
    bool showsResults() const { return hasQuery() || m_fileFilter.has_value(); }

    // --- Comparing with an earlier scan of the place.
    // The comparison the list and the plot show instead of the plain scan;
    // absent for the plain scan. Its later scan is always scan(). A rescan
    // of the same place, the quiet one after a move included, compares the
    // new scan with the same earlier one before it is published; a scan of
    // another place ends the comparison.
    const std::optional<ShownComparison> &comparison() const { return m_comparison; }
    // The comparison being made in the background, with progress(); absent
    // when none is. The model is busy meanwhile, and cancelScan() stops it.
    const std::optional<ComparisonInFlight> &pendingComparison() const { return m_pendingComparison; }
    // The scan this place showed before its last rescan (the quiet refresh
    // after a move does not count), kept in memory only, to compare with.
    bool hasPreviousScan() const { return m_previousScan.scan != nullptr; }
    // Compares the scan shown with the previous scan of the place; nothing
    // without one, while busy, or while a comparison with it is shown.
    void compareWithPrevious();
    // Asks for the chooser of a scan file to compare with
    // (comparisonFileChooserRequested); nothing without a scan or while busy.
    void chooseComparisonFile();
    // Reads a scan file in the background and compares the scan shown with
    // it, as the earlier scan; its root may be at another path when its top
    // folder has the same name. A file that cannot be read, or a scan of
    // another place, becomes the notice and leaves what is shown as it was.
    void compareWithScanFile(const QString &path);
    // Returns to the plain scan, at the same folder.
    void leaveComparison();
    // While comparing, the rows the list shows, in its order (orderByChange):
    // the current folder's items, what went from it included, or the
    // results' items; what went to the Trash since is left out. Empty
    // without a comparison. visibleIDs() are the same less the gone rows.
    // Kept until what it lists changes; a reference for as long.
    const std::vector<ChangeRow> &comparedRows() const;
    // Their changes, one per row, in the same order: itemChange() of each.
    const std::vector<ItemChange> &comparedChanges() const;
    // A row's change as shown, what went to the Trash since the later scan
    // taken off; the same for a row outside the comparison.
    ItemChange itemChange(ChangeRow row) const;
    // The lanes of everything the list shows, on every page: the classes'
    // usage, or while comparing what each class gained.
    FileSpectrumUsage shownLanes() const;

    // --- The scan in flight.
    const std::optional<ScanSource> &pendingSource() const { return m_pendingSource; }
    // The scan in flight is the quiet refresh after a move to the Trash.
    bool refreshingAfterMove() const { return m_refreshingAfterMove; }
    const ScanProgress &progress() const { return m_progress; }
    // The id of the scan whose reports may still be published; present exactly
    // while a scan is in flight.
    const std::optional<QUuid> &scanID() const { return m_scanID; }

    // --- The move to the Trash.
    // A move into the Trash, or out of it by undoing, is in flight.
    bool movingItem() const { return m_movingItem; }
    // Confirmation of the last completed move.
    const std::optional<QString> &lastMove() const { return m_trash.offer.confirmation; }
    // What the last completed move did, item by item, while it is offered for
    // undoing: never without lastMove, and emptied with it; an item leaves
    // once put back, or once putting it back was refused for good.
    const std::vector<TrashedItem> &undoableMoves() const { return m_trash.offer.undoable; }
    // How much the Trash of the last move or undo holds, as allocated on
    // disk: what emptying it would free. Measured in the background after
    // each; absent until the first measure arrives.
    const std::optional<std::int64_t> &trashBytes() const { return m_trashBytes; }
    // Entries moved to the Trash since the scan was published.
    const RemovalPatch::RemovedIDs &removed() const { return m_trash.removals.ids(); }
    // Per folder, the usage moved to the Trash from beneath it since then.
    const RemovalPatch::RemovedUsage &removedUsage() const { return m_trash.removals.usage(); }
    // The drag that may still be dropped; not observed.
    const std::optional<PendingDrag> &drag() const { return m_trash.drag; }

    // --- The alert to show.
    const std::optional<WorkspaceNotice> &notice() const { return m_notice; }
    // The alert with this id was dismissed. A view passes the id of the
    // notice it showed, so a newer notice that arrived meanwhile stays.
    void dismissNotice(const QUuid &id);
    // The user agreed to what the notice with this id asks (its action),
    // which the model then does; a notice that is no longer shown is ignored.
    void acceptNotice(const QUuid &id);

    // A move is in flight, or a scan the user started. Navigation, drags,
    // drops and the menu commands wait meanwhile; the quiet refresh after a
    // move does not count.
    bool isBusy() const;

    // --- Scanning.
    // Asks for the folder chooser (folderChooserRequested); nothing while a
    // move is in flight. The chooser calls scanChosenFolder.
    void chooseFolder();
    // Scans a folder, reusing the startup, home or volume source for the same
    // location so that it keeps its name and icon.
    void scanChosenFolder(const QString &location);
    // Starts a scan of `source`, cancelling any scan in flight. `afterMove` is
    // true only for the quiet refresh after a move, which shows no progress.
    // Nothing while a move is in flight.
    void startScan(const ScanSource &source, bool afterMove = false);
    // Stops the scan in flight, if any, and forgets it, and so the comparison
    // being made. What is shown stays.
    void cancelScan();

    // --- Scan files.
    // Asks for the scan file chooser (scanFileChooserRequested); nothing
    // while a move is in flight. The chooser calls openScanFile.
    void chooseScanFile();
    // Reads the scan file at `path` as a scan of its own, with progress and
    // cancellation as for a walk; a file that cannot be read becomes the
    // notice and leaves what is shown as it was.
    void openScanFile(const QString &path);
    // The published scan was read from a scan file: a record of another
    // machine or another time, so nothing of it is moved, opened or scanned
    // again.
    bool isReadOnly() const;
    // Why nothing of the published scan may go to the Trash, as the user is
    // told; nothing when the scan is not read-only.
    std::optional<QString> readOnlyRefusal() const;
    // Why the published scan cannot be scanned again, as the user is told;
    // nothing when it can.
    std::optional<QString> rescanRefusal() const;
    // Confirmation of the last export written, until the next export, move
    // or scan of another place.
    const std::optional<QString> &lastExport() const { return m_lastExport; }
    // Whether the published scan may be exported now.
    bool canExportScan() const;
    // The folder a file chooser starts in: the folder shown, or the one
    // holding the scan file shown, or else (nothing shown, or it is gone)
    // the home folder.
    QString chooserFolder() const;
    // Writes the published scan, less what was moved to the Trash since, to
    // a scan file at `path` in the background; success becomes lastExport,
    // a failure the notice.
    // Nothing without a scan or while busy.
    void exportScan(const QString &path);

    // --- Navigation and the figures to show.
    // The ids shown now: the matches while there is a query, else the current
    // folder's children; entries moved to the Trash are left out. While
    // comparing, in the comparison's order (comparedRows()).
    std::vector<EntryId> visibleIDs() const;
    // From the root to the current folder; empty without a scan.
    std::vector<EntryId> breadcrumbPath() const;
    // The entry or one of its ancestors was moved to the Trash. The figure
    // queries take ids of scan() only.
    bool isRemoved(EntryId id) const;
    // The entry's size less what was moved to the Trash from beneath it.
    std::int64_t adjustedBytes(EntryId id) const;
    // A folder's per-class usage less what was moved to the Trash from beneath it.
    FileSpectrumUsage folderUsage(EntryId id) const;
    // The per-class usage to show for an entry.
    FileSpectrumUsage displayUsage(EntryId id) const;
    // The folder's own contents could not be read: the walk met the folder
    // but not what it holds, so nothing below it is counted.
    bool isUnreadFolder(EntryId id) const;
    // Why such a folder cannot be read, as the system says it now; nothing
    // when that is not known (an item of a scan file, or it reads by now).
    std::optional<QString> unreadReason(EntryId id) const;
    // The paths at or below a folder that the scan did not count, and why,
    // each folder before what it holds, largest first as the list shows
    // them; at most `limit` of them.
    std::vector<SkippedPath> skippedPaths(EntryId folder, std::size_t limit) const;
    // Makes a folder the current folder; other, unknown or removed ids are ignored.
    void openFolder(EntryId id);
    // Opens a folder, selects anything else.
    void activateEntry(EntryId id);
    // Highlights an item of any kind without opening it, as moving the
    // keyboard focus onto it does; nothing clears the selection. Unknown or
    // removed ids are ignored, and so is everything while busy.
    void selectEntry(std::optional<EntryId> id);
    // Leaves the search results, or goes to the parent folder with the folder
    // just left selected on the page that shows it.
    void goUp();
    // The folders visited before and after the current one, as in a file
    // manager: opening a folder (going in, going up, a crumb) files the one
    // left under back and forgets forward. Kept by location, so that the
    // quiet refresh after a move keeps them; a scan of another place clears
    // them. Going back or forward leaves a search, passes over folders that
    // are gone and does nothing while busy.
    bool canGoBack() const;
    bool canGoForward() const;
    void goBack();
    void goForward();
    // Moves the page by `step`, staying within the pages there are.
    void turnPage(std::int64_t step);
    // How many items the list shows, on all its pages: visibleIDs(), and
    // while comparing the gone items too.
    std::int64_t shownItemCount() const;
    // Where an item stands in the list shown, counting from 0 on the first
    // page; nothing when it is not shown.
    std::optional<std::int64_t> shownPosition(EntryId id) const;
    // Pulls the page back into range after the list changed.
    void clampPage();

    // Cancels the running search and starts one for the current query.
    void restartSearch();

    // --- Handing an item to the desktop.
    // Opens an item of the scan on this computer with the desktop's default
    // application for it (a folder in the file manager), or shows it selected
    // in the file manager. When nothing on the desktop could, the notice says
    // so. Items of a scan file, unknown and removed ids are ignored.
    void openEntry(EntryId id);
    void showEntryInFileManager(EntryId id);

    // --- Moving to the Trash.
    // Whether the entry may be moved to the Trash now.
    bool canMoveToTrash(EntryId id) const;
    // Why the entry may not be moved to the Trash now, as the user is told;
    // nothing when it may.
    std::optional<QString> trashRefusal(EntryId id) const;
    // Moves the marked entries, or else the selected one, to the Trash.
    void moveSelectionToTrash();
    // Moves an entry to the Trash, when it may be.
    void moveEntryToTrash(EntryId id);
    // Moves several entries to the Trash in one move, each checked on disk on
    // its own; an entry inside another of them goes with that folder. Those
    // that may not go stay, and one notice names each with its reason.
    void moveEntriesToTrash(const std::vector<EntryId> &ids);
    // Starts a drag of an entry, and of the other marked ones when it is
    // marked: the payload, or nothing when none of them may be moved.
    std::optional<QByteArray> dragPayload(EntryId id);
    // A drop on the trash well; true when it matched the pending drag and the
    // move started.
    bool acceptDrop(const QByteArray &payload);
    // Items that may not go to the Trash, by name, with the reason.
    using Refusals = QList<std::pair<QString, QString>>;
    // Starts moving candidates to the Trash, one after another; true when it
    // started. `refused` are items of the same move already found unfit,
    // for the notice once it has ended.
    bool beginMove(const TrashCandidate &candidate);
    bool beginMove(const std::vector<TrashCandidate> &candidates, const Refusals &refused = {});
    // Whether the last move may be undone now.
    bool canUndoMove() const;
    // Puts the items of the last move back where they came from, each with
    // its own checks, then refreshes the scan quietly; refusals become the
    // notice, and what could not be put back yet stays offered.
    void undoLastMove();

    // --- Mounted volumes.
    // Lists the volumes again in the background; the latest listing wins.
    void refreshVolumes();

    // Background tasks whose threads are still running, superseded ones included.
    int backgroundTaskCount() const { return m_threads.runningCount(); }

Q_SIGNALS:
    // An operation has finished and changed `what`; not sent at all when
    // nothing changed.
    void changed(WorkspaceModel::Changes what);
    // The user asked to pick a folder to scan; the window shows the chooser.
    void folderChooserRequested();
    // The user asked to pick a scan file to open; the window shows the chooser.
    void scanFileChooserRequested();
    // The user asked to pick a scan file to compare with; the window shows
    // the chooser, which calls compareWithScanFile.
    void comparisonFileChooserRequested();

private:
    // Holds back the notification of an operation until the outermost
    // operation has finished, then sends one naming every field that changed.
    class ChangeBatch
    {
    public:
        explicit ChangeBatch(WorkspaceModel &model);
        ~ChangeBatch();
        ChangeBatch(const ChangeBatch &) = delete;
        ChangeBatch &operator=(const ChangeBatch &) = delete;

    private:
        WorkspaceModel &m_model;
    };

    using ScanOutcome = std::variant<std::shared_ptr<const DiskScan>, ScanFailure>;
    // A scan with when it was made.
    struct DatedScan {
        std::shared_ptr<const DiskScan> scan;
        QDateTime madeAt;
    };
    // What a comparison compares the published scan with: the earlier scan
    // and where it came from.
    struct ComparisonBasis {
        DatedScan earlier;
        ComparisonBaseline baseline = ComparisonBaseline::previousScan;
        QString file;
    };
    // A comparison made, with the basis to make it again after a rescan.
    struct ComparisonMade {
        ShownComparison shown;
        ComparisonBasis basis;
    };
    // Why a comparison was not made, as the notice tells it.
    struct ComparisonRefusal {
        QString title;
        QString message;
    };
    using ComparisonOutcome = std::variant<ComparisonMade, ComparisonRefusal>;

    template<typename T>
    void assign(T &field, T value, Change which);
    void markChanged(Change which);
    void sendNotifications();

    ScanProgressHandler progressHandler(const QUuid &scanId);
    void publishProgress(const QUuid &scanId, const ScanProgress &report);
    void publishScan(ScanOutcome outcome, const ScanSource &source, const QUuid &scanId, const QDateTime &madeAt,
                     std::optional<ComparisonOutcome> comparison);
    // The comparison basis shown now, for a rescan of the same place to keep.
    std::optional<ComparisonBasis> shownComparisonBasis() const;
    // Compares `later` with the basis, on the calling thread; nothing when
    // stopped.
    static std::optional<ComparisonOutcome> compareWithBasis(const ComparisonBasis &basis, const DatedScan &later,
                                                             std::stop_token stop,
                                                             const CompareProgressHandler &progress = {});
    // Compares the published scan with `basis` or, without one, with the
    // scan file at `file`, read first.
    void startComparison(std::optional<ComparisonBasis> basis, const QString &file);
    void publishComparisonProgress(const QUuid &taskId, const ScanProgress &report, bool comparing);
    void publishComparison(ComparisonOutcome outcome, const QUuid &taskId);
    // Shows a comparison outcome: the comparison, or the notice of its failure.
    void showComparisonOutcome(ComparisonOutcome outcome);
    void setComparison(std::optional<ShownComparison> comparison);
    void setPreviousScan(DatedScan previous);
    void cancelComparison();
    void finishExport(const QString &path, const std::optional<QString> &failure);
    void publishMatches(const std::stop_token &task, std::optional<SearchMatches> result);
    // What the task of the filter shown asks for; nothing without a filter.
    std::optional<TopFilesQuery> largestFilesQuery(const QString &name) const;
    // The outcome of each candidate of a move, in order, with its entry.
    struct MoveStep {
        TrashCandidate candidate;
        EntryId id = 0;
        TrashMoveOutcome outcome;
    };
    void finishMove(const std::vector<MoveStep> &steps, const Refusals &refused, const ScanSource &source,
                    const std::shared_ptr<const DiskScan> &scan, const MoveOffer &before);
    // The notice for the items of a move of `itemCount` that did not go.
    void raiseMoveFailures(const Refusals &failures, std::size_t itemCount);
    // One line per item: its name and why it did not go, or come back.
    static QString listOfReasons(const Refusals &items);
    void startUndo(TrashRestoreCheck check, std::vector<TrashedItem> items);
    void finishUndo(const std::vector<std::optional<TrashRestoreFailure>> &failures,
                    const std::vector<TrashedItem> &items);
    // Asks whether to put back items that changed in the Trash as they are now.
    void askToRestoreChanged(const std::vector<TrashedItem> &changed);
    // Toggles or extends the marks with a shown item, unless busy.
    using MarkingChange = void (Marking::*)(EntryId, const std::vector<EntryId> &);
    void changeMarking(EntryId id, MarkingChange change);
    void setMarking(Marking marking);
    // Empties the marks when the operation ending now showed another list.
    void dropMarkingOfOtherList();
    // Measures the Trash folder in the background; the latest measure wins.
    void measureTrash(const QString &trashFolder);
    void publishTrashBytes(const std::stop_token &task, std::optional<std::int64_t> bytes);
    void applyRemoval(EntryId id);
    void setRemovals(RemovalPatch removals);
    void setMoveOffer(MoveOffer offer);
    // The item as it would go to the Trash, when a move of it may start now.
    std::optional<TrashCandidate> movableCandidate(EntryId id) const;
    void publishVolumes(const std::stop_token &task, QList<ScanSource> volumes);
    // The path of an item to hand to the desktop; nothing when it may not be.
    std::optional<QString> desktopPath(EntryId id) const;
    void raiseNotice(const QString &title, const QString &message);

    void setFolderID(EntryId id);
    // Shows a folder as openFolder does, leaving the history alone.
    void showFolder(EntryId id);
    // Files the current folder under back and forgets forward.
    void recordFolderLeft();
    // Goes to the nearest folder of the history in `direction` that can be
    // shown.
    void stepThroughHistory(FolderHistory::Direction direction);
    // The folder of the published scan at a location of the history.
    std::optional<EntryId> historyFolder(const QString &location) const;
    // Keeps of the history what the published scan still holds.
    void pruneHistory();
    void clearHistory();
    void setSelection(std::optional<EntryId> id);
    void setPage(std::int64_t page);
    std::int64_t lastPage() const;

    WorkspaceServices m_services;

    const ScanSource m_startup;
    const ScanSource m_home;
    QList<ScanSource> m_mounted;
    std::optional<ScanSource> m_source;
    std::shared_ptr<const DiskScan> m_scan;
    EntryId m_folderID = 0;
    std::optional<EntryId> m_selection;
    Marking m_marking;
    std::int64_t m_page = 0;
    QUuid m_revision;
    QString m_query;
    std::optional<SearchMatches> m_matches;
    std::optional<FileFilter> m_fileFilter;
    std::optional<ScanSource> m_pendingSource;
    bool m_refreshingAfterMove = false;
    ScanProgress m_progress;
    bool m_movingItem = false;
    std::optional<std::int64_t> m_trashBytes;
    std::optional<QString> m_lastExport;
    std::optional<WorkspaceNotice> m_notice;
    TrashState m_trash;
    FolderHistory m_history;
    QDateTime m_scanMadeAt;
    DatedScan m_previousScan;
    std::optional<ShownComparison> m_comparison;
    // The comparison basis that m_comparison compares with.
    std::optional<ComparisonBasis> m_comparisonBasis;
    std::optional<ComparisonInFlight> m_pendingComparison;
    std::optional<std::stop_source> m_comparisonTask;
    std::optional<QUuid> m_comparisonID;
    // What comparedRows() and comparedChanges() gave last; dropped by any
    // change of what they list.
    struct ComparedList {
        std::vector<ChangeRow> rows;
        std::vector<ItemChange> changes;
    };
    const ComparedList &comparedList() const;
    mutable std::optional<ComparedList> m_comparedList;
    std::optional<std::stop_source> m_scanTask;
    std::optional<QUuid> m_scanID;
    std::optional<std::stop_source> m_searchTask;
    std::optional<std::stop_source> m_volumesTask;
    std::optional<std::stop_source> m_trashTask;

    // Notifications of the operation in progress.
    int m_batchDepth = 0;
    Changes m_changes;
    bool m_busyBeforeBatch = false;

    // The tasks post their results through the queue's poster and touch
    // nothing else of ours: the `this` they carry is only for the steps they
    // post, which run on the main thread while the queue, and so the model,
    // lives. A task left running when the model goes may therefore outlive it.
    // Declared last: the threads are stopped first.
    MainThreadQueue m_mainThread;
    BackgroundThreads m_threads;
};

template<typename T>
void WorkspaceModel::assign(T &field, T value, Change which)
{
    if (field == value)
        return;
    field = std::move(value);
    markChanged(which);
}

Q_DECLARE_OPERATORS_FOR_FLAGS(WorkspaceModel::Changes)
