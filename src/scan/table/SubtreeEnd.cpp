#include "scan/table/SubtreeEnd.h"

#include <algorithm>

EntryId subtreeEnd(const DiskScan &scan, EntryId id)
{
    EntryId last = id;
    // Children are listed largest first, so the last walked is looked for.
    for (auto children = scan.children(last); !children.empty(); children = scan.children(last))
        last = *std::max_element(children.begin(), children.end());
    return last + 1;
}
