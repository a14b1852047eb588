#pragma once

#include <QToolBar>

class QShortcut;
class QToolButton;
class ScanMenuButton;
class SearchField;
class WindowState;
class WorkspaceModel;

// The window's fixed toolbar, in order: the scan menu, the search toggle, the
// search field while it is shown, and `breadcrumbs`.
class WorkspaceToolbar : public QToolBar
{
    Q_OBJECT

public:
    WorkspaceToolbar(WorkspaceModel &model, WindowState &window, QWidget *breadcrumbs, QWidget *parent = nullptr);

private:
    // What follows the window's search state: the toggle's look and the field.
    void showSearchState();
    void refreshCloseSearch();
    // What follows the model: whether the breadcrumbs are shown.
    void refresh();
    // Return in the search field: a query typed before anything was scanned
    // scans the startup disk first; the search itself follows the query.
    void submitSearch();

    WorkspaceModel &m_model;
    WindowState &m_window;
    ScanMenuButton *m_scanMenu;
    QAction *m_searchToggle;
    QToolButton *m_searchButton;
    SearchField *m_searchField;
    QAction *m_searchFieldItem;
    QAction *m_breadcrumbsItem;
    QShortcut *m_closeSearch = nullptr;
};
