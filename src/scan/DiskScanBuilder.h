#pragma once

#include "DiskScan.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Grows the table of a DiskScan row by row in walk pre-order, then organises
// it: rolls sizes, trouble counts and per-class usage up to the ancestors and
// sorts every folder's children. Appending never allocates per row beyond the
// amortised growth of the columns.
class DiskScanBuilder
{
public:
    struct Row {
        std::string_view name; // valid UTF-8
        std::optional<EntryId> parent;
        EntryKind kind = EntryKind::file;
        std::int64_t bytes = 0; // own allocation; a folder's children are added when organising
        const FileIdentity *identity = nullptr;
        FileSpectrum spectrum = FileSpectrum::unknown;
    };

    // Called before every id that is a multiple of 1024 while organising;
    // returning false stops organising.
    using OrganizeCheckpoint = std::function<bool(EntryId id)>;

    // rootPath: the scanned folder as the file system spells it.
    explicit DiskScanBuilder(std::string rootPath);
    ~DiskScanBuilder();

    std::int64_t entryCount() const { return m_scan->entryCount(); }
    bool isFull() const { return entryCount() >= DiskScan::maximumEntryCount; }
    bool isDirectory(EntryId id) const { return m_scan->contains(id) && m_scan->isDirectory(id); }

    // Appends a row and returns its id. Rows come in pre-order: the parent is
    // the last folder appended or one of its ancestors; the first row is the
    // root and has none.
    EntryId append(const Row &row);
    // Records trouble spots in a folder itself (not in a child entry).
    void addSkipped(EntryId folder, std::int64_t count = 1);
    // Sets the volume figures of a scan this builder's organising produced;
    // the walk reads them again once the table is complete.
    static void setVolume(DiskScan &scan, std::optional<ScanVolumeUsage> volume);

    // Organises the table and hands it over; nothing when a checkpoint said stop.
    // The builder is spent afterwards.
    std::optional<DiskScan> organize(const OrganizeCheckpoint &checkpoint = {});

private:
    struct SortScratch;
    void sortChildren(std::uint32_t begin, std::uint32_t end, SortScratch &scratch);
    // An entry's bytes: a folder's own until organising stores its total.
    std::int64_t bytesOf(std::uint32_t id) const;
    void storeFolderTotal(std::uint32_t id, std::int64_t bytes);
    static std::uint32_t compactUnits(std::int64_t bytes);
    void storeUsageValue(std::int64_t bytes);
    void storeBytes(std::uint32_t id, std::int64_t bytes);
    std::uint32_t folderIndex(std::uint32_t id) const;
    std::uint16_t deviceSlot(std::uint32_t id, std::uint64_t device);

    std::unique_ptr<DiskScan> m_scan;
    // Folders' totals that the compact column cannot hold, found while
    // organising from the last id down.
    std::vector<std::pair<std::uint32_t, std::int64_t>> m_farFolderBytes;
    std::uint32_t m_folderCount = 0;
    std::size_t m_nameBytes = 0;
    std::vector<std::uint32_t> m_openPath; // the root's path to the last folder appended
};
