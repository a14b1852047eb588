#pragma once

#include <QLayout>
#include <QList>
#include <QSize>

#include <optional>

// A horizontal row of the breadcrumb bar that, when it is offered less width
// than its items want, shortens the crumbs and nothing else, favouring the
// current folder.
//
// Every item has a priority: 0 for the separators and the overflow menu,
// which always keep their full width; 1 for an ordinary crumb, which shrinks
// to at most 23 % of the room the fixed items leave; 2 for the current
// folder's crumb, which takes what remains. Room the current folder does not
// need goes back to the crumbs nearest to it first. Items of any other
// priority keep their width and take no part in the sharing. Heights are
// always the items' own, and every item is centred on the row's middle.
class BreadcrumbRow : public QLayout
{
public:
    enum Priority : int {
        FixedPriority = 0,
        CrumbPriority = 1,
        CurrentCrumbPriority = 2,
    };

    explicit BreadcrumbRow(int spacing, QWidget *parent = nullptr);
    ~BreadcrumbRow() override;

    void addWidget(QWidget *widget, int priority = FixedPriority);
    int priorityAt(int index) const;

    // The items' sizes when offered `width` (contents margins excluded);
    // their ideal sizes when no width is offered or all of them fit.
    QList<QSize> itemSizes(std::optional<int> width) const;
    // The row's size for those item sizes, contents margins excluded.
    QSize rowSize(std::optional<int> width) const;

    // QLayout
    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override;
    void setGeometry(const QRect &rect) override;

private:
    struct Entry {
        QLayoutItem *item;
        int priority;
    };

    QSize withMargins(QSize size) const;

    QList<Entry> m_entries;
};
