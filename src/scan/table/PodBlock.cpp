/*
 * Moves a block between malloc and mmap as its size crosses mappedBytes, and frees it by the
 * matching call. In each resizing path the new memory is obtained before the old is given up, so a
 * failed allocation leaves the caller's block usable.
 */
#include "scan/table/PodBlock.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

namespace {

std::size_t wholePages(std::size_t bytes)
{
    static const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    if (bytes > SIZE_MAX - page)
        throw std::bad_alloc();
    // Rounds up: with 4096-byte pages, 262145 bytes become 266240. The check above keeps the
    // addition from wrapping.
    return (bytes + page - 1) / page * page;
}

} // namespace

PodBlock PodBlock::resized(PodBlock block, std::size_t bytes, std::size_t kept)
{
    if (bytes == 0) {
        release(block);
        return {};
    }
    if (bytes >= mappedBytes) {
        const std::size_t pages = wholePages(bytes);
        void *data = block.mapped ? ::mremap(block.data, block.bytes, pages, MREMAP_MAYMOVE)
                                  : ::mmap(nullptr, pages, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (data == MAP_FAILED)
            throw std::bad_alloc();
        if (!block.mapped) {
            // A first allocation has a null data pointer and nothing to keep, so the copy is
            // skipped.
            if (kept)
                std::memcpy(data, block.data, kept);
            std::free(block.data);
        }
        return {data, pages, true};
    }
    // A mapped block shrinking below the threshold returns to malloc; kept must not exceed the new
    // size.
    if (block.mapped) {
        void *data = std::malloc(bytes);
        if (!data)
            throw std::bad_alloc();
        std::memcpy(data, block.data, kept);
        ::munmap(block.data, block.bytes);
        return {data, bytes, false};
    }
    void *data = std::realloc(block.data, bytes);
    if (!data)
        throw std::bad_alloc();
    return {data, bytes, false};
}

void PodBlock::release(PodBlock block) noexcept
{
    if (block.mapped)
        ::munmap(block.data, block.bytes);
    else
        std::free(block.data);
}
