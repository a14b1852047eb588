#pragma once

#include "scan/table/EntryKind.h"
#include "scan/table/FileIdentity.h"
#include "scan/table/FileSpectrum.h"
#include "scan/table/PodArray.h"
#include "scan/table/ScanVolumeUsage.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Entry ids as the rest of the program sees them. An id is an index into the
// table of one DiskScan; it means nothing with another scan.
using EntryId = std::int64_t;

class DiskScan;

// A read-only view of one row of a DiskScan. Cheap to copy; valid as long as
// the scan it came from.
class DiskEntry
{
public:
    DiskEntry(const DiskScan &scan, EntryId id)
        : m_scan(&scan)
        , m_id(id)
    {
    }

    EntryId id() const { return m_id; }
    // The item's own name as UTF-8; "/" for the root of the file system.
    std::string_view name() const;
    QString nameString() const;
    // The folder entry that contains the item; absent only for the root.
    std::optional<EntryId> parent() const;
    EntryKind kind() const;
    // Allocated bytes; for a folder, of its whole subtree.
    std::int64_t bytes() const;
    // Present whenever the walk read the item's status.
    std::optional<FileIdentity> identity() const;
    FileSpectrum spectrum() const;
    // Trouble spots in the subtree; 0 means read completely.
    std::int64_t skipped() const;
    // Ids of the contained entries, largest first, then by name.
    std::span<const std::uint32_t> children() const;

private:
    const DiskScan *m_scan;
    EntryId m_id;
};

// The result of one scan: a flat, unchanging table of entries in walk
// pre-order. Entry 0 is the scanned root.
//
// A scan of a whole disk holds tens of millions of rows, so the table is laid
// out for size: one column per field, 32-bit ids, all names in one arena,
// parents once per run of siblings, devices interned, and the data only
// folders have (children, trouble counts, per-class usage) kept in tables
// indexed by folder. A scan is built once by DiskScanBuilder, never copied,
// and shared read-only between threads through std::shared_ptr<const DiskScan>.
class DiskScan
{
public:
    // The most entries one scan can hold; ids must fit in 32 bits.
    static constexpr std::int64_t maximumEntryCount = 0xFFFFFFFEll;

    DiskScan(DiskScan &&) noexcept = default;
    DiskScan &operator=(DiskScan &&) noexcept = default;
    DiskScan(const DiskScan &) = delete;
    DiskScan &operator=(const DiskScan &) = delete;
    ~DiskScan();

    // The scanned folder: absolute, standardised, symbolic links resolved.
    const QString &rootURL() const { return m_rootURL; }
    // The same location as the file system spells it.
    const std::string &rootPath() const { return m_rootPath; }

    std::int64_t entryCount() const { return static_cast<std::int64_t>(m_meta.size()); }
    bool contains(EntryId id) const { return id >= 0 && id < entryCount(); }
    DiskEntry entry(EntryId id) const;

    std::string_view name(EntryId id) const;
    std::optional<EntryId> parent(EntryId id) const;
    EntryKind kind(EntryId id) const;
    std::int64_t bytes(EntryId id) const;
    std::optional<FileIdentity> identity(EntryId id) const;
    FileSpectrum spectrum(EntryId id) const;
    std::int64_t skipped(EntryId id) const;
    std::span<const std::uint32_t> children(EntryId id) const;

    // Per-class totals of the children of a folder; present exactly for
    // entries with at least one child.
    std::optional<FileSpectrumUsage> directoryUsage(EntryId id) const;
    // What an entry adds to its parent's directoryUsage. Its lanes sum to bytes().
    FileSpectrumUsage entryUsage(EntryId id) const;

    // Usage of the volume, present only when the root is a volume's top folder.
    const std::optional<ScanVolumeUsage> &volume() const { return m_volume; }

    // Ids from the root to the entry, both included, root first.
    std::vector<EntryId> ancestry(EntryId id) const;
    // Whether the entry, or a folder above it, is one of `entries` (the
    // entries moved to the Trash, say, each standing for its subtree).
    bool isAtOrBelowAnyOf(EntryId id, const std::set<EntryId> &entries) const;
    // The entry's absolute path: the root location plus one component per ancestor.
    QString entryURL(EntryId id) const;

    // Visits every name in id order without per-name index arithmetic;
    // the name search walks the whole table this way.
    template<typename Visitor>
    void forEachName(EntryId first, Visitor &&visit) const;

private:
    friend class DiskScanBuilder;
    DiskScan() = default;

    void checkId(EntryId id) const;
    std::uint32_t meta(EntryId id) const { return m_meta[static_cast<std::size_t>(id)]; }
    std::uint32_t parentOf(std::size_t index) const;
    std::size_t nameOffset(EntryId id) const;
    std::size_t nameLength(std::size_t index) const
    {
        const std::size_t length = (m_meta[index] >> nameLengthShift) & 0xFF;
        return length != longNameLength ? length : longNameLengthOf(index);
    }
    std::size_t longNameLengthOf(std::size_t index) const;
    std::uint32_t folderIndex(EntryId id) const;
    std::int64_t folderSkipped(std::uint32_t folder) const;
    bool isDirectory(EntryId id) const;
    std::uint64_t deviceOf(EntryId id) const;
    FileSpectrumUsage folderUsage(std::uint32_t folder) const;
    std::size_t usageOffset(std::uint32_t folder) const;

    // Layout of the per-entry meta word.
    static constexpr std::uint32_t kindMask = 0x7;
    static constexpr int spectrumShift = 3;
    static constexpr std::uint32_t hasIdentityBit = 1u << 6;
    static constexpr int nameLengthShift = 8;
    static constexpr std::uint32_t longNameLength = 0xFF; // the length is kept in m_longNames
    static constexpr int deviceSlotShift = 16;
    static constexpr std::uint32_t farDeviceSlot = 0xFFFF;
    static constexpr std::int64_t farChangeTime = INT64_MIN;
    static constexpr std::uint32_t farByteUnits = 0xFFFFFFFF;
    static constexpr std::uint32_t farInode = 0xFFFFFFFF;
    static constexpr std::uint32_t farUsageUnits = 0xFFFFFFFF;
    static constexpr std::uint32_t farSkipped = 0xFFFFFFFF;
    static constexpr std::int64_t byteUnit = 512;
    static constexpr std::uint32_t noParent = 0xFFFFFFFF;
    static constexpr int nameSampleShift = 4;  // one name offset kept per 16 entries
    static constexpr int rankBlockShift = 6;   // one directory count kept per 64 entries
    static constexpr int usageSampleShift = 4; // one usage offset kept per 16 folders

    QString m_rootURL;
    std::string m_rootPath;
    std::optional<ScanVolumeUsage> m_volume;

    // The parents, one per run of consecutive entries of the same parent: a
    // run begins at a folder's first child and again after each sub-folder's
    // subtree, so runs are far fewer than entries. m_runStartBits marks the
    // entries that begin one, m_runRank counts the runs before each block of
    // 64 entries; the root's run has noParent.
    PodArray<std::uint32_t> m_runParent;
    PodArray<std::uint64_t> m_runStartBits;
    PodArray<std::uint32_t> m_runRank;

    // One value per entry.
    PodArray<std::uint32_t> m_meta; // kind, spectrum, identity flag, name length, device slot
    // Allocated bytes in units of 512, which every real size is a multiple
    // of; sizes that are not, or that need more than 32 bits, are far sizes.
    PodArray<std::uint32_t> m_byteUnits;
    // Inode numbers in 32 bits, which hold every one of most file systems;
    // larger ones are far inodes.
    PodArray<std::uint32_t> m_inode;
    PodArray<std::int64_t> m_changed; // status-change time in ns since the epoch

    // Names back to back in id order, with the offset of every 16th one.
    PodArray<char> m_names;
    PodArray<std::uint64_t> m_nameSamples;

    // Which entries are folders, with running counts, to find a folder's index.
    PodArray<std::uint64_t> m_directoryBits;
    PodArray<std::uint32_t> m_directoryRank;

    // One value per folder; a folder's children are
    // m_children[m_childBegin[f] … m_childBegin[f + 1]).
    PodArray<std::uint32_t> m_childBegin;
    PodArray<std::uint32_t> m_children;
    // Trouble counts in 32 bits; a larger one is a far count.
    PodArray<std::uint32_t> m_folderSkipped;
    // A folder's usage keeps only its non-zero lanes: m_usageLanes says which,
    // m_usageValues holds them in lane order, folder after folder from the
    // last folder down. m_usageSamples keeps where the values of the last
    // folder of every block of 16 begin; the others' follow from the lanes.
    PodArray<std::uint8_t> m_usageLanes;
    PodArray<std::uint32_t> m_usageSamples;
    // The values are in units of 512 bytes, as allocations are; where one
    // does not fit, farUsageUnits stands in its place and m_farUsageValues
    // holds it by that place.
    PodArray<std::uint32_t> m_usageValues;

    // Rarely used values that do not fit the compact columns, by entry id.
    std::vector<std::uint64_t> m_devices;
    std::vector<std::pair<std::uint32_t, std::uint64_t>> m_farDevices;
    std::vector<std::pair<std::uint32_t, std::int64_t>> m_farBytes;
    std::vector<std::pair<std::uint32_t, std::uint64_t>> m_farInodes;
    std::vector<std::pair<std::uint32_t, std::int64_t>> m_farUsageValues;
    std::vector<std::pair<std::uint32_t, std::int64_t>> m_farSkipped; // by folder index
    // Names of 255 bytes and more, which some file systems (exFAT, NTFS,
    // FUSE) give in UTF-8: their lengths.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_longNames;
    struct FarChangeTime {
        std::uint32_t id;
        std::int64_t seconds;
        std::int64_t nanoseconds;
    };
    std::vector<FarChangeTime> m_farChangeTimes;
};

template<typename Visitor>
void DiskScan::forEachName(EntryId first, Visitor &&visit) const
{
    const EntryId count = entryCount();
    if (first < 0 || first >= count)
        return;
    std::size_t offset = nameOffset(first);
    for (EntryId id = first; id < count; ++id) {
        const std::size_t length = nameLength(static_cast<std::size_t>(id));
        if (!visit(id, std::string_view(m_names.data() + offset, length)))
            return;
        offset += length;
    }
}
