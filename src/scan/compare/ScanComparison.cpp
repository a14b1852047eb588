/*
 * Answers questions about a row by working out its entry in the later scan from the sorted gone
 * rows, then reading bytes, names and kinds from the two scans. The lookups of bytes, name, folder
 * and path all rest on newEntry, which first rules out a gone row and then counts those before it.
 * rowOf does that count the other way round, and parent uses it to come back from an entry to a
 * row.
 */
#include "scan/compare/ScanComparison.h"

#include <QFile>

#include <algorithm>
#include <stdexcept>
#include <string>

void ScanComparison::checkRow(ChangeRow row) const
{
    // Has to run before a row is cast to an unsigned index, where a negative one would turn huge.
    if (!contains(row))
        throw std::out_of_range("ChangeRow " + std::to_string(row) + " is not a row of this comparison");
}

const ScanComparison::GoneRow *ScanComparison::goneRow(ChangeRow row) const
{
    const auto found = std::lower_bound(m_goneRows.begin(), m_goneRows.end(), row,
                                        [](const GoneRow &gone, ChangeRow at) { return gone.row < at; });
    return found != m_goneRows.end() && found->row == row ? &*found : nullptr;
}

EntryId ScanComparison::newEntryAt(ChangeRow row) const
{
    // Every row that is not gone holds the next entry of the later scan.
    const auto goneBefore = std::lower_bound(m_goneRows.begin(), m_goneRows.end(), row,
                                             [](const GoneRow &gone, ChangeRow at) { return gone.row < at; });
    // With gone rows 3 and 7, row 5 has one before it and holds entry 4; row 8 has two and holds
    // entry 6. For a gone row the number would be wrong, so callers rule that out first.
    return row - (goneBefore - m_goneRows.begin());
}

std::int64_t ScanComparison::memoryBytes() const
{
    // Counts capacity, so room reserved but not filled is included.
    return static_cast<std::int64_t>(
        m_oldIds.capacity() * sizeof(std::uint32_t) + m_ends.capacity() * sizeof(std::uint32_t)
        + m_kinds.capacity() * sizeof(ChangeKind) + m_goneRows.capacity() * sizeof(GoneRow));
}

ChangeKind ScanComparison::kind(ChangeRow row) const
{
    checkRow(row);
    return m_kinds[static_cast<std::size_t>(row)];
}

std::optional<EntryId> ScanComparison::oldEntry(ChangeRow row) const
{
    checkRow(row);
    const std::uint32_t id = m_oldIds[static_cast<std::size_t>(row)];
    return id != noEntry ? std::optional<EntryId>(id) : std::nullopt;
}

std::optional<EntryId> ScanComparison::newEntry(ChangeRow row) const
{
    checkRow(row);
    return goneRow(row) ? std::nullopt : std::optional(newEntryAt(row));
}

std::optional<std::int64_t> ScanComparison::oldBytes(ChangeRow row) const
{
    const std::optional<EntryId> id = oldEntry(row);
    return id ? std::optional(m_old->bytes(*id)) : std::nullopt;
}

std::optional<std::int64_t> ScanComparison::newBytes(ChangeRow row) const
{
    const std::optional<EntryId> id = newEntry(row);
    return id ? std::optional(m_new->bytes(*id)) : std::nullopt;
}

std::int64_t ScanComparison::difference(ChangeRow row) const
{
    // An added item of 500 bytes gives 500, a gone one -500. An unknown row gives a number too, so
    // check the kind before taking it for a change.
    return newBytes(row).value_or(0) - oldBytes(row).value_or(0);
}

bool ScanComparison::isFolder(ChangeRow row) const
{
    if (const std::optional<EntryId> id = newEntry(row))
        return m_new->kind(*id) == EntryKind::directory;
    // A row without a later entry is a gone one, which is built with an earlier entry.
    return m_old->kind(*oldEntry(row)) == EntryKind::directory;
}

std::optional<ChangeRow> ScanComparison::rowOf(EntryId newEntry) const
{
    if (!m_new->contains(newEntry))
        return std::nullopt;
    // The gone rows before the entry's: those with at most `newEntry` later
    // entries ahead of them. That count grows with the gone row's place.
    const auto after = std::partition_point(m_goneRows.begin(), m_goneRows.end(), [&](const GoneRow &gone) {
        // A gone row's index is the number of gone rows before it. With gone rows 3 and 7 and
        // entry 4, 3 - 0 <= 4 holds and 7 - 1 <= 4 does not: one is added, giving row 5.
        return static_cast<EntryId>(gone.row) - (&gone - m_goneRows.data()) <= newEntry;
    });
    return newEntry + (after - m_goneRows.begin());
}

std::optional<ChangeRow> ScanComparison::parent(ChangeRow row) const
{
    checkRow(row);
    // Stored with the gone row, because rowOf takes only ids of the later scan.
    if (const GoneRow *gone = goneRow(row))
        return gone->parent;
    const std::optional<EntryId> parentEntry = m_new->parent(newEntryAt(row));
    return parentEntry ? rowOf(*parentEntry) : std::nullopt;
}

ChangeRow ScanComparison::subtreeEnd(ChangeRow row) const
{
    checkRow(row);
    return m_ends[static_cast<std::size_t>(row)];
}

std::vector<ChangeRow> ScanComparison::children(ChangeRow row) const
{
    std::vector<ChangeRow> rows;
    const ChangeRow end = subtreeEnd(row);
    // A child's end is the row of its next sibling, or the folder's own end after the last.
    for (ChangeRow child = row + 1; child < end; child = m_ends[static_cast<std::size_t>(child)])
        rows.push_back(child);
    return rows;
}

std::string_view ScanComparison::name(ChangeRow row) const
{
    if (const std::optional<EntryId> id = newEntry(row))
        return m_new->name(*id);
    return m_old->name(*oldEntry(row));
}

// For a gone row this calls itself just once, as its parent is a folder that both scans hold.
QString ScanComparison::path(ChangeRow row) const
{
    if (const std::optional<EntryId> id = newEntry(row))
        return m_new->entryURL(*id);
    // A gone row always has a parent: the roots are matched.
    QString folder = path(*parent(row));
    // A root of "/" already ends in the separator.
    if (!folder.endsWith(QLatin1Char('/')))
        folder.append(QLatin1Char('/'));
    const std::string_view own = name(row);
    return folder + QFile::decodeName(QByteArray(own.data(), static_cast<qsizetype>(own.size())));
}
