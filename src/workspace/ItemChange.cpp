#include "ItemChange.h"

#include <algorithm>
#include <numeric>

FileSpectrumUsage growthLanes(const FileSpectrumUsage &then, const FileSpectrumUsage &now, std::int64_t gained)
{
    FileSpectrumUsage lanes;
    if (gained <= 0)
        return lanes;
    const FileSpectrumUsage grew = now.subtractingClamped(then);
    const std::int64_t grewTotal = grew.total();
    if (grewTotal <= 0) {
        // Nothing grew lane by lane, which only rounding can do: the growth
        // shows in the lane that holds the most now.
        const auto largest = std::max_element(now.values.begin(), now.values.end());
        lanes.values[static_cast<std::size_t>(largest - now.values.begin())] = gained;
        return lanes;
    }
    // Each lane its share of what grew; what rounding leaves goes to the
    // lane that grew most, so the lanes add up to the growth itself.
    std::int64_t given = 0;
    std::size_t largest = 0;
    for (std::size_t lane = 0; lane < lanes.values.size(); ++lane) {
        const long double share = static_cast<long double>(grew.values[lane]) / static_cast<long double>(grewTotal);
        lanes.values[lane] = static_cast<std::int64_t>(share * static_cast<long double>(gained));
        given += lanes.values[lane];
        if (grew.values[lane] > grew.values[largest])
            largest = lane;
    }
    lanes.values[largest] += gained - given;
    return lanes;
}

namespace {

// 0 for growth, 1 for a loss, 2 for neither.
int changeGroup(const ItemChange &change)
{
    if (!change.isKnownChange())
        return 2;
    return change.difference() > 0 ? 0 : 1;
}

} // namespace

void orderByChange(std::vector<ChangeRow> &rows, std::vector<ItemChange> &changes)
{
    struct Keyed {
        int group;
        std::int64_t magnitude;
        std::size_t index;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(rows.size());
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const ItemChange &change = changes[index];
        const int group = changeGroup(change);
        const std::int64_t difference = change.difference();
        const std::int64_t magnitude = group == 2 ? std::max(change.bytesNow, change.bytesThen)
                                                  : (difference > 0 ? difference : -difference);
        keyed.push_back({group, magnitude, index});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        return a.group != b.group ? a.group < b.group : a.magnitude > b.magnitude;
    });
    std::vector<ChangeRow> orderedRows;
    std::vector<ItemChange> orderedChanges;
    orderedRows.reserve(rows.size());
    orderedChanges.reserve(rows.size());
    for (const Keyed &key : keyed) {
        orderedRows.push_back(rows[key.index]);
        orderedChanges.push_back(changes[key.index]);
    }
    rows = std::move(orderedRows);
    changes = std::move(orderedChanges);
}
