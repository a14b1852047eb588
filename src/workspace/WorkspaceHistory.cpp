// Back and forward through the folders visited.

#include "WorkspaceModel.h"

#include "EntryLookup.h"

namespace {

// Folders kept on either side; the oldest go first.
constexpr qsizetype historyLimit = 100;

} // namespace

bool WorkspaceModel::canGoBack() const
{
    return !m_backHistory.isEmpty();
}

bool WorkspaceModel::canGoForward() const
{
    return !m_forwardHistory.isEmpty();
}

void WorkspaceModel::goBack()
{
    stepThroughHistory(m_backHistory, m_forwardHistory);
}

void WorkspaceModel::goForward()
{
    stepThroughHistory(m_forwardHistory, m_backHistory);
}

// Must run while m_folderID still names the folder being left, and inside a ChangeBatch, which
// markChanged asserts. With 100 locations already filed, the append makes 101 and the oldest is
// dropped.
void WorkspaceModel::recordFolderLeft()
{
    m_backHistory.append(m_scan->entryURL(m_folderID));
    if (m_backHistory.size() > historyLimit)
        m_backHistory.removeFirst();
    m_forwardHistory.clear();
    markChanged(Change::History);
}

// Entries are paths, so each is looked up afresh in the current scan. Those passed over are used
// up, not filed on `to`: with `from` holding A, B, current folder C and B gone, B is discarded, A
// is shown and C goes onto `to`. If none is usable, `from` ends empty while `to` and the folder
// stay as they were.
void WorkspaceModel::stepThroughHistory(QStringList &from, QStringList &to)
{
    if (isBusy() || !m_scan || from.isEmpty())
        return;
    const ChangeBatch batch(*this);
    // Read before showFolder changes m_folderID.
    const QString current = m_scan->entryURL(m_folderID);
    while (!from.isEmpty()) {
        const QString location = from.takeLast();
        // Marked for each entry taken, because a search that finds no folder has still shortened
        // the list.
        markChanged(Change::History);
        const std::optional<EntryId> folder = findEntry(location, *m_scan);
        // Gone since, or where the user already is: passed over.
        if (!folder || m_scan->kind(*folder) != EntryKind::directory || isRemoved(*folder) || *folder == m_folderID)
            continue;
        to.append(current);
        if (to.size() > historyLimit)
            to.removeFirst();
        showFolder(*folder);
        return;
    }
}

// Needs a published scan and an open ChangeBatch.
void WorkspaceModel::pruneHistory()
{
    const auto gone = [this](const QString &location) {
        const std::optional<EntryId> folder = findEntry(location, *m_scan);
        return !folder || m_scan->kind(*folder) != EntryKind::directory;
    };
    const qsizetype dropped = m_backHistory.removeIf(gone) + m_forwardHistory.removeIf(gone);
    if (dropped > 0)
        markChanged(Change::History);
}

void WorkspaceModel::clearHistory()
{
    if (m_backHistory.isEmpty() && m_forwardHistory.isEmpty())
        return;
    m_backHistory.clear();
    m_forwardHistory.clear();
    markChanged(Change::History);
}
