#include "scan/walk/FolderReaderPool.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <system_error>

#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Listed items of folders the table has not entered yet, beyond which
// readers wait for the table to catch up: a few megabytes, whatever the
// size of the tree.
constexpr std::int64_t waitingItemLimit = 16 * 1024;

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

} // namespace

FolderReaderPool::FolderReaderPool(const FolderReadContext &context)
    : m_context(context)
    , m_descriptorBudget(descriptorBudget())
{
    m_held.reserve(m_descriptorBudget); // so that holding one never allocates
}

FolderReaderPool::~FolderReaderPool()
{
    stop();
}

void FolderReaderPool::start(FolderTask &root, unsigned readers)
{
    root.queueSlot = 0;
    m_queue.push_back(&root);
    addReaders(readers);
}

void FolderReaderPool::addReaders(unsigned count)
{
    m_readers.reserve(m_readers.size() + count);
    for (unsigned index = 0; index < count; ++index) {
        try {
            m_readers.emplace_back([this] { readerLoop(); });
        } catch (const std::system_error &) {
            break; // fewer readers; the table's thread reads whatever they leave
        }
    }
}

void FolderReaderPool::requestStop()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_workAvailable.notify_all();
    m_taskRead.notify_all();
    m_descriptorsBack.notify_all();
}

void FolderReaderPool::stopFor(int systemError)
{
    {
        const std::lock_guard lock(m_mutex);
        if (!m_systemError)
            m_systemError = systemError;
    }
    m_failed.store(true, std::memory_order_relaxed);
    requestStop();
}

void FolderReaderPool::stop()
{
    requestStop();
    for (std::thread &reader : m_readers)
        reader.join();
    m_readers.clear();
}

void FolderReaderPool::readerLoop()
{
    try {
        FolderReading reading(m_context);
        std::unique_lock lock(m_mutex);
        for (;;) {
            FolderTask *task = nullptr;
            while (!m_stopping) {
                if (m_itemsWaitingForTable.load(std::memory_order_relaxed) < waitingItemLimit && (task = popQueued()))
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

FolderTask *FolderReaderPool::popQueued()
{
    while (!m_queue.empty()) {
        FolderTask *task = m_queue.back();
        m_queue.pop_back();
        if (task)
            return task;
    }
    return nullptr;
}

FolderReaderPool::Claim FolderReaderPool::claim(FolderTask &task)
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

void FolderReaderPool::readClaimed(FolderTask &task, const Claim &claimed, FolderReading &reading)
{
    const int descriptor = claimed.base == &task ? claimed.baseDescriptor : openClaimed(task, claimed, reading.opener);
    if (descriptor < 0) {
        task.unreadable = true;
    } else {
        try {
            reading.reader.read(task, descriptor, *this);
        } catch (...) {
            if (task.parent) // the root's is closed with the walk
                ::close(descriptor);
            throw;
        }
    }
    publish(task, claimed, descriptor);
}

int FolderReaderPool::openClaimed(FolderTask &task, const Claim &claimed, FolderOpener &opener)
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

bool FolderReaderPool::waitForDescriptors(bool &triedAlone)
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

void FolderReaderPool::spread(FolderTask &folder, FolderTask *first, std::uint32_t count)
{
    unsigned idleReaders = 0;
    {
        const std::lock_guard lock(m_mutex);
        reserveQueue(count);
        folder.unclaimedSubfolders += count;
        queue(folder, first, count);
        idleReaders = m_idleReaders;
    }
    wakeReaders(idleReaders, count);
}

void FolderReaderPool::reserveQueue(std::size_t more)
{
    const std::size_t queued = m_queue.size() + more;
    if (queued > m_queue.capacity())
        m_queue.reserve(std::max(queued, 2 * m_queue.capacity()));
}

void FolderReaderPool::queue(FolderTask &folder, FolderTask *first, std::uint32_t count)
{
    // Below the sub-folders of the same folder queued before, which the table
    // enters first, unless readers have taken them all and gone further down
    // already; the first of them on top, so that one reader alone reads in
    // the table's order. Within the capacity reserved.
    std::size_t bottom = m_queue.size();
    if (folder.spread) {
        bottom = std::min(folder.spread->queueFloor, bottom);
        folder.spread->queueFloor = bottom;
    }
    m_queue.insert(m_queue.begin() + static_cast<std::ptrdiff_t>(bottom), count, nullptr);
    for (std::size_t slot = bottom + count; slot < m_queue.size(); ++slot) {
        if (m_queue[slot])
            m_queue[slot]->queueSlot = slot;
    }
    for (std::uint32_t index = 0; index < count; ++index) {
        FolderTask &subfolder = first[index];
        subfolder.queueSlot = bottom + count - 1 - index;
        m_queue[subfolder.queueSlot] = &subfolder;
    }
}

void FolderReaderPool::wakeReaders(unsigned idleReaders, std::uint32_t queued)
{
    if (idleReaders > 1 && queued > 1)
        m_workAvailable.notify_all();
    else if (idleReaders > 0 && queued > 0)
        m_workAvailable.notify_one();
}

void FolderReaderPool::publish(FolderTask &task, const Claim &claimed, int descriptor)
{
    // Once marked read, the task belongs to the table's thread, which may release
    // it at once: nothing of it is touched after that.
    const std::uint32_t lastSubfolders = task.subfolderCount - task.spreadCount(); // those not spread while listing
    Closing toClose;
    unsigned idleReaders = 0;
    bool tableWaiting = false;
    bool descriptorWaiters = false;
    {
        std::unique_lock lock(m_mutex);
        // The only step that may fail comes first, before anything changes.
        try {
            reserveQueue(lastSubfolders);
        } catch (...) {
            lock.unlock();
            if (descriptor >= 0 && task.parent)
                ::close(descriptor);
            throw;
        }
        --m_reading;
        ++m_publications;
        task.unclaimedSubfolders += lastSubfolders;
        if (task.parent) {
            --claimed.base->openingsThrough;
            closeIfDone(*claimed.base, toClose);
            // Kept for opening the sub-folders, while the budget allows.
            if (descriptor >= 0 && task.unclaimedSubfolders > 0 && m_held.size() < m_descriptorBudget)
                hold(task, descriptor);
            else if (descriptor >= 0)
                toClose.add(descriptor);
        }
        queue(task, task.subfolders.get(), lastSubfolders);
        m_itemsWaitingForTable.fetch_add(static_cast<std::int64_t>(task.items.size()), std::memory_order_relaxed);
        task.state.store(FolderTask::State::read, std::memory_order_release);
        idleReaders = m_idleReaders;
        tableWaiting = m_tableWaiting;
        descriptorWaiters = m_descriptorWaiters > 0;
    }
    for (std::size_t index = 0; index < toClose.count; ++index)
        ::close(toClose.descriptors[index]);
    if (descriptorWaiters)
        m_descriptorsBack.notify_all();
    if (tableWaiting)
        m_taskRead.notify_one();
    wakeReaders(idleReaders, lastSubfolders);
}

void FolderReaderPool::hold(FolderTask &folder, int descriptor)
{
    folder.descriptor = descriptor;
    folder.heldSlot = static_cast<std::uint32_t>(m_held.size());
    m_held.push_back(&folder); // within the capacity reserved for the budget
}

int FolderReaderPool::letGo(FolderTask &folder)
{
    FolderTask *last = m_held.back();
    m_held[folder.heldSlot] = last;
    last->heldSlot = folder.heldSlot;
    m_held.pop_back();
    const int descriptor = folder.descriptor;
    folder.descriptor = -1;
    return descriptor;
}

void FolderReaderPool::closeIfDone(FolderTask &folder, Closing &toClose)
{
    // The root's stays open until the walk ends.
    if (folder.parent && folder.descriptor >= 0 && folder.unclaimedSubfolders == 0 && folder.openingsThrough == 0)
        toClose.add(letGo(folder));
}

bool FolderReaderPool::awaitRead(FolderTask &task, bool dropping, FolderReading &reading)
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
            readClaimed(task, claimed, reading);
        return true;
    }
    // A reader has it. Rather than sleep, read other folders meanwhile, as
    // long as the table is not too far behind already.
    while (!m_stopping && task.state.load(std::memory_order_relaxed) != FolderTask::State::read) {
        FolderTask *other = nullptr;
        if (m_itemsWaitingForTable.load(std::memory_order_relaxed) < waitingItemLimit)
            other = popQueued();
        if (!other) {
            m_tableWaiting = true;
            m_taskRead.wait(lock);
            m_tableWaiting = false;
            continue;
        }
        const Claim claimed = claim(*other);
        lock.unlock();
        readClaimed(*other, claimed, reading);
        lock.lock();
    }
    return task.state.load(std::memory_order_acquire) == FolderTask::State::read;
}

void FolderReaderPool::tableTook(std::int64_t count)
{
    const std::int64_t before = m_itemsWaitingForTable.fetch_sub(count, std::memory_order_relaxed);
    if (before < waitingItemLimit || before - count >= waitingItemLimit)
        return;
    bool idle;
    {
        const std::lock_guard lock(m_mutex);
        idle = m_idleReaders > 0;
    }
    if (idle)
        m_workAvailable.notify_all();
}

void FolderReaderPool::release(FolderTask &root) noexcept
{
    // Children before their parents, found through the links between them
    // rather than a list: nothing may be allocated here, on the way out of a
    // failed allocation too. A task's count of sub-folders serves as the
    // cursor; releasing a listing frees its sub-folders, all done by then.
    FolderTask *task = &root;
    while (task) {
        if (task->subfolderCount > 0) {
            task = &task->subfolder(--task->subfolderCount);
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
