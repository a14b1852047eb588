// Handing an item to the desktop's applications and file manager.

#include "WorkspaceModel.h"

#include <QPointer>

std::optional<QString> WorkspaceModel::desktopPath(EntryId id) const
{
    // A scan file's items are on another machine, or were at another time.
    if (!m_scan || isReadOnly() || !m_scan->contains(id) || isRemoved(id))
        return std::nullopt;
    return m_scan->entryURL(id);
}

void WorkspaceModel::openEntry(EntryId id)
{
    const std::optional<QString> path = desktopPath(id);
    if (!path || !m_services.openItem)
        return;
    if (m_services.openItem(*path))
        return;
    raiseNotice(tr("无法打开“%1”").arg(m_scan->entry(id).nameString()), tr("没有找到可以打开它的应用程序。"));
}

void WorkspaceModel::showEntryInFileManager(EntryId id)
{
    const std::optional<QString> path = desktopPath(id);
    if (!path || !m_services.showItem)
        return;
    // The answer may come after another scan was published: the failure
    // names the item as it was asked for.
    m_services.showItem(*path, [model = QPointer(this), name = m_scan->entry(id).nameString()] {
        if (model)
            model->raiseNotice(tr("无法在文件管理器中显示“%1”").arg(name),
                               tr("没有文件管理器应答，也没有找到可以打开它所在文件夹的应用程序。"));
    });
}

void WorkspaceModel::raiseNotice(const QString &title, const QString &message)
{
    const ChangeBatch batch(*this);
    assign(m_notice, std::optional(WorkspaceNotice::make(title, message)), Change::Notice);
}
