#pragma once

#include <cstdint>

// What a scanned item is.
enum class EntryKind : std::uint8_t {
    directory,   // a folder on the scanned volume that was examined
    file,        // a regular file
    link,        // a symbolic link, never followed, also one whose target is missing
    other,       // any other item whose status was read (device, socket, pipe …)
    unavailable, // trouble when first met (no status, cycle, error), or on another volume
};
