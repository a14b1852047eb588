#include "FolderWalk.h"

#include "AllocatedSize.h"
#include "ClassifyEntry.h"
#include "DiskScanBuilder.h"
#include "HardLinkRegistry.h"
#include "InnerMountPoints.h"
#include "ScanEstimate.h"
#include "Utf8.h"
#include "VolumeUsage.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <malloc.h>
#include <new>
#include <string>

#include <fts.h>
#include <sys/stat.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double reportInterval = 0.16; // seconds between timed progress reports
constexpr double walkShare = ScanEstimate::walkShare;

class FtsHandle
{
public:
    explicit FtsHandle(FTS *fts)
        : m_fts(fts)
    {
    }
    ~FtsHandle()
    {
        if (!m_fts)
            return;
        // glibc's fts_close frees the root's nodes only once fts_read has run;
        // a walk cancelled before its first node would leak them.
        if (!m_hasRead)
            ::fts_read(m_fts);
        ::fts_close(m_fts);
    }
    FtsHandle(const FtsHandle &) = delete;
    FtsHandle &operator=(const FtsHandle &) = delete;
    FTS *get() const { return m_fts; }
    FTSENT *read()
    {
        m_hasRead = true;
        return ::fts_read(m_fts);
    }

private:
    FTS *m_fts;
    bool m_hasRead = false;
};

bool isTrouble(int info)
{
    return info == FTS_DC || info == FTS_DNR || info == FTS_ERR || info == FTS_NS;
}


// One walk of one folder: the table being built and everything that only
// lives while walking.
class FolderWalk
{
public:
    FolderWalk(std::string rootPath, std::stop_token stop, const ScanProgressHandler &progress, const ScanClock &clock,
               const ScanTestSeams::StatusRewrite &rewriteStatus)
        : m_rootPath(std::move(rootPath))
        , m_rootURL(QFile::decodeName(QByteArray::fromStdString(m_rootPath)))
        , m_stop(std::move(stop))
        , m_progress(progress)
        , m_clock(clock)
        , m_rewriteStatus(rewriteStatus)
        , m_builder(m_rootPath)
    {
    }

    ScanResult run();

private:
    // Each step returns false once the walk has failed or was cancelled; m_failure says which.
    bool fail(ScanFailure failure)
    {
        m_failure = failure;
        return false;
    }
    bool checkCancellation()
    {
        return !m_stop.stop_requested() || fail(ScanFailure::cancellation());
    }
    bool walk(FtsHandle &fts);
    bool handle(FTS *fts, FTSENT *node);
    bool record(FTS *fts, FTSENT *node, bool trouble);
    bool countItemsAndEnter(FTS *fts, EntryId id);
    void report(double fraction, bool organizing);
    bool reportIsDue(Clock::time_point now) const
    {
        return std::chrono::duration<double>(now - m_lastReport).count() >= reportInterval;
    }

    std::string m_rootPath;
    QString m_rootURL;
    std::stop_token m_stop;
    const ScanProgressHandler &m_progress;
    const ScanClock &m_clock;
    const ScanTestSeams::StatusRewrite &m_rewriteStatus;
    struct stat m_rewrittenStatus {}; // the rewritten copy of the current node's status
    DiskScanBuilder m_builder;
    ExtensionMemo m_memo;
    HardLinkRegistry m_hardLinks;
    std::optional<ScanVolumeUsage> m_volume;
    std::optional<ScanEstimate> m_estimate; // only with a progress handler
    std::optional<dev_t> m_rootDevice;
    InnerMountPoints m_innerMounts; // volume tops on the root's device, which the walker's check misses
    std::int64_t m_entryCount = 0; // the builder's, kept for reports once it has handed the table over
    std::int64_t m_runningTotal = 0;
    Clock::time_point m_lastReport;
    ScanFailure m_failure;
};

ScanResult FolderWalk::run()
{
    char *paths[] = {m_rootPath.data(), nullptr};
    errno = 0;
    FtsHandle fts(::fts_open(paths, FTS_PHYSICAL | FTS_NOCHDIR | FTS_XDEV, nullptr));
    if (!fts.get())
        return ScanFailure::posix(errno ? errno : ENOMEM);

    m_volume = readVolumeUsage(m_rootURL);
    if (m_progress) {
        m_lastReport = m_clock();
        m_estimate.emplace();
        if (m_volume)
            m_progress(ScanProgress{0, 0, 0.0, false, m_volume});
    }
    if (!walk(fts))
        return m_failure;

    const std::int64_t entries = m_entryCount;
    if (m_progress) {
        m_lastReport = m_clock();
        report(walkShare, true);
    }
    std::optional<DiskScan> scan = m_builder.organize([&](EntryId id) {
        if (m_stop.stop_requested())
            return false;
        if (m_progress) {
            const Clock::time_point now = m_clock();
            if (reportIsDue(now)) {
                report(walkShare + (1.0 - walkShare) * static_cast<double>(entries - 1 - id) / static_cast<double>(entries), true);
                m_lastReport = now;
            }
        }
        return true;
    });
    if (!scan || !checkCancellation())
        return ScanFailure::cancellation();

    if (m_volume) {
        if (auto again = readVolumeUsage(m_rootURL))
            m_volume = again;
    }
    DiskScanBuilder::setVolume(*scan, m_volume);
    if (m_progress)
        report(1.0, true);
    return std::move(*scan);
}

bool FolderWalk::walk(FtsHandle &fts)
{
    if (!checkCancellation())
        return false;
    for (;;) {
        errno = 0;
        FTSENT *node = fts.read();
        if (!node)
            break;
        if (!handle(fts.get(), node) || !checkCancellation())
            return false;
    }
    if (errno != 0)
        return fail(ScanFailure::posix(errno));
    if (m_builder.entryCount() == 0)
        return fail(ScanFailure::posix(ENOENT));
    return checkCancellation();
}

void FolderWalk::report(double fraction, bool organizing)
{
    m_progress(ScanProgress{std::max<std::int64_t>(m_entryCount - 1, 0), m_runningTotal, fraction, organizing, m_volume});
}

bool FolderWalk::handle(FTS *fts, FTSENT *node)
{
    const int info = node->fts_info;
    if (isTrouble(info)) {
        if (node->fts_level == FTS_ROOTLEVEL)
            return fail(ScanFailure::posix(node->fts_errno ? node->fts_errno : EACCES));
        if (node->fts_number >= 1) {
            // A folder recorded on the way in whose contents turned out unreadable.
            const EntryId id = node->fts_number - 1;
            if (m_builder.isDirectory(id))
                m_builder.addSkipped(id);
            if (m_estimate)
                m_estimate->finishDirectory(id);
            return true;
        }
        return record(fts, node, true);
    }
    if (info == FTS_DP) {
        if (m_estimate)
            m_estimate->finishDirectory(node->fts_number - 1);
        return true;
    }
    return record(fts, node, false);
}

bool FolderWalk::record(FTS *fts, FTSENT *node, bool trouble)
{
    const bool isRoot = node->fts_level == FTS_ROOTLEVEL;
    std::optional<EntryId> parent;
    std::string_view name;
    if (isRoot) {
        const std::size_t slash = m_rootPath.rfind('/');
        name = std::string_view(m_rootPath).substr(slash == std::string::npos ? 0 : slash + 1);
        if (name.empty())
            name = "/";
    } else {
        const long parentNumber = node->fts_parent ? node->fts_parent->fts_number : 0;
        if (parentNumber < 1)
            return true; // the parent has no entry, so neither does this
        parent = parentNumber - 1;
        name = std::string_view(node->fts_name, node->fts_namelen);
        if (!isValidUtf8(name)) {
            m_builder.addSkipped(*parent);
            if (node->fts_info == FTS_D)
                ::fts_set(fts, node, FTS_SKIP);
            if (m_estimate)
                m_estimate->advanceItem();
            return true;
        }
    }

    const struct stat *status = trouble || node->fts_info == FTS_NSOK ? nullptr : node->fts_statp;
    if (status && m_rewriteStatus) [[unlikely]] {
        m_rewrittenStatus = *status;
        m_rewriteStatus(std::string_view(node->fts_path, node->fts_pathlen), m_rewrittenStatus);
        status = &m_rewrittenStatus;
    }
    if (isRoot) {
        if (node->fts_info != FTS_D || !status)
            return fail(ScanFailure::posix(ENOTDIR));
        m_rootDevice = status->st_dev;
        m_innerMounts = InnerMountPoints(m_rootPath, status->st_dev, readMountTable());
    }

    EntryKind kind;
    std::int64_t bytes = 0;
    if (!status || !m_rootDevice || status->st_dev != *m_rootDevice
        || (!isRoot && m_innerMounts.contains(*status, std::string_view(node->fts_path, node->fts_pathlen)))) {
        // No status, or the top of another volume: one on another device, or
        // a mount of the root's own file system that only the table tells apart.
        kind = EntryKind::unavailable;
    } else {
        switch (node->fts_info) {
        case FTS_SL:
        case FTS_SLNONE:
            kind = EntryKind::link;
            break;
        case FTS_D:
            kind = EntryKind::directory;
            break;
        case FTS_F:
            kind = EntryKind::file;
            break;
        default:
            kind = EntryKind::other;
            break;
        }
        // A broken or hostile file system can report sizes no disk holds;
        // such an item is trouble, and the totals can never overflow.
        const std::optional<std::int64_t> allocated = allocatedBytesOf(status->st_blocks);
        std::int64_t total;
        if (!allocated || __builtin_add_overflow(m_runningTotal, *allocated, &total)) {
            kind = EntryKind::unavailable;
        } else {
            bytes = *allocated;
            if (kind == EntryKind::file && status->st_nlink >= 2 && !m_hardLinks.insert(status->st_dev, status->st_ino))
                bytes = 0;
        }
    }

    // A folder that is trouble or another volume's is recorded, never entered:
    // the table has no folder for its contents to go in.
    if (kind == EntryKind::unavailable && node->fts_info == FTS_D)
        ::fts_set(fts, node, FTS_SKIP);

    FileIdentity identity;
    if (status)
        identity = fileIdentityOf(*status);

    if (m_builder.isFull())
        return fail(ScanFailure::posix(EOVERFLOW));
    const EntryId id = m_builder.append({name, parent, kind, bytes, status ? &identity : nullptr,
                                         classifyEntry(name, kind, m_memo)});
    node->fts_number = static_cast<long>(id + 1);
    m_entryCount = id + 1;
    m_runningTotal += bytes; // cannot overflow: checked with the status above

    if (!m_estimate)
        return true;
    if (kind == EntryKind::directory) {
        if (!countItemsAndEnter(fts, id))
            return false;
    } else {
        m_estimate->advanceItem();
    }

    if (id % 256 == 0 && m_progress) {
        const Clock::time_point now = m_clock();
        if (reportIsDue(now)) {
            report(m_estimate->fraction(), false);
            m_lastReport = now;
        }
    }
    return true;
}

bool FolderWalk::countItemsAndEnter(FTS *fts, EntryId id)
{
    // The walker keeps this list and uses it for the folder's next step, so
    // the folder is read only once.
    std::int64_t count = 0;
    for (FTSENT *child = ::fts_children(fts, 0); child; child = child->fts_link) {
        if (++count % 4096 == 0 && !checkCancellation())
            return false;
    }
    m_estimate->enterDirectory(id, count);
    return true;
}

} // namespace

ScanResult scanFolder(const QString &location, std::stop_token stop, const ScanProgressHandler &progress)
{
    return scanFolder(location, std::move(stop), progress, ScanTestSeams{});
}

ScanResult scanFolder(const QString &location, std::stop_token stop, const ScanProgressHandler &progress,
                      const ScanClock &clock)
{
    return scanFolder(location, std::move(stop), progress, ScanTestSeams{clock, {}});
}

ScanResult scanFolder(const QString &location, std::stop_token stop, const ScanProgressHandler &progress,
                      const ScanTestSeams &seams)
{
    try {
        // The root made absolute and standard, with every symbolic link on the way resolved.
        const QByteArray requested = QFile::encodeName(location);
        if (requested.isEmpty())
            return ScanFailure::posix(ENOENT);
        char *resolved = ::realpath(requested.constData(), nullptr);
        if (!resolved)
            return ScanFailure::posix(errno == 0 ? ENOENT : errno);
        std::string rootPath(resolved);
        std::free(resolved);

        const ScanClock steadyClock = [] { return Clock::now(); };
        ScanResult result = FolderWalk(std::move(rootPath), std::move(stop), progress,
                                       seams.clock ? seams.clock : steadyClock, seams.rewriteStatus)
                                .run();
        // The walker's many small node allocations are free now; give them back.
        ::malloc_trim(0);
        return result;
    } catch (const std::bad_alloc &) {
        return ScanFailure::posix(ENOMEM);
    }
}
