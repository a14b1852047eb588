#pragma once

#include <cstdint>

#include <sys/stat.h>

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

// The identity of the item whose status (read without following links) is `status`.
inline FileIdentity fileIdentityOf(const struct stat &status)
{
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino), 0,
            static_cast<std::int64_t>(status.st_ctim.tv_sec), static_cast<std::int64_t>(status.st_ctim.tv_nsec)};
}
