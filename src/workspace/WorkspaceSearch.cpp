// Searching the published scan by name.

#include "WorkspaceModel.h"

#include <utility>

void WorkspaceModel::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    const ChangeBatch batch(*this);
    assign(m_query, query, Change::Query);
    setPage(0);
    setSelection(std::nullopt);
    restartSearch();
}

bool WorkspaceModel::hasQuery() const
{
    // A view trims without copying the text.
    return !QStringView(m_query).trimmed().isEmpty();
}

void WorkspaceModel::restartSearch()
{
    const ChangeBatch batch(*this);
    // The handle stays until the next search replaces it; its stop request is
    // what tells a late result that it is no longer wanted.
    if (m_searchTask)
        m_searchTask->request_stop();
    assign(m_matches, std::optional<SearchMatches>(), Change::Matches);
    const QString trimmed = m_query.trimmed();
    if (trimmed.isEmpty() || !m_scan)
        return;

    // The task reads its own copies: the scan as it is now and the query.
    m_searchTask = m_threads.start(
        "orvella-search", TaskPriority::userInitiated,
        [this, poster = m_mainThread.poster(), pause = m_services.searchPause, search = m_services.search,
         scan = m_scan, trimmed](std::stop_token stop) {
            std::optional<SearchMatches> result;
            if (pause(stop))
                result = search(*scan, trimmed, searchLimit, stop);
            // The step gets this task's own stop state, to see on the main
            // thread whether this very search was cancelled meanwhile.
            poster.post([this, task = stop, result = std::move(result)]() mutable {
                publishMatches(task, std::move(result));
            });
        });
}

void WorkspaceModel::publishMatches(const std::stop_token &task, std::optional<SearchMatches> result)
{
    if (task.stop_requested() || !result)
        return;
    const ChangeBatch batch(*this);
    assign(m_matches, std::move(result), Change::Matches);
    clampPage();
}
