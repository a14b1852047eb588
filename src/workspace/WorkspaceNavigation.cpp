// The lists and figures the views show, and moving around the scan.

#include "WorkspaceModel.h"

#include <algorithm>

// Picks one of three sources in a fixed order: the comparison's rows, then search or filter
// results, then the open folder's children. The comparison branch skips rows with no entry in the
// new scan, so an index in this list can be lower than the row's index in comparedRows().
std::vector<EntryId> WorkspaceModel::visibleIDs() const
{
    std::vector<EntryId> ids;
    if (!m_scan)
        return ids;
    if (m_comparison) {
        // The comparison's order, less what is gone.
        for (const ChangeRow row : comparedRows()) {
            if (const std::optional<EntryId> id = m_comparison->table->newEntry(row))
                ids.push_back(*id);
        }
        return ids;
    }
    if (showsResults()) {
        // While a search is still running the list stays empty; it does not fall back to the
        // folder's children.
        if (m_matches)
            ids = m_matches->ids;
    } else {
        const auto children = m_scan->children(m_folderID);
        ids.assign(children.begin(), children.end());
    }
    if (!m_trash.removals.isEmpty())
        std::erase_if(ids, [this](EntryId id) { return isRemoved(id); });
    return ids;
}

std::vector<EntryId> WorkspaceModel::breadcrumbPath() const
{
    if (!m_scan)
        return {};
    return m_scan->ancestry(m_folderID);
}

bool WorkspaceModel::isRemoved(EntryId id) const
{
    return m_scan && m_trash.removals.isRemoved(*m_scan, id);
}

std::int64_t WorkspaceModel::adjustedBytes(EntryId id) const
{
    return m_scan ? m_trash.removals.adjustedBytes(*m_scan, id) : 0;
}

FileSpectrumUsage WorkspaceModel::folderUsage(EntryId id) const
{
    return m_scan ? m_trash.removals.folderUsage(*m_scan, id) : FileSpectrumUsage();
}

FileSpectrumUsage WorkspaceModel::displayUsage(EntryId id) const
{
    return m_scan ? m_trash.removals.displayUsage(*m_scan, id) : FileSpectrumUsage();
}

void WorkspaceModel::openFolder(EntryId id)
{
    if (isBusy() || !m_scan || !m_scan->contains(id) || m_scan->kind(id) != EntryKind::directory || isRemoved(id))
        return;
    const ChangeBatch batch(*this);
    // recordFolderLeft() has to run before showFolder() overwrites m_folderID. Opening the folder
    // already open records nothing, but still closes results and goes back to page 0.
    if (id != m_folderID)
        recordFolderLeft();
    showFolder(id);
}

// Checks nothing itself: the caller must pass a folder that the current scan holds.
void WorkspaceModel::showFolder(EntryId id)
{
    const ChangeBatch batch(*this);
    leaveResults();
    setSelection(std::nullopt);
    setFolderID(id);
    setPage(0);
}

void WorkspaceModel::activateEntry(EntryId id)
{
    if (isBusy() || !m_scan || !m_scan->contains(id) || isRemoved(id))
        return;
    if (m_scan->kind(id) == EntryKind::directory)
        return openFolder(id);
    const ChangeBatch batch(*this);
    setSelection(id);
}

void WorkspaceModel::selectEntry(std::optional<EntryId> id)
{
    // An empty id passes these checks and clears the selection.
    if (isBusy() || !m_scan || (id && (!m_scan->contains(*id) || isRemoved(*id))))
        return;
    const ChangeBatch batch(*this);
    setSelection(id);
}

void WorkspaceModel::goUp()
{
    if (isBusy())
        return;
    const ChangeBatch batch(*this);
    // With results shown, going up only closes them; the folder stays the same until the next
    // call.
    if (showsResults()) {
        leaveResults();
        return;
    }
    if (!m_scan)
        return;
    const std::optional<EntryId> parent = m_scan->parent(m_folderID);
    if (!parent)
        return;
    // Kept now because openFolder() changes m_folderID. It also resets the page and the selection,
    // so both are set again only after it returns.
    const EntryId left = m_folderID;
    openFolder(*parent);
    // Show the page holding the folder just left, and highlight it there.
    if (const std::optional<std::int64_t> position = shownPosition(left))
        setPage(*position / pageSize);
    setSelection(left);
}

void WorkspaceModel::turnPage(std::int64_t step)
{
    const ChangeBatch batch(*this);
    const std::int64_t last = lastPage();
    // page + step, kept within 0 … last without overflowing for any step.
    std::int64_t target = 0;
    // With page 2 and last page 5, a step of 10 exceeds 5 - 2 and gives 5, while a step of -7 is
    // below -2 and gives 0.
    if (step >= 0)
        target = step > last - m_page ? last : m_page + step;
    else
        target = step < -m_page ? 0 : m_page + step;
    // The clamp matters when the list has shrunk below the current page: from page 7 with last
    // page 5, a step of -1 gives 6, which becomes 5.
    setPage(std::clamp<std::int64_t>(target, 0, last));
    setSelection(std::nullopt);
}

void WorkspaceModel::clampPage()
{
    // While a search is still running the list is about to change; its
    // publication clamps then.
    if (showsResults() && !m_matches)
        return;
    const ChangeBatch batch(*this);
    setPage(std::min(m_page, lastPage()));
}

std::int64_t WorkspaceModel::shownItemCount() const
{
    // What the list would hold, counted without building it.
    const auto visibleCount = [this](const auto &ids) -> std::int64_t {
        if (m_trash.removals.isEmpty())
            return static_cast<std::int64_t>(ids.size());
        return std::count_if(ids.begin(), ids.end(), [this](EntryId id) { return !isRemoved(id); });
    };
    // Counts every compared row, including those visibleIDs() skips, so pages of a comparison are
    // measured in rows.
    if (m_comparison)
        return static_cast<std::int64_t>(comparedRows().size());
    if (m_scan && showsResults())
        return m_matches ? visibleCount(m_matches->ids) : 0;
    if (m_scan)
        return visibleCount(m_scan->children(m_folderID));
    return 0;
}

std::int64_t WorkspaceModel::lastPage() const
{
    const std::int64_t count = shownItemCount();
    // Pages count from 0. If a page held 100 items, 100 items would end on page 0 and 101 on page
    // 1; an empty list still has page 0.
    return count == 0 ? 0 : (count - 1) / pageSize;
}

// The position counts from 0 over the whole list, not within a page, so goUp() can divide it by
// pageSize. In a comparison it is a row index, matching shownItemCount().
std::optional<std::int64_t> WorkspaceModel::shownPosition(EntryId id) const
{
    if (m_comparison) {
        const std::vector<ChangeRow> &rows = comparedRows();
        const std::optional<ChangeRow> row = m_comparison->table->rowOf(id);
        const auto found = row ? std::find(rows.begin(), rows.end(), *row) : rows.end();
        return found != rows.end() ? std::optional<std::int64_t>(found - rows.begin()) : std::nullopt;
    }
    const std::vector<EntryId> ids = visibleIDs();
    const auto found = std::find(ids.begin(), ids.end(), id);
    return found != ids.end() ? std::optional<std::int64_t>(found - ids.begin()) : std::nullopt;
}

void WorkspaceModel::setFolderID(EntryId id)
{
    assign(m_folderID, id, Change::FolderID);
}

void WorkspaceModel::setSelection(std::optional<EntryId> id)
{
    assign(m_selection, id, Change::Selection);
}

void WorkspaceModel::setPage(std::int64_t page)
{
    // Only the lower bound is kept here; callers that need the upper one use lastPage().
    assign(m_page, std::max<std::int64_t>(page, 0), Change::Page);
}
