#include "DiskScanBuilder.h"

#include "CheckedArithmetic.h"
#include "NameOrder.h"

#include <QFile>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

[[noreturn]] void misuse(const char *what)
{
    std::fprintf(stderr, "orvella: DiskScanBuilder: %s\n", what);
    std::abort();
}

constexpr std::int64_t nanosecondsPerSecond = 1'000'000'000;

// The change time packed into one signed 64-bit count of nanoseconds, which
// covers the years 1678 to 2262; anything outside gives nothing.
std::optional<std::int64_t> packedChangeTime(const FileIdentity &identity)
{
    if (identity.changedNanoseconds < 0 || identity.changedNanoseconds >= nanosecondsPerSecond)
        return std::nullopt;
    std::int64_t packed;
    if (__builtin_mul_overflow(identity.changedSeconds, nanosecondsPerSecond, &packed)
        || __builtin_add_overflow(packed, identity.changedNanoseconds, &packed)
        || packed == std::numeric_limits<std::int64_t>::min())
        return std::nullopt;
    return packed;
}

// One child of the folder being sorted, with what the order looks at.
struct SortKey {
    std::int64_t bytes;
    std::uint64_t namePrefix; // the first eight bytes of the canonical name, big-endian
    std::uint32_t id;
    std::uint32_t canonicalOffset; // into SortScratch::canonicalNames, or noCanonicalForm
    std::uint32_t canonicalLength;
    std::string_view name;
};

constexpr std::uint32_t noCanonicalForm = 0xFFFFFFFF;

// The first eight bytes of a name as a number that orders like the bytes
// themselves, so most name comparisons are one integer comparison. Names hold
// no NUL, so the zero padding of a short name sorts it before its extensions.
std::uint64_t orderedPrefix(std::string_view name)
{
    std::uint64_t prefix = 0;
    const std::size_t length = std::min<std::size_t>(name.size(), 8);
    for (std::size_t i = 0; i < length; ++i)
        prefix |= std::uint64_t(static_cast<unsigned char>(name[i])) << (56 - 8 * i);
    return prefix;
}

} // namespace

// Buffers reused from folder to folder, so sorting allocates only while they grow.
struct DiskScanBuilder::SortScratch {
    std::vector<SortKey> keys;
    std::string canonicalNames;
    std::string normalized;
};

// Orders a folder's children: larger bytes first, then by canonical name,
// then in walk order.
void DiskScanBuilder::sortChildren(DiskScan &scan, const std::int64_t *bytes, std::uint32_t begin, std::uint32_t end,
                                   SortScratch &scratch)
{
    scratch.keys.clear();
    scratch.canonicalNames.clear();
    for (std::uint32_t slot = begin; slot < end; ++slot) {
        const std::uint32_t child = scan.m_children[slot];
        const std::string_view name(scan.m_names.data() + scan.nameOffset(child), scan.nameLength(child));
        SortKey key{bytes[child], 0, child, noCanonicalForm, 0, name};
        const std::string_view canonical = canonicalName(name, scratch.normalized);
        if (canonical.data() != name.data()) {
            key.canonicalOffset = static_cast<std::uint32_t>(scratch.canonicalNames.size());
            key.canonicalLength = static_cast<std::uint32_t>(canonical.size());
            scratch.canonicalNames.append(canonical);
        }
        scratch.keys.push_back(key);
    }
    // Normalised names point into one buffer that is complete only now.
    for (SortKey &key : scratch.keys) {
        if (key.canonicalOffset != noCanonicalForm)
            key.name = std::string_view(scratch.canonicalNames.data() + key.canonicalOffset, key.canonicalLength);
        key.namePrefix = orderedPrefix(key.name);
    }
    // The ids start in walk order, so the id settles what bytes and name
    // leave equal: a stable order without std::stable_sort's buffer.
    std::sort(scratch.keys.begin(), scratch.keys.end(), [](const SortKey &a, const SortKey &b) {
        if (a.bytes != b.bytes)
            return a.bytes > b.bytes;
        if (a.namePrefix != b.namePrefix)
            return a.namePrefix < b.namePrefix;
        if (const int order = a.name.compare(b.name))
            return order < 0;
        return a.id < b.id;
    });
    for (std::size_t i = 0; i < scratch.keys.size(); ++i)
        scan.m_children[begin + i] = scratch.keys[i].id;
}


DiskScanBuilder::DiskScanBuilder(std::string rootPath)
    : m_scan(new DiskScan)
{
    m_scan->m_rootURL = QFile::decodeName(QByteArray::fromStdString(rootPath));
    m_scan->m_rootPath = std::move(rootPath);
}

DiskScanBuilder::~DiskScanBuilder() = default;

void DiskScanBuilder::storeByteCounts()
{
    // The sizes are final: keep them in half the space, in the same block, so
    // that the peak of a scan's memory is not both columns at once.
    DiskScan &scan = *m_scan;
    scan.m_byteUnits = std::move(m_bytes).convertInPlace<std::uint32_t>([&](std::size_t id, std::int64_t bytes) {
        if (bytes >= 0 && bytes % DiskScan::byteUnit == 0 && bytes / DiskScan::byteUnit < DiskScan::farByteUnits)
            return static_cast<std::uint32_t>(bytes / DiskScan::byteUnit);
        scan.m_farBytes.emplace_back(static_cast<std::uint32_t>(id), bytes);
        return DiskScan::farByteUnits;
    });
}

std::uint32_t DiskScanBuilder::folderIndex(std::uint32_t id) const
{
    return m_scan->folderIndex(id);
}

std::uint16_t DiskScanBuilder::deviceSlot(std::uint32_t id, std::uint64_t device)
{
    std::vector<std::uint64_t> &devices = m_scan->m_devices;
    // Nearly every item of a scan lies on the root's device, which is slot 0.
    for (std::size_t slot = 0; slot < devices.size(); ++slot) {
        if (devices[slot] == device)
            return static_cast<std::uint16_t>(slot);
    }
    if (devices.size() < DiskScan::farDeviceSlot) {
        devices.push_back(device);
        return static_cast<std::uint16_t>(devices.size() - 1);
    }
    m_scan->m_farDevices.emplace_back(id, device);
    return DiskScan::farDeviceSlot;
}

EntryId DiskScanBuilder::append(const Row &row)
{
    DiskScan &scan = *m_scan;
    const std::size_t id = scan.m_parent.size();
    if (isFull())
        misuse("too many entries");

    if ((id & ((std::size_t(1) << DiskScan::rankBlockShift) - 1)) == 0) {
        scan.m_directoryRank.push_back(m_folderCount);
        scan.m_directoryBits.push_back(0);
    }
    if ((id & ((std::size_t(1) << DiskScan::nameSampleShift) - 1)) == 0)
        scan.m_nameSamples.push_back(m_nameBytes);

    std::uint32_t parent = DiskScan::noParent;
    if (row.parent) {
        // Pre-order: the parent is the last folder or one of its ancestors.
        while (!m_openPath.empty() && m_openPath.back() != *row.parent)
            m_openPath.pop_back();
        if (m_openPath.empty())
            misuse("rows are not in pre-order");
        parent = static_cast<std::uint32_t>(*row.parent);
        ++scan.m_childBegin[folderIndex(parent)]; // a child count until organised
    } else if (id != 0) {
        misuse("only the root has no parent");
    }

    std::uint32_t nameLength = static_cast<std::uint32_t>(row.name.size());
    if (nameLength >= DiskScan::longNameLength) {
        scan.m_longNames.emplace_back(static_cast<std::uint32_t>(id), nameLength);
        nameLength = DiskScan::longNameLength;
    }
    std::uint32_t meta = static_cast<std::uint32_t>(row.kind) | (static_cast<std::uint32_t>(row.spectrum) << DiskScan::spectrumShift)
        | (nameLength << DiskScan::nameLengthShift);
    std::uint64_t inode = 0;
    std::int64_t changed = 0;
    if (row.identity) {
        meta |= DiskScan::hasIdentityBit;
        meta |= static_cast<std::uint32_t>(deviceSlot(static_cast<std::uint32_t>(id), row.identity->device))
            << DiskScan::deviceSlotShift;
        inode = row.identity->inode;
        if (const auto packed = packedChangeTime(*row.identity)) {
            changed = *packed;
        } else {
            changed = DiskScan::farChangeTime;
            scan.m_farChangeTimes.push_back(
                {static_cast<std::uint32_t>(id), row.identity->changedSeconds, row.identity->changedNanoseconds});
        }
    }

    scan.m_parent.push_back(parent);
    scan.m_meta.push_back(meta);
    m_bytes.push_back(row.bytes);
    scan.m_inode.push_back(inode);
    scan.m_changed.push_back(changed);
    if (!row.name.empty())
        std::memcpy(scan.m_names.extend(row.name.size()), row.name.data(), row.name.size());
    m_nameBytes += row.name.size();

    if (row.kind == EntryKind::directory) {
        m_openPath.push_back(static_cast<std::uint32_t>(id));
        scan.m_directoryBits.back() |= std::uint64_t(1) << (id & 63);
        ++m_folderCount;
        scan.m_childBegin.push_back(0);
        scan.m_folderSkipped.push_back(0);
    }
    return static_cast<EntryId>(id);
}

void DiskScanBuilder::addSkipped(EntryId folder, std::int64_t count)
{
    if (!m_scan->contains(folder) || !m_scan->isDirectory(folder))
        misuse("trouble recorded on an entry that is not a folder");
    std::int64_t &skipped = m_scan->m_folderSkipped[folderIndex(static_cast<std::uint32_t>(folder))];
    skipped = checkedAdd(skipped, count);
}

void DiskScanBuilder::setVolume(DiskScan &scan, std::optional<ScanVolumeUsage> volume)
{
    scan.m_volume = volume;
}

std::optional<DiskScan> DiskScanBuilder::organize(const OrganizeCheckpoint &checkpoint)
{
    DiskScan &scan = *m_scan;
    const std::size_t count = scan.m_parent.size();
    if (count == 0)
        misuse("a scan needs its root");
    const std::uint32_t folders = m_folderCount;

    // Turn the child counts into the ends of each folder's range; placing the
    // children from the last id down then leaves m_childBegin at the starts.
    std::uint32_t running = 0;
    for (std::uint32_t folder = 0; folder < folders; ++folder) {
        running += scan.m_childBegin[folder];
        scan.m_childBegin[folder] = running;
    }
    scan.m_childBegin.push_back(running);
    scan.m_children.resize(count - 1);
    scan.m_usageLanes.resize(folders);
    scan.m_usageOffset.resize(folders);

    // Pre-order keeps every subtree in one run of ids, so walking the table
    // backwards finishes a folder's subtree right before the folder itself.
    // The folders still collecting usage are then always a chain of
    // ancestors: a stack, as deep as the tree.
    struct OpenFolder {
        std::uint32_t id;
        FileSpectrumUsage usage;
    };
    std::vector<OpenFolder> open;
    SortScratch sortScratch;

    for (std::size_t at = count; at-- > 0;) {
        const auto id = static_cast<std::uint32_t>(at);
        if ((id & 1023) == 0 && checkpoint && !checkpoint(id))
            return std::nullopt;

        const std::uint32_t meta = scan.m_meta[id];
        const auto kind = static_cast<EntryKind>(meta & DiskScan::kindMask);
        const auto spectrum = static_cast<FileSpectrum>((meta >> DiskScan::spectrumShift) & 0x7);
        const std::int64_t bytes = m_bytes[id];
        std::int64_t skipped = kind == EntryKind::unavailable ? 1 : 0;
        FileSpectrumUsage usage;

        if (kind == EntryKind::directory) {
            const std::uint32_t folder = folderIndex(id);
            const std::uint32_t begin = scan.m_childBegin[folder];
            const std::uint32_t end = scan.m_childBegin[folder + 1];
            skipped = scan.m_folderSkipped[folder];

            if (end - begin >= 2)
                sortChildren(scan, m_bytes.data(), begin, end, sortScratch);

            FileSpectrumUsage childUsage;
            if (end > begin) {
                childUsage = open.back().usage; // the top is this folder: see above
                open.pop_back();
            }
            std::uint8_t lanes = 0;
            scan.m_usageOffset[folder] = static_cast<std::uint32_t>(scan.m_usageValues.size());
            for (int lane = 0; lane < fileSpectrumCount; ++lane) {
                if (childUsage.values[lane] != 0) {
                    lanes |= std::uint8_t(1u << lane);
                    scan.m_usageValues.push_back(childUsage.values[lane]);
                }
            }
            scan.m_usageLanes[folder] = lanes;

            if (spectrum == FileSpectrum::unknown)
                usage = FileSpectrumUsage::ofPlainFolder(childUsage, bytes);
            else
                usage[spectrum] = bytes;
        } else {
            usage[spectrum] = bytes;
        }

        const std::uint32_t parent = scan.m_parent[id];
        if (parent == DiskScan::noParent)
            continue;
        const std::uint32_t parentFolder = folderIndex(parent);
        scan.m_children[--scan.m_childBegin[parentFolder]] = id;
        m_bytes[parent] = checkedAdd(m_bytes[parent], bytes);
        scan.m_folderSkipped[parentFolder] = checkedAdd(scan.m_folderSkipped[parentFolder], skipped);
        if (!open.empty() && open.back().id == parent)
            open.back().usage.add(usage);
        else
            open.push_back({parent, usage});
    }

    scan.m_parent.shrinkToFit();
    scan.m_meta.shrinkToFit();
    scan.m_childBegin.shrinkToFit();
    scan.m_children.shrinkToFit();
    scan.m_directoryRank.shrinkToFit();
    scan.m_usageOffset.shrinkToFit();
    storeByteCounts();
    scan.m_changed.shrinkToFit();
    scan.m_folderSkipped.shrinkToFit();
    scan.m_usageValues.shrinkToFit();
    scan.m_inode.shrinkToFit();
    scan.m_nameSamples.shrinkToFit();
    scan.m_directoryBits.shrinkToFit();
    scan.m_names.shrinkToFit();
    scan.m_usageLanes.shrinkToFit();
    scan.m_devices.shrink_to_fit();

    DiskScan result = std::move(scan);
    m_scan.reset();
    return result;
}
