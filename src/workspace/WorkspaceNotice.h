#pragma once

#include <QString>
#include <QUuid>

// What a notice offers to do besides being dismissed.
enum class NoticeAction {
    none,
    // Put the item of the last move back from the Trash, although it was
    // changed there since the move.
    restoreChangedItem,
};

// An alert waiting to be shown: a scan or a move to the Trash that failed,
// or a question the user answers before the model goes on. Every notice
// gets a fresh id, so two alerts with the same text still count as two.
struct WorkspaceNotice {
    QUuid id;
    QString title;
    QString message;
    NoticeAction action = NoticeAction::none;
    QString actionLabel; // the button that agrees to the action

    // A notice with a fresh random id.
    static WorkspaceNotice make(const QString &title, const QString &message)
    {
        return {QUuid::createUuid(), title, message, NoticeAction::none, QString()};
    }

    // A question with a fresh random id: the model does `action` once the
    // user agrees (WorkspaceModel::acceptNotice), and nothing otherwise.
    static WorkspaceNotice ask(const QString &title, const QString &message, NoticeAction action,
                               const QString &actionLabel)
    {
        return {QUuid::createUuid(), title, message, action, actionLabel};
    }

    friend bool operator==(const WorkspaceNotice &, const WorkspaceNotice &) = default;
};
