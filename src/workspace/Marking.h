#pragma once

#include "scan/table/DiskScan.h"

#include <optional>
#include <vector>

// The items the user marked in the list shown, to act on them all at once
// (Ctrl+click, Shift+click): the marked ids, in the order the list shows
// them, and the anchor a Shift+click extends from. Ids of one scan only;
// the model maps them into a new scan of the same place by location.
class Marking
{
public:
    const std::vector<EntryId> &ids() const { return m_ids; }
    const std::optional<EntryId> &anchor() const { return m_anchor; }
    bool isEmpty() const { return m_ids.empty(); }
    bool contains(EntryId id) const;

    // Marks the item, or unmarks it when it was marked; it becomes the anchor
    // either way. `shown` orders the marks as the list does.
    void toggle(EntryId id, const std::vector<EntryId> &shown);
    // Marks every item of `shown` from the anchor to `id`, both included,
    // besides what was marked before. Without an anchor in `shown`, `id`
    // alone is marked and becomes the anchor.
    void extend(EntryId id, const std::vector<EntryId> &shown);
    // Keeps of the marks only what `keep` says is still there.
    template<typename Keep>
    void retain(Keep keep);
    void clear();

    friend bool operator==(const Marking &, const Marking &) = default;

private:
    void sortAs(const std::vector<EntryId> &shown);

    std::vector<EntryId> m_ids;
    std::optional<EntryId> m_anchor;
};

template<typename Keep>
void Marking::retain(Keep keep)
{
    std::erase_if(m_ids, [&](EntryId id) { return !keep(id); });
    if (m_anchor && !keep(*m_anchor))
        m_anchor.reset();
}

// Of several items, those that are not inside another of them: a folder
// moved takes what it holds along. The order is kept.
std::vector<EntryId> outermostItems(const DiskScan &scan, const std::vector<EntryId> &ids);
