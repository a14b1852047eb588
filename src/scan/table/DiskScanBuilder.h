#pragma once

#include "scan/table/DiskScan.h"
#include "scan/table/HardLinkRegistry.h"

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
//
// What an item counts depends on the rows before it, and is settled here for
// every producer of rows alike: the running total of the bytes appended must
// stay within a byte count's range, and a file of several names counts its
// bytes at the first of them only.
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
    // The file system's name of a file with several hard links.
    struct HardLink {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;

        // A walked item's, when it is a file of several names.
        static std::optional<HardLink> of(const FileIdentity &identity, bool multiplyLinked)
        {
            return multiplyLinked ? std::optional<HardLink>(HardLink{identity.device, identity.inode}) : std::nullopt;
        }
    };
    struct Appended {
        EntryId id;
        EntryKind kind; // unavailable when its bytes could not be counted
    };

    // Called before every id that is a multiple of 1024 while organising;
    // returning false stops organising.
    using OrganizeCheckpoint = std::function<bool(EntryId id)>;

    // rootPath: the scanned folder as the file system spells it.
    explicit DiskScanBuilder(std::string rootPath = {});
    ~DiskScanBuilder();

    // For a reading that learns the root's path with its first row.
    void setRootPath(std::string rootPath);

    // Both stay readable once the table is handed over.
    std::int64_t entryCount() const { return m_entryCount; }
    std::int64_t runningTotal() const { return m_runningTotal; }
    bool isFull() const { return entryCount() >= DiskScan::maximumEntryCount; }
    bool isDirectory(EntryId id) const { return m_scan->contains(id) && m_scan->isDirectory(id); }

    // The bytes an item of `bytes` counts after the rows so far: none for a
    // further name of a hard link already counted, else all of them; nothing
    // when they would carry the running total beyond a byte count's range.
    // A hard link counted is remembered for its further names.
    std::optional<std::int64_t> countedBytes(std::int64_t bytes, std::optional<HardLink> hardLink = {});

    // Appends a row and returns its id. Rows come in pre-order: the parent is
    // the last folder appended or one of its ancestors; the first row is the
    // root and has none. Its bytes are as counted (countedBytes()): the
    // running total cannot hold more.
    EntryId append(const Row &row);
    // Appends the row of an item of `row.bytes` own bytes with the bytes it
    // counts; one whose bytes cannot be counted becomes trouble instead:
    // unavailable, without bytes or class, and a folder then is not entered.
    Appended appendCounted(Row row, std::optional<HardLink> hardLink = {});
    // Forgets the hard links met, which organising does not need.
    void forgetHardLinks() { m_hardLinks = HardLinkRegistry(); }
    // Records trouble spots in a folder itself (not in a child entry).
    void addSkipped(EntryId folder, std::int64_t count = 1);
    // Sets the volume figures of a scan this builder's organising produced;
    // the walk reads them again once the table is complete.
    static void setVolume(DiskScan &scan, std::optional<ScanVolumeUsage> volume);

    // Has organising sort the folders' children on two threads, once every
    // total is known, for a producer whose own threads are idle by then
    // (the reading of a scan file). The order is the same; the checkpoint
    // is then also called with id 0 while sorting.
    void sortOnTwoThreads() { m_sortsOnTwoThreads = true; }

    // Organises the table and hands it over; nothing when a checkpoint said stop.
    // The builder is spent afterwards.
    std::optional<DiskScan> organize(const OrganizeCheckpoint &checkpoint = {});

private:
    struct SortScratch;
    struct OpenFolder;
    // The phases of organizing.
    void placeChildRanges();
    bool rollUp(const OrganizeCheckpoint &checkpoint);
    FileSpectrumUsage finishFolder(std::uint32_t id, FileSpectrum spectrum, std::int64_t &bytes,
                                   std::vector<OpenFolder> &open, SortScratch &sortScratch);
    void shrinkColumns();

    void sortChildren(std::uint32_t begin, std::uint32_t end, SortScratch &scratch);
    bool sortAllChildren(const OrganizeCheckpoint &checkpoint);
    // An entry's bytes: a folder's own until organising stores its total.
    std::int64_t bytesOf(std::uint32_t id) const;
    void storeFolderTotal(std::uint32_t id, std::int64_t bytes);
    static std::uint32_t compactUnits(std::int64_t bytes);
    void storeUsageValue(std::int64_t bytes);
    void storeBytes(std::uint32_t id, std::int64_t bytes);
    std::uint32_t folderIndex(std::uint32_t id) const;
    void addFolderSkipped(std::uint32_t folder, std::int64_t count);
    std::uint16_t deviceSlot(std::uint32_t id, std::uint64_t device);

    std::unique_ptr<DiskScan> m_scan;
    std::int64_t m_entryCount = 0;
    std::int64_t m_runningTotal = 0; // the bytes of every row appended
    HardLinkRegistry m_hardLinks;
    // Folders' totals that the compact column cannot hold, found while
    // organising from the last id down.
    std::vector<std::pair<std::uint32_t, std::int64_t>> m_farFolderBytes;
    std::uint32_t m_folderCount = 0;
    std::uint32_t m_lastParent = 0; // the parent of the last row appended
    std::size_t m_nameBytes = 0;
    std::vector<std::uint32_t> m_openPath; // the root's path to the last folder appended
    bool m_sortsOnTwoThreads = false;
};
