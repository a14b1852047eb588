#include "scan/walk/FtsWalk.h"

#include "scan/classes/FileClassification.h"
#include "scan/table/DiskScanBuilder.h"
#include "scan/table/ScanReporter.h"
#include "scan/table/Utf8.h"
#include "scan/walk/CountedStatus.h"
#include "scan/walk/InnerMountPoints.h"
#include "scan/walk/VolumeQueries.h"

#include <cerrno>

#include <fts.h>
#include <sys/stat.h>

namespace {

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
class FtsWalk
{
public:
    FtsWalk(std::string rootPath, std::stop_token stop, const ScanProgressHandler &progress, const ScanClock &clock,
            const ScanTestSeams::StatusRewrite &rewriteStatus)
        : m_rootPath(std::move(rootPath))
        , m_stop(std::move(stop))
        , m_rewriteStatus(rewriteStatus)
        , m_builder(m_rootPath)
        , m_reporter(m_builder, progress, clock, volumeReadingAt(m_rootPath))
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
    bool checkCancellation() { return !m_stop.stop_requested() || fail(ScanFailure::cancellation()); }
    bool walk(FtsHandle &fts);
    bool handle(FTS *fts, FTSENT *node);
    bool record(FTS *fts, FTSENT *node, bool trouble);

    std::string m_rootPath;
    std::stop_token m_stop;
    const ScanTestSeams::StatusRewrite &m_rewriteStatus;
    struct stat m_rewrittenStatus {
    }; // the rewritten copy of the current node's status
    DiskScanBuilder m_builder;
    ScanReporter m_reporter;
    ExtensionMemo m_memo;
    std::optional<dev_t> m_rootDevice;
    InnerMountPoints m_innerMounts; // volume tops on the root's device, which the walker's check misses
    ScanFailure m_failure;
};

ScanResult FtsWalk::run()
{
    char *paths[] = {m_rootPath.data(), nullptr};
    errno = 0;
    FtsHandle fts(::fts_open(paths, FTS_PHYSICAL | FTS_NOCHDIR | FTS_XDEV, nullptr));
    if (!fts.get())
        return ScanFailure::posix(errno ? errno : ENOMEM);

    m_reporter.begin();
    if (!walk(fts))
        return m_failure;
    m_builder.forgetHardLinks();
    return m_reporter.finish(m_stop);
}

bool FtsWalk::walk(FtsHandle &fts)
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

bool FtsWalk::handle(FTS *fts, FTSENT *node)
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
            return true;
        }
        return record(fts, node, true);
    }
    if (info == FTS_DP)
        return true;
    return record(fts, node, false);
}

bool FtsWalk::record(FTS *fts, FTSENT *node, bool trouble)
{
    const bool isRoot = node->fts_level == FTS_ROOTLEVEL;
    std::optional<EntryId> parent;
    std::string_view name;
    if (isRoot) {
        name = rootEntryName(m_rootPath);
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

    CountedStatus counted;
    if (status && m_rootDevice && status->st_dev == *m_rootDevice
        && (isRoot || !m_innerMounts.contains(*status, std::string_view(node->fts_path, node->fts_pathlen))))
        counted = countedStatus(*status);
    // Otherwise no status, or the top of another volume: one on another
    // device, or a mount of the root's own file system that only the table
    // tells apart. Unavailable, as the counted status is by default.

    FileIdentity identity;
    if (status)
        identity = fileIdentityOf(*status);

    if (m_builder.isFull())
        return fail(ScanFailure::posix(EOVERFLOW));
    const DiskScanBuilder::Appended row = m_builder.appendCounted(
        {name, parent, counted.kind, counted.bytes, status ? &identity : nullptr,
         classifyEntry(name, counted.kind, m_memo)},
        DiskScanBuilder::HardLink::of(identity, counted.multiplyLinked));
    node->fts_number = static_cast<long>(row.id + 1);
    // A folder that is trouble or another volume's is recorded, never entered:
    // the table has no folder for its contents to go in.
    if (row.kind == EntryKind::unavailable && node->fts_info == FTS_D)
        ::fts_set(fts, node, FTS_SKIP);

    m_reporter.reportIfDue(row.id);
    return true;
}

} // namespace

ScanResult walkWithFts(std::string rootPath, std::stop_token stop, const ScanProgressHandler &progress,
                       const ScanClock &clock, const ScanTestSeams::StatusRewrite &rewriteStatus)
{
    return FtsWalk(std::move(rootPath), std::move(stop), progress, clock, rewriteStatus).run();
}
