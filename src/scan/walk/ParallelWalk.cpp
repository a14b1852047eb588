#include "scan/walk/ParallelWalk.h"

#include "scan/classes/FileClassification.h"
#include "scan/table/DiskScanBuilder.h"
#include "scan/table/ScanReporter.h"
#include "scan/walk/CountedStatus.h"
#include "scan/walk/DiskWaitGauge.h"
#include "scan/walk/FolderReaderPool.h"
#include "scan/walk/UsableCores.h"
#include "scan/walk/VolumeQueries.h"

#include <cerrno>
#include <optional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The table's thread hands the items of the folders it has entered back to
// the readers in batches of at least this many, and always before it waits
// for a folder.
constexpr std::int64_t enteredBatch = 256;

// One folder being turned into rows, or a subtree being dropped.
struct Frame {
    FolderTask *task;
    EntryId id;
    std::size_t nextItem = 0;
    std::uint32_t nextSubfolder = 0;
    bool dropping = false; // read for nothing: its rows are not wanted
};

// One walk of one folder relative to folder descriptors: a pool of readers
// lists the folders (FolderReaderPool), and the calling thread turns the
// listings into rows in pre-order, directory order within a folder, which is
// the order of the fts walk. It reads a folder itself rather than wait for
// one nobody has taken. The builder settles what depends on the rows before
// an item, hard links and the running total, so the table is the one the fts
// walk builds. A listing is freed once its folder's subtree is in the table.
class ParallelWalk
{
public:
    ParallelWalk(std::string rootPath, std::stop_token stop, const ScanProgressHandler &progress,
                 const ScanClock &clock, const ScanTestSeams::StatusRewrite &rewriteStatus, ReaderCount readers);
    ~ParallelWalk();
    ParallelWalk(const ParallelWalk &) = delete;
    ParallelWalk &operator=(const ParallelWalk &) = delete;

    ScanResult run();

private:
    bool appendListings();
    bool awaitListing(FolderTask &task, bool dropping);
    void enter(FolderTask &task, EntryId id, bool dropping);
    void handBackEntered();
    void addReadersIfWaitingOnDisk();
    bool fail(ScanFailure failure)
    {
        m_failure = failure;
        return false;
    }

    std::string m_rootPath;
    std::stop_token m_stop;
    const ScanTestSeams::StatusRewrite &m_rewriteStatus;
    const ReaderCount m_readerCount;
    FolderReadContext m_context;

    DiskScanBuilder m_builder;
    ScanReporter m_reporter;
    FolderTask m_root;
    FolderReaderPool m_pool;
    std::vector<Frame> m_frames;
    std::optional<FolderReading> m_tableReading; // for the folders this thread reads rather than wait
    std::int64_t m_enteredBatch = 0;             // items of entered folders not yet handed back
    DiskWaitGauge m_diskWait;
    std::uint32_t m_itemsSinceDiskWaitCheck = 0;
    ScanFailure m_failure;
};

ParallelWalk::ParallelWalk(std::string rootPath, std::stop_token stop, const ScanProgressHandler &progress,
                           const ScanClock &clock, const ScanTestSeams::StatusRewrite &rewriteStatus,
                           ReaderCount readers)
    : m_rootPath(std::move(rootPath))
    , m_stop(std::move(stop))
    , m_rewriteStatus(rewriteStatus)
    , m_readerCount(readers)
    , m_builder(m_rootPath)
    , m_reporter(m_builder, progress, clock, volumeReadingAt(m_rootPath))
    , m_pool(m_context)
    , m_diskWait(usableCores())
{
    m_context.rootPath = m_rootPath;
    m_context.rewriteStatus = &m_rewriteStatus;
    m_context.stop = m_stop;
}

ParallelWalk::~ParallelWalk()
{
    m_pool.stop();
    m_pool.release(m_root);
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
                               .appendCounted({name, std::nullopt, counted.kind, counted.bytes, &identity,
                                               classifyEntry(name, counted.kind, memo)})
                               .kind;

    if (kind == EntryKind::directory) {
        const int descriptor = ::open(m_rootPath.c_str(), FolderOpener::folderOpenFlags);
        if (descriptor < 0)
            return ScanFailure::posix(errno);
        m_root.descriptor = descriptor; // open until the walk ends
        m_root.device = status.st_dev;
        m_root.inode = status.st_ino;
        m_tableReading.emplace(m_context);
        std::stop_callback onStop(m_stop, [this] { m_pool.requestStop(); });
        m_pool.start(m_root, m_readerCount.initial);
        const bool walked = appendListings();
        m_pool.stop();
        if (!walked || m_pool.failed())
            return m_pool.systemError() ? ScanFailure::posix(m_pool.systemError()) : m_failure;
    } else {
        m_reporter.reportIfDue(0);
    }
    m_pool.release(m_root);
    // What only the walk needed goes before organising the table adds its
    // last columns, which is when a walk takes the most memory: the hard
    // links met, and the memory the readers' listings took.
    m_builder.forgetHardLinks();
    std::vector<Frame>().swap(m_frames);
    ::malloc_trim(0);
    return m_reporter.finish(m_stop);
}

bool ParallelWalk::appendListings()
{
    if (!awaitListing(m_root, false))
        return fail(ScanFailure::cancellation());
    m_reporter.reportIfDue(0);
    enter(m_root, 0, false);
    while (!m_frames.empty()) {
        if (m_stop.stop_requested() || m_pool.failed())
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
        if (++m_itemsSinceDiskWaitCheck == 4096) [[unlikely]]
            addReadersIfWaitingOnDisk();
        FolderTask *subfolder = item.kind == EntryKind::directory ? &folder.subfolder(frame.nextSubfolder++) : nullptr;
        if (frame.dropping) {
            if (subfolder) {
                if (!awaitListing(*subfolder, true))
                    return fail(ScanFailure::cancellation());
                enter(*subfolder, 0, true);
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
        const auto [id,
                    kind] = m_builder.appendCounted({folder.nameOf(item), parent, item.kind, item.bytes,
                                                     item.hasStatus ? &item.identity : nullptr, item.spectrum},
                                                    DiskScanBuilder::HardLink::of(item.identity, item.multiplyLinked));

        if (kind == EntryKind::directory) {
            // Its listing must be there before its items are appended.
            if (!awaitListing(*subfolder, false))
                return fail(ScanFailure::cancellation());
        }
        m_reporter.reportIfDue(id);

        if (kind == EntryKind::directory) {
            enter(*subfolder, id, false);
        } else if (subfolder) {
            // Read ahead for nothing; dropped with all below it.
            if (!awaitListing(*subfolder, true))
                return fail(ScanFailure::cancellation());
            enter(*subfolder, id, true);
        }
    }
    return true;
}

bool ParallelWalk::awaitListing(FolderTask &task, bool dropping)
{
    if (task.state.load(std::memory_order_acquire) == FolderTask::State::read)
        return true;
    // Readers may be waiting for the table to catch up.
    handBackEntered();
    return m_pool.awaitRead(task, dropping, *m_tableReading);
}

void ParallelWalk::enter(FolderTask &task, EntryId id, bool dropping)
{
    m_frames.push_back({&task, id, 0, 0, dropping});
    // The readers run ahead of the folders the table has entered, not of
    // its rows: the items of a wide folder, which stay in memory until its
    // subtree is done whatever the readers do, must not hold them back from
    // the sub-folders the table is about to go into.
    m_enteredBatch += static_cast<std::int64_t>(task.items.size());
    if (m_enteredBatch >= enteredBatch)
        handBackEntered();
}

void ParallelWalk::handBackEntered()
{
    if (m_enteredBatch == 0)
        return;
    m_pool.tableTook(m_enteredBatch);
    m_enteredBatch = 0;
}

void ParallelWalk::addReadersIfWaitingOnDisk()
{
    m_itemsSinceDiskWaitCheck = 0;
    if (m_pool.readerCount() < m_readerCount.most && m_diskWait.waitsOnDisk())
        m_pool.addReaders(m_readerCount.most - static_cast<unsigned>(m_pool.readerCount()));
}

} // namespace

ScanResult walkInParallel(std::string rootPath, std::stop_token stop, const ScanProgressHandler &progress,
                          const ScanClock &clock, const ScanTestSeams::StatusRewrite &rewriteStatus,
                          ReaderCount readers)
{
    return ParallelWalk(std::move(rootPath), std::move(stop), progress, clock, rewriteStatus, readers).run();
}
