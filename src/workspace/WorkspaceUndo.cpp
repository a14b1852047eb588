// Undoing the last move to the Trash.

#include "WorkspaceModel.h"

#include "platform/PluralCount.h"

#include <QFile>

#include <algorithm>
#include <utility>

bool WorkspaceModel::canUndoMove() const
{
    return !m_trash.offer.undoable.empty() && !isBusy();
}

void WorkspaceModel::undoLastMove()
{
    startUndo(TrashRestoreCheck::unchanged, m_trash.offer.undoable);
}

void WorkspaceModel::acceptNotice(const QUuid &id)
{
    if (!m_notice || m_notice->id != id)
        return;
    const ChangeBatch batch(*this);
    const NoticeAction action = m_notice->action;
    assign(m_notice, std::optional<WorkspaceNotice>(), Change::Notice);
    switch (action) {
    case NoticeAction::none:
        return;
    case NoticeAction::restoreChangedItem: {
        // Only for the items the question was about: the offer may have
        // moved on to other items since.
        const std::vector<TrashedItem> asked = std::exchange(m_trash.changedUndoAsked, {});
        const auto offered = [this](const TrashedItem &item) {
            return std::find(m_trash.offer.undoable.cbegin(), m_trash.offer.undoable.cend(), item)
                != m_trash.offer.undoable.cend();
        };
        if (!asked.empty() && std::all_of(asked.cbegin(), asked.cend(), offered))
            startUndo(TrashRestoreCheck::sameItem, asked);
        return;
    }
    }
}

void WorkspaceModel::startUndo(TrashRestoreCheck check, std::vector<TrashedItem> items)
{
    if (!canUndoMove() || items.empty())
        return;
    const ChangeBatch batch(*this);
    m_trash.changedUndoAsked.clear();
    // The quiet refresh after the move may go on meanwhile: whatever it
    // publishes, the refresh after the undo replaces it.
    assign(m_movingItem, true, Change::MovingItem);
    m_threads.start("orvella-trash", TaskPriority::userInitiated,
                    [this, poster = m_mainThread.poster(), restore = m_services.restore, items = std::move(items),
                     check](std::stop_token) {
                        // Like a move, it is never cancelled once started.
                        std::vector<std::optional<TrashRestoreFailure>> failures;
                        failures.reserve(items.size());
                        for (const TrashedItem &item : items)
                            failures.push_back(restore(item, check));
                        poster.post([this, failures = std::move(failures), items] { finishUndo(failures, items); });
                    });
}

void WorkspaceModel::finishUndo(const std::vector<std::optional<TrashRestoreFailure>> &failures,
                                const std::vector<TrashedItem> &items)
{
    const ChangeBatch batch(*this);
    assign(m_movingItem, false, Change::MovingItem);
    std::vector<TrashedItem> stillOffered = m_trash.offer.undoable;
    std::vector<TrashedItem> changed;
    Refusals refused;
    bool restoredAny = false;
    for (std::size_t index = 0; index < items.size(); ++index) {
        const TrashedItem &item = items[index];
        const std::optional<TrashRestoreFailure> &failure = failures[index];
        // A name taken, a folder moved away or a Trash opened up to others
        // the user can put right and then try again; an item the Trash no
        // longer holds never comes back this way, and it leaves the offer.
        if (!failure || failure->isFinal())
            std::erase(stillOffered, item);
        restoredAny = restoredAny || !failure;
        if (!failure)
            continue;
        if (failure->problem == TrashRestoreProblem::changedInTrash) {
            changed.push_back(item);
        } else {
            refused.append({QFile::decodeName(item.originalName), failure->message()});
        }
    }
    // All back: the confirmation goes with the offer. Else it stays, with
    // what may still be put back.
    if (stillOffered.empty() && refused.isEmpty() && changed.empty())
        setMoveOffer(MoveOffer());
    else
        assign(m_trash.offer.undoable, std::move(stillOffered), Change::UndoableMove);

    if (!refused.isEmpty()) {
        // One item alone needs no name: the title says what failed.
        const QString message = items.size() == 1 ? refused.constFirst().second : listOfReasons(refused);
        raiseNotice(tr("无法撤销移到回收站"), message);
    } else if (!changed.empty()) {
        askToRestoreChanged(changed);
    }
    // What came back is where the scan has it removed: a refresh shows it again.
    if (restoredAny) {
        if (m_source)
            startScan(*m_source, true);
        measureTrash(QFile::decodeName(items.front().trashFolder));
    }
}

void WorkspaceModel::askToRestoreChanged(const std::vector<TrashedItem> &changed)
{
    // The very items are still there, but not as they were moved: a write,
    // a new mode or time, something added inside. Whether to take them back
    // as they are now is the user's call.
    m_trash.changedUndoAsked = changed;
    const QString title = changed.size() == 1
                            ? tr("“%1”在回收站中被修改过").arg(QFile::decodeName(changed.front().originalName))
                            : tr("%n 项在回收站中被修改过", nullptr, pluralCount(std::int64_t(changed.size())));
    const QString message =
        changed.size() == 1
            ? tr("回收站中仍是移过去的那个项目，但它的内容、权限或时间已经改变。要将它按现在的样子放回原来的位置吗？")
            : tr(
                "回收站中仍是移过去的那些项目，但它们的内容、权限或时间已经改变。要将它们按现在的样子放回原来的位置吗？");
    assign(m_notice, std::optional(WorkspaceNotice::ask(title, message, NoticeAction::restoreChangedItem, tr("放回"))),
           Change::Notice);
}
