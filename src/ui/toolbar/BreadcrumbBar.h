#pragma once

#include "scan/table/DiskScan.h"

#include <QWidget>

#include <vector>

class BreadcrumbRow;
class WindowState;
class WorkspaceModel;

// One way of showing the path: the ids that get a crumb, in path order, and
// the ids folded into the overflow menu behind the root's crumb.
struct BreadcrumbVariant {
    std::vector<EntryId> shown;
    std::vector<EntryId> hidden;
    // The row may shorten its crumbs to fit, rather than keep its ideal width.
    bool compressible = false;

    friend bool operator==(const BreadcrumbVariant &, const BreadcrumbVariant &) = default;
};

// The ways of showing `path` (root first), from the longest to the shortest:
// every folder; from five folders on, the root and the last three; and, last,
// the root and the last two from four folders on (else every folder again),
// which may also shorten its crumbs.
std::vector<BreadcrumbVariant> breadcrumbVariants(const std::vector<EntryId> &path);

// The widest the bar may be in a window `windowWidth` wide: what the scan
// menu and the fixed toolbar items leave, less the search field while it is
// shown, and never more than 600.
int breadcrumbBudget(int windowWidth, int diskLabelWidth, int searchFieldWidth, bool showSearch);

// The path from the scanned root to the current folder in the toolbar, one
// crumb per folder. A crumb goes back to its folder; the current folder is
// plain text, except during a search, where its crumb leaves the search.
// Within its width budget the bar shows the whole path if it can, else folds
// the middle folders into an overflow menu behind an ellipsis and, if even
// that is too wide, shortens the names.
class BreadcrumbBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int crumbSpacing = 7;

    BreadcrumbBar(WorkspaceModel &model, WindowState &window, QWidget *parent = nullptr);

    // The variant shown now; its ids are empty while there is no path.
    const BreadcrumbVariant &shownVariant() const { return m_variant; }
    int budget() const;

private:
    void refresh();
    QWidget *makeRow(const BreadcrumbVariant &variant);
    void addCrumbGroup(BreadcrumbRow &row, EntryId id, const BreadcrumbVariant &variant);
    QWidget *makeCrumb(EntryId id);
    // The right button and the menu keys on a crumb open the menu of its folder.
    void offerEntryMenu(QWidget &crumb, EntryId id);
    QWidget *makeSeparator();
    QWidget *makeOverflowMenu(const std::vector<EntryId> &hidden);
    QString crumbName(EntryId id) const;
    void goTo(EntryId id);

    WorkspaceModel &m_model;
    WindowState &m_window;
    QWidget *m_row = nullptr;
    BreadcrumbVariant m_variant;
};
