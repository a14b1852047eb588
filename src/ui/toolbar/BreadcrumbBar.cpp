#include "BreadcrumbBar.h"

#include "BreadcrumbRow.h"
#include "ui/common/ContextMenuKey.h"
#include "ui/shared/EntryMenu.h"
#include "ui/common/PanelStyle.h"
#include "ui/common/SymbolIcon.h"
#include "ui/shared/WindowState.h"
#include "spectrum/SharedColors.h"
#include "workspace/WorkspaceModel.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QTextDocument>
#include <QMouseEvent>
#include <QToolButton>

#include <algorithm>
#include <cmath>

using namespace PanelStyle;

namespace {

using namespace Qt::StringLiterals;

constexpr int mostBudget = 600;
// What the scan menu besides its disk name and the toolbar's fixed items take.
constexpr int toolbarFixedWidth = 241;
// Room the search field takes besides its own width.
constexpr int searchFieldMargin = 20;
constexpr int currentCrumbMaxWidth = 260;
constexpr int crumbMaxWidth = 160;
// A crumb's room around its name, for the focus ring.
constexpr int crumbPadding = 2;
constexpr int separatorWidth = 8;
constexpr int separatorIconSide = 12;
constexpr int overflowSide = 18;
constexpr int overflowIconSide = 14;

// A tooltip showing `name` as it is spelt, even when it looks like markup.
QString plainToolTip(const QString &name)
{
    return Qt::mightBeRichText(name) ? Qt::convertFromPlainText(name, Qt::WhiteSpaceNoWrap) : name;
}

// The size a crumb wants for `name`, never wider than `maxWidth`. The name's
// fractional width is rounded up: rounded down, the last fraction of a pixel
// would be missing and the name shortened although it is shown in full.
QSize crumbSize(const QWidget &crumb, const QString &name, int maxWidth)
{
    const QFontMetricsF metrics(crumb.font());
    const int width = static_cast<int>(std::ceil(metrics.horizontalAdvance(name))) + 2 * crumbPadding;
    return {std::min(width, maxWidth), static_cast<int>(std::ceil(metrics.height())) + 2 * crumbPadding};
}

// Shortened with the widget's own metrics, the ones its size was measured
// with: a painter on a grab or a high-density screen may measure differently.
void drawCrumbName(QPainter &painter, const QWidget &crumb, const QString &name)
{
    const QRect textRect = crumb.rect().adjusted(crumbPadding, 0, -crumbPadding, 0);
    if (textRect.width() <= 0)
        return;
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     crumb.fontMetrics().elidedText(name, Qt::ElideMiddle, textRect.width()));
}

// The current folder outside a search: its name in semibold, not a button.
class CurrentFolderLabel : public QLabel
{
public:
    CurrentFolderLabel(const QString &name, QWidget *parent)
        : QLabel(parent)
    {
        // Text format and mnemonics play no part: the name is painted below as it is spelt.
        setTextFormat(Qt::PlainText);
        setText(name);
        setAccessibleName(name);
        setTextStyle(this, TextStyle::strongLabel);
        setForeground(this, inkColor());
        setToolTip(plainToolTip(name));
    }

    QSize sizeHint() const override { return crumbSize(*this, text(), currentCrumbMaxWidth); }
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        drawCrumbName(painter, *this, text());
    }
};

// A crumb that goes to its folder: the name in the control tint, borderless.
// The name is kept apart from the button's text so that an "&" in it stays
// a character and never becomes a keyboard shortcut.
class CrumbButton : public QAbstractButton
{
public:
    CrumbButton(const QString &name, int maxWidth, QWidget *parent)
        : QAbstractButton(parent)
        , m_name(name)
        , m_maxWidth(maxWidth)
    {
        setAccessibleName(name);
        setToolTip(plainToolTip(name));
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
    }

    QSize sizeHint() const override { return crumbSize(*this, m_name, m_maxWidth); }
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    // Every click of a crumb moves to another folder, and the bar is laid
    // out anew: the second press of a double click would land on whatever
    // crumb took this one's place and move again.
    void mouseDoubleClickEvent(QMouseEvent *event) override { event->accept(); }

    void keyPressEvent(QKeyEvent *event) override
    {
        if (isContextMenuKey(*event))
            requestContextMenuFromKeyboard(*this);
        else
            QAbstractButton::keyPressEvent(event);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor color = sageColor();
        if (!isEnabled())
            color = withOpacity(mutedInkColor(), 0.45);
        else if (isDown())
            color = mutedInkColor();
        else if (underMouse())
            color = inkColor();
        if (hasFocus()) {
            painter.setPen(QPen(sageColor(), 1.0));
            painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        }
        painter.setPen(color);
        drawCrumbName(painter, *this, m_name);
    }

private:
    QString m_name;
    int m_maxWidth;
};

// The chevron between two crumbs.
class CrumbSeparator : public QWidget
{
public:
    explicit CrumbSeparator(QWidget *parent)
        : QWidget(parent)
        , m_icon(symbolIcon(u"chevron.right"_s, mutedInkColor()))
    {
    }

    QSize sizeHint() const override { return {separatorWidth, separatorIconSide}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QRect iconRect(QPoint(0, 0), QSize(separatorIconSide, separatorIconSide));
        m_icon.paint(&painter, iconRect.translated(rect().center() - iconRect.center()));
    }

private:
    QIcon m_icon;
};

// The ellipsis that opens the menu of the folded folders: the symbol alone,
// without the arrow a menu button usually has.
class OverflowButton : public QToolButton
{
public:
    explicit OverflowButton(QWidget *parent)
        : QToolButton(parent)
    {
        setPopupMode(QToolButton::InstantPopup);
        setAutoRaise(true);
        setIcon(symbolIcon(u"ellipsis"_s, sageColor()));
        setIconSize(QSize(overflowIconSide, overflowIconSide));
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
    }

    QSize sizeHint() const override { return {overflowSide, overflowSide}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isEnabled() && (underMouse() || isDown() || hasFocus())) {
            painter.setPen(hasFocus() ? QPen(sageColor(), 1.0) : Qt::NoPen);
            painter.setBrush(withOpacity(inkColor(), isDown() ? 0.16 : 0.08));
            painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        }
        const QRect iconRect(QPoint(0, 0), iconSize());
        icon().paint(&painter, iconRect.translated(rect().center() - iconRect.center()), Qt::AlignCenter,
                     isEnabled() ? QIcon::Normal : QIcon::Disabled);
    }
};

} // namespace

std::vector<BreadcrumbVariant> breadcrumbVariants(const std::vector<EntryId> &path)
{
    // The root, the ids folded behind it, then the last `kept` ids.
    const auto folded = [&path](std::size_t kept, bool compressible) {
        BreadcrumbVariant variant{{path.front()}, {}, compressible};
        variant.hidden.assign(path.begin() + 1, path.end() - static_cast<std::ptrdiff_t>(kept));
        variant.shown.insert(variant.shown.end(), path.end() - static_cast<std::ptrdiff_t>(kept), path.end());
        return variant;
    };
    std::vector<BreadcrumbVariant> variants{{path, {}, false}};
    if (path.size() >= 5)
        variants.push_back(folded(3, false));
    variants.push_back(path.size() >= 4 ? folded(2, true) : BreadcrumbVariant{path, {}, true});
    return variants;
}

int breadcrumbBudget(int windowWidth, int diskLabelWidth, int searchFieldWidth, bool showSearch)
{
    const int reserve = showSearch ? searchFieldWidth + searchFieldMargin : 0;
    return std::min(std::max(windowWidth - (diskLabelWidth + toolbarFixedWidth) - reserve, 0), mostBudget);
}

BreadcrumbBar::BreadcrumbBar(WorkspaceModel &model, WindowState &window, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_window(window)
{
    setTextStyle(this, TextStyle::label);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    using Change = WorkspaceModel::Change;
    connect(&m_model, &WorkspaceModel::changed, this, [this](WorkspaceModel::Changes what) {
        if (what.testAnyFlags(
                {Change::Scan, Change::Source, Change::FolderID, Change::Query, Change::Filter, Change::Busy}))
            refresh();
    });
    connect(&m_window, &WindowState::windowWidthChanged, this, &BreadcrumbBar::refresh);
    connect(&m_window, &WindowState::showSearchChanged, this, &BreadcrumbBar::refresh);
    refresh();
}

int BreadcrumbBar::budget() const
{
    return breadcrumbBudget(m_window.windowWidth(), textBoxExtent(WindowState::diskLabelWidth),
                            WindowState::searchFieldWidth, m_window.showSearch());
}

void BreadcrumbBar::refresh()
{
    const int width = budget();
    setMaximumWidth(width);

    if (m_row) {
        // Hidden at once, deleted once the click that may have led here has returned.
        m_row->hide();
        m_row->deleteLater();
        m_row = nullptr;
    }
    m_variant = {};
    // The root's crumb needs the place's name; without a place there is no path.
    const std::vector<EntryId> path = m_model.source() ? m_model.breadcrumbPath() : std::vector<EntryId>{};
    if (path.empty()) {
        updateGeometry();
        return;
    }

    // The first variant whose ideal width fits, else the last, which shortens its crumbs.
    const std::vector<BreadcrumbVariant> variants = breadcrumbVariants(path);
    for (const BreadcrumbVariant &variant : variants) {
        QWidget *row = makeRow(variant);
        const int idealWidth = row->sizeHint().width();
        if (idealWidth <= width || &variant == &variants.back()) {
            if (!variant.compressible)
                row->setMinimumWidth(idealWidth);
            m_row = row;
            m_variant = variant;
            break;
        }
        delete row;
    }
    static_cast<QHBoxLayout *>(layout())->addWidget(m_row, 0, Qt::AlignLeft | Qt::AlignVCenter);
    m_row->show();
    updateGeometry();
}

QWidget *BreadcrumbBar::makeRow(const BreadcrumbVariant &variant)
{
    auto *rowWidget = new QWidget(this);
    rowWidget->hide();
    auto *row = new BreadcrumbRow(crumbSpacing, rowWidget);
    for (const EntryId id : variant.shown)
        addCrumbGroup(*row, id, variant);
    return rowWidget;
}

void BreadcrumbBar::addCrumbGroup(BreadcrumbRow &row, EntryId id, const BreadcrumbVariant &variant)
{
    if (id != 0)
        row.addWidget(makeSeparator());
    row.addWidget(makeCrumb(id),
                  id == m_model.folderID() ? BreadcrumbRow::CurrentCrumbPriority : BreadcrumbRow::CrumbPriority);
    if (id == 0 && !variant.hidden.empty()) {
        row.addWidget(makeSeparator());
        row.addWidget(makeOverflowMenu(variant.hidden));
    }
}

QWidget *BreadcrumbBar::makeCrumb(EntryId id)
{
    const QString name = crumbName(id);
    const bool current = id == m_model.folderID();
    if (current && !m_model.showsResults()) {
        auto *label = new CurrentFolderLabel(name, this);
        label->setObjectName(u"spectrum-current-folder"_s);
        offerEntryMenu(*label, id);
        return label;
    }
    auto *button = new CrumbButton(name, current ? currentCrumbMaxWidth : crumbMaxWidth, this);
    button->setObjectName(u"spectrum-crumb-"_s + name);
    button->setEnabled(!m_model.isBusy());
    connect(button, &QAbstractButton::clicked, this, [this, id] { goTo(id); });
    offerEntryMenu(*button, id);
    return button;
}

void BreadcrumbBar::offerEntryMenu(QWidget &crumb, EntryId id)
{
    crumb.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&crumb, &QWidget::customContextMenuRequested, this, [this, &crumb, id](QPoint position) {
        // The bar is built anew as the folder changes: the menu belongs to the window.
        EntryMenu::popUpFor(m_model, id, crumb.mapToGlobal(position), window());
    });
}

QWidget *BreadcrumbBar::makeSeparator()
{
    return new CrumbSeparator(this);
}

QWidget *BreadcrumbBar::makeOverflowMenu(const std::vector<EntryId> &hidden)
{
    auto *button = new OverflowButton(this);
    button->setObjectName(u"spectrum-path-overflow"_s);
    button->setAccessibleName(tr("更多上级路径"));
    button->setToolTip(tr("更多上级路径"));
    button->setEnabled(!m_model.isBusy());
    auto *menu = new QMenu(button);
    for (const EntryId id : hidden) {
        // Doubled so that an "&" in a name shows as itself, not as a shortcut.
        QString title = crumbName(id);
        title.replace(u'&', u"&&"_s);
        connect(menu->addAction(title), &QAction::triggered, this, [this, id] {
            if (!m_model.isBusy())
                m_model.openFolder(id);
        });
    }
    button->setMenu(menu);
    return button;
}

QString BreadcrumbBar::crumbName(EntryId id) const
{
    if (id == 0)
        return m_model.source()->name;
    return m_model.scan()->entry(id).nameString();
}

void BreadcrumbBar::goTo(EntryId id)
{
    if (m_model.isBusy())
        return;
    // The current folder's parent outside a search: the same as going up,
    // which highlights the folder just left.
    if (!m_model.showsResults() && m_model.scan()->parent(m_model.folderID()) == id)
        m_model.goUp();
    else
        m_model.openFolder(id);
}
