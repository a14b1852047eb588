#pragma once

#include <QToolBar>

class QShortcut;
class QToolButton;
class ScanMenuButton;
class SearchField;
class WindowState;
class WorkspaceModel;

// The window's fixed toolbar, in order: the scan menu, the search toggle, the
// search field while it is shown (after the token of the class the results
// are filtered by, if any), and `breadcrumbs`.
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
    // What follows the model's filter: the field opens for it, and its token
    // names the class.
    void refreshFilter();

    WorkspaceModel &m_model;
    WindowState &m_window;
    ScanMenuButton *m_scanMenu;
    QAction *m_searchToggle;
    QToolButton *m_searchButton;
    SearchField *m_searchField;
    QToolButton *m_filterToken;
    QAction *m_filterTokenItem;
    QAction *m_searchFieldItem;
    QAction *m_breadcrumbsItem;
    QShortcut *m_closeSearch = nullptr;
};
