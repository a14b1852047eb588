/*
 * Finds entries of a DiskScan for tests by plain search: entryAt descends from the root one path
 * component at a time, entryNamed tries the ids in ascending order.
 */
#include "ScanLookup.h"

#include <gtest/gtest.h>

EntryId entryAt(const DiskScan &scan, std::string_view relative)
{
    EntryId current = 0;
    while (!relative.empty()) {
        const std::size_t slash = relative.find('/');
        const std::string_view component = relative.substr(0, slash);
        // For "Photos/beach.JPG" slash is 6, so 7 bytes go and "beach.JPG" is left. The last
        // component leaves nothing, which ends the loop.
        relative.remove_prefix(slash == std::string_view::npos ? relative.size() : slash + 1);
        EntryId next = -1;
        for (std::uint32_t child : scan.children(current)) {
            if (scan.name(child) == component)
                next = child;
        }
        if (next < 0)
            return -1;
        current = next;
    }
    return current;
}

EntryId entryNamed(const DiskScan &scan, const QString &name)
{
    for (EntryId id = 0; id < scan.entryCount(); ++id) {
        if (scan.entry(id).nameString() == name)
            return id;
    }
    ADD_FAILURE() << "no entry " << name.toStdString();
    return -1;
}
