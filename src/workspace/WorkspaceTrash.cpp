// Moving items to the Trash: drags, drops, the move and its outcome.

#include "WorkspaceModel.h"

#include "EntryLookup.h"

#include <QFile>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

std::optional<TrashCandidate> candidateOf(const DiskScan &scan, EntryId id)
{
    auto candidate = trashCandidate(scan, id);
    if (auto *item = std::get_if<TrashCandidate>(&candidate))
        return std::move(*item);
    return std::nullopt;
}

} // namespace

std::optional<TrashCandidate> WorkspaceModel::movableCandidate(EntryId id) const
{
    if (isReadOnly() || isBusy() || !m_scan || !m_scan->contains(id) || isRemoved(id))
        return std::nullopt;
    return candidateOf(*m_scan, id);
}

bool WorkspaceModel::canMoveToTrash(EntryId id) const
{
    return movableCandidate(id).has_value();
}

std::optional<QString> WorkspaceModel::trashRefusal(EntryId id) const
{
    // Waiting would not help: the items are not on this computer.
    if (std::optional<QString> refusal = readOnlyRefusal())
        return refusal;
    if (isBusy())
        return tr("请等待当前的扫描或移动完成。");
    if (!m_scan || !m_scan->contains(id) || isRemoved(id))
        return tr("此项目已不在扫描结果中。");
    if (id == 0)
        return tr("不能将扫描的文件夹本身移到回收站。");
    const auto candidate = trashCandidate(*m_scan, id);
    if (const auto *refusal = std::get_if<TrashError>(&candidate))
        return localizedDescription(*refusal);
    return std::nullopt;
}

void WorkspaceModel::moveSelectionToTrash()
{
    if (m_selection)
        moveEntryToTrash(*m_selection);
}

void WorkspaceModel::moveEntryToTrash(EntryId id)
{
    if (const std::optional<TrashCandidate> candidate = movableCandidate(id))
        beginMove(*candidate);
}

std::optional<QByteArray> WorkspaceModel::dragPayload(EntryId id)
{
    std::optional<TrashCandidate> candidate = movableCandidate(id);
    if (!candidate)
        return std::nullopt;
    m_trash.drag = PendingDrag::of(std::move(*candidate));
    return m_trash.drag->payload();
}

bool WorkspaceModel::acceptDrop(const QByteArray &payload)
{
    if (isReadOnly() || isBusy() || !m_trash.drag || !m_trash.drag->isDroppedBy(payload))
        return false;
    const TrashCandidate item = std::exchange(m_trash.drag, std::nullopt)->item;
    return beginMove(item);
}

bool WorkspaceModel::beginMove(const TrashCandidate &candidate)
{
    if (!m_source || !m_scan || isReadOnly())
        return false;
    const std::optional<EntryId> id = findEntry(candidate.url, *m_scan);
    if (!id || isRemoved(*id))
        return false;

    const ChangeBatch batch(*this);
    // A refresh still running from an earlier move would publish a scan the
    // outcome of this one cannot be applied to.
    cancelScan();
    assign(m_movingItem, true, Change::MovingItem);
    // The last move's offer steps aside while this one runs, and comes back
    // should this one fail: its item is still in the Trash.
    MoveOffer before = m_trash.offer;
    setMoveOffer(MoveOffer());
    assign(m_lastExport, std::optional<QString>(), Change::LastExport);

    m_threads.start("orvella-trash", TaskPriority::userInitiated,
                    [this, poster = m_mainThread.poster(), move = m_services.move, candidate, source = *m_source,
                     scan = m_scan, id = *id, before = std::move(before)](std::stop_token) {
                        // A move is never cancelled: once the checks have passed
                        // it runs to its end, and its outcome is always applied.
                        TrashMoveOutcome outcome = move(candidate);
                        poster.post([this, outcome = std::move(outcome), candidate, source, scan, id, before] {
                            finishMove(outcome, candidate, source, scan, id, before);
                        });
                    });
    return true;
}

void WorkspaceModel::finishMove(const TrashMoveOutcome &outcome, const TrashCandidate &candidate,
                                const ScanSource &source, const std::shared_ptr<const DiskScan> &scan, EntryId id,
                                const MoveOffer &before)
{
    const ChangeBatch batch(*this);
    if (const auto *failure = std::get_if<MoveToTrashFailure>(&outcome)) {
        assign(m_movingItem, false, Change::MovingItem);
        setMoveOffer(before);
        QString message = failure->message;
        // Deleted, moved or renamed since the scan: it leaves what is shown
        // as a move does, and the refresh below finds where it went.
        if (failure->refusal == TrashError::gone) {
            Q_ASSERT(scan == m_scan);
            applyRemoval(id);
            message = tr("它已不在原来的位置：已被删除、移动或重命名。列表中已不再显示它。");
        }
        assign(m_notice, std::optional(WorkspaceNotice::make(tr("无法移动“%1”").arg(candidate.name), message)),
               Change::Notice);
        // Earlier moves, or an item found gone, patched what is shown; a
        // refresh brings the scan up to date with them.
        if (!m_trash.removals.isEmpty())
            startScan(source, true);
        return;
    }

    // No scan can be published while a move is in flight, so the ids kept at
    // its start still belong to the scan shown.
    Q_ASSERT(scan == m_scan);
    applyRemoval(id);
    // Only a move whose platform told what it did can be undone.
    const std::optional<TrashedItem> &moved = std::get<std::optional<TrashedItem>>(outcome);
    setMoveOffer({tr("已将“%1”移到回收站").arg(candidate.name), moved});
    assign(m_movingItem, false, Change::MovingItem);
    startScan(source, true);
    if (moved)
        measureTrash(QFile::decodeName(moved->trashFolder));
}

void WorkspaceModel::applyRemoval(EntryId id)
{
    RemovalPatch removals = m_trash.removals;
    removals.remove(*m_scan, id);
    setRemovals(std::move(removals));

    // Leave a current folder or a selection that went with the item.
    if (isRemoved(m_folderID)) {
        setFolderID(m_scan->parent(id).value_or(0));
        setPage(0);
    }
    if (m_selection && isRemoved(*m_selection))
        setSelection(std::nullopt);
    clampPage();
}

void WorkspaceModel::setRemovals(RemovalPatch removals)
{
    // Adding nothing to folders already listed leaves the usage as it was,
    // and nobody hears of it.
    if (removals.ids() != m_trash.removals.ids())
        markChanged(Change::Removed);
    if (removals.usage() != m_trash.removals.usage())
        markChanged(Change::RemovedUsage);
    m_trash.removals = std::move(removals);
}

void WorkspaceModel::setMoveOffer(MoveOffer offer)
{
    assign(m_trash.offer.confirmation, std::move(offer.confirmation), Change::LastMove);
    assign(m_trash.offer.undoable, std::move(offer.undoable), Change::UndoableMove);
}

void WorkspaceModel::measureTrash(const QString &trashFolder)
{
    if (m_trashTask)
        m_trashTask->request_stop();
    m_trashTask = m_threads.start("orvella-measure", TaskPriority::utility,
                                  [this, poster = m_mainThread.poster(), measure = m_services.measureTrash,
                                   trashFolder](std::stop_token stop) {
                                      std::optional<std::int64_t> bytes = measure(trashFolder, stop);
                                      poster.post([this, stop, bytes] { publishTrashBytes(stop, bytes); });
                                  });
}

void WorkspaceModel::publishTrashBytes(const std::stop_token &task, std::optional<std::int64_t> bytes)
{
    // A measure superseded by a later one, or one that could not read the
    // Trash, leaves the last figure as it was.
    if (task.stop_requested() || !bytes)
        return;
    const ChangeBatch batch(*this);
    assign(m_trashBytes, bytes, Change::TrashBytes);
}
