#include "scan/table/DiskScanBuilder.h"

#include "scan/table/CheckedArithmetic.h"
#include "scan/table/NameOrder.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <thread>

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
void DiskScanBuilder::sortChildren(std::uint32_t begin, std::uint32_t end, SortScratch &scratch)
{
    DiskScan &scan = *m_scan;
    scratch.keys.clear();
    scratch.canonicalNames.clear();
    // The children lie in id order here, mostly next to each other: each
    // name is found from the one before rather than from its sample.
    std::uint32_t previous = 0;
    std::size_t previousOffset = 0;
    for (std::uint32_t slot = begin; slot < end; ++slot) {
        const std::uint32_t child = scan.m_children[slot];
        std::size_t offset;
        if (slot != begin && child - previous <= (1u << DiskScan::nameSampleShift)) {
            offset = previousOffset;
            for (std::uint32_t between = previous; between < child; ++between)
                offset += scan.nameLength(between);
        } else {
            offset = scan.nameOffset(child);
        }
        previous = child;
        previousOffset = offset;
        const std::string_view name(scan.m_names.data() + offset, scan.nameLength(child));
        SortKey key{bytesOf(child), 0, child, noCanonicalForm, 0, name};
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

void DiskScanBuilder::setRootPath(std::string rootPath)
{
    if (m_entryCount != 0)
        misuse("the root's path comes before its row");
    m_scan->m_rootURL = QFile::decodeName(QByteArray::fromStdString(rootPath));
    m_scan->m_rootPath = std::move(rootPath);
}

std::optional<std::int64_t> DiskScanBuilder::countedBytes(std::int64_t bytes, std::optional<HardLink> hardLink)
{
    std::int64_t total;
    const bool fits = !__builtin_add_overflow(m_runningTotal, bytes, &total);
    if (hardLink) {
        // Counted at its first name; a further one counts nothing, which always fits.
        if (!fits)
            return m_hardLinks.contains(hardLink->device, hardLink->inode) ? std::optional<std::int64_t>(0)
                                                                           : std::nullopt;
        return m_hardLinks.insert(hardLink->device, hardLink->inode) ? bytes : 0;
    }
    if (!fits)
        return std::nullopt;
    return bytes;
}

DiskScanBuilder::Appended DiskScanBuilder::appendCounted(Row row, std::optional<HardLink> hardLink)
{
    if (row.kind != EntryKind::unavailable) {
        if (const std::optional<std::int64_t> counted = countedBytes(row.bytes, hardLink)) {
            row.bytes = *counted;
        } else {
            row.kind = EntryKind::unavailable;
            row.bytes = 0;
            row.spectrum = FileSpectrum::unknown; // as for every unavailable item
        }
    }
    return {append(row), row.kind};
}

// A byte count in units of 512 when it is a multiple of that which fits in
// 32 bits, as the allocations of real disks are; else the far marker.
std::uint32_t DiskScanBuilder::compactUnits(std::int64_t bytes)
{
    static_assert(DiskScan::farByteUnits == DiskScan::farUsageUnits);
    if (bytes >= 0 && bytes % DiskScan::byteUnit == 0 && bytes / DiskScan::byteUnit < DiskScan::farByteUnits)
        return static_cast<std::uint32_t>(bytes / DiskScan::byteUnit);
    return DiskScan::farByteUnits;
}

std::int64_t DiskScanBuilder::bytesOf(std::uint32_t id) const
{
    // A folder's far total, found while organising, lies apart until the end.
    if (m_scan->m_byteUnits[id] == DiskScan::farByteUnits) {
        const auto found = std::lower_bound(m_farFolderBytes.begin(), m_farFolderBytes.end(), id,
                                            [](const auto &entry, std::uint32_t key) { return entry.first > key; });
        if (found != m_farFolderBytes.end() && found->first == id)
            return found->second;
    }
    return m_scan->bytes(id);
}

void DiskScanBuilder::storeFolderTotal(std::uint32_t id, std::int64_t bytes)
{
    DiskScan &scan = *m_scan;
    const bool ownWasFar = scan.m_byteUnits[id] == DiskScan::farByteUnits;
    const std::uint32_t units = compactUnits(bytes);
    scan.m_byteUnits[id] = units;
    if (units != DiskScan::farByteUnits)
        return; // a far entry the folder's own size may have left is dropped at the end
    if (ownWasFar) {
        const auto far = std::lower_bound(scan.m_farBytes.begin(), scan.m_farBytes.end(), id,
                                          [](const auto &entry, std::uint32_t key) { return entry.first < key; });
        far->second = bytes;
    } else {
        m_farFolderBytes.emplace_back(id, bytes);
    }
}

void DiskScanBuilder::storeUsageValue(std::int64_t bytes)
{
    DiskScan &scan = *m_scan;
    const std::uint32_t units = compactUnits(bytes);
    if (units == DiskScan::farUsageUnits)
        scan.m_farUsageValues.emplace_back(static_cast<std::uint32_t>(scan.m_usageValues.size()), bytes);
    scan.m_usageValues.push_back(units);
}

void DiskScanBuilder::storeBytes(std::uint32_t id, std::int64_t bytes)
{
    // In units of 512 where they fit; the rest aside, in id order.
    const std::uint32_t units = compactUnits(bytes);
    m_scan->m_byteUnits.push_back(units);
    if (units == DiskScan::farByteUnits)
        m_scan->m_farBytes.emplace_back(id, bytes);
}

void DiskScanBuilder::addFolderSkipped(std::uint32_t folder, std::int64_t count)
{
    // A count that does not fit 32 bits goes to the far counts, kept in
    // folder order.
    DiskScan &scan = *m_scan;
    const std::int64_t skipped = checkedAdd(scan.folderSkipped(folder), count);
    if (skipped >= 0 && skipped < DiskScan::farSkipped) {
        scan.m_folderSkipped[folder] = static_cast<std::uint32_t>(skipped);
        return;
    }
    std::vector<std::pair<std::uint32_t, std::int64_t>> &far = scan.m_farSkipped;
    const auto at = std::lower_bound(far.begin(), far.end(), folder,
                                     [](const auto &entry, std::uint32_t key) { return entry.first < key; });
    if (at != far.end() && at->first == folder)
        at->second = skipped;
    else
        far.insert(at, {folder, skipped});
    scan.m_folderSkipped[folder] = DiskScan::farSkipped;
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
    const std::size_t id = scan.m_meta.size();
    if (isFull())
        misuse("too many entries");

    if ((id & ((std::size_t(1) << DiskScan::rankBlockShift) - 1)) == 0) {
        scan.m_directoryRank.push_back(m_folderCount);
        scan.m_directoryBits.push_back(0);
        scan.m_runRank.push_back(static_cast<std::uint32_t>(scan.m_runParent.size()));
        scan.m_runStartBits.push_back(0);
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
    std::uint32_t meta = static_cast<std::uint32_t>(row.kind)
                       | (static_cast<std::uint32_t>(row.spectrum) << DiskScan::spectrumShift)
                       | (nameLength << DiskScan::nameLengthShift);
    std::uint32_t inode = 0;
    std::int64_t changed = 0;
    if (row.identity) {
        meta |= DiskScan::hasIdentityBit;
        meta |= static_cast<std::uint32_t>(deviceSlot(static_cast<std::uint32_t>(id), row.identity->device))
             << DiskScan::deviceSlotShift;
        if (row.identity->inode < DiskScan::farInode) {
            inode = static_cast<std::uint32_t>(row.identity->inode);
        } else {
            inode = DiskScan::farInode;
            scan.m_farInodes.emplace_back(static_cast<std::uint32_t>(id), row.identity->inode);
        }
        if (const auto packed = packedChangeTime(*row.identity)) {
            changed = *packed;
        } else {
            changed = DiskScan::farChangeTime;
            scan.m_farChangeTimes.push_back(
                {static_cast<std::uint32_t>(id), row.identity->changedSeconds, row.identity->changedNanoseconds});
        }
    }

    if (id == 0 || parent != m_lastParent) {
        scan.m_runParent.push_back(parent);
        scan.m_runStartBits.back() |= std::uint64_t(1) << (id & 63);
        m_lastParent = parent;
    }
    scan.m_meta.push_back(meta);
    storeBytes(static_cast<std::uint32_t>(id), row.bytes); // a folder's own, until organised
    scan.m_inode.push_back(inode);
    scan.m_changed.push_back(changed);
    if (!row.name.empty())
        std::memcpy(scan.m_names.extend(row.name.size()), row.name.data(), row.name.size());
    m_nameBytes += row.name.size();

    ++m_entryCount;
    m_runningTotal = checkedAdd(m_runningTotal, row.bytes);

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
    addFolderSkipped(folderIndex(static_cast<std::uint32_t>(folder)), count);
}

void DiskScanBuilder::setVolume(DiskScan &scan, std::optional<ScanVolumeUsage> volume)
{
    scan.m_volume = volume;
}

std::optional<DiskScan> DiskScanBuilder::organize(const OrganizeCheckpoint &checkpoint)
{
    if (m_scan->m_meta.size() == 0)
        misuse("a scan needs its root");
    placeChildRanges();
    if (!rollUp(checkpoint) || (m_sortsOnTwoThreads && !sortAllChildren(checkpoint)))
        return std::nullopt;
    shrinkColumns();
    DiskScan result = std::move(*m_scan);
    m_scan.reset();
    return result;
}

void DiskScanBuilder::placeChildRanges()
{
    DiskScan &scan = *m_scan;
    const std::uint32_t folders = m_folderCount;
    // Turn the child counts into the ends of each folder's range; placing the
    // children from the last id down then leaves m_childBegin at the starts.
    std::uint32_t running = 0;
    for (std::uint32_t folder = 0; folder < folders; ++folder) {
        running += scan.m_childBegin[folder];
        scan.m_childBegin[folder] = running;
    }
    scan.m_childBegin.push_back(running);
    scan.m_children.resize(scan.m_meta.size() - 1);
    scan.m_usageLanes.resize(folders);
    scan.m_usageSamples.resize((std::size_t(folders) + (1u << DiskScan::usageSampleShift) - 1)
                               >> DiskScan::usageSampleShift);
}

// Pre-order keeps every subtree in one run of ids, so walking the table
// backwards finishes a folder's subtree right before the folder itself.
// The folders still collecting usage are then always a chain of
// ancestors: a stack, as deep as the tree.
struct DiskScanBuilder::OpenFolder {
    std::uint32_t id;
    std::int64_t bytes; // of its children so far
    FileSpectrumUsage usage;
};

bool DiskScanBuilder::rollUp(const OrganizeCheckpoint &checkpoint)
{
    DiskScan &scan = *m_scan;
    std::vector<OpenFolder> open;
    SortScratch sortScratch;

    // The run of the entry at hand, followed down with the ids.
    std::size_t run = scan.m_runParent.size() - 1;
    for (std::size_t at = scan.m_meta.size(); at-- > 0;) {
        const auto id = static_cast<std::uint32_t>(at);
        const std::uint32_t parent = scan.m_runParent[run];
        if (at > 0 && (scan.m_runStartBits[at >> DiskScan::rankBlockShift] & (std::uint64_t(1) << (at & 63))))
            --run;
        if ((id & 1023) == 0 && checkpoint && !checkpoint(id))
            return false;

        const std::uint32_t meta = scan.m_meta[id];
        const auto kind = static_cast<EntryKind>(meta & DiskScan::kindMask);
        const auto spectrum = static_cast<FileSpectrum>((meta >> DiskScan::spectrumShift) & 0x7);
        std::int64_t bytes = bytesOf(id); // a folder's own, to which its children's are added below
        std::int64_t skipped = kind == EntryKind::unavailable ? 1 : 0;
        FileSpectrumUsage usage;
        if (kind == EntryKind::directory) {
            skipped = scan.folderSkipped(folderIndex(id));
            usage = finishFolder(id, spectrum, bytes, open, sortScratch);
        } else {
            usage[spectrum] = bytes;
        }

        if (parent == DiskScan::noParent)
            continue;
        const std::uint32_t parentFolder = folderIndex(parent);
        scan.m_children[--scan.m_childBegin[parentFolder]] = id;
        if (skipped != 0)
            addFolderSkipped(parentFolder, skipped);
        if (!open.empty() && open.back().id == parent) {
            open.back().bytes = checkedAdd(open.back().bytes, bytes);
            open.back().usage.add(usage);
        } else {
            open.push_back({parent, bytes, usage});
        }
    }
    return true;
}

// Every folder's children, sorted once all totals are known: the folders
// in two runs of about as many children, the later run on a thread of its
// own. Each run writes only its own folders' ranges of the children and
// reads what no one writes any more.
bool DiskScanBuilder::sortAllChildren(const OrganizeCheckpoint &checkpoint)
{
    const PodArray<std::uint32_t> &childBegin = m_scan->m_childBegin;
    const std::uint32_t folders = m_folderCount;
    std::atomic<bool> stopped = false;
    const auto sortFolders = [&](std::uint32_t first, std::uint32_t last, bool checks) {
        SortScratch scratch;
        for (std::uint32_t folder = first; folder < last; ++folder) {
            if ((folder & 1023) == 0) {
                if (stopped.load(std::memory_order_relaxed))
                    return false;
                if (checks && checkpoint && !checkpoint(0)) {
                    stopped = true;
                    return false;
                }
            }
            if (childBegin[folder + 1] - childBegin[folder] >= 2)
                sortChildren(childBegin[folder], childBegin[folder + 1], scratch);
        }
        return true;
    };
    // A small table is sorted sooner than a thread starts.
    constexpr std::uint32_t fewChildren = 1u << 16;
    if (childBegin[folders] < fewChildren)
        return sortFolders(0, folders, true);
    const auto middle = std::lower_bound(childBegin.begin(), childBegin.begin() + folders, childBegin[folders] / 2);
    const auto split = static_cast<std::uint32_t>(middle - childBegin.begin());
    bool laterSorted = false;
    std::thread later([&] { laterSorted = sortFolders(split, folders, false); });
    const bool earlierSorted = sortFolders(0, split, true);
    later.join();
    return earlierSorted && laterSorted;
}

// A folder whose subtree is complete: its total (into `bytes`), its sorted
// children, its children's usage stored, and its own usage for its parent.
FileSpectrumUsage DiskScanBuilder::finishFolder(std::uint32_t id, FileSpectrum spectrum, std::int64_t &bytes,
                                                std::vector<OpenFolder> &open, SortScratch &sortScratch)
{
    DiskScan &scan = *m_scan;
    const std::uint32_t folder = folderIndex(id);
    const std::uint32_t begin = scan.m_childBegin[folder];
    const std::uint32_t end = scan.m_childBegin[folder + 1];

    FileSpectrumUsage childUsage;
    if (end > begin) {
        bytes = checkedAdd(bytes, open.back().bytes); // the top is this folder: see OpenFolder
        childUsage = open.back().usage;
        open.pop_back();
    }
    storeFolderTotal(id, bytes);
    if (end - begin >= 2 && !m_sortsOnTwoThreads)
        sortChildren(begin, end, sortScratch);
    std::uint8_t lanes = 0;
    // The last folder of its block, or of all, is the first of it to come here.
    if (((folder + 1) & ((1u << DiskScan::usageSampleShift) - 1)) == 0 || folder + 1 == m_folderCount)
        scan.m_usageSamples[folder >> DiskScan::usageSampleShift] = static_cast<std::uint32_t>(
            scan.m_usageValues.size());
    for (int lane = 0; lane < fileSpectrumCount; ++lane) {
        if (childUsage.values[lane] != 0) {
            lanes |= std::uint8_t(1u << lane);
            storeUsageValue(childUsage.values[lane]);
        }
    }
    scan.m_usageLanes[folder] = lanes;

    if (spectrum == FileSpectrum::unknown)
        return FileSpectrumUsage::ofPlainFolder(childUsage, bytes);
    FileSpectrumUsage usage;
    usage[spectrum] = bytes;
    return usage;
}

// Gives back what the columns grew beyond their rows.
void DiskScanBuilder::shrinkColumns()
{
    DiskScan &scan = *m_scan;
    scan.m_runParent.shrinkToFit();
    scan.m_runStartBits.shrinkToFit();
    scan.m_runRank.shrinkToFit();
    scan.m_meta.shrinkToFit();
    scan.m_childBegin.shrinkToFit();
    scan.m_children.shrinkToFit();
    scan.m_directoryRank.shrinkToFit();
    scan.m_usageSamples.shrinkToFit();
    scan.m_byteUnits.shrinkToFit();
    if (!m_farFolderBytes.empty()) {
        // Folders' far totals join the other far sizes in id order.
        std::vector<std::pair<std::uint32_t, std::int64_t>> farBytes;
        farBytes.reserve(scan.m_farBytes.size() + m_farFolderBytes.size());
        std::merge(scan.m_farBytes.begin(), scan.m_farBytes.end(), m_farFolderBytes.rbegin(), m_farFolderBytes.rend(),
                   std::back_inserter(farBytes));
        scan.m_farBytes = std::move(farBytes);
        m_farFolderBytes = {};
    }
    // Folders whose own size was far but whose total is not.
    std::erase_if(scan.m_farBytes,
                  [&](const auto &entry) { return scan.m_byteUnits[entry.first] != DiskScan::farByteUnits; });
    scan.m_farBytes.shrink_to_fit();
    scan.m_changed.shrinkToFit();
    scan.m_folderSkipped.shrinkToFit();
    scan.m_farSkipped.shrink_to_fit();
    scan.m_usageValues.shrinkToFit();
    scan.m_inode.shrinkToFit();
    scan.m_nameSamples.shrinkToFit();
    scan.m_directoryBits.shrinkToFit();
    scan.m_names.shrinkToFit();
    scan.m_usageLanes.shrinkToFit();
    scan.m_devices.shrink_to_fit();
    scan.m_farInodes.shrink_to_fit();
    scan.m_farUsageValues.shrink_to_fit();
}
