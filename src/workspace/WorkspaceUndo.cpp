// Undoing the last move to the Trash.

#include "WorkspaceModel.h"

#include <QFile>

bool WorkspaceModel::canUndoMove() const
{
    return m_trash.offer.undoable && !isBusy();
}

void WorkspaceModel::undoLastMove()
{
    startUndo(TrashRestoreCheck::unchanged);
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
    case NoticeAction::restoreChangedItem:
        // Only for the item the question was about: the offer may have
        // moved on to another item since.
        if (m_trash.changedUndoAsked && m_trash.changedUndoAsked == m_trash.offer.undoable)
            startUndo(TrashRestoreCheck::sameItem);
        return;
    }
}

void WorkspaceModel::startUndo(TrashRestoreCheck check)
{
    if (!canUndoMove())
        return;
    const ChangeBatch batch(*this);
    m_trash.changedUndoAsked.reset();
    // The quiet refresh after the move may go on meanwhile: whatever it
    // publishes, the refresh after the undo replaces it.
    assign(m_movingItem, true, Change::MovingItem);
    m_threads.start("orvella-trash", TaskPriority::userInitiated,
                    [this, poster = m_mainThread.poster(), restore = m_services.restore, item = *m_trash.offer.undoable,
                     check](std::stop_token) {
                        // Like a move, it is never cancelled once started.
                        std::optional<TrashRestoreFailure> failure = restore(item, check);
                        poster.post([this, failure, item] { finishUndo(failure, item); });
                    });
}

void WorkspaceModel::finishUndo(const std::optional<TrashRestoreFailure> &failure, const TrashedItem &item)
{
    const ChangeBatch batch(*this);
    assign(m_movingItem, false, Change::MovingItem);
    if (failure && failure->problem == TrashRestoreProblem::changedInTrash) {
        // The very item is still there, but it is not as it was moved: a
        // write, a new mode or time, something added inside. Whether to take
        // it back as it is now is the user's call.
        m_trash.changedUndoAsked = item;
        const QString name = QFile::decodeName(item.originalName);
        assign(
            m_notice,
            std::optional(WorkspaceNotice::ask(
                tr("“%1”在回收站中被修改过").arg(name),
                tr("回收站中仍是移过去的那个项目，但它的内容、权限或时间已经改变。要将它按现在的样子放回原来的位置吗？"),
                NoticeAction::restoreChangedItem, tr("放回"))),
            Change::Notice);
        return;
    }
    if (failure) {
        assign(m_notice, std::optional(WorkspaceNotice::make(tr("无法撤销移到回收站"), failure->message())),
               Change::Notice);
        // A name taken, a folder moved away or a Trash opened up to others
        // the user can put right and then try again; an item the Trash no
        // longer holds never comes back this way, and the offer goes.
        if (failure->isFinal())
            assign(m_trash.offer.undoable, std::optional<TrashedItem>(), Change::UndoableMove);
        return;
    }
    setMoveOffer(MoveOffer());
    // The item is back where the scan has it removed: a refresh shows it again.
    if (m_source)
        startScan(*m_source, true);
    measureTrash(QFile::decodeName(item.trashFolder));
}
