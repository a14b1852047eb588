#include "scan/walk/FolderReader.h"

#include "scan/table/Utf8.h"
#include "scan/walk/CountedStatus.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <limits>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// One request to the kernel lists this many bytes of directory records.
constexpr std::size_t entryBufferSize = 32 * 1024;
constexpr std::size_t smallestRecordSize = offsetof(struct dirent64, d_name) + 1;
// A listing finds a name by a 32-bit offset into its name buffer.
constexpr std::size_t listingNameCapacity = std::numeric_limits<std::uint32_t>::max();

bool isDotOrDotDot(const char *name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Grows a listing's buffer for `more` elements at least, doubling so that a
// huge folder is copied only a few times.
template<typename Vector>
void reserveFor(Vector &vector, std::size_t more)
{
    const std::size_t needed = vector.size() + more;
    if (needed > vector.capacity())
        vector.reserve(std::max(needed, 2 * vector.capacity()));
}

void prepareSubfolder(FolderTask &subfolder, FolderTask &parent, const ListedItem &item, std::string_view name)
{
    subfolder.parent = &parent;
    subfolder.name = name;
    subfolder.device = static_cast<dev_t>(item.identity.device);
    subfolder.inode = static_cast<ino_t>(item.identity.inode);
}

} // namespace

FolderReader::FolderReader(const FolderReadContext &context)
    : m_context(context)
    , m_entries(new char[entryBufferSize])
{
}

bool FolderReader::read(FolderTask &task, int descriptor, SubfolderSpreading &spreading)
{
    m_itemsSpread = 0;
    m_subfoldersNotSpread = 0;
    bool stopped = false;
    bool cutShort = false; // the listing ends before the folder does
    while (!cutShort) {
        const ssize_t length = ::getdents64(descriptor, m_entries.get(), entryBufferSize);
        if (length < 0 && errno == EINTR)
            continue;
        if (length <= 0) {
            cutShort = length < 0;
            break;
        }
        reserveFor(task.items, static_cast<std::size_t>(length) / smallestRecordSize);
        reserveFor(task.names, static_cast<std::size_t>(length));
        for (ssize_t offset = 0; offset < length;) {
            const auto *entry = reinterpret_cast<const struct dirent64 *>(m_entries.get() + offset);
            offset += entry->d_reclen;
            if (isDotOrDotDot(entry->d_name))
                continue;
            stopped = m_context.stop.stop_requested();
            // A listing that cannot hold another name cannot be read further either.
            if (stopped || !listItem(task, descriptor, std::string_view(entry->d_name))) {
                cutShort = true;
                break;
            }
        }
        while (m_subfoldersNotSpread >= FolderTask::spreadBatchSize)
            spreadBatch(task, spreading);
    }
    task.unreadable = task.unreadable || cutShort;
    prepareSubfolders(task);
    return !stopped;
}

bool FolderReader::listItem(FolderTask &task, int descriptor, std::string_view name)
{
    if (task.names.size() + name.size() + 1 > listingNameCapacity)
        return false;
    ListedItem &item = task.items.emplace_back();
    if (!isValidUtf8(name)) {
        item.nameIsText = false; // no row: the folder counts it as trouble, and it is never entered
        return true;
    }
    // Names are kept with their terminating zero, so that a sub-folder's
    // name can be handed to openat() as it lies.
    item.nameOffset = static_cast<std::uint32_t>(task.names.size());
    item.nameLength = static_cast<std::uint32_t>(name.size());
    task.names.insert(task.names.end(), name.data(), name.data() + name.size() + 1);

    struct stat status;
    if (::fstatat(descriptor, name.data(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return true; // no status: unavailable
    // A folder met again below itself, which only a mount inside the tree can
    // make, is trouble as the fts walker reports it: without a status.
    if (S_ISDIR(status.st_mode) && !m_context.innerMounts.isEmpty() && closesACycle(task, status))
        return true;
    if (m_context.rewriteStatus && *m_context.rewriteStatus) [[unlikely]]
        (*m_context.rewriteStatus)(itemPath(task, name), status);

    item.hasStatus = true;
    item.identity = fileIdentityOf(status);
    // The top of another volume: one on another device, or a mount of the
    // root's own file system that only the mount table tells apart.
    if (status.st_dev != m_context.rootDevice)
        return true;
    if (!m_context.innerMounts.isEmpty() && m_context.innerMounts.hasIdentityOf(status)
        && m_context.innerMounts.contains(status, itemPath(task, name)))
        return true;
    const CountedStatus counted = countedStatus(status);
    item.kind = counted.kind;
    item.bytes = counted.bytes;
    item.multiplyLinked = counted.multiplyLinked;
    item.spectrum = classifyEntry(name, item.kind, m_memo);
    m_subfoldersNotSpread += item.kind == EntryKind::directory;
    return true;
}

bool FolderReader::closesACycle(const FolderTask &task, const struct stat &status) const
{
    for (const FolderTask *folder = &task; folder; folder = folder->parent) {
        if (folder->device == status.st_dev && folder->inode == status.st_ino)
            return true;
    }
    return false;
}

std::string_view FolderReader::itemPath(const FolderTask &task, std::string_view name)
{
    spellPath(m_context, task, name, m_path);
    return m_path;
}

void FolderReader::spellPath(const FolderReadContext &context, const FolderTask &task, std::string_view name,
                             std::string &path)
{
    // The root as it is, then one component per folder below it: a root that
    // ends in a slash ("/") takes no other.
    const bool rootEndsInSlash = !context.rootPath.empty() && context.rootPath.back() == '/';
    std::size_t length = context.rootPath.size() + (rootEndsInSlash ? 0 : 1) + name.size();
    for (const FolderTask *folder = &task; folder->parent; folder = folder->parent)
        length += folder->name.size() + 1;
    // Written from the end, going up the folders without recursion.
    path.resize(length);
    std::size_t end = length;
    const auto put = [&](std::string_view text) {
        end -= text.size();
        std::memcpy(path.data() + end, text.data(), text.size());
    };
    put(name);
    for (const FolderTask *folder = &task; folder->parent; folder = folder->parent) {
        path[--end] = '/';
        put(folder->name);
    }
    if (!rootEndsInSlash)
        path[--end] = '/';
    put(context.rootPath);
}

void FolderReader::spreadBatch(FolderTask &task, SubfolderSpreading &spreading)
{
    constexpr std::uint32_t size = FolderTask::spreadBatchSize;
    std::size_t end = m_itemsSpread;
    std::size_t nameBytes = 0;
    for (std::uint32_t found = 0; found < size; ++end) {
        const ListedItem &item = task.items[end];
        if (item.kind == EntryKind::directory) {
            ++found;
            nameBytes += item.nameLength + 1;
        }
    }
    FolderTask::SpreadBatch batch{std::make_unique<FolderTask[]>(size),
                                  std::make_unique_for_overwrite<char[]>(nameBytes)};
    std::size_t nameOffset = 0;
    std::uint32_t index = 0;
    for (std::size_t itemIndex = m_itemsSpread; itemIndex < end; ++itemIndex) {
        const ListedItem &item = task.items[itemIndex];
        if (item.kind != EntryKind::directory)
            continue;
        // With its terminating zero, as in the listing.
        std::memcpy(batch.names.get() + nameOffset, task.names.data() + item.nameOffset, item.nameLength + 1);
        prepareSubfolder(batch.tasks[index++], task, item,
                         std::string_view(batch.names.get() + nameOffset, item.nameLength));
        nameOffset += item.nameLength + 1;
    }
    FolderTask *first = batch.tasks.get();
    if (!task.spread)
        task.spread = std::make_unique<FolderTask::SpreadSubfolders>();
    task.spread->batches.push_back(std::move(batch));
    // Counted at once, so that the walk's release finds them whatever happens next.
    task.spread->count += size;
    task.subfolderCount = task.spread->count;
    m_itemsSpread = end;
    m_subfoldersNotSpread -= size;
    spreading.spread(task, first, size);
}

void FolderReader::prepareSubfolders(FolderTask &task)
{
    const auto count = static_cast<std::uint32_t>(
        std::count_if(task.items.begin() + static_cast<std::ptrdiff_t>(m_itemsSpread), task.items.end(),
                      [](const ListedItem &item) { return item.kind == EntryKind::directory; }));
    if (count == 0)
        return;
    task.subfolders = std::make_unique<FolderTask[]>(count);
    task.subfolderCount = task.spreadCount() + count;
    std::uint32_t index = 0;
    for (std::size_t itemIndex = m_itemsSpread; itemIndex < task.items.size(); ++itemIndex) {
        const ListedItem &item = task.items[itemIndex];
        if (item.kind != EntryKind::directory)
            continue;
        prepareSubfolder(task.subfolders[index++], task, item, task.nameOf(item));
    }
}
