#pragma once

#include "scan/table/EntryKind.h"
#include "scan/walk/AllocatedSize.h"

#include <cstdint>

#include <sys/stat.h>

// What the table holds for an item of the root's volume, from its status
// read without following links.
struct CountedStatus {
    EntryKind kind = EntryKind::unavailable;
    std::int64_t bytes = 0;      // allocated bytes
    bool multiplyLinked = false; // a file of several names, counted at the first only
};

// A broken or hostile file system can report sizes no disk holds; such an
// item is unavailable, and the totals never have to hold it.
inline CountedStatus countedStatus(const struct stat &status)
{
    const std::optional<std::int64_t> allocated = allocatedBytesOf(status.st_blocks);
    if (!allocated)
        return {};
    CountedStatus counted;
    if (S_ISDIR(status.st_mode))
        counted.kind = EntryKind::directory;
    else if (S_ISREG(status.st_mode))
        counted.kind = EntryKind::file;
    else if (S_ISLNK(status.st_mode))
        counted.kind = EntryKind::link;
    else
        counted.kind = EntryKind::other;
    counted.bytes = *allocated;
    counted.multiplyLinked = counted.kind == EntryKind::file && status.st_nlink >= 2;
    return counted;
}
