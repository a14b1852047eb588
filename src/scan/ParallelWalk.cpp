#include "ParallelWalk.h"

#include "AllocatedSize.h"
#include "ClassifyEntry.h"
#include "DiskScanBuilder.h"
#include "FolderReader.h"
#include "HardLinkRegistry.h"
#include "WalkReporter.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Listed items not yet in the table, beyond which readers wait for the
// table to catch up: a few megabytes, whatever the size of the tree.
constexpr std::int64_t unstitchedItemLimit = 16 * 1024;

// Folder descriptors kept open for reading sub-folders from them; beyond
// that a sub-folder is opened again from an ancestor's. A share of the
// process's limit, which may be as low as 1024.
std::size_t descriptorBudget()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 256;
    return std::clamp<std::size_t>(static_cast<std::size_t>(limit.rlim_cur / 4), 8, 1024);
}

constexpr int folderOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// One folder being turned into rows, or a subtree being dropped.
struct Frame {
    FolderTask *task;
    EntryId id;
    std::size_t nextItem = 0;
    std::size_t nextSubfolder = 0;
    bool dropping = false; // read for nothing: its rows are not wanted
};

// One walk of one folder relative to folder descriptors.
//
// Readers take folders from a shared stack, the most recently found on top,
// so that they stay close to where the table is being built; each reads one
// folder into a listing (FolderReader) and stacks its sub-folders. A
// sub-folder is opened from its parent's descriptor, kept open for that while
// the descriptor budget allows, or else from the nearest open one above it,
// one name at a time: no path is ever handed to the system.
//
// The calling thread (the builder) turns the listings into rows in
// pre-order, directory order within a folder, which is the order of the fts
// walk; it reads a folder itself rather than wait for one nobody has taken.
// What depends on the rows before an item, hard links and the running total,
// is decided here, so the table is the one the fts walk builds. A listing is
// freed as soon as its folder's subtree is in the table, and readers pause
// while too many listed items wait for it.
class ParallelWalk
{
public:
    ParallelWalk(std::string rootPath, std::stop_token stop, const ScanProgressHandler &progress, const ScanClock &clock,
                 const ScanTestSeams::StatusRewrite &rewriteStatus, unsigned readers);
    ~ParallelWalk();
    ParallelWalk(const ParallelWalk &) = delete;
    ParallelWalk &operator=(const ParallelWalk &) = delete;

    ScanResult run();

private:
    // Where a claimed task is opened from: the nearest folder above it whose
    // descriptor is open, which stays open until the task is published.
    struct Claim {
        FolderTask *base = nullptr;
        int baseDescriptor = -1;
    };

    void startReaders(unsigned count);
    void stopReaders();
    void readerLoop();
    FolderTask *popQueued();
    Claim claim(FolderTask &task);
    void readClaimed(FolderTask &task, const Claim &claim, FolderReader &reader,
                     std::vector<const FolderTask *> &chain);
    int openClaimed(FolderTask &task, const Claim &claim, std::vector<const FolderTask *> &chain);
    void publish(FolderTask &task, const Claim &claim, int descriptor);
    // Descriptors to close once the lock is let go: at most the task's own
    // and the one it was opened from.
    struct Closing {
        std::array<int, 2> descriptors{};
        std::size_t count = 0;
        void add(int descriptor) { descriptors[count++] = descriptor; }
    };
    void releaseUser(FolderTask &folder, Closing &closing);
    void stopAll();

    bool stitch();
    bool obtain(FolderTask &task, bool dropping);
    void released(FolderTask &task);
    bool fail(ScanFailure failure)
    {
        m_failure = failure;
        return false;
    }
    void releaseEverything();

    std::string m_rootPath;
    std::stop_token m_stop;
    const ScanTestSeams::StatusRewrite &m_rewriteStatus;
    const unsigned m_readerCount;
    const std::size_t m_descriptorBudget;
    FolderReadContext m_context;

    // The table and what only the builder's thread touches.
    DiskScanBuilder m_builder;
    WalkReporter m_reporter;
    ScanEstimate *m_estimate = nullptr;
    HardLinkRegistry m_hardLinks;
    FolderTask m_root;
    std::vector<Frame> m_frames;
    std::optional<FolderReader> m_builderReader; // for the folders the builder reads rather than wait
    std::vector<const FolderTask *> m_chain;     // its scratch for opening them
    ScanFailure m_failure;

    // Shared with the readers.
    std::mutex m_mutex;
    std::condition_variable m_workAvailable; // readers wait on it
    std::condition_variable m_taskRead;      // the builder waits on it
    std::vector<FolderTask *> m_queue;       // folders to read, the next on top; null where one was taken out
    std::size_t m_heldDescriptors = 0;
    unsigned m_idleReaders = 0;
    bool m_builderWaiting = false;
    bool m_stopping = false;
    bool m_outOfMemory = false;
    std::atomic<std::int64_t> m_unstitchedItems = 0;
    std::vector<std::thread> m_readers;
};

ParallelWalk::ParallelWalk(std::string rootPath, std::stop_token stop, const ScanProgressHandler &progress,
                           const ScanClock &clock, const ScanTestSeams::StatusRewrite &rewriteStatus, unsigned readers)
    : m_rootPath(std::move(rootPath))
    , m_stop(std::move(stop))
    , m_rewriteStatus(rewriteStatus)
    , m_readerCount(readers)
    , m_descriptorBudget(descriptorBudget())
    , m_builder(m_rootPath)
    , m_reporter(QFile::decodeName(QByteArray::fromStdString(m_rootPath)), progress, clock)
{
    m_context.rootPath = m_rootPath;
    m_context.rewriteStatus = &m_rewriteStatus;
    m_context.stop = m_stop;
}

ParallelWalk::~ParallelWalk()
{
    stopReaders();
    releaseEverything();
}

ScanResult ParallelWalk::run()
{
    struct stat status;
    if (::lstat(m_rootPath.c_str(), &status) != 0)
        return ScanFailure::posix(errno);
    if (m_rewriteStatus) [[unlikely]]
        m_rewriteStatus(m_rootPath, status);
    if (!S_ISDIR(status.st_mode))
        return ScanFailure::posix(ENOTDIR);
    m_context.rootDevice = status.st_dev;
    m_context.innerMounts = InnerMountPoints(m_rootPath, status.st_dev, readMountTable());

    m_reporter.begin();
    m_estimate = m_reporter.estimate();
    if (m_stop.stop_requested())
        return ScanFailure::cancellation();

    // The root's row: a folder unless its size is impossible, which leaves
    // it a row of trouble that is never entered.
    const std::string_view name = rootEntryName(m_rootPath);
    const std::optional<std::int64_t> allocated = allocatedBytesOf(status.st_blocks);
    const EntryKind kind = allocated ? EntryKind::directory : EntryKind::unavailable;
    const FileIdentity identity = fileIdentityOf(status);
    ExtensionMemo memo;
    m_builder.append({name, std::nullopt, kind, allocated.value_or(0), &identity, classifyEntry(name, kind, memo)});
    m_reporter.appended(0, allocated.value_or(0));

    if (kind == EntryKind::directory) {
        const int descriptor = ::open(m_rootPath.c_str(), folderOpenFlags);
        if (descriptor < 0)
            return ScanFailure::posix(errno);
        m_root.descriptor = descriptor;
        m_root.descriptorUsers = 1; // the root's stays open until the walk ends
        m_root.device = status.st_dev;
        m_root.inode = status.st_ino;
        m_root.queueSlot = 0;
        m_queue.push_back(&m_root);
        m_builderReader.emplace(m_context);
        std::stop_callback onStop(m_stop, [this] { stopAll(); });
        startReaders(m_readerCount);
        const bool walked = stitch();
        stopReaders();
        if (!walked)
            return m_outOfMemory ? ScanFailure::posix(ENOMEM) : m_failure;
    } else if (m_estimate) {
        m_estimate->advanceItem();
        m_reporter.reportIfDue(0);
    }
    releaseEverything();
    return m_reporter.finish(m_builder, m_stop);
}

// Readers.

void ParallelWalk::startReaders(unsigned count)
{
    m_readers.reserve(count);
    for (unsigned index = 0; index < count; ++index) {
        try {
            m_readers.emplace_back([this] { readerLoop(); });
        } catch (const std::system_error &) {
            break; // fewer readers; the builder reads whatever they leave
        }
    }
}

void ParallelWalk::stopAll()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_workAvailable.notify_all();
    m_taskRead.notify_all();
}

void ParallelWalk::stopReaders()
{
    stopAll();
    for (std::thread &reader : m_readers)
        reader.join();
    m_readers.clear();
}

void ParallelWalk::readerLoop()
{
    try {
        FolderReader reader(m_context);
        std::vector<const FolderTask *> chain;
        std::unique_lock lock(m_mutex);
        for (;;) {
            FolderTask *task = nullptr;
            while (!m_stopping) {
                if (m_unstitchedItems.load(std::memory_order_relaxed) < unstitchedItemLimit && (task = popQueued()))
                    break;
                ++m_idleReaders;
                m_workAvailable.wait(lock);
                --m_idleReaders;
            }
            if (!task)
                return;
            const Claim claimed = claim(*task);
            lock.unlock();
            readClaimed(*task, claimed, reader, chain);
            lock.lock();
        }
    } catch (const std::bad_alloc &) {
        {
            const std::lock_guard lock(m_mutex);
            m_outOfMemory = true;
        }
        stopAll();
    }
}

FolderTask *ParallelWalk::popQueued()
{
    while (!m_queue.empty()) {
        FolderTask *task = m_queue.back();
        m_queue.pop_back();
        if (task)
            return task;
    }
    return nullptr;
}

ParallelWalk::Claim ParallelWalk::claim(FolderTask &task)
{
    task.state.store(FolderTask::State::reading, std::memory_order_relaxed);
    if (!task.parent)
        return {&task, task.descriptor};
    // The parent's descriptor, held for this task among others, or the
    // nearest open one above it, held now until this task is published.
    FolderTask *base = task.parent;
    while (base->descriptor < 0)
        base = base->parent; // the root's is open throughout
    if (base != task.parent)
        ++base->descriptorUsers;
    return {base, base->descriptor};
}

void ParallelWalk::readClaimed(FolderTask &task, const Claim &claimed, FolderReader &reader,
                               std::vector<const FolderTask *> &chain)
{
    const int descriptor = openClaimed(task, claimed, chain);
    if (descriptor < 0) {
        task.unreadable = true;
    } else {
        try {
            reader.read(task, descriptor);
        } catch (...) {
            if (task.parent) // the root's is closed with the walk
                ::close(descriptor);
            throw;
        }
    }
    publish(task, claimed, descriptor);
}

int ParallelWalk::openClaimed(FolderTask &task, const Claim &claimed, std::vector<const FolderTask *> &chain)
{
    if (claimed.base == &task)
        return claimed.baseDescriptor; // the root, open already
    // Down from the base one folder at a time: no path is ever longer than a name.
    chain.clear();
    for (const FolderTask *folder = &task; folder != claimed.base; folder = folder->parent)
        chain.push_back(folder);
    int descriptor = claimed.baseDescriptor;
    for (auto folder = chain.rbegin(); folder != chain.rend(); ++folder) {
        const int next = ::openat(descriptor, (*folder)->name.data(), folderOpenFlags);
        if (descriptor != claimed.baseDescriptor)
            ::close(descriptor);
        if (next < 0)
            return -1;
        descriptor = next;
    }
    return descriptor;
}

void ParallelWalk::publish(FolderTask &task, const Claim &claimed, int descriptor)
{
    // Once marked read, the task belongs to the builder, which may release
    // it at once: nothing of it is touched after that.
    const std::uint32_t subfolderCount = task.subfolderCount;
    Closing toClose;
    unsigned idleReaders = 0;
    bool builderWaiting = false;
    {
        const std::lock_guard lock(m_mutex);
        if (task.parent) {
            // The hold this task had on the descriptor it was opened from.
            releaseUser(*claimed.base, toClose);
            if (descriptor >= 0) {
                // Kept for opening the sub-folders, while the budget allows.
                if (subfolderCount > 0 && m_heldDescriptors < m_descriptorBudget) {
                    task.descriptor = descriptor;
                    task.descriptorUsers = subfolderCount;
                    ++m_heldDescriptors;
                } else {
                    toClose.add(descriptor);
                }
            }
        } else {
            task.descriptorUsers += subfolderCount;
        }
        // The first sub-folder on top, so that one reader alone reads in the table's order.
        for (std::uint32_t index = subfolderCount; index-- > 0;) {
            FolderTask &subfolder = task.subfolders[index];
            subfolder.queueSlot = m_queue.size();
            m_queue.push_back(&subfolder);
        }
        m_unstitchedItems.fetch_add(static_cast<std::int64_t>(task.items.size()), std::memory_order_relaxed);
        task.state.store(FolderTask::State::read, std::memory_order_release);
        idleReaders = subfolderCount > 0 ? m_idleReaders : 0;
        builderWaiting = m_builderWaiting;
    }
    for (std::size_t index = 0; index < toClose.count; ++index)
        ::close(toClose.descriptors[index]);
    if (builderWaiting)
        m_taskRead.notify_one();
    if (idleReaders > 1 && subfolderCount > 1)
        m_workAvailable.notify_all();
    else if (idleReaders > 0)
        m_workAvailable.notify_one();
}

void ParallelWalk::releaseUser(FolderTask &folder, Closing &toClose)
{
    if (--folder.descriptorUsers == 0 && folder.parent) {
        toClose.add(folder.descriptor);
        folder.descriptor = -1;
        --m_heldDescriptors;
    }
}

// The builder.

bool ParallelWalk::stitch()
{
    if (!obtain(m_root, false))
        return fail(ScanFailure::cancellation());
    if (m_estimate) {
        m_estimate->enterDirectory(0, static_cast<std::int64_t>(m_root.items.size()));
        m_reporter.reportIfDue(0);
    }
    m_frames.push_back({&m_root, 0});
    while (!m_frames.empty()) {
        if (m_stop.stop_requested())
            return fail(ScanFailure::cancellation());
        Frame &frame = m_frames.back();
        FolderTask &folder = *frame.task;
        if (frame.nextItem == folder.items.size()) {
            // The folder is complete; one that could not be read is trouble.
            if (!frame.dropping) {
                if (folder.unreadable)
                    m_builder.addSkipped(frame.id);
                if (m_estimate)
                    m_estimate->finishDirectory(frame.id);
            }
            released(folder);
            m_frames.pop_back();
            continue;
        }
        const ListedItem &item = folder.items[frame.nextItem++];
        FolderTask *subfolder = item.kind == EntryKind::directory ? &folder.subfolders[frame.nextSubfolder++] : nullptr;
        if (frame.dropping) {
            if (subfolder) {
                if (!obtain(*subfolder, true))
                    return fail(ScanFailure::cancellation());
                m_frames.push_back({subfolder, 0, 0, 0, true});
            }
            continue;
        }
        const EntryId parent = frame.id;
        if (!item.nameIsText) {
            m_builder.addSkipped(parent);
            if (m_estimate)
                m_estimate->advanceItem();
            continue;
        }

        EntryKind kind = item.kind;
        std::int64_t bytes = item.bytes;
        FileSpectrum spectrum = item.spectrum;
        std::int64_t total;
        if (kind != EntryKind::unavailable && __builtin_add_overflow(m_reporter.runningTotal(), bytes, &total)) {
            // The totals could not hold it: trouble, and a folder is not entered.
            kind = EntryKind::unavailable;
            bytes = 0;
            spectrum = FileSpectrum::unknown; // as for every unavailable item
        } else if (item.multiplyLinked && !m_hardLinks.insert(item.identity.device, item.identity.inode)) {
            bytes = 0; // counted at the first path the table holds
        }

        if (m_builder.isFull())
            return fail(ScanFailure::posix(EOVERFLOW));
        const EntryId id = m_builder.append(
            {folder.nameOf(item), parent, kind, bytes, item.hasStatus ? &item.identity : nullptr, spectrum});
        m_reporter.appended(id, bytes);

        if (kind == EntryKind::directory) {
            // Its items are counted from its listing, which must be there first.
            if (!obtain(*subfolder, false))
                return fail(ScanFailure::cancellation());
            if (m_estimate)
                m_estimate->enterDirectory(id, static_cast<std::int64_t>(subfolder->items.size()));
        } else if (m_estimate) {
            m_estimate->advanceItem();
        }
        m_reporter.reportIfDue(id);

        if (kind == EntryKind::directory) {
            m_frames.push_back({subfolder, id});
        } else if (subfolder) {
            // Read ahead for nothing; dropped with all below it.
            if (!obtain(*subfolder, true))
                return fail(ScanFailure::cancellation());
            m_frames.push_back({subfolder, id, 0, 0, true});
        }
    }
    return true;
}

bool ParallelWalk::obtain(FolderTask &task, bool dropping)
{
    if (task.state.load(std::memory_order_acquire) == FolderTask::State::read)
        return true;
    std::unique_lock lock(m_mutex);
    if (task.state.load(std::memory_order_relaxed) == FolderTask::State::queued) {
        // Nobody has it yet: rather than wait, read it here, or drop it unread.
        m_queue[task.queueSlot] = nullptr;
        const Claim claimed = claim(task);
        lock.unlock();
        if (dropping)
            publish(task, claimed, -1);
        else
            readClaimed(task, claimed, *m_builderReader, m_chain);
        return true;
    }
    // A reader has it. Rather than sleep, read other folders meanwhile, as
    // long as the table is not too far behind already.
    while (!m_stopping && task.state.load(std::memory_order_relaxed) != FolderTask::State::read) {
        FolderTask *other = nullptr;
        if (m_unstitchedItems.load(std::memory_order_relaxed) < unstitchedItemLimit)
            other = popQueued();
        if (!other) {
            m_builderWaiting = true;
            m_taskRead.wait(lock);
            m_builderWaiting = false;
            continue;
        }
        const Claim claimed = claim(*other);
        lock.unlock();
        readClaimed(*other, claimed, *m_builderReader, m_chain);
        lock.lock();
    }
    return task.state.load(std::memory_order_acquire) == FolderTask::State::read;
}

void ParallelWalk::released(FolderTask &task)
{
    const auto items = static_cast<std::int64_t>(task.items.size());
    task.releaseListing();
    const std::int64_t before = m_unstitchedItems.fetch_sub(items, std::memory_order_relaxed);
    if (before >= unstitchedItemLimit && before - items < unstitchedItemLimit) {
        bool idle;
        {
            const std::lock_guard lock(m_mutex);
            idle = m_idleReaders > 0;
        }
        if (idle)
            m_workAvailable.notify_all();
    }
}

void ParallelWalk::releaseEverything()
{
    // Every task still holding a listing, parents before children, found
    // without recursion; then released children first, closing what they hold.
    std::vector<FolderTask *> tasks{&m_root};
    for (std::size_t index = 0; index < tasks.size(); ++index) {
        FolderTask &task = *tasks[index];
        for (std::uint32_t sub = 0; sub < task.subfolderCount; ++sub)
            tasks.push_back(&task.subfolders[sub]);
    }
    for (auto task = tasks.rbegin(); task != tasks.rend(); ++task) {
        if ((*task)->descriptor >= 0) {
            ::close((*task)->descriptor);
            (*task)->descriptor = -1;
        }
        (*task)->releaseListing();
    }
    m_queue.clear();
}

} // namespace

ScanResult walkInParallel(std::string rootPath, std::stop_token stop, const ScanProgressHandler &progress,
                          const ScanClock &clock, const ScanTestSeams::StatusRewrite &rewriteStatus, unsigned readers)
{
    return ParallelWalk(std::move(rootPath), std::move(stop), progress, clock, rewriteStatus, readers).run();
}
