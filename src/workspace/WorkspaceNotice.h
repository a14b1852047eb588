#pragma once

#include <QString>
#include <QUuid>

// An alert waiting to be shown: a scan or a move to the Trash that failed.
// Every notice gets a fresh id, so two alerts with the same text still count
// as two.
struct WorkspaceNotice {
    QUuid id;
    QString title;
    QString message;

    // A notice with a fresh random id.
    static WorkspaceNotice make(const QString &title, const QString &message)
    {
        return {QUuid::createUuid(), title, message};
    }

    friend bool operator==(const WorkspaceNotice &, const WorkspaceNotice &) = default;
};
