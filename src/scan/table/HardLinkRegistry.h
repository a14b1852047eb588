#pragma once

#include <cstdint>
#include <vector>

// The (device, inode) pairs of the multiply linked files a walk has met, so
// that each such file is counted at its first path only. An open-addressing
// set in one block: inserting allocates only when the set doubles.
class HardLinkRegistry
{
public:
    // Adds the pair; false when it was there already.
    bool insert(std::uint64_t device, std::uint64_t inode);
    bool contains(std::uint64_t device, std::uint64_t inode) const;
    std::size_t size() const { return m_count; }

private:
    struct Slot {
        std::uint64_t device;
        std::uint64_t inode;
        bool used;
    };
    void grow();

    std::vector<Slot> m_slots;
    std::size_t m_count = 0;
};
