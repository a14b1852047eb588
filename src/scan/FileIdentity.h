#pragma once

#include <cstdint>

// The file-system identity of an item at scan time. The move to the Trash
// relies on all five fields being equal before it touches anything.
//
// On Linux `device` is the whole dev_t (64 bits: cutting it could make two
// volumes look alike) and `generation` is always 0, since stat() has none.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint32_t generation = 0;
    std::int64_t changedSeconds = 0;
    std::int64_t changedNanoseconds = 0;

    friend bool operator==(const FileIdentity &, const FileIdentity &) = default;
};
