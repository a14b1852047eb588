/*
 * Turns an entry id into its name, parent, sizes, identity and path by decoding the packed columns
 * of the scan. The private helpers take an id or index as already checked; the public accessors
 * check it first and abort on one outside the table. Where a column holds its far marker, the
 * value comes from a side table sorted by key. Positions that are not stored are rebuilt from a
 * sampled count plus a short sum or a popcount. DiskEntry forwards its calls to the scan it points
 * to.
 */
#include "scan/table/DiskScan.h"

#include <QFile>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>

namespace {

// The value kept for `id` in a side table sorted by id, for the few entries
// whose value does not fit the compact column.
template<typename Value>
Value farValue(const std::vector<std::pair<std::uint32_t, Value>> &table, std::size_t id)
{
    const auto found = std::lower_bound(table.begin(), table.end(), static_cast<std::uint32_t>(id),
                                        [](const auto &entry, std::uint32_t key) { return entry.first < key; });
    // The key must be in the table, since the end is not tested for; callers get here only after
    // reading a far marker. The key is an entry id, a folder index or a place among the usage
    // values, depending on the table.
    return found->second;
}

} // namespace

DiskScan::~DiskScan() = default;

void DiskScan::checkId(EntryId id) const
{
    if (!contains(id)) [[unlikely]] {
        std::fprintf(stderr, "orvella: entry id %lld is not in a scan of %lld entries\n", static_cast<long long>(id),
                     static_cast<long long>(entryCount()));
        std::abort();
    }
}

DiskEntry DiskScan::entry(EntryId id) const
{
    checkId(id);
    return DiskEntry(*this, id);
}

std::size_t DiskScan::nameOffset(EntryId id) const
{
    const auto index = static_cast<std::size_t>(id);
    std::size_t offset = m_nameSamples[index >> nameSampleShift];
    // Adds the lengths of at most 15 names to the sample. For id 37 the sample is number 2, the
    // offset of entry 32, and the lengths of entries 32 to 36 are added.
    for (std::size_t other = index & ~((std::size_t(1) << nameSampleShift) - 1); other < index; ++other)
        offset += nameLength(other);
    return offset;
}

std::size_t DiskScan::longNameLengthOf(std::size_t index) const
{
    return farValue(m_longNames, index);
}

std::string_view DiskScan::name(EntryId id) const
{
    checkId(id);
    return {m_names.data() + nameOffset(id), nameLength(static_cast<std::size_t>(id))};
}

std::optional<EntryId> DiskScan::parent(EntryId id) const
{
    checkId(id);
    const std::uint32_t parent = parentOf(static_cast<std::size_t>(id));
    if (parent == noParent)
        return std::nullopt;
    return parent;
}

EntryKind DiskScan::kind(EntryId id) const
{
    checkId(id);
    return static_cast<EntryKind>(meta(id) & kindMask);
}

std::int64_t DiskScan::bytes(EntryId id) const
{
    checkId(id);
    const std::uint32_t units = m_byteUnits[static_cast<std::size_t>(id)];
    if (units != farByteUnits)
        return std::int64_t(units) * byteUnit;
    return farValue(m_farBytes, static_cast<std::size_t>(id));
}

FileSpectrum DiskScan::spectrum(EntryId id) const
{
    checkId(id);
    // The three bits just above the kind, below the identity flag.
    return static_cast<FileSpectrum>((meta(id) >> spectrumShift) & 0x7);
}

std::uint32_t DiskScan::parentOf(std::size_t index) const
{
    // The runs begun at or before the entry, counted from its block.
    const std::size_t block = index >> rankBlockShift;
    // Keeps the bits up to and including the entry's own, so an entry that begins a run counts
    // that run; the final minus one turns the count into an index. For index 70 the block is 1 and
    // the mask keeps bits 0 to 6: with a rank of 5 and two bits set, the run is 5 + 2 - 1 = 6.
    const std::uint64_t upTo = m_runStartBits[block] & (~std::uint64_t(0) >> (63 - (index & 63)));
    return m_runParent[m_runRank[block] + static_cast<std::uint32_t>(std::popcount(upTo)) - 1];
}

bool DiskScan::isDirectory(EntryId id) const
{
    return static_cast<EntryKind>(meta(id) & kindMask) == EntryKind::directory;
}

std::uint32_t DiskScan::folderIndex(EntryId id) const
{
    const auto index = static_cast<std::size_t>(id);
    const std::size_t block = index >> rankBlockShift;
    // Unlike in parentOf, the entry's own bit is left out, so the count of folders before it is
    // its zero-based index. The result means something only for a folder.
    const std::uint64_t below = m_directoryBits[block] & ((std::uint64_t(1) << (index & 63)) - 1);
    return m_directoryRank[block] + static_cast<std::uint32_t>(std::popcount(below));
}

std::int64_t DiskScan::folderSkipped(std::uint32_t folder) const
{
    const std::uint32_t skipped = m_folderSkipped[folder];
    return skipped != farSkipped ? skipped : farValue(m_farSkipped, folder);
}

std::uint64_t DiskScan::deviceOf(EntryId id) const
{
    // The slot fills the top 16 bits, so the shift needs no mask.
    const std::uint32_t slot = meta(id) >> deviceSlotShift;
    if (slot != farDeviceSlot)
        return m_devices[slot];
    return farValue(m_farDevices, static_cast<std::size_t>(id));
}

std::optional<FileIdentity> DiskScan::identity(EntryId id) const
{
    checkId(id);
    if (!(meta(id) & hasIdentityBit))
        return std::nullopt;
    FileIdentity identity;
    identity.device = deviceOf(id);
    const std::uint32_t inode = m_inode[static_cast<std::size_t>(id)];
    identity.inode = inode != farInode ? inode : farValue(m_farInodes, static_cast<std::size_t>(id));
    identity.generation = 0;
    const std::int64_t changed = m_changed[static_cast<std::size_t>(id)];
    if (changed != farChangeTime) {
        // Floor division, so times before 1970 keep a non-negative nanosecond part.
        identity.changedSeconds = changed / 1'000'000'000;
        identity.changedNanoseconds = changed % 1'000'000'000;
        // The remainder of a negative time is negative or zero. For -1 ns the division gives 0 s
        // and -1 ns, which becomes -1 s and 999,999,999 ns.
        if (identity.changedNanoseconds < 0) {
            identity.changedNanoseconds += 1'000'000'000;
            identity.changedSeconds -= 1;
        }
    } else {
        const auto found = std::lower_bound(m_farChangeTimes.begin(), m_farChangeTimes.end(),
                                            static_cast<std::uint32_t>(id),
                                            [](const FarChangeTime &entry, std::uint32_t key) {
                                                return entry.id < key;
                                            });
        // Far times are kept as seconds and nanoseconds already, so they need no division. As in
        // farValue, the entry must be present.
        identity.changedSeconds = found->seconds;
        identity.changedNanoseconds = found->nanoseconds;
    }
    return identity;
}

std::int64_t DiskScan::skipped(EntryId id) const
{
    checkId(id);
    switch (static_cast<EntryKind>(meta(id) & kindMask)) {
    case EntryKind::directory:
        return folderSkipped(folderIndex(id));
    case EntryKind::unavailable:
        // An entry that could not be read is itself one trouble spot.
        return 1;
    default:
        return 0;
    }
}

std::span<const std::uint32_t> DiskScan::children(EntryId id) const
{
    checkId(id);
    if (!isDirectory(id))
        return {};
    const std::uint32_t folder = folderIndex(id);
    const std::uint32_t begin = m_childBegin[folder];
    // The next folder's begin serves as this one's end, so the table needs one element more than
    // there are folders. A folder without children gives an empty span.
    return {m_children.data() + begin, m_childBegin[folder + 1] - begin};
}

std::size_t DiskScan::usageOffset(std::uint32_t folder) const
{
    // Values are stored from the last folder down: a folder's follow those
    // of the folders after it in its block.
    const std::size_t block = folder >> usageSampleShift;
    // The last block may be partly filled. With 40 folders, folder 35 is in block 2, whose last
    // folder is 39, not 47; the sample says where the values of 39 begin, and the lane counts of
    // 36 to 39 lead on to those of 35.
    const std::size_t last = std::min(((block + 1) << usageSampleShift), m_usageLanes.size()) - 1;
    std::size_t offset = m_usageSamples[block];
    for (std::size_t after = folder + 1; after <= last; ++after)
        offset += static_cast<std::size_t>(std::popcount(unsigned(m_usageLanes[after])));
    return offset;
}

FileSpectrumUsage DiskScan::folderUsage(std::uint32_t folder) const
{
    FileSpectrumUsage usage;
    unsigned lanes = m_usageLanes[folder];
    // Takes the set lanes from the lowest up, one stored value each. With lanes 0 and 2 set, the
    // first value goes to lane 0 and the next to lane 2.
    for (std::size_t at = usageOffset(folder); lanes; ++at) {
        const int lane = std::countr_zero(lanes);
        const std::uint32_t units = m_usageValues[at];
        usage.values[lane] = units != farUsageUnits ? std::int64_t(units) * byteUnit : farValue(m_farUsageValues, at);
        lanes &= lanes - 1;
    }
    return usage;
}

std::optional<FileSpectrumUsage> DiskScan::directoryUsage(EntryId id) const
{
    checkId(id);
    if (!isDirectory(id))
        return std::nullopt;
    const std::uint32_t folder = folderIndex(id);
    if (m_childBegin[folder] == m_childBegin[folder + 1])
        return std::nullopt;
    return folderUsage(folder);
}

FileSpectrumUsage DiskScan::entryUsage(EntryId id) const
{
    const std::int64_t total = bytes(id);
    const FileSpectrum type = spectrum(id);
    // A folder with a class of its own counts wholly in that class, like a file. Other folders are
    // split by their children's usage, which is empty for a folder without children.
    if (kind(id) != EntryKind::directory || type != FileSpectrum::unknown)
        return FileSpectrumUsage::single(type, total);
    return FileSpectrumUsage::ofPlainFolder(directoryUsage(id).value_or(FileSpectrumUsage{}), total);
}

std::vector<EntryId> DiskScan::ancestry(EntryId id) const
{
    checkId(id);
    std::vector<EntryId> chain;
    // Ends after the root, whose run holds noParent; the chain is then leaf first and has to be
    // reversed.
    for (std::uint32_t at = static_cast<std::uint32_t>(id); at != noParent; at = parentOf(at))
        chain.push_back(at);
    std::reverse(chain.begin(), chain.end());
    return chain;
}

bool DiskScan::isAtOrBelowAnyOf(EntryId id, const std::set<EntryId> &entries) const
{
    if (entries.empty())
        return false;
    for (std::optional<EntryId> at = id; at; at = parent(*at)) {
        if (entries.contains(*at))
            return true;
    }
    return false;
}

QString DiskScan::entryURL(EntryId id) const
{
    const std::vector<EntryId> chain = ancestry(id);
    std::string path = m_rootPath;
    // Starts at 1 because m_rootPath already stands for the root entry.
    for (std::size_t i = 1; i < chain.size(); ++i) {
        // A root of "/" already ends in a slash, so "usr" below it gives "/usr" and not "//usr".
        if (path.empty() || path.back() != '/')
            path.push_back('/');
        path.append(name(chain[i]));
    }
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string_view DiskEntry::name() const
{
    return m_scan->name(m_id);
}

QString DiskEntry::nameString() const
{
    const std::string_view utf8 = name();
    // The size is passed because names lie back to back in the arena with no terminator between
    // them.
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::optional<EntryId> DiskEntry::parent() const
{
    return m_scan->parent(m_id);
}

EntryKind DiskEntry::kind() const
{
    return m_scan->kind(m_id);
}

std::int64_t DiskEntry::bytes() const
{
    return m_scan->bytes(m_id);
}

std::optional<FileIdentity> DiskEntry::identity() const
{
    return m_scan->identity(m_id);
}

FileSpectrum DiskEntry::spectrum() const
{
    return m_scan->spectrum(m_id);
}

std::int64_t DiskEntry::skipped() const
{
    return m_scan->skipped(m_id);
}

std::span<const std::uint32_t> DiskEntry::children() const
{
    // The span points into the scan's own table, so it must not outlive the scan.
    return m_scan->children(m_id);
}
