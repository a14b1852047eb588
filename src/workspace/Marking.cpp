/*
 * Marks live in a plain vector: toggle() and extend() change it freely, then sortAs() restores the
 * list's order and drops repeats. The anchor is kept apart from the marks, so it may name an item
 * that is not marked.
 */
#include "Marking.h"

#include <algorithm>
#include <set>
#include <unordered_map>

bool Marking::contains(EntryId id) const
{
    return std::find(m_ids.cbegin(), m_ids.cend(), id) != m_ids.cend();
}

void Marking::toggle(EntryId id, const std::vector<EntryId> &shown)
{
    if (const auto found = std::find(m_ids.begin(), m_ids.end(), id); found != m_ids.end())
        m_ids.erase(found);
    else
        m_ids.push_back(id);
    m_anchor = id;
    sortAs(shown);
}

void Marking::extend(EntryId id, const std::vector<EntryId> &shown)
{
    const auto target = std::find(shown.cbegin(), shown.cend(), id);
    if (target == shown.cend())
        return;
    // The end iterator stands both for no anchor and for one that is no longer shown.
    const auto anchor = m_anchor ? std::find(shown.cbegin(), shown.cend(), *m_anchor) : shown.cend();
    if (anchor == shown.cend()) {
        if (!contains(id))
            m_ids.push_back(id);
        m_anchor = id;
        sortAs(shown);
        return;
    }
    // The click may lie above the anchor: with the anchor at 5 and `id` at 2, rows 2 to 5 are
    // added. The anchor stays, so the next extension starts from it again.
    const auto [first, last] = std::minmax(anchor, target);
    m_ids.insert(m_ids.end(), first, last + 1);
    sortAs(shown);
}

void Marking::clear()
{
    m_ids.clear();
    m_anchor.reset();
}

void Marking::sortAs(const std::vector<EntryId> &shown)
{
    // In the order shown, each once: a Shift+click over a large folder marks
    // a great many at once.
    std::unordered_map<EntryId, std::size_t> place;
    place.reserve(shown.size());
    for (std::size_t index = 0; index < shown.size(); ++index)
        place.emplace(shown[index], index);
    const auto placeOf = [&](EntryId id) {
        const auto found = place.find(id);
        // Marks that are not shown share the place past the end, so they go last in the order they
        // had.
        return found == place.end() ? shown.size() : found->second;
    };
    std::stable_sort(m_ids.begin(), m_ids.end(), [&](EntryId a, EntryId b) { return placeOf(a) < placeOf(b); });
    // Only neighbours are compared, which is enough: repeats come from the range extend() adds,
    // and those ids have places of their own.
    m_ids.erase(std::unique(m_ids.begin(), m_ids.end()), m_ids.end());
}

std::vector<EntryId> outermostItems(const DiskScan &scan, const std::vector<EntryId> &ids)
{
    const std::set<EntryId> all(ids.cbegin(), ids.cend());
    std::set<EntryId> taken;
    std::vector<EntryId> outermost;
    for (const EntryId id : ids) {
        bool inside = false;
        // The climb starts at the parent, so an item is not inside itself, and an unmarked folder
        // in between does not hide a marked one higher up.
        for (std::optional<EntryId> above = scan.parent(id); above && !inside; above = scan.parent(*above))
            inside = all.contains(*above);
        if (!inside && taken.insert(id).second)
            outermost.push_back(id);
    }
    return outermost;
}
