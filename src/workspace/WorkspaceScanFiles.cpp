// Scan files: reading one as a scan, the read-only scan it gives, and
// exporting the shown scan.

#include "WorkspaceModel.h"

#include "PlaceSources.h"

#include <utility>

void WorkspaceModel::chooseScanFile()
{
    if (m_movingItem)
        return;
    Q_EMIT scanFileChooserRequested();
}

void WorkspaceModel::openScanFile(const QString &path)
{
    if (path.isEmpty())
        return;
    startScan(makeScanFileSource(path));
}

bool WorkspaceModel::isReadOnly() const
{
    return m_source && m_source->isScanFile();
}

std::optional<QString> WorkspaceModel::readOnlyRefusal() const
{
    if (!isReadOnly())
        return std::nullopt;
    return tr("扫描文件中的项目不能移到回收站。");
}

std::optional<QString> WorkspaceModel::rescanRefusal() const
{
    if (!isReadOnly())
        return std::nullopt;
    return tr("扫描文件记录的是另一台电脑或另一时刻的磁盘，不能重新扫描。");
}

bool WorkspaceModel::canExportScan() const
{
    return m_scan && !isBusy();
}

void WorkspaceModel::exportScan(const QString &path)
{
    if (path.isEmpty() || !canExportScan())
        return;
    // The task owns what it reads: the scan and a copy of what went to the
    // Trash since, whose subtrees the writer leaves out with them.
    m_threads.start("orvella-export", TaskPriority::userInitiated,
                    [this, poster = m_mainThread.poster(), write = m_services.exportScan, scan = m_scan,
                     removed = m_removed, path](std::stop_token) {
                        const std::optional<QString> failure =
                            write(*scan, path, [&removed](EntryId id) { return removed.contains(id); });
                        poster.post([this, failure] { finishExport(failure); });
                    });
}

void WorkspaceModel::finishExport(const std::optional<QString> &failure)
{
    if (!failure)
        return;
    const ChangeBatch batch(*this);
    assign(m_notice, std::optional(WorkspaceNotice::make(tr("无法导出扫描"), *failure)), Change::Notice);
}
