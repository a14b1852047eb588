#include "WorkspaceModel.h"

#include "PlaceSources.h"

#include <QDir>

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
    return m_movingItem || (m_pendingSource && !m_refreshingAfterMove);
}

void WorkspaceModel::dismissNotice(const QUuid &id)
{
    if (!m_notice || m_notice->id != id)
        return;
    const ChangeBatch batch(*this);
    assign(m_notice, std::optional<WorkspaceNotice>(), Field::notice);
}

WorkspaceModel::ChangeBatch::ChangeBatch(WorkspaceModel &model)
    : m_model(model)
{
    if (m_model.m_batchDepth++ == 0)
        m_model.m_busyBeforeBatch = m_model.isBusy();
}

WorkspaceModel::ChangeBatch::~ChangeBatch()
{
    if (--m_model.m_batchDepth == 0)
        m_model.sendNotifications();
}

void WorkspaceModel::markChanged(Field which)
{
    Q_ASSERT(m_batchDepth > 0);
    m_changedFields |= 1u << static_cast<unsigned>(which);
}

void WorkspaceModel::sendNotifications()
{
    // Take the changes first: a slot may start another operation, which then
    // collects and sends its own.
    const std::uint32_t changed = std::exchange(m_changedFields, 0);
    const bool busyChanged = isBusy() != m_busyBeforeBatch;
    const auto didChange = [changed](Field field) { return (changed & (1u << static_cast<unsigned>(field))) != 0; };

    using Signal = void (WorkspaceModel::*)();
    static constexpr std::pair<Field, Signal> signalOfField[] = {
        {Field::mounted, &WorkspaceModel::mountedChanged},
        {Field::source, &WorkspaceModel::sourceChanged},
        {Field::scan, &WorkspaceModel::scanChanged},
        {Field::folderID, &WorkspaceModel::folderIDChanged},
        {Field::selection, &WorkspaceModel::selectionChanged},
        {Field::page, &WorkspaceModel::pageChanged},
        {Field::revision, &WorkspaceModel::revisionChanged},
        {Field::query, &WorkspaceModel::queryChanged},
        {Field::matches, &WorkspaceModel::matchesChanged},
        {Field::pendingSource, &WorkspaceModel::pendingSourceChanged},
        {Field::refreshingAfterMove, &WorkspaceModel::refreshingAfterMoveChanged},
        {Field::progress, &WorkspaceModel::progressChanged},
        {Field::movingItem, &WorkspaceModel::movingItemChanged},
        {Field::lastMove, &WorkspaceModel::lastMoveChanged},
        {Field::notice, &WorkspaceModel::noticeChanged},
        {Field::removed, &WorkspaceModel::removedChanged},
        {Field::removedUsage, &WorkspaceModel::removedUsageChanged},
    };
    for (const auto &[field, signal] : signalOfField) {
        if (didChange(field))
            Q_EMIT(this->*signal)();
    }
    if (busyChanged)
        Q_EMIT this->busyChanged();
}
