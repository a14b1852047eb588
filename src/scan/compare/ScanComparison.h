#pragma once

#include "scan/compare/ChangeKind.h"
#include "scan/table/DiskScan.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

// A row of a ScanComparison: an index into its table, meaningless with another.
using ChangeRow = std::int64_t;

// What changed between an earlier scan of a place and a later one: one row
// per item of the later scan, in its id order, and one more per item of the
// earlier scan that has no later counterpart where it stood (the top of what
// is gone; what was below it is gone with it and has no row of its own).
//
// The table is shaped for the window, which shows one folder of the later
// scan at a time with the changes below it, and for a size of a few bytes a
// row beside two scans of tens of millions of entries:
//
// - Rows are in pre-order of the merged tree, every folder's rows followed by
//   those of its subtree, so a folder's subtree is the run of rows from its
//   own to subtreeEnd() and one pass over that run lists its changes. A
//   folder's rows of the later scan come in that scan's id order, then its
//   gone rows.
// - The later scan's entries therefore take the rows in their id order, only
//   pushed down by the gone rows before them: a row's later entry, and an
//   entry's row, follow from the short list of gone rows, and no column
//   holds them.
// - Per row remain the earlier entry (32 bits, none for an added item), the
//   end of the subtree (32 bits) and the kind (8 bits); bytes are read from
//   the scans, which the comparison keeps alive.
//
// Unchanging once built; safe to read from any thread.
class ScanComparison
{
public:
    ScanComparison(ScanComparison &&) noexcept = default;
    ScanComparison &operator=(ScanComparison &&) noexcept = default;
    ScanComparison(const ScanComparison &) = delete;
    ScanComparison &operator=(const ScanComparison &) = delete;

    const DiskScan &oldScan() const { return *m_old; }
    const DiskScan &newScan() const { return *m_new; }

    // What the table takes in memory, beside the two scans.
    std::int64_t memoryBytes() const;

    std::int64_t rowCount() const { return static_cast<std::int64_t>(m_kinds.size()); }
    bool contains(ChangeRow row) const { return row >= 0 && row < rowCount(); }

    ChangeKind kind(ChangeRow row) const;
    // The item in each scan; the earlier one is absent for an added item, the
    // later one for a gone item (and for an unknown one the later scan lacks).
    std::optional<EntryId> oldEntry(ChangeRow row) const;
    std::optional<EntryId> newEntry(ChangeRow row) const;
    // Allocated bytes in each scan, absent where the item is.
    std::optional<std::int64_t> oldBytes(ChangeRow row) const;
    std::optional<std::int64_t> newBytes(ChangeRow row) const;
    // Bytes now less bytes then, an absent side counting none.
    std::int64_t difference(ChangeRow row) const;
    bool isFolder(ChangeRow row) const;

    // The row of an entry of the later scan; absent for an id outside it.
    std::optional<ChangeRow> rowOf(EntryId newEntry) const;
    // The row of the folder that holds the item in the later scan or, for a
    // gone item, held it in the earlier one; absent for the root.
    std::optional<ChangeRow> parent(ChangeRow row) const;
    // One past the last row below `row`.
    ChangeRow subtreeEnd(ChangeRow row) const;
    // The rows directly below a folder's row, in table order.
    std::vector<ChangeRow> children(ChangeRow row) const;

    // The item's name as its scan stores it.
    std::string_view name(ChangeRow row) const;
    // Its absolute path in the later scan's place: where a gone item was.
    QString path(ChangeRow row) const;

private:
    friend class ScanComparisonBuilder;
    ScanComparison() = default;

    // A row of an item only the earlier scan has, with its parent's row.
    struct GoneRow {
        std::uint32_t row;
        std::uint32_t parent;
    };
    static constexpr std::uint32_t noEntry = 0xFFFFFFFF;

    void checkRow(ChangeRow row) const;
    // The entry of the later scan at a row that is not gone.
    EntryId newEntryAt(ChangeRow row) const;
    const GoneRow *goneRow(ChangeRow row) const;

    std::shared_ptr<const DiskScan> m_old;
    std::shared_ptr<const DiskScan> m_new;
    std::vector<std::uint32_t> m_oldIds; // noEntry for an added item
    std::vector<std::uint32_t> m_ends;
    std::vector<ChangeKind> m_kinds;
    std::vector<GoneRow> m_goneRows; // by row
};
