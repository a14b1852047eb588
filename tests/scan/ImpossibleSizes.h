#pragma once

// Block counts a broken file system may report, for the tests of the walk:
// counts no disk holds, and counts whose sum no byte count can hold.

#include "scan/walk/FolderWalk.h"
#include "support/TemporaryTree.h"

#include <cstdint>
#include <limits>
#include <sys/stat.h>
#include <vector>

// The largest count of 512-byte blocks whose bytes a signed 64-bit count holds.
inline constexpr std::int64_t largestBlockCount = 0x3FFFFFFFFFFFFF;

struct ImpossibleSize {
    const char *what;
    std::int64_t rootBlocks;   // -1: as read
    std::int64_t folderBlocks; // -1: as read
};

// A folder "broken" of impossible size, alone or below a root whose own
// blocks leave no room for it.
inline const std::vector<ImpossibleSize> impossibleFolderSizes{
    {"more blocks than any disk holds", -1, largestBlockCount + 1},
    {"the largest count", -1, std::numeric_limits<std::int64_t>::max()},
    {"a total that would overflow", largestBlockCount, 1},
};

// root ─ broken ─ inner ─ deep, deeper
//      │        └ data
//      └ after
inline void growBrokenTree(TemporaryTree &tree)
{
    tree.folder("broken");
    tree.folder("broken/inner");
    tree.file("broken/inner/deep", 4096);
    tree.folder("broken/inner/deeper");
    tree.file("broken/data", 4096);
    tree.file("after", 0);
}

// Reports the case's block counts for the root and "broken" of `tree`.
inline ScanTestSeams::StatusRewrite rewriteFor(const ImpossibleSize &size, const TemporaryTree &tree)
{
    return [size, root = tree.root(), broken = tree.path("broken")](std::string_view path, struct stat &status) {
        if (path == root && size.rootBlocks >= 0)
            status.st_blocks = size.rootBlocks;
        if (path == broken && size.folderBlocks >= 0)
            status.st_blocks = size.folderBlocks;
    };
}
