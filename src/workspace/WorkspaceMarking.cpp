// The items marked to act on together.

#include "WorkspaceModel.h"

#include <algorithm>

namespace {

bool isShown(const std::vector<EntryId> &shown, EntryId id)
{
    return std::find(shown.cbegin(), shown.cend(), id) != shown.cend();
}

} // namespace

void WorkspaceModel::toggleMark(EntryId id)
{
    changeMarking(id, &Marking::toggle);
}

void WorkspaceModel::extendMarking(EntryId id)
{
    changeMarking(id, &Marking::extend);
}

// Edits a copy, so that assign() can compare it with the marks held: a change that leaves them
// equal sends no notification.
void WorkspaceModel::changeMarking(EntryId id, MarkingChange change)
{
    const std::vector<EntryId> shown = visibleIDs();
    if (isBusy() || !isShown(shown, id))
        return;
    // Opened before setMarking(), because markChanged() asserts that a batch is open.
    const ChangeBatch batch(*this);
    Marking marking = m_marking;
    (marking.*change)(id, shown);
    setMarking(std::move(marking));
}

void WorkspaceModel::clearMarking()
{
    const ChangeBatch batch(*this);
    setMarking(Marking());
}

std::vector<EntryId> WorkspaceModel::itemsToActOn(std::optional<EntryId> pointed) const
{
    // With 3 and 5 marked, pointing at 5 or at nothing gives both, while pointing at 8 gives 8
    // alone.
    if (!m_marking.isEmpty() && (!pointed || m_marking.contains(*pointed)))
        return m_marking.ids();
    if (!pointed)
        pointed = m_selection;
    return pointed ? std::vector<EntryId>{*pointed} : std::vector<EntryId>{};
}

void WorkspaceModel::setMarking(Marking marking)
{
    assign(m_marking, std::move(marking), Change::Marked);
}

// Called by the outermost ChangeBatch as it ends, while the depth is still 1, so that emptying the
// marks joins the same notification.
void WorkspaceModel::dropMarkingOfOtherList()
{
    // A new scan of the same place renumbers the folder shown without
    // showing another: publishScan carries the marks over itself.
    const bool otherList = m_changes.testAnyFlags({Change::Query, Change::Filter})
                        || (m_changes.testAnyFlags({Change::FolderID, Change::Comparison})
                            && !m_changes.testFlag(Change::Scan));
    // FolderID alone empties the marks; FolderID with Scan keeps them, unless Query or Filter
    // changed too.
    if (otherList)
        setMarking(Marking());
}
