// Comparing the published scan with an earlier scan of the place: the
// previous scan, or a scan file.

#include "WorkspaceModel.h"

#include "ScanTime.h"

#include <QFileInfo>

#include <utility>

void WorkspaceModel::compareWithPrevious()
{
    if (isBusy() || !m_scan || !hasPreviousScan())
        return;
    // This comparison is already on screen; one against a scan file does not stop the switch to
    // the previous scan.
    if (m_comparison && m_comparison->baseline == ComparisonBaseline::previousScan)
        return;
    // The earlier scan is at hand, so the file name stays empty and the task goes straight to
    // comparing.
    startComparison(ComparisonBasis{m_previousScan, ComparisonBaseline::previousScan, {}}, {});
}

void WorkspaceModel::chooseComparisonFile()
{
    if (isBusy() || !m_scan)
        return;
    Q_EMIT comparisonFileChooserRequested();
}

void WorkspaceModel::compareWithScanFile(const QString &path)
{
    if (path.isEmpty() || isBusy() || !m_scan)
        return;
    // Without a basis, the task first reads the file and builds the basis from it.
    startComparison(std::nullopt, path);
}

void WorkspaceModel::leaveComparison()
{
    if (!m_comparison)
        return;
    const ChangeBatch batch(*this);
    m_comparisonBasis.reset();
    setComparison(std::nullopt);
    setPage(0);
}

// Works from its arguments, so the background task can call it. An empty result means the
// comparison was cancelled and nothing is to be shown; any other failure becomes a refusal with a
// title and a message.
std::optional<WorkspaceModel::ComparisonOutcome>
WorkspaceModel::compareWithBasis(const ComparisonBasis &basis, const DatedScan &later, std::stop_token stop,
                                 const CompareProgressHandler &progress)
{
    // In the window the user picked the earlier scan: a copy of the place,
    // or the same disk mounted elsewhere, is what they mean to compare.
    CompareResult result = compareScans(basis.earlier.scan, later.scan, {.acceptOtherRoot = true}, stop, progress);
    if (const auto *failure = std::get_if<CompareFailure>(&result)) {
        if (failure->kind == CompareFailure::Kind::cancelled)
            return std::nullopt;
        return ComparisonRefusal{tr("无法比较扫描"), failure->localizedDescription(*basis.earlier.scan, *later.scan)};
    }
    ShownComparison shown{std::make_shared<const ScanComparison>(std::get<ScanComparison>(std::move(result))),
                          basis.baseline, basis.file, basis.earlier.madeAt, later.madeAt};
    // The basis travels with the result, so that showComparisonOutcome() can store it next to the
    // comparison it produced.
    return ComparisonMade{std::move(shown), basis};
}

// Runs reading and comparing on a background task and brings progress and outcome back as posts to
// the main thread. Each post carries the id made here, and the publishing methods drop it once
// another id, or none, is current.
void WorkspaceModel::startComparison(std::optional<ComparisonBasis> basis, const QString &file)
{
    const ChangeBatch batch(*this);
    // Must come before the new id is set, because it clears m_comparisonID along with the old
    // task.
    cancelComparison();
    const QUuid taskId = QUuid::createUuid();
    m_comparisonID = taskId;
    // With a basis the state is "comparing" from the start; with a file it stays false until the
    // first comparing report arrives.
    assign(m_pendingComparison, std::optional(ComparisonInFlight{QFileInfo(file).fileName(), basis.has_value()}),
           Change::PendingComparison);
    // publishComparisonProgress() ignores a falling fraction, so a leftover 0.8 would hold back
    // every report of the first phase below it.
    assign(m_progress, ScanProgress(), Change::Progress);

    // Progress is queued for the main thread, where it counts only while
    // this comparison is the one awaited.
    auto report = [this, poster = m_mainThread.poster(), taskId](const ScanProgress &progress, bool comparing) {
        poster.post([this, taskId, progress, comparing] { publishComparisonProgress(taskId, progress, comparing); });
    };
    // The later scan, its date and the reading service are copied into the task here, on the
    // calling thread, so the task keeps working on the same scan even if the model publishes
    // another one meanwhile.
    m_comparisonTask = m_threads.start(
        "orvella-compare", TaskPriority::userInitiated,
        [this, poster = m_mainThread.poster(), read = m_services.readScanFile, basis = std::move(basis), file,
         later = DatedScan{m_scan, m_scanMadeAt}, report, taskId](std::stop_token stop) mutable {
            if (!basis) {
                ScanResult result = read(file, stop, [&report](const ScanProgress &p) { report(p, false); });
                // Checked before the result is looked at, so that a read which fails after being
                // stopped raises no notice.
                if (stop.stop_requested())
                    return;
                if (const auto *failure = std::get_if<ScanFailure>(&result)) {
                    ComparisonRefusal refusal{tr("无法打开扫描文件“%1”").arg(QFileInfo(file).fileName()),
                                              failure->localizedDescription()};
                    poster.post([this, refusal, taskId] { publishComparison(refusal, taskId); });
                    return;
                }
                // From here on a scan file takes the same path as the previous scan. Its date is
                // the file's modification time, which may be invalid.
                basis = ComparisonBasis{{std::make_shared<const DiskScan>(std::get<DiskScan>(std::move(result))),
                                         scanFileTime(file)},
                                        ComparisonBaseline::scanFile,
                                        file};
            }
            std::optional<ComparisonOutcome> outcome = compareWithBasis(*basis, later, stop,
                                                                        [&report](double fraction) {
                                                                            ScanProgress progress;
                                                                            progress.fraction = fraction;
                                                                            report(progress, true);
                                                                        });
            // Cancelled: nothing is posted, as cancelComparison() has its own clearing of the
            // pending state.
            if (!outcome)
                return;
            poster.post([this, outcome = std::move(*outcome), taskId]() mutable {
                publishComparison(std::move(outcome), taskId);
            });
        });
}

void WorkspaceModel::publishComparisonProgress(const QUuid &taskId, const ScanProgress &report, bool comparing)
{
    // Reports still queued from a cancelled or replaced comparison end here.
    if (m_comparisonID != taskId || !m_pendingComparison)
        return;
    const ChangeBatch batch(*this);
    ComparisonInFlight inFlight = *m_pendingComparison;
    if (comparing && !inFlight.comparing) {
        // From reading to comparing: the fraction starts again.
        inFlight.comparing = true;
        // Taken even if lower: after reading reached 0.9, a first comparing report of 0.1 must
        // replace it.
        assign(m_progress, report, Change::Progress);
    } else if (comparing == inFlight.comparing && report.fraction >= m_progress.fraction) {
        // Within one phase the fraction never falls: at 0.5, a report of 0.4 is dropped. A reading
        // report that arrives after comparing began matches neither branch.
        assign(m_progress, report, Change::Progress);
    }
    assign(m_pendingComparison, std::optional(inFlight), Change::PendingComparison);
}

void WorkspaceModel::publishComparison(ComparisonOutcome outcome, const QUuid &taskId)
{
    // A cancel empties the id, so an outcome posted just before it no longer matches and cannot
    // appear afterwards.
    if (m_comparisonID != taskId)
        return;
    const ChangeBatch batch(*this);
    m_comparisonTask.reset();
    m_comparisonID.reset();
    assign(m_pendingComparison, std::optional<ComparisonInFlight>(), Change::PendingComparison);
    showComparisonOutcome(std::move(outcome));
    setPage(0);
}

// A refusal only raises a notice; a comparison already shown stays, together with its basis.
void WorkspaceModel::showComparisonOutcome(ComparisonOutcome outcome)
{
    const ChangeBatch batch(*this);
    if (auto *refusal = std::get_if<ComparisonRefusal>(&outcome)) {
        assign(m_notice, std::optional(WorkspaceNotice::make(refusal->title, refusal->message)), Change::Notice);
        return;
    }
    auto &made = std::get<ComparisonMade>(outcome);
    m_comparisonBasis = std::move(made.basis);
    setComparison(std::move(made.shown));
}

// May be called with nothing running. The stop is only a request, so the task may still post;
// clearing the id is what makes those posts void.
void WorkspaceModel::cancelComparison()
{
    const ChangeBatch batch(*this);
    if (m_comparisonTask)
        m_comparisonTask->request_stop();
    m_comparisonTask.reset();
    m_comparisonID.reset();
    assign(m_pendingComparison, std::optional<ComparisonInFlight>(), Change::PendingComparison);
}

void WorkspaceModel::setComparison(std::optional<ShownComparison> comparison)
{
    assign(m_comparison, std::move(comparison), Change::Comparison);
}

void WorkspaceModel::setPreviousScan(DatedScan previous)
{
    // Compares the scan pointers, not the contents; the same scan with a different date changes
    // nothing.
    if (previous.scan == m_previousScan.scan)
        return;
    m_previousScan = std::move(previous);
    markChanged(Change::PreviousScan);
}

std::optional<WorkspaceModel::ComparisonBasis> WorkspaceModel::shownComparisonBasis() const
{
    return m_comparison ? m_comparisonBasis : std::nullopt;
}

// Builds the list on first use and returns the kept one after that. Rows and changes run in
// parallel: the change at an index describes the row at the same index.
const WorkspaceModel::ComparedList &WorkspaceModel::comparedList() const
{
    // Returned without being stored in m_comparedList, so the real list is still built once a
    // comparison is there.
    static const ComparedList none;
    if (!m_comparison || !m_scan)
        return none;
    if (m_comparedList)
        return *m_comparedList;
    const ScanComparison &table = *m_comparison->table;
    ComparedList list;
    if (showsResults()) {
        // Results without matches give an empty list, not the folder's children.
        if (m_matches) {
            for (const EntryId id : m_matches->ids) {
                if (const std::optional<ChangeRow> row = table.rowOf(id); row && !isRemoved(id))
                    list.rows.push_back(*row);
            }
        }
    } else if (const std::optional<ChangeRow> folder = table.rowOf(m_folderID)) {
        for (const ChangeRow row : table.children(*folder)) {
            const std::optional<EntryId> now = table.newEntry(row);
            // A row without an entry in the later scan stays, as it stands for something that is
            // gone; a row whose entry went to the Trash leaves the list.
            if (!now || !isRemoved(*now))
                list.rows.push_back(row);
        }
    }
    list.changes.reserve(list.rows.size());
    for (const ChangeRow row : list.rows)
        list.changes.push_back(itemChange(row));
    // Gets both vectors, since reordering one alone would pair rows with the wrong changes.
    orderByChange(list.rows, list.changes);
    return m_comparedList.emplace(std::move(list));
}

const std::vector<ChangeRow> &WorkspaceModel::comparedRows() const
{
    return comparedList().rows;
}

const std::vector<ItemChange> &WorkspaceModel::comparedChanges() const
{
    return comparedList().changes;
}

ItemChange WorkspaceModel::itemChange(ChangeRow row) const
{
    ItemChange change;
    // A row the table does not hold yields a default change, not an error.
    if (!m_comparison || !m_comparison->table->contains(row))
        return change;
    const ScanComparison &table = *m_comparison->table;
    change.kind = table.kind(row);
    // An entry missing from the earlier scan counts as 0 bytes then, so an added one differs by
    // its full size.
    change.bytesThen = table.oldBytes(row).value_or(0);
    const std::optional<EntryId> now = table.newEntry(row);
    if (now && isRemoved(*now)) {
        // Moved to the Trash since the later scan: gone, as the rescan will tell.
        change.kind = ChangeKind::gone;
        return change;
    }
    // Already less what went to the Trash. A folder of 100 bytes then and 150 in the later scan,
    // with 80 moved from below it, has 70 now; the difference of -30 turns grown into shrunk.
    change.bytesNow = now ? adjustedBytes(*now) : 0;
    const std::int64_t difference = change.difference();
    switch (change.kind) {
    case ChangeKind::same:
    case ChangeKind::grown:
    case ChangeKind::shrunk:
        // What went to the Trash from below a folder may turn its change.
        change.kind = difference > 0 ? ChangeKind::grown : difference < 0 ? ChangeKind::shrunk : ChangeKind::same;
        // Growth is filled only for a rise, which also means the entry exists now: without one,
        // bytesNow is 0.
        if (difference > 0)
            change.growth = growthLanes(table.oldScan().entryUsage(*table.oldEntry(row)), displayUsage(*now),
                                        difference);
        break;
    case ChangeKind::added:
        // There is no earlier usage to set against it, so all it shows now is growth.
        change.growth = displayUsage(*now);
        break;
    case ChangeKind::gone:
    case ChangeKind::unknown:
        break;
    }
    return change;
}

FileSpectrumUsage WorkspaceModel::shownLanes() const
{
    FileSpectrumUsage lanes;
    if (m_comparison) {
        // Losses are not set off against gains: with one item up 50 bytes and another down 30,
        // only the first adds to the lanes.
        for (const ItemChange &change : comparedChanges())
            lanes.add(change.growth);
    } else {
        for (const EntryId id : visibleIDs())
            lanes.add(displayUsage(id));
    }
    return lanes;
}
