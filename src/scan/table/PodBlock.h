#pragma once

#include <cstddef>

// The memory of a PodArray. Small blocks come from malloc; large ones are
// mapped from the system directly and grown or shrunk with mremap, which
// moves their pages rather than their bytes. Left to malloc, a large block
// that grows may be copied within the heap, where the old copy stays resident
// as a hole until the heap is trimmed: the columns of a table being built
// would then take much more memory than they hold.
struct PodBlock {
    // Blocks of at least this many bytes are mapped.
    static constexpr std::size_t mappedBytes = 256 * 1024;

    void *data = nullptr;
    std::size_t bytes = 0; // usable; a mapped block is a whole number of pages
    bool mapped = false;

    // A block of at least `bytes` (none for 0) holding the first `kept` bytes
    // of `block`, which it replaces. Throws std::bad_alloc, leaving `block`
    // as it was.
    static PodBlock resized(PodBlock block, std::size_t bytes, std::size_t kept);
    static void release(PodBlock block) noexcept;
};
