/*
 * Lays out widgets in one horizontal line and narrows some of them when the offered width is too
 * small. Entries pair a layout item with a priority, and their order in the list is their order
 * from left to right. The width sharing is computed in one place, itemSizes(), which both the size
 * queries and setGeometry() use, so the sizes reported to Qt and the final placement follow the
 * same rules. Nothing is cached between calls; adding or taking an item only invalidates the
 * layout.
 */
#include "BreadcrumbRow.h"

#include <QWidget>

#include <algorithm>

namespace {

// The share of the free room an ordinary crumb may take when the row is short of width.
constexpr double crumbShare = 0.23;

} // namespace

BreadcrumbRow::BreadcrumbRow(int spacing, QWidget *parent)
    : QLayout(parent)
{
    setSpacing(spacing);
    setContentsMargins(0, 0, 0, 0);
}

BreadcrumbRow::~BreadcrumbRow()
{
    // The row owns its items, and takeAt() returns null once the list is empty, which ends the
    // loop. Deleting a QWidgetItem leaves its widget alone.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void BreadcrumbRow::addWidget(QWidget *widget, int priority)
{
    addChildWidget(widget);
    m_entries.append({new QWidgetItem(widget), priority});
    invalidate();
}

int BreadcrumbRow::priorityAt(int index) const
{
    // Unlike itemAt(), this needs an index in range.
    return m_entries.at(index).priority;
}

void BreadcrumbRow::addItem(QLayoutItem *item)
{
    // QLayout's own addWidget() ends up here too, so a widget added through a base pointer keeps
    // its full width.
    m_entries.append({item, FixedPriority});
    invalidate();
}

int BreadcrumbRow::count() const
{
    return static_cast<int>(m_entries.size());
}

QLayoutItem *BreadcrumbRow::itemAt(int index) const
{
    return index >= 0 && index < m_entries.size() ? m_entries.at(index).item : nullptr;
}

QLayoutItem *BreadcrumbRow::takeAt(int index)
{
    if (index < 0 || index >= m_entries.size())
        return nullptr;
    QLayoutItem *item = m_entries.takeAt(index).item;
    invalidate();
    return item;
}

QList<QSize> BreadcrumbRow::itemSizes(std::optional<int> width) const
{
    QList<QSize> sizes;
    sizes.reserve(m_entries.size());
    int idealWidth = 0;
    for (const Entry &entry : m_entries) {
        sizes.append(entry.item->sizeHint());
        idealWidth += sizes.last().width();
    }
    const int gaps = m_entries.isEmpty() ? 0 : spacing() * static_cast<int>(m_entries.size() - 1);
    if (!width || gaps + idealWidth <= *width)
        return sizes;
    // Kept from before the capping, as the limit up to which a crumb may grow back below.
    const QList<QSize> ideal = sizes;

    int fixed = gaps;
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        if (m_entries.at(i).priority == FixedPriority)
            fixed += sizes.at(i).width();
    }
    // Example: width 300, spacing 7, crumbs of 100 and 80, two separators of 10 and a current
    // folder of 100. Gaps and separators take 48, leaving 252 and a cap of 57. Both crumbs drop to
    // 57, so the current folder has room for 138 and leaves 38. The nearer crumb regains 23 to
    // reach 80, the first gets the last 15 and ends at 72, and the row fills exactly 300.
    const int remaining = std::max(*width - fixed, 0);
    const int cap = static_cast<int>(remaining * crumbShare);
    int used = 0;
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        if (m_entries.at(i).priority == CrumbPriority) {
            sizes[i].setWidth(std::min(sizes.at(i).width(), cap));
            used += sizes.at(i).width();
        }
    }

    const auto current = std::find_if(m_entries.cbegin(), m_entries.cend(),
                                      [](const Entry &entry) { return entry.priority == CurrentCrumbPriority; });
    // With no current folder in the row, the crumbs stay capped and the spare room is unused.
    if (current == m_entries.cend())
        return sizes;
    const qsizetype currentIndex = current - m_entries.cbegin();
    const int room = remaining - used;
    const int currentWidth = std::min(sizes.at(currentIndex).width(), room);
    sizes[currentIndex].setWidth(currentWidth);
    // What the current folder leaves goes back to the crumbs, nearest the end first.
    int leftover = room - currentWidth;
    for (qsizetype i = sizes.size() - 1; i >= 0 && leftover > 0; --i) {
        if (m_entries.at(i).priority != CrumbPriority)
            continue;
        const int grow = std::min(leftover, ideal.at(i).width() - sizes.at(i).width());
        sizes[i].setWidth(sizes.at(i).width() + grow);
        leftover -= grow;
    }
    return sizes;
}

QSize BreadcrumbRow::rowSize(std::optional<int> width) const
{
    const QList<QSize> sizes = itemSizes(width);
    QSize size(sizes.isEmpty() ? 0 : spacing() * static_cast<int>(sizes.size() - 1), 0);
    for (const QSize &item : sizes) {
        size.rwidth() += item.width();
        size.setHeight(std::max(size.height(), item.height()));
    }
    return size;
}

QSize BreadcrumbRow::withMargins(QSize size) const
{
    const QMargins margins = contentsMargins();
    return size.grownBy(margins);
}

QSize BreadcrumbRow::sizeHint() const
{
    return withMargins(rowSize(std::nullopt));
}

QSize BreadcrumbRow::minimumSize() const
{
    // Offered nothing, the crumbs give up all their width; the rest stays.
    return withMargins(rowSize(0));
}

Qt::Orientations BreadcrumbRow::expandingDirections() const
{
    return {};
}

void BreadcrumbRow::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const QRect bounds = rect.marginsRemoved(contentsMargins());
    // The width passed must exclude the margins, as itemSizes() counts only items and gaps.
    const QList<QSize> sizes = itemSizes(bounds.width());
    int x = bounds.left();
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        const QSize size = sizes.at(i);
        // Centred on the row's middle; rounding favours the top, as text does.
        const int y = bounds.top() + (bounds.height() - size.height()) / 2;
        m_entries.at(i).item->setGeometry(QRect(QPoint(x, y), size));
        x += size.width() + spacing();
    }
}
