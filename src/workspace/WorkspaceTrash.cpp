// Moving items to the Trash: drags, drops, the move and its outcome.

#include "WorkspaceModel.h"

#include "EntryLookup.h"

#include "platform/ByteCountFormatter.h"
#include "platform/PluralCount.h"

#include <QFile>
#include <QLocale>
#include <QStringList>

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
    moveEntriesToTrash(itemsToActOn());
}

void WorkspaceModel::moveEntryToTrash(EntryId id)
{
    if (const std::optional<TrashCandidate> candidate = movableCandidate(id))
        beginMove(*candidate);
}

void WorkspaceModel::moveEntriesToTrash(const std::vector<EntryId> &ids)
{
    if (ids.size() == 1) {
        moveEntryToTrash(ids.front());
        return;
    }
    if (isReadOnly() || isBusy() || !m_scan || ids.empty())
        return;
    std::vector<TrashCandidate> candidates;
    Refusals refused;
    for (const EntryId id : outermostItems(*m_scan, ids)) {
        if (std::optional<TrashCandidate> candidate = movableCandidate(id))
            candidates.push_back(std::move(*candidate));
        else if (const std::optional<QString> refusal = trashRefusal(id))
            refused.append({m_scan->entry(id).nameString(), *refusal});
    }
    if (!candidates.empty()) {
        beginMove(candidates, refused);
        return;
    }
    const ChangeBatch batch(*this);
    raiseMoveFailures(refused, ids.size());
}

std::optional<QByteArray> WorkspaceModel::dragPayload(EntryId id)
{
    if (!movableCandidate(id))
        return std::nullopt;
    std::vector<TrashCandidate> items;
    for (const EntryId each : outermostItems(*m_scan, itemsToActOn(id))) {
        if (std::optional<TrashCandidate> candidate = movableCandidate(each))
            items.push_back(std::move(*candidate));
    }
    m_trash.drag = PendingDrag::of(std::move(items));
    return m_trash.drag->payload();
}

bool WorkspaceModel::acceptDrop(const QByteArray &payload)
{
    if (isReadOnly() || isBusy() || !m_trash.drag || !m_trash.drag->isDroppedBy(payload))
        return false;
    const std::vector<TrashCandidate> items = std::exchange(m_trash.drag, std::nullopt)->items;
    return beginMove(items);
}

bool WorkspaceModel::beginMove(const TrashCandidate &candidate)
{
    return beginMove(std::vector<TrashCandidate>{candidate});
}

bool WorkspaceModel::beginMove(const std::vector<TrashCandidate> &candidates, const Refusals &refused)
{
    if (!m_source || !m_scan || isReadOnly())
        return false;
    std::vector<MoveStep> steps;
    for (const TrashCandidate &candidate : candidates) {
        const std::optional<EntryId> id = findEntry(candidate.url, *m_scan);
        if (id && !isRemoved(*id))
            steps.push_back({candidate, *id, {}});
    }
    if (steps.empty())
        return false;

    const ChangeBatch batch(*this);
    // A refresh still running from an earlier move would publish a scan the
    // outcome of this one cannot be applied to.
    cancelScan();
    assign(m_movingItem, true, Change::MovingItem);
    // The last move's offer steps aside while this one runs, and comes back
    // should this one fail: its items are still in the Trash.
    MoveOffer before = m_trash.offer;
    setMoveOffer(MoveOffer());
    assign(m_lastExport, std::optional<QString>(), Change::LastExport);

    m_threads.start("orvella-trash", TaskPriority::userInitiated,
                    [this, poster = m_mainThread.poster(), move = m_services.move, steps = std::move(steps), refused,
                     source = *m_source, scan = m_scan, before = std::move(before)](std::stop_token) mutable {
                        // A move is never cancelled: once the checks of an item
                        // have passed it runs to its end, and every outcome is
                        // applied. Each item is checked just before it goes.
                        for (MoveStep &step : steps)
                            step.outcome = move(step.candidate);
                        poster.post([this, steps = std::move(steps), refused, source, scan, before] {
                            finishMove(steps, refused, source, scan, before);
                        });
                    });
    return true;
}

void WorkspaceModel::finishMove(const std::vector<MoveStep> &steps, const Refusals &refused, const ScanSource &source,
                                const std::shared_ptr<const DiskScan> &scan, const MoveOffer &before)
{
    const ChangeBatch batch(*this);
    // No scan can be published while a move is in flight, so the ids kept at
    // its start still belong to the scan shown.
    Q_ASSERT(scan == m_scan);
    Refusals failures = refused;
    std::vector<TrashedItem> undoable;
    QStringList movedNames;
    std::int64_t movedBytes = 0;
    for (const MoveStep &step : steps) {
        if (const auto *failure = std::get_if<MoveToTrashFailure>(&step.outcome)) {
            QString message = failure->message;
            // Deleted, moved or renamed since the scan: it leaves what is
            // shown as a move does, and the refresh below finds where it went.
            if (failure->refusal == TrashError::gone) {
                applyRemoval(step.id);
                message = tr("它已不在原来的位置：已被删除、移动或重命名。列表中已不再显示它。");
            }
            failures.append({step.candidate.name, message});
            continue;
        }
        movedBytes += adjustedBytes(step.id);
        movedNames.append(step.candidate.name);
        applyRemoval(step.id);
        // Only a move whose platform told what it did can be undone.
        if (const std::optional<TrashedItem> &moved = std::get<std::optional<TrashedItem>>(step.outcome))
            undoable.push_back(*moved);
    }

    assign(m_movingItem, false, Change::MovingItem);
    if (movedNames.isEmpty()) {
        setMoveOffer(before);
    } else {
        const QString confirmation = movedNames.size() == 1
                                       ? tr("已将“%1”移到回收站").arg(movedNames.constFirst())
                                       : tr("已将 %n 项移到回收站（%1）", nullptr, pluralCount(movedNames.size()))
                                             .arg(formatShownSize(movedBytes, QLocale()));
        setMoveOffer({confirmation, undoable});
    }
    raiseMoveFailures(failures, steps.size() + std::size_t(refused.size()));
    // Earlier moves, this one, or an item found gone patched what is shown;
    // a refresh brings the scan up to date with them.
    if (!m_trash.removals.isEmpty())
        startScan(source, true);
    if (!undoable.empty())
        measureTrash(QFile::decodeName(undoable.back().trashFolder));
}

void WorkspaceModel::raiseMoveFailures(const Refusals &failures, std::size_t itemCount)
{
    if (failures.isEmpty())
        return;
    if (itemCount == 1) {
        raiseNotice(tr("无法移动“%1”").arg(failures.constFirst().first), failures.constFirst().second);
        return;
    }
    raiseNotice(tr("有 %n 项无法移到回收站", nullptr, pluralCount(failures.size())), listOfReasons(failures));
}

QString WorkspaceModel::listOfReasons(const Refusals &items)
{
    QStringList lines;
    for (const auto &[name, reason] : items)
        lines.append(tr("“%1”：%2", "item name, why it could not be moved").arg(name, reason));
    return lines.join(u'\n');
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
    Marking marking = m_marking;
    marking.retain([this](EntryId each) { return !isRemoved(each); });
    setMarking(std::move(marking));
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
