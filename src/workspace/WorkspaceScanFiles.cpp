// Scan files: reading one as a scan, the read-only scan it gives, and
// exporting the shown scan.

#include "WorkspaceModel.h"

#include "PlaceSources.h"

#include <QFileInfo>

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
    {
        const ChangeBatch batch(*this);
        assign(m_lastExport, std::optional<QString>(), Change::LastExport);
    }
    // The task owns what it reads: the scan and a copy of what went to the
    // Trash since, whose subtrees the writer leaves out with them. The scan
    // file shown is never written over: the export would keep only what the
    // scan holds of it. Told apart by the file, on the task, since a path
    // may be slow to look at.
    const QString shownFile = m_source && m_source->isScanFile() ? m_source->url : QString();
    m_threads.start("orvella-export", TaskPriority::userInitiated,
                    [this, poster = m_mainThread.poster(), write = m_services.exportScan, scan = m_scan,
                     removed = m_trash.removals.ids(), path, shownFile](std::stop_token) {
                        std::optional<QString> failure;
                        if (!shownFile.isEmpty())
                            failure = exportTargetRefusal(path, shownFile);
                        if (!failure)
                            failure = write(*scan, path, [&removed](EntryId id) { return removed.contains(id); });
                        poster.post([this, path, failure] { finishExport(path, failure); });
                    });
}

void WorkspaceModel::finishExport(const QString &path, const std::optional<QString> &failure)
{
    const ChangeBatch batch(*this);
    if (failure) {
        assign(m_notice, std::optional(WorkspaceNotice::make(tr("无法导出扫描"), *failure)), Change::Notice);
        return;
    }
    const QString name = QFileInfo(path).fileName();
    assign(m_lastExport, std::optional(tr("已将扫描导出到“%1”").arg(name.isEmpty() ? path : name)), Change::LastExport);
}
