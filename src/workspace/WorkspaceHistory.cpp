// Back and forward through the folders visited.

#include "WorkspaceModel.h"

#include "EntryLookup.h"

bool WorkspaceModel::canGoBack() const
{
    return m_history.canGo(FolderHistory::Direction::back);
}

bool WorkspaceModel::canGoForward() const
{
    return m_history.canGo(FolderHistory::Direction::forward);
}

void WorkspaceModel::goBack()
{
    stepThroughHistory(FolderHistory::Direction::back);
}

void WorkspaceModel::goForward()
{
    stepThroughHistory(FolderHistory::Direction::forward);
}

// Call this while m_folderID is still the folder being left and a scan is published. The path is
// stored, not the id, so it can be looked up in another scan.
void WorkspaceModel::recordFolderLeft()
{
    m_history.leave(m_scan->entryURL(m_folderID));
    markChanged(Change::History);
}

// Needs a published scan. A path that is no longer there, or is no directory now, gives nothing.
std::optional<EntryId> WorkspaceModel::historyFolder(const QString &location) const
{
    const std::optional<EntryId> folder = findEntry(location, *m_scan);
    if (!folder || m_scan->kind(*folder) != EntryKind::directory)
        return std::nullopt;
    return folder;
}

void WorkspaceModel::stepThroughHistory(FolderHistory::Direction direction)
{
    if (isBusy() || !m_scan || !m_history.canGo(direction))
        return;
    const ChangeBatch batch(*this);
    // Gone since, or where the user already is: passed over.
    const auto canShow = [this](const QString &location) {
        const std::optional<EntryId> folder = historyFolder(location);
        return folder && !isRemoved(*folder) && *folder != m_folderID;
    };
    const std::optional<QString> location = m_history.step(direction, m_scan->entryURL(m_folderID), canShow);
    markChanged(Change::History);
    // The lookup cannot come back empty: canShow accepted this location against the same scan.
    if (location)
        showFolder(*historyFolder(*location));
}

// Folders moved to the Trash are kept, since the scan still holds them; stepThroughHistory()
// passes over them instead.
void WorkspaceModel::pruneHistory()
{
    FolderHistory kept = m_history;
    kept.keepOnly([this](const QString &location) { return historyFolder(location).has_value(); });
    assign(m_history, std::move(kept), Change::History);
}

void WorkspaceModel::clearHistory()
{
    assign(m_history, FolderHistory(), Change::History);
}
