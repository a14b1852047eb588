#include "WorkspaceToolbar.h"

#include "ui/common/PanelStyle.h"
#include "ScanMenuButton.h"
#include "SearchField.h"
#include "ui/common/SymbolIcon.h"
#include "ui/shared/WindowState.h"

#include "spectrum/FileSpectrumAppearance.h"
#include "spectrum/SharedColors.h"
#include "workspace/PlaceSources.h"
#include "workspace/WorkspaceModel.h"

#include <QAction>
#include <QPalette>
#include <QShortcut>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace PanelStyle;

WorkspaceToolbar::WorkspaceToolbar(WorkspaceModel &model, WindowState &window, QWidget *breadcrumbs, QWidget *parent)
    : QToolBar(parent)
    , m_model(model)
    , m_window(window)
    , m_scanMenu(new ScanMenuButton(model, this))
    , m_searchToggle(new QAction(this))
    , m_searchButton(new QToolButton(this))
    , m_searchField(new SearchField(model, this))
    , m_filterToken(new QToolButton(this))
{
    setObjectName(u"workspace-toolbar"_s);
    setMovable(false);
    setFloatable(false);
    // The toolbar is part of the window, not something to hide.
    toggleViewAction()->setVisible(false);
    setContextMenuPolicy(Qt::PreventContextMenu);
    setPalette(toolbarPalette(palette()));

    addWidget(m_scanMenu);

    m_searchToggle->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    connect(m_searchToggle, &QAction::triggered, this, [this] { m_window.setShowSearch(!m_window.showSearch()); });
    m_searchButton->setObjectName(u"show-search"_s);
    m_searchButton->setDefaultAction(m_searchToggle);
    m_searchButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_searchButton->setIconSize(QSize(16, 16));
    m_searchButton->setAutoRaise(true);
    addWidget(m_searchButton);

    // The class the results are filtered by, as a token before the field;
    // clicking it, or Backspace in an empty field, removes it.
    m_filterToken->setObjectName(u"filter-token"_s);
    m_filterToken->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_filterToken->setIconSize(QSize(10, 10));
    m_filterToken->setFocusPolicy(Qt::TabFocus);
    // A chip, unlike the toolbar's plain buttons beside it, with its cross
    // after the class's name.
    m_filterToken->setLayoutDirection(Qt::RightToLeft);
    m_filterToken->setStyleSheet(
        u"QToolButton#filter-token { background: %1; color: %2; border: 1px solid %3; border-radius: 9px;"
        " padding: 1px 7px; }"
        "QToolButton#filter-token:hover, QToolButton#filter-token:focus { border-color: %2; }"_s.arg(
            panelColor().name(), inkColor().name(), mutedInkColor().darker(160).name()));
    setTextStyle(m_filterToken, TextStyle::label);
    connect(m_filterToken, &QToolButton::clicked, &m_model, &WorkspaceModel::clearFileFilter);
    m_filterTokenItem = addWidget(m_filterToken);

    connect(m_searchField, &SearchField::submitted, this, &WorkspaceToolbar::submitSearch);
    connect(m_searchField, &SearchField::closeRequested, this, [this] { m_window.setShowSearch(false); });
    m_searchFieldItem = addWidget(m_searchField);

    m_breadcrumbsItem = addWidget(breadcrumbs);

    // Escape closes the search wherever the focus is in the window (the
    // field handles its own Escape), while it is shown and no scan's
    // progress panel answers Escape; with no search, it leaves a comparison.
    m_closeSearch = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    m_closeSearch->setContext(Qt::WindowShortcut);
    connect(m_closeSearch, &QShortcut::activated, this, [this] {
        if (m_window.showSearch())
            m_window.setShowSearch(false);
        else
            m_model.leaveComparison();
    });

    connect(&m_window, &WindowState::showSearchChanged, this, [this](bool shown) {
        // Hiding the field with the focus would hand it to the next widget
        // in the chain, a crumb or a ray; the window puts it back on the
        // list instead.
        if (!shown && m_searchField->hasFocus())
            m_searchField->clearFocus();
        // A closed search leaves nothing behind, not even its filter:
        // reopening starts empty.
        if (!shown)
            m_model.leaveResults();
        showSearchState();
    });
    showSearchState();

    using Change = WorkspaceModel::Change;
    connect(&m_model, &WorkspaceModel::changed, this, [this](WorkspaceModel::Changes what) {
        if (what.testAnyFlags({Change::Scan, Change::Source, Change::FolderID}))
            refresh();
        if (what.testAnyFlags(
                {Change::PendingSource, Change::RefreshingAfterMove, Change::PendingComparison, Change::Comparison}))
            refreshCloseSearch();
        if (what.testFlag(Change::Filter))
            refreshFilter();
    });
    refresh();
    refreshFilter();
}

void WorkspaceToolbar::refreshFilter()
{
    const std::optional<FileFilter> &filter = m_model.fileFilter();
    if (filter) {
        const QString name = filter->spectrum ? displayName(*filter->spectrum) : tr("最大的文件");
        m_filterToken->setText(name);
        m_filterToken->setIcon(symbolIcon(u"xmark"_s, inkColor()));
        m_filterToken->setAccessibleName(tr("移除筛选“%1”").arg(name));
        m_filterToken->setToolTip(m_filterToken->accessibleName());
        // The results show in the search's place: its field opens with them.
        m_window.setShowSearch(true);
    }
    m_filterTokenItem->setVisible(filter.has_value() && m_window.showSearch());
}

void WorkspaceToolbar::showSearchState()
{
    const bool shown = m_window.showSearch();
    const QString name = shown ? tr("关闭搜索") : tr("搜索");
    m_searchToggle->setText(name);
    m_searchToggle->setIcon(symbolIcon(shown ? u"xmark"_s : u"magnifyingglass"_s, inkColor()));
    m_searchButton->setAccessibleName(name);
    m_searchFieldItem->setVisible(shown);
    m_filterTokenItem->setVisible(shown && m_model.fileFilter().has_value());
    refreshCloseSearch();
}

void WorkspaceToolbar::refreshCloseSearch()
{
    const bool progressShown = (m_model.pendingSource() && !m_model.refreshingAfterMove())
                            || m_model.pendingComparison();
    m_closeSearch->setEnabled((m_window.showSearch() || m_model.comparison()) && !progressShown);
}

void WorkspaceToolbar::refresh()
{
    // At the root of a scan of the startup disk the path says nothing the
    // scan menu does not.
    const std::optional<ScanSource> &source = m_model.source();
    const bool showPath = m_model.scan() && source
                       && (m_model.folderID() != 0 || !isSamePlace(*source, m_model.startup()));
    m_breadcrumbsItem->setVisible(showPath);
}

void WorkspaceToolbar::submitSearch()
{
    if (!m_model.hasQuery())
        return;
    if (!m_model.scan() && !m_model.isBusy())
        m_model.startScan(m_model.startup());
}
