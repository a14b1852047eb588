#include "WorkspaceModel.h"

#include "PlaceSources.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

WorkspaceModel::WorkspaceModel(ScanSource startup, WorkspaceServices services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_startup(std::move(startup))
    , m_home(makeHomeSource(QDir::homePath()))
    , m_revision(QUuid::createUuid())
{
}

WorkspaceModel::~WorkspaceModel()
{
    // A task that has not ended by the time this returns posts into a closed
    // queue once the members are gone, and its step is dropped unrun.
    m_threads.stopAll();
}

bool WorkspaceModel::isBusy() const
{
    return m_movingItem || (m_pendingSource && !m_refreshingAfterMove) || m_pendingComparison;
}

QString WorkspaceModel::chooserFolder() const
{
    QString folder;
    if (m_scan && m_source)
        folder = m_source->isScanFile() ? QFileInfo(m_source->url).absolutePath() : m_scan->entryURL(m_folderID);
    // The process's working directory means nothing to someone who started
    // the program from the desktop.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return m_home.url;
    return folder;
}

void WorkspaceModel::dismissNotice(const QUuid &id)
{
    if (!m_notice || m_notice->id != id)
        return;
    const ChangeBatch batch(*this);
    assign(m_notice, std::optional<WorkspaceNotice>(), Change::Notice);
}

// Batches nest by depth: the outer one takes it from 0 to 1 and records the busy state, an inner
// one from 1 to 2 and records nothing. Only the destructor that returns it to 0 sends, so an
// operation may call another without signalling halfway.
WorkspaceModel::ChangeBatch::ChangeBatch(WorkspaceModel &model)
    : m_model(model)
{
    if (m_model.m_batchDepth++ == 0)
        m_model.m_busyBeforeBatch = m_model.isBusy();
}

WorkspaceModel::ChangeBatch::~ChangeBatch()
{
    if (m_model.m_batchDepth == 1)
        m_model.dropMarkingOfOtherList();
    if (--m_model.m_batchDepth == 0)
        m_model.sendNotifications();
}

void WorkspaceModel::markChanged(Change which)
{
    Q_ASSERT(m_batchDepth > 0);
    m_changes |= which;
    if (Changes({Change::Scan, Change::FolderID, Change::Query, Change::Filter, Change::Matches, Change::Removed,
                 Change::RemovedUsage, Change::Comparison})
            .testFlag(which))
        m_comparedList.reset();
}

void WorkspaceModel::sendNotifications()
{
    // Take the changes first: a slot may start another operation, which then
    // collects and sends its own.
    Changes changes = std::exchange(m_changes, {});
    if (isBusy() != m_busyBeforeBatch)
        changes |= Change::Busy;
    if (changes)
        Q_EMIT this->changed(changes);
}
