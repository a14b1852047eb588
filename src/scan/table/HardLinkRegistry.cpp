/*
 * Keeps a set of number pairs in a flat table, probing linearly from a hashed slot until the pair
 * or an unused slot turns up. Insert calls grow before it probes, so a free slot exists to end
 * each search. No entry is ever removed, so an unused slot proves that a pair is absent.
 */
#include "scan/table/HardLinkRegistry.h"

namespace {

std::size_t slotFor(std::uint64_t device, std::uint64_t inode, std::size_t mask)
{
    // The mask keeps only low bits, so the shift folds high bits down into them. The slot count
    // must be a power of two.
    std::uint64_t hash = inode * 0x9E3779B97F4A7C15ull ^ (device + 0x632BE59BD9B4E019ull);
    hash ^= hash >> 29;
    return static_cast<std::size_t>(hash) & mask;
}

} // namespace

bool HardLinkRegistry::insert(std::uint64_t device, std::uint64_t inode)
{
    // Keeps the table at most half full: 64 slots take 32 pairs, and the next insert doubles them
    // first. An empty table also grows here, before the mask is computed.
    if ((m_count + 1) * 2 > m_slots.size())
        grow();
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = slotFor(device, inode, mask);
    for (; m_slots[slot].used; slot = (slot + 1) & mask) {
        if (m_slots[slot].inode == inode && m_slots[slot].device == device)
            return false;
    }
    m_slots[slot] = {device, inode, true};
    ++m_count;
    return true;
}

bool HardLinkRegistry::contains(std::uint64_t device, std::uint64_t inode) const
{
    if (m_slots.empty())
        return false;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t slot = slotFor(device, inode, mask); m_slots[slot].used; slot = (slot + 1) & mask) {
        if (m_slots[slot].inode == inode && m_slots[slot].device == device)
            return true;
    }
    return false;
}

void HardLinkRegistry::grow()
{
    std::vector<Slot> old = std::move(m_slots);
    m_slots.assign(old.empty() ? 64 : old.size() * 2, Slot{0, 0, false});
    const std::size_t mask = m_slots.size() - 1;
    for (const Slot &entry : old) {
        if (!entry.used)
            continue;
        // The mask has changed, so each pair is placed afresh. The old pairs are distinct, so no
        // equality test is needed.
        std::size_t slot = slotFor(entry.device, entry.inode, mask);
        while (m_slots[slot].used)
            slot = (slot + 1) & mask;
        m_slots[slot] = entry;
    }
}
