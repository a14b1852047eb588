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
    if (!showsResults() || !m_scan)
        return;

    // The task reads its own copies: the scan as it is now, the query and,
    // with a filter, what it asks for. A search by name waits for the typing
    // to pause; the largest files, quick to list, start at once.
    auto work = [this, poster = m_mainThread.poster(), pause = m_services.searchPause, search = m_services.search,
                 largestFiles = m_services.largestFiles, scan = m_scan, trimmed,
                 largest = largestFilesQuery(trimmed)](std::stop_token stop) {
        std::optional<SearchMatches> result;
        if (largest)
            result = largestFiles(*scan, *largest, stop);
        else if (pause(stop))
            result = search(*scan, trimmed, searchLimit, stop);
        // The step gets this task's own stop state, to see on the main
        // thread whether this very search was cancelled meanwhile.
        poster.post(
            [this, task = stop, result = std::move(result)]() mutable { publishMatches(task, std::move(result)); });
    };
    m_searchTask = m_threads.start("orvella-search", TaskPriority::userInitiated, std::move(work));
}

std::optional<TopFilesQuery> WorkspaceModel::largestFilesQuery(const QString &name) const
{
    if (!m_fileFilter)
        return std::nullopt;
    // The removed entries as they are now: the task keeps its own copy.
    return TopFilesQuery{m_folderID, m_fileFilter->spectrum, name, searchLimit, removed()};
}

void WorkspaceModel::publishMatches(const std::stop_token &task, std::optional<SearchMatches> result)
{
    if (task.stop_requested() || !result)
        return;
    const ChangeBatch batch(*this);
    assign(m_matches, std::move(result), Change::Matches);
    clampPage();
}

void WorkspaceModel::showLargestFiles(std::optional<FileSpectrum> spectrum)
{
    if (isBusy() || !m_scan)
        return;
    const ChangeBatch batch(*this);
    assign(m_fileFilter, std::optional(FileFilter{spectrum}), Change::Filter);
    setPage(0);
    setSelection(std::nullopt);
    restartSearch();
}

void WorkspaceModel::showLargestFilesIn(EntryId folder)
{
    if (isBusy() || !m_scan || !m_scan->contains(folder) || m_scan->kind(folder) != EntryKind::directory
        || isRemoved(folder))
        return;
    const ChangeBatch batch(*this);
    openFolder(folder);
    showLargestFiles(std::nullopt);
}

void WorkspaceModel::clearFileFilter()
{
    if (!m_fileFilter)
        return;
    const ChangeBatch batch(*this);
    assign(m_fileFilter, std::optional<FileFilter>(), Change::Filter);
    setPage(0);
    setSelection(std::nullopt);
    restartSearch();
}

void WorkspaceModel::leaveResults()
{
    const ChangeBatch batch(*this);
    const bool filtered = m_fileFilter.has_value();
    assign(m_fileFilter, std::optional<FileFilter>(), Change::Filter);
    // Clearing the query searches again, now without the filter.
    if (!m_query.isEmpty())
        setQuery(QString());
    else if (filtered)
        restartSearch();
}
