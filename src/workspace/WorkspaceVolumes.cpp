// Keeping the list of mounted volumes up to date.

#include "WorkspaceModel.h"

#include <utility>

void WorkspaceModel::refreshVolumes()
{
    if (m_volumesTask)
        m_volumesTask->request_stop();
    // The listing itself is not interrupted; a superseded one runs to its end
    // and its list is dropped on the main thread.
    m_volumesTask = m_threads.start("orvella-volumes", TaskPriority::utility,
                                    [this, poster = m_mainThread.poster(),
                                     list = m_services.listVolumes](std::stop_token stop) {
                                        QList<ScanSource> volumes = list();
                                        poster.post([this, task = stop, volumes = std::move(volumes)]() mutable {
                                            publishVolumes(task, std::move(volumes));
                                        });
                                    });
}

void WorkspaceModel::publishVolumes(const std::stop_token &task, QList<ScanSource> volumes)
{
    if (task.stop_requested())
        return;
    const ChangeBatch batch(*this);
    assign(m_mounted, std::move(volumes), Change::Mounted);
}
