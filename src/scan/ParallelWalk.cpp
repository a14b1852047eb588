#include "ParallelWalk.h"

#include "ClassifyEntry.h"
#include "CountedStatus.h"
#include "DiskScanBuilder.h"
#include "DiskWaitGauge.h"
#include "FolderOpener.h"
#include "FolderReader.h"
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

#include <dirent.h>
#include <malloc.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Listed items not yet in the table, beyond which readers wait for the
// table to catch up: a few megabytes, whatever the size of the tree.
constexpr std::int64_t unstitchedItemLimit = 16 * 1024;
// The builder counts the items it has put in the table out in batches of this
// many, and always before it waits for a folder.
constexpr std::int64_t stitchedBatch = 256;

// Folder descriptors kept open for opening sub-folders from them, beyond
// which a sub-folder is opened from an ancestor's: a quarter of what the
// process may still open, at most 1024. The rest is left for the folders
// being read and for the rest of the program.
std::size_t descriptorBudget()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 256;
    std::size_t open = 0;
    if (DIR *descriptors = ::opendir("/proc/self/fd")) {
        while (const dirent *entry = ::readdir(descriptors))
            open += entry->d_name[0] != '.';
        ::closedir(descriptors);
    }
    const auto spare = static_cast<std::size_t>(limit.rlim_cur) - std::min<std::size_t>(open, limit.rlim_cur);
    return std::min<std::size_t>(spare / 4, 1024);
}

// One folder being turned into rows, or a subtree being dropped.
struct Frame {
    FolderTask *task;
    EntryId id;
    std::size_t nextItem = 0;
    std::size_t nextSubfolder = 0;
    bool dropping = false; // read for nothing: its rows are not wanted
};

// What one thread needs to read folders.
struct FolderReading {
    explicit FolderReading(const FolderReadContext &context)
        : reader(context)
    {
    }
    FolderReader reader;
    FolderOpener opener;
};

// One walk of one folder relative to folder descriptors.
//
// Readers take folders from a shared stack, the most recently found on top,
// so that they stay close to where the table is being built; each reads one
// folder into a listing (FolderReader) and stacks its sub-folders. A
// sub-folder is opened from its parent's descriptor, kept open for that while
// the descriptor budget allows, or else from the nearest open one above it
// (FolderOpener): no path from outside the walk is ever handed to the system.
// A reader that finds no descriptor left takes one back from a folder that
// nobody is opening through, or waits for another reader to close one.
//
// The calling thread (the builder) turns the listings into rows in
// pre-order, directory order within a folder, which is the order of the fts
// walk; it reads a folder itself rather than wait for one nobody has taken.
// What depends on the rows before an item, hard links and the running total,
// is decided here, so the table is the one the fts walk builds. Readers pause
// while too many listed items wait for their rows; a listing is freed once
// its folder's subtree is in the table.
class ParallelWalk
{
public:
    ParallelWalk(std::string rootPath, std::stop_token stop, const ScanProgressHandler &progress, const ScanClock &clock,
                 const ScanTestSeams::StatusRewrite &rewriteStatus, ReaderCount readers);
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
    void readClaimed(FolderTask &task, const Claim &claim, FolderReading &reading);
    int openClaimed(FolderTask &task, const Claim &claim, FolderOpener &opener);
    bool waitForDescriptors(bool &triedAlone);
    void publish(FolderTask &task, const Claim &claim, int descriptor);
    // Descriptors to close once the lock is let go: at most the task's own
    // and the one it was opened from.
    struct Closing {
        std::array<int, 2> descriptors{};
        std::size_t count = 0;
        void add(int descriptor) { descriptors[count++] = descriptor; }
    };
    void hold(FolderTask &folder, int descriptor);
    int letGo(FolderTask &folder);
    void closeIfDone(FolderTask &folder, Closing &closing);
    void stopAll();
    void stopFor(int systemError);

    bool stitch();
    bool obtain(FolderTask &task, bool dropping);
    void countStitched()
    {
        if (++m_stitchedBatch == stitchedBatch)
            flushStitched();
    }
    void flushStitched();
    void addReadersIfWaitingOnDisk();
    bool fail(ScanFailure failure)
    {
        m_failure = failure;
        return false;
    }
    void releaseEverything() noexcept;

    std::string m_rootPath;
    std::stop_token m_stop;
    const ScanTestSeams::StatusRewrite &m_rewriteStatus;
    const ReaderCount m_readerCount;
    const std::size_t m_descriptorBudget;
    FolderReadContext m_context;

    // The table and what only the builder's thread touches.
    DiskScanBuilder m_builder;
    WalkReporter m_reporter;
    FolderTask m_root;
    std::vector<Frame> m_frames;
    std::optional<FolderReading> m_builderReading; // for the folders the builder reads rather than wait
    std::int64_t m_stitchedBatch = 0;              // items in the table not yet counted out
    DiskWaitGauge m_diskWait;
    std::uint32_t m_itemsSinceDiskWaitCheck = 0;
    ScanFailure m_failure;

    // Shared with the readers.
    std::mutex m_mutex;
    std::condition_variable m_workAvailable;   // readers wait on it
    std::condition_variable m_taskRead;        // the builder waits on it
    std::condition_variable m_descriptorsBack; // threads out of descriptors wait on it
    std::vector<FolderTask *> m_queue;         // folders to read, the next on top; null where one was taken out
    std::vector<FolderTask *> m_held;          // folders below the root whose descriptors are kept open
    unsigned m_reading = 0;                    // threads between claiming a folder and publishing it
    std::uint64_t m_publications = 0;
    unsigned m_idleReaders = 0;
    unsigned m_descriptorWaiters = 0;
    bool m_builderWaiting = false;
    bool m_stopping = false;
    int m_systemError = 0; // ENOMEM or EMFILE once the walk could not go on
    std::atomic<bool> m_failed = false; // m_systemError is set; the builder stops at its next item
    std::atomic<std::int64_t> m_unstitchedItems = 0;
    std::vector<std::thread> m_readers;
};

ParallelWalk::ParallelWalk(std::string rootPath, std::stop_token stop, const ScanProgressHandler &progress,
                           const ScanClock &clock, const ScanTestSeams::StatusRewrite &rewriteStatus,
                           ReaderCount readers)
    : m_rootPath(std::move(rootPath))
    , m_stop(std::move(stop))
    , m_rewriteStatus(rewriteStatus)
    , m_readerCount(readers)
    , m_descriptorBudget(descriptorBudget())
    , m_builder(m_rootPath)
    , m_reporter(QFile::decodeName(QByteArray::fromStdString(m_rootPath)), m_builder, progress, clock)
    , m_diskWait(std::thread::hardware_concurrency())
{
    m_context.rootPath = m_rootPath;
    m_context.rewriteStatus = &m_rewriteStatus;
    m_context.stop = m_stop;
    m_held.reserve(m_descriptorBudget); // so that holding one never allocates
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
    if (m_stop.stop_requested())
        return ScanFailure::cancellation();

    // The root's row: a folder unless its size is impossible, which leaves
    // it a row of trouble that is never entered.
    const std::string_view name = rootEntryName(m_rootPath);
    const CountedStatus counted = countedStatus(status);
    const FileIdentity identity = fileIdentityOf(status);
    ExtensionMemo memo;
    const EntryKind kind = m_builder
        .appendCounted({name, std::nullopt, counted.kind, counted.bytes, &identity, classifyEntry(name, counted.kind, memo)})
        .kind;

    if (kind == EntryKind::directory) {
        const int descriptor = ::open(m_rootPath.c_str(), FolderOpener::folderOpenFlags);
        if (descriptor < 0)
            return ScanFailure::posix(errno);
        m_root.descriptor = descriptor; // open until the walk ends
        m_root.device = status.st_dev;
        m_root.inode = status.st_ino;
        m_root.queueSlot = 0;
        m_queue.push_back(&m_root);
        m_builderReading.emplace(m_context);
        std::stop_callback onStop(m_stop, [this] { stopAll(); });
        startReaders(m_readerCount.initial);
        const bool walked = stitch();
        stopReaders();
        if (!walked || m_failed.load(std::memory_order_relaxed))
            return m_systemError ? ScanFailure::posix(m_systemError) : m_failure;
    } else {
        m_reporter.reportIfDue(0);
    }
    releaseEverything();
    // What only the walk needed goes before organising the table adds its
    // last columns, which is when a walk takes the most memory: the hard
    // links met, and the memory the readers' listings took.
    m_builder.forgetHardLinks();
    std::vector<Frame>().swap(m_frames);
    ::malloc_trim(0);
    return m_reporter.finish(m_stop);
}

// Readers.

void ParallelWalk::startReaders(unsigned count)
{
    m_readers.reserve(m_readers.size() + count);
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
    m_descriptorsBack.notify_all();
}

void ParallelWalk::stopFor(int systemError)
{
    {
        const std::lock_guard lock(m_mutex);
        if (!m_systemError)
            m_systemError = systemError;
    }
    m_failed.store(true, std::memory_order_relaxed);
    stopAll();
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
        FolderReading reading(m_context);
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
            readClaimed(*task, claimed, reading);
            lock.lock();
        }
    } catch (const std::bad_alloc &) {
        stopFor(ENOMEM);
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
    ++m_reading;
    if (!task.parent)
        return {&task, task.descriptor};
    // The parent's descriptor, or the nearest open one above it; the root's
    // is open throughout.
    --task.parent->unclaimedSubfolders;
    FolderTask *base = task.parent;
    while (base->descriptor < 0)
        base = base->parent;
    ++base->openingsThrough;
    return {base, base->descriptor};
}

void ParallelWalk::readClaimed(FolderTask &task, const Claim &claimed, FolderReading &reading)
{
    const int descriptor = claimed.base == &task ? claimed.baseDescriptor : openClaimed(task, claimed, reading.opener);
    if (descriptor < 0) {
        task.unreadable = true;
    } else {
        try {
            reading.reader.read(task, descriptor);
        } catch (...) {
            if (task.parent) // the root's is closed with the walk
                ::close(descriptor);
            throw;
        }
    }
    publish(task, claimed, descriptor);
}

int ParallelWalk::openClaimed(FolderTask &task, const Claim &claimed, FolderOpener &opener)
{
    bool triedAlone = false;
    for (;;) {
        const FolderOpener::Opening opening = opener.open(*claimed.base, claimed.baseDescriptor, task);
        if (opening.outcome != FolderOpener::Opening::Outcome::outOfDescriptors)
            return opening.descriptor; // none when the folder itself is unavailable
        if (!waitForDescriptors(triedAlone))
            return -1;
    }
}

bool ParallelWalk::waitForDescriptors(bool &triedAlone)
{
    // First take one back from a folder nobody is opening through: its
    // sub-folders are then opened from further up.
    std::unique_lock lock(m_mutex);
    for (FolderTask *folder : m_held) {
        if (folder->openingsThrough == 0) {
            const int descriptor = letGo(*folder);
            lock.unlock();
            ::close(descriptor);
            return true;
        }
    }
    // Otherwise wait for another thread to publish, which closes what it
    // had open. This one holds none meanwhile.
    --m_reading;
    const std::uint64_t publications = m_publications;
    ++m_descriptorWaiters;
    if (m_reading == 0)
        m_descriptorsBack.notify_all();
    m_descriptorsBack.wait(lock, [&] { return m_stopping || m_publications != publications || m_reading == 0; });
    --m_descriptorWaiters;
    ++m_reading;
    if (m_stopping)
        return false;
    if (m_publications != publications) {
        triedAlone = false;
        return true;
    }
    // No thread of the walk holds a descriptor it could give back. Once more,
    // then it is the process's own limit, and the walk cannot go on.
    if (!triedAlone) {
        triedAlone = true;
        return true;
    }
    lock.unlock();
    stopFor(EMFILE);
    return false;
}

void ParallelWalk::publish(FolderTask &task, const Claim &claimed, int descriptor)
{
    // Once marked read, the task belongs to the builder, which may release
    // it at once: nothing of it is touched after that.
    const std::uint32_t subfolderCount = task.subfolderCount;
    Closing toClose;
    unsigned idleReaders = 0;
    bool builderWaiting = false;
    bool descriptorWaiters = false;
    {
        std::unique_lock lock(m_mutex);
        // The only step that may fail comes first, before anything changes.
        const std::size_t queued = m_queue.size() + subfolderCount;
        if (queued > m_queue.capacity()) {
            try {
                m_queue.reserve(std::max(queued, 2 * m_queue.capacity()));
            } catch (...) {
                lock.unlock();
                if (descriptor >= 0 && task.parent)
                    ::close(descriptor);
                throw;
            }
        }
        --m_reading;
        ++m_publications;
        task.unclaimedSubfolders = subfolderCount;
        if (task.parent) {
            --claimed.base->openingsThrough;
            closeIfDone(*claimed.base, toClose);
            // Kept for opening the sub-folders, while the budget allows.
            if (descriptor >= 0 && subfolderCount > 0 && m_held.size() < m_descriptorBudget)
                hold(task, descriptor);
            else if (descriptor >= 0)
                toClose.add(descriptor);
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
        descriptorWaiters = m_descriptorWaiters > 0;
    }
    for (std::size_t index = 0; index < toClose.count; ++index)
        ::close(toClose.descriptors[index]);
    if (descriptorWaiters)
        m_descriptorsBack.notify_all();
    if (builderWaiting)
        m_taskRead.notify_one();
    if (idleReaders > 1 && subfolderCount > 1)
        m_workAvailable.notify_all();
    else if (idleReaders > 0)
        m_workAvailable.notify_one();
}

void ParallelWalk::hold(FolderTask &folder, int descriptor)
{
    folder.descriptor = descriptor;
    folder.heldSlot = static_cast<std::uint32_t>(m_held.size());
    m_held.push_back(&folder); // within the capacity reserved for the budget
}

int ParallelWalk::letGo(FolderTask &folder)
{
    FolderTask *last = m_held.back();
    m_held[folder.heldSlot] = last;
    last->heldSlot = folder.heldSlot;
    m_held.pop_back();
    const int descriptor = folder.descriptor;
    folder.descriptor = -1;
    return descriptor;
}

void ParallelWalk::closeIfDone(FolderTask &folder, Closing &toClose)
{
    // The root's stays open until the walk ends.
    if (folder.parent && folder.descriptor >= 0 && folder.unclaimedSubfolders == 0 && folder.openingsThrough == 0)
        toClose.add(letGo(folder));
}

// The builder.

bool ParallelWalk::stitch()
{
    if (!obtain(m_root, false))
        return fail(ScanFailure::cancellation());
    m_reporter.reportIfDue(0);
    m_frames.push_back({&m_root, 0});
    while (!m_frames.empty()) {
        if (m_stop.stop_requested() || m_failed.load(std::memory_order_relaxed))
            return fail(ScanFailure::cancellation());
        Frame &frame = m_frames.back();
        FolderTask &folder = *frame.task;
        if (frame.nextItem == folder.items.size()) {
            // The folder is complete; one that could not be read is trouble.
            if (!frame.dropping) {
                if (folder.unreadable)
                    m_builder.addSkipped(frame.id);
            }
            folder.releaseListing();
            m_frames.pop_back();
            continue;
        }
        const ListedItem &item = folder.items[frame.nextItem++];
        countStitched();
        if (++m_itemsSinceDiskWaitCheck == 4096) [[unlikely]]
            addReadersIfWaitingOnDisk();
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
            continue;
        }

        if (m_builder.isFull())
            return fail(ScanFailure::posix(EOVERFLOW));
        const auto [id, kind] = m_builder.appendCounted(
            {folder.nameOf(item), parent, item.kind, item.bytes, item.hasStatus ? &item.identity : nullptr, item.spectrum},
            DiskScanBuilder::HardLink::of(item.identity, item.multiplyLinked));

        if (kind == EntryKind::directory) {
            // Its listing must be there before its items are stitched.
            if (!obtain(*subfolder, false))
                return fail(ScanFailure::cancellation());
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
    // Readers may be waiting for the table to catch up.
    flushStitched();
    std::unique_lock lock(m_mutex);
    if (task.state.load(std::memory_order_relaxed) == FolderTask::State::queued) {
        // Nobody has it yet: rather than wait, read it here, or drop it unread.
        m_queue[task.queueSlot] = nullptr;
        const Claim claimed = claim(task);
        lock.unlock();
        if (dropping)
            publish(task, claimed, -1);
        else
            readClaimed(task, claimed, *m_builderReading);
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
        readClaimed(*other, claimed, *m_builderReading);
        lock.lock();
    }
    return task.state.load(std::memory_order_acquire) == FolderTask::State::read;
}

void ParallelWalk::flushStitched()
{
    if (m_stitchedBatch == 0)
        return;
    const std::int64_t before = m_unstitchedItems.fetch_sub(m_stitchedBatch, std::memory_order_relaxed);
    const bool belowLimitNow = before >= unstitchedItemLimit && before - m_stitchedBatch < unstitchedItemLimit;
    m_stitchedBatch = 0;
    if (!belowLimitNow)
        return;
    bool idle;
    {
        const std::lock_guard lock(m_mutex);
        idle = m_idleReaders > 0;
    }
    if (idle)
        m_workAvailable.notify_all();
}

void ParallelWalk::addReadersIfWaitingOnDisk()
{
    m_itemsSinceDiskWaitCheck = 0;
    if (m_readers.size() < m_readerCount.most && m_diskWait.waitsOnDisk())
        startReaders(m_readerCount.most - static_cast<unsigned>(m_readers.size()));
}

void ParallelWalk::releaseEverything() noexcept
{
    // Children before their parents, found through the links between them
    // rather than a list: nothing may be allocated here, on the way out of a
    // failed allocation too. A task's count of sub-folders serves as the
    // cursor; releasing a listing frees its sub-folders, all done by then.
    FolderTask *task = &m_root;
    while (task) {
        if (task->subfolderCount > 0) {
            task = &task->subfolders[--task->subfolderCount];
            continue;
        }
        if (task->descriptor >= 0) {
            ::close(task->descriptor);
            task->descriptor = -1;
        }
        task->releaseListing();
        task = task->parent;
    }
    m_queue.clear();
    m_held.clear();
}

} // namespace

ScanResult walkInParallel(std::string rootPath, std::stop_token stop, const ScanProgressHandler &progress,
                          const ScanClock &clock, const ScanTestSeams::StatusRewrite &rewriteStatus,
                          ReaderCount readers)
{
    return ParallelWalk(std::move(rootPath), std::move(stop), progress, clock, rewriteStatus, readers).run();
}
