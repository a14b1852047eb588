// Starting, cancelling and publishing scans.

#include "WorkspaceModel.h"

#include "EntryLookup.h"
#include "PlaceSources.h"
#include "ScanTime.h"

#include <utility>

using namespace Qt::StringLiterals;

void WorkspaceModel::chooseFolder()
{
    if (m_movingItem)
        return;
    Q_EMIT folderChooserRequested();
}

void WorkspaceModel::scanChosenFolder(const QString &location)
{
    if (location.isEmpty())
        return;
    const QString target = standardizedLocation(location);
    const auto isTarget = [&target](const ScanSource &candidate) {
        return standardizedLocation(candidate.url) == target;
    };
    if (isTarget(m_startup))
        return startScan(m_startup);
    if (isTarget(m_home))
        return startScan(m_home);
    for (const ScanSource &volume : std::as_const(m_mounted)) {
        if (isTarget(volume))
            return startScan(volume);
    }
    startScan(makeFolderSource(target));
}

void WorkspaceModel::startScan(const ScanSource &source, bool afterMove)
{
    if (m_movingItem)
        return;
    const ChangeBatch batch(*this);
    cancelScan();
    if (!afterMove) {
        m_trash.drag.reset();
        if (!m_source || !isSamePlace(*m_source, source)) {
            setMoveOffer(MoveOffer());
            assign(m_lastExport, std::optional<QString>(), Change::LastExport);
        }
    }
    assign(m_refreshingAfterMove, afterMove, Change::RefreshingAfterMove);
    assign(m_pendingSource, std::optional<ScanSource>(source), Change::PendingSource);
    assign(m_progress, ScanProgress(), Change::Progress);
    const QUuid scanId = QUuid::createUuid();
    m_scanID = scanId;

    // The quiet refresh gets no handler, so it never touches progress.
    ScanProgressHandler handler = afterMove ? ScanProgressHandler() : progressHandler(scanId);
    // A rescan of the place compared keeps the comparison: the new scan is
    // compared with the same earlier one before both are published.
    std::optional<ComparisonBasis> basis;
    if (m_source && isSamePlace(*m_source, source))
        basis = shownComparisonBasis();
    m_scanTask = m_threads.start("orvella-walk", TaskPriority::userInitiated,
                                 [this, poster = m_mainThread.poster(),
                                  scanner = source.isScanFile() ? m_services.readScanFile : m_services.walk,
                                  handler = std::move(handler), source, scanId,
                                  basis = std::move(basis)](std::stop_token stop) {
                                     ScanResult result = scanner(source.url, stop, handler);
                                     // A scan cancelled or superseded meanwhile is dropped here, so that
                                     // a large table is freed on this thread; the main thread checks
                                     // the scan id again for results already on their way.
                                     if (stop.stop_requested())
                                         return;
                                     // A walk is of this moment; a scan file of when it was written.
                                     const QDateTime madeAt = source.isScanFile() ? scanFileTime(source.url)
                                                                                  : walkTime();
                                     ScanOutcome outcome;
                                     std::optional<ComparisonOutcome> comparison;
                                     if (auto *scan = std::get_if<DiskScan>(&result)) {
                                         auto published = std::make_shared<const DiskScan>(std::move(*scan));
                                         if (basis) {
                                             comparison = compareWithBasis(*basis, {published, madeAt}, stop);
                                             if (!comparison)
                                                 return;
                                         }
                                         outcome = std::move(published);
                                     } else {
                                         outcome = std::get<ScanFailure>(result);
                                     }
                                     poster.post([this, outcome = std::move(outcome), source, scanId, madeAt,
                                                  comparison = std::move(comparison)]() mutable {
                                         publishScan(std::move(outcome), source, scanId, madeAt, std::move(comparison));
                                     });
                                 });
}

void WorkspaceModel::cancelScan()
{
    const ChangeBatch batch(*this);
    cancelComparison();
    if (m_scanTask)
        m_scanTask->request_stop();
    m_scanTask.reset();
    m_scanID.reset();
    assign(m_pendingSource, std::optional<ScanSource>(), Change::PendingSource);
    assign(m_refreshingAfterMove, false, Change::RefreshingAfterMove);
}

ScanProgressHandler WorkspaceModel::progressHandler(const QUuid &scanId)
{
    // Called on the walk's thread. It only queues the report for the main
    // thread and returns; the report counts there only while this scan is
    // still the current one.
    return [this, poster = m_mainThread.poster(), scanId](const ScanProgress &report) {
        poster.post([this, scanId, report] { publishProgress(scanId, report); });
    };
}

void WorkspaceModel::publishProgress(const QUuid &scanId, const ScanProgress &report)
{
    if (m_scanID != scanId)
        return;
    // The shown fraction and item count never go back, and once organising
    // is shown it stays shown until the next scan starts.
    if (report.fraction < m_progress.fraction || report.items < m_progress.items
        || (m_progress.organizing && !report.organizing))
        return;
    const ChangeBatch batch(*this);
    assign(m_progress, report, Change::Progress);
}

void WorkspaceModel::publishScan(ScanOutcome outcome, const ScanSource &source, const QUuid &scanId,
                                 const QDateTime &madeAt, std::optional<ComparisonOutcome> comparison)
{
    if (m_scanID != scanId)
        return;
    const ChangeBatch batch(*this);
    const bool quietRefresh = m_refreshingAfterMove;
    m_scanTask.reset();
    m_scanID.reset();
    assign(m_pendingSource, std::optional<ScanSource>(), Change::PendingSource);
    assign(m_refreshingAfterMove, false, Change::RefreshingAfterMove);

    if (const auto *failure = std::get_if<ScanFailure>(&outcome)) {
        // Only a stop request of ours cancels a walk, and that always comes
        // with a new scan id; a cancellation is never reported regardless.
        if (!failure->cancelled) {
            const QString title = source.isScanFile() ? tr("无法打开扫描文件“%1”").arg(source.name)
                                                      : tr("无法扫描“%1”").arg(source.name);
            assign(m_notice, std::optional(WorkspaceNotice::make(title, failure->localizedDescription())),
                   Change::Notice);
        }
        return;
    }

    std::shared_ptr<const DiskScan> scan = std::get<std::shared_ptr<const DiskScan>>(std::move(outcome));
    const bool samePlace = m_source && isSamePlace(*m_source, source);
    std::optional<QString> folderLocation;
    std::optional<QString> selectedLocation;
    std::vector<QString> markedLocations;
    if (samePlace) {
        folderLocation = m_scan->entryURL(m_folderID);
        if (m_selection)
            selectedLocation = m_scan->entryURL(*m_selection);
        for (const EntryId id : m_marking.ids())
            markedLocations.push_back(m_scan->entryURL(id));
    } else if (m_source) {
        leaveResults();
        clearHistory();
    }

    // A rescan keeps the scan it replaces to compare with; the quiet refresh
    // after a move is no rescan of the user's, and another place has none.
    if (!samePlace)
        setPreviousScan({});
    else if (!quietRefresh)
        setPreviousScan({m_scan, m_scanMadeAt});
    m_scanMadeAt = madeAt;
    assign(m_scan, std::move(scan), Change::Scan);
    const bool compared = comparison && std::holds_alternative<ComparisonMade>(*comparison);
    if (comparison)
        showComparisonOutcome(std::move(*comparison));
    if (!compared) {
        m_comparisonBasis.reset();
        setComparison(std::nullopt);
    }
    assign(m_source, std::optional<ScanSource>(source), Change::Source);
    setFolderID(folderLocation ? findFolder(*folderLocation, *m_scan) : 0);
    setSelection(selectedLocation ? findEntry(*selectedLocation, *m_scan) : std::nullopt);
    if (!samePlace)
        setPage(0);
    setRemovals(RemovalPatch());
    Marking marking;
    const std::vector<EntryId> shown = visibleIDs();
    for (const QString &location : markedLocations) {
        if (const std::optional<EntryId> id = findEntry(location, *m_scan))
            marking.toggle(*id, shown);
    }
    setMarking(std::move(marking));
    pruneHistory();
    m_revision = QUuid::createUuid();
    markChanged(Change::Revision);
    restartSearch();
    clampPage();
}
