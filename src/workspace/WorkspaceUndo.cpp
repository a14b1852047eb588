// Undoing the last move to the Trash.

#include "WorkspaceModel.h"

bool WorkspaceModel::canUndoMove() const
{
    return m_undoableMove && !isBusy();
}

void WorkspaceModel::undoLastMove()
{
    if (!canUndoMove())
        return;
    const ChangeBatch batch(*this);
    // The quiet refresh after the move may go on meanwhile: whatever it
    // publishes, the refresh after the undo replaces it.
    assign(m_movingItem, true, Change::MovingItem);
    m_threads.start("orvella-trash", TaskPriority::userInitiated,
                    [this, poster = m_mainThread.poster(), restore = m_services.restore,
                     item = *m_undoableMove](std::stop_token) {
                        // Like a move, it is never cancelled once started.
                        std::optional<TrashRestoreFailure> failure = restore(item);
                        poster.post([this, failure] { finishUndo(failure); });
                    });
}

void WorkspaceModel::finishUndo(const std::optional<TrashRestoreFailure> &failure)
{
    const ChangeBatch batch(*this);
    assign(m_movingItem, false, Change::MovingItem);
    if (failure) {
        assign(m_notice, std::optional(WorkspaceNotice::make(tr("无法撤销移到回收站"), failure->message())),
               Change::Notice);
        // A name taken or a folder moved away the user can put right and
        // then try again; an item the Trash no longer holds never comes back
        // this way, and the offer goes.
        if (failure->isFinal())
            assign(m_undoableMove, std::optional<TrashedItem>(), Change::UndoableMove);
        return;
    }
    assign(m_undoableMove, std::optional<TrashedItem>(), Change::UndoableMove);
    assign(m_lastMove, std::optional<QString>(), Change::LastMove);
    // The item is back where the scan has it removed: a refresh shows it again.
    if (m_source)
        startScan(*m_source, true);
}
