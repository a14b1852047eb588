#include "SpectrumList.h"

#include "ui/common/LinkButton.h"
#include "ui/common/PanelStyle.h"
#include "SkippedPathsDialog.h"
#include "SpectrumRow.h"
#include "ui/common/SymbolIcon.h"
#include "TrashWell.h"

#include "platform/PluralCount.h"
#include "spectrum/SharedColors.h"
#include "spectrum/SpectrumHover.h"
#include "PageBands.h"
#include "ui/plot/TabularLabel.h"
#include "workspace/EntryLookup.h"
#include "workspace/WorkspaceModel.h"

#include <QApplication>
#include <QDrag>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace PanelStyle;

namespace {

using namespace Qt::StringLiterals;

QLabel *mutedLabel(const QString &text, TextStyle style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    setTextStyle(label, style);
    setForeground(label, mutedInkColor());
    return label;
}

// A label that keeps to one line and shortens its text at the end rather
// than widening the list.
class OneLineLabel : public QLabel
{
public:
    using QLabel::QLabel;

    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
        const QRect area = contentsRect();
        painter.drawText(area, int(alignment()), fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
    }
};

// The hairline under the header: white at 13 % over whatever is behind.
class Hairline : public QWidget
{
public:
    explicit Hairline(QWidget *parent)
        : QWidget(parent)
    {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(255, 255, 255, 33));
    }
};

std::int64_t pageCountOf(std::int64_t itemCount)
{
    if (itemCount <= 0)
        return 1;
    return (itemCount + WorkspaceModel::pageSize - 1) / WorkspaceModel::pageSize;
}

} // namespace

// The rows' scroll area asks the layout for room for a whole page; a hint,
// not a limit, so that on a screen too short for one it gives way first and
// its rows scroll.
class PageScrollArea : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;

    void setPageHeight(int height)
    {
        if (height == m_pageHeight)
            return;
        m_pageHeight = height;
        updateGeometry();
    }
    QSize minimumSizeHint() const override { return {QScrollArea::minimumSizeHint().width(), m_pageHeight}; }

private:
    int m_pageHeight = 0;
};

SpectrumList::SpectrumList(WorkspaceModel &model, SpectrumHover &hover, QWidget *parent)
    : QWidget(parent)
    , startDrag([](QDrag *drag) { return drag->exec(Qt::MoveAction); })
    , m_model(model)
    , m_hover(hover)
{
    setObjectName(u"spectrum-list"_s);
    setForeground(this, inkColor());
    // Holds the focus, with no row highlighted, when the focused row's item
    // left the page.
    setFocusPolicy(Qt::NoFocus);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeHeader());
    layout->addWidget(new Hairline(this));

    m_scroll = new PageScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->viewport()->setAutoFillBackground(false);
    // Seen only where the screen is too short for a page: a thin bar in the
    // panel's own ink, not the platform's light one.
    m_scroll->verticalScrollBar()->setObjectName(u"spectrum-list-scroll-bar"_s);
    m_scroll->verticalScrollBar()->setStyleSheet(
        u"QScrollBar:vertical { background: transparent; width: 8px; margin: 2px 2px 2px 0; }"
        "QScrollBar::handle:vertical { background: rgba(255, 255, 255, 64); border-radius: 3px; min-height: 24px; }"
        "QScrollBar::handle:vertical:hover { background: rgba(255, 255, 255, 102); }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; border: none; background: none; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"_s);
    m_rowBox = new QWidget(m_scroll);
    m_rowBox->setAutoFillBackground(false);
    m_rowLayout = new QVBoxLayout(m_rowBox);
    m_rowLayout->setContentsMargins(8, 8, 8, 8);
    m_rowLayout->setSpacing(2);
    // However few the rows, they stand at the top, one under the other.
    m_rowLayout->setAlignment(Qt::AlignTop);
    m_rowLayout->addStretch(1);
    m_scroll->setWidget(m_rowBox);
    layout->addWidget(m_scroll, 1);
    askForPageRoom();
    m_departedRows = new QWidget(this);
    m_departedRows->hide();

    m_emptyMessage = mutedLabel(QString(), TextStyle::body, this);
    m_emptyMessage->setObjectName(u"spectrum-empty-message"_s);
    m_emptyMessage->setAlignment(Qt::AlignCenter);
    m_emptyMessage->setWordWrap(true);
    layout->addWidget(m_emptyMessage, 1);

    layout->addWidget(makePager());
    layout->addWidget(makeStatusLine());

    auto *wellRow = new QHBoxLayout;
    wellRow->setContentsMargins(0, 9, 2, 15);
    wellRow->addStretch(1);
    wellRow->addWidget(new TrashWell(m_model, this));
    layout->addLayout(wellRow);

    using Change = WorkspaceModel::Change;
    connect(&m_model, &WorkspaceModel::changed, this, [this](WorkspaceModel::Changes what) {
        if (what.testAnyFlags({Change::Scan, Change::FolderID, Change::Page, Change::Query, Change::Filter,
                               Change::Matches, Change::Removed, Change::RemovedUsage, Change::LastMove, Change::Busy,
                               Change::UndoableMove, Change::LastExport, Change::Comparison}))
            refresh();
        if (what.testAnyFlags({Change::FolderID, Change::Page}))
            m_scroll->verticalScrollBar()->setValue(0);
    });
    refresh();
}

void SpectrumList::askForPageRoom()
{
    // A page's items and the remainder row, as updateRows lays them out.
    const QMargins margins = m_rowLayout->contentsMargins();
    const int rows = static_cast<int>(WorkspaceModel::pageSize) + 1;
    m_scroll->setPageHeight(margins.top() + margins.bottom() + rows * textBoxExtent(SpectrumRow::rowHeight)
                            + (rows - 1) * m_rowLayout->spacing());
}

void SpectrumList::changeEvent(QEvent *event)
{
    // Rows grow with the font.
    if (event->type() == QEvent::FontChange)
        askForPageRoom();
    QWidget::changeEvent(event);
}

QWidget *SpectrumList::makeHeader()
{
    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(18, 11, 32, 11);
    row->setSpacing(0);
    row->addWidget(mutedLabel(tr("名称"), TextStyle::columnHeading, header));
    row->addSpacing(12);
    row->addStretch(1);
    m_sizeHeading = mutedLabel(QString(), TextStyle::columnHeading, header);
    m_sizeHeading->setObjectName(u"size-heading"_s);
    row->addWidget(m_sizeHeading);
    return header;
}

QWidget *SpectrumList::makePager()
{
    m_pager = new QWidget(this);
    m_pager->setObjectName(u"spectrum-pager"_s);
    auto *row = new QHBoxLayout(m_pager);
    row->setContentsMargins(0, 7, 0, 7);
    row->setSpacing(10);

    const auto pagerButton = [this](const QString &symbol, const QString &name, const QString &id) {
        auto *button = new QToolButton(m_pager);
        button->setObjectName(id);
        button->setAccessibleName(name);
        button->setToolTip(name);
        button->setAutoRaise(true);
        button->setFixedSize(26, 23);
        button->setIconSize({12, 12});
        button->setIcon(symbolIcon(symbol, inkColor()));
        return button;
    };
    m_previous = pagerButton(u"chevron.left"_s, tr("上一组"), u"pager-previous"_s);
    m_next = pagerButton(u"chevron.right"_s, tr("下一组"), u"pager-next"_s);
    connect(m_previous, &QToolButton::clicked, this, [this] { turnPage(-1); });
    connect(m_next, &QToolButton::clicked, this, [this] { turnPage(+1); });

    // Its digits keep their places as the pages turn.
    m_counter = new TabularLabel(m_pager);
    setTextStyle(m_counter, TextStyle::caption);
    setForeground(m_counter, mutedInkColor());
    m_counter->setObjectName(u"pager-counter"_s);

    row->addStretch(1);
    row->addWidget(m_previous);
    row->addWidget(m_counter);
    row->addWidget(m_next);
    row->addStretch(1);
    return m_pager;
}

QWidget *SpectrumList::makeStatusLine()
{
    m_statusLine = new QWidget(this);
    auto *status = m_statusLine;
    auto *stack = new QVBoxLayout(status);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    m_moveResult = new QWidget(status);
    m_moveResult->setObjectName(u"trash-result"_s);
    auto *result = new QHBoxLayout(m_moveResult);
    result->setContentsMargins(8, 3, 8, 0);
    result->setSpacing(4);
    auto *check = new QLabel(m_moveResult);
    check->setPixmap(symbolIcon(u"checkmark.circle"_s, mutedInkColor()).pixmap(QSize(12, 12), devicePixelRatioF()));
    check->setFixedSize(12, 12);
    result->addWidget(check);
    m_moveResultText = new OneLineLabel(m_moveResult);
    setTextStyle(m_moveResultText, TextStyle::caption);
    setForeground(m_moveResultText, mutedInkColor());
    // The undo link follows the words, which give way to it when the line is short.
    result->addWidget(m_moveResultText);
    m_undoMove = new LinkButton(tr("撤销"), m_moveResult);
    m_undoMove->setObjectName(u"undo-move"_s);
    m_undoMove->setAccessibleName(tr("撤销移到回收站"));
    setTextStyle(m_undoMove, TextStyle::caption);
    connect(m_undoMove, &QAbstractButton::clicked, this, [this] { m_model.undoLastMove(); });
    result->addWidget(m_undoMove);
    result->addStretch(1);
    stack->addWidget(m_moveResult);

    // A scan of the folder that holds the Trash shows the item again there:
    // the space comes free only when the desktop empties the Trash.
    // Wrapped rather than cut: in a narrow list the words are the point.
    m_freedNote = new QLabel(status);
    m_freedNote->setWordWrap(true);
    m_freedNote->setObjectName(u"trash-freed-note"_s);
    setTextStyle(m_freedNote, TextStyle::caption);
    setForeground(m_freedNote, mutedInkColor());
    m_freedNote->setContentsMargins(24, 0, 8, 0);
    m_freedNote->setText(tr("清空回收站后才会释放这些空间"));
    stack->addWidget(m_freedNote);

    // A link: it lists the paths and why each was not counted.
    m_skippedNote = new LinkButton(QString(), status);
    m_skippedNote->setObjectName(u"skipped-note"_s);
    setTextStyle(m_skippedNote, TextStyle::caption);
    m_skippedNote->setToolTip(tr("路径无法读取或位于其他卷"));
    // Out of the focus chain: a focusable widget here pulled the keyboard
    // onto the rows when a folder opened.
    m_skippedNote->setFocusPolicy(Qt::NoFocus);
    connect(m_skippedNote, &QAbstractButton::clicked, this, [this] { showSkippedPaths(m_model, this); });
    auto *skippedRow = new QHBoxLayout;
    skippedRow->setContentsMargins(8, 0, 8, 0);
    skippedRow->addWidget(m_skippedNote);
    skippedRow->addStretch(1);
    stack->addLayout(skippedRow);
    return status;
}

QList<SpectrumRow *> SpectrumList::rows() const
{
    QList<SpectrumRow *> shown;
    for (int index = 0; index < m_rowLayout->count(); ++index) {
        if (auto *row = qobject_cast<SpectrumRow *>(m_rowLayout->itemAt(index)->widget()))
            shown.append(row);
    }
    return shown;
}

void SpectrumList::refreshHeader()
{
    // While comparing, the column leads with each item's change.
    if (m_model.comparison()) {
        m_sizeHeading->setText(tr("变化"));
        m_sizeHeading->setToolTip(tr("自较早的扫描以来的变化，下面是现在的计入大小"));
    } else {
        m_sizeHeading->setText(tr("计入大小"));
        m_sizeHeading->setToolTip(tr("按单项分配大小统计，reflink 副本（Btrfs、XFS）可能共用磁盘区块。"));
    }
}

void SpectrumList::refresh()
{
    refreshHeader();
    const std::vector<EntryId> ids = m_model.visibleIDs();
    const QList<SpectrumBand> bands = pageBands(m_model, ids, QLocale());
    updateRows(bands);
    updateEmptyMessage(bands.isEmpty());
    updatePager(m_model.shownItemCount());
    updateStatusLine();
}

void SpectrumList::updateRows(const QList<SpectrumBand> &bands)
{
    if (m_model.scan() != m_rowsScan)
        followItemsIntoNewScan();

    // Take the rows out of the layout and put back those whose band stays,
    // in the new order, with rows for the bands that are new.
    QHash<std::int64_t, SpectrumRow *> kept;
    QList<SpectrumRow *> shown;
    kept.reserve(bands.size());
    shown.reserve(bands.size());
    while (m_rowLayout->count() > 0)
        delete m_rowLayout->takeAt(0);
    for (const SpectrumBand &band : bands) {
        SpectrumRow *row = m_rows.take(band.id);
        if (row)
            row->setBand(band);
        else
            row = makeRow(band);
        kept.insert(band.id, row);
        shown.append(row);
        m_rowLayout->addWidget(row);
        // Now rather than on the next turn, as the layout would: the focus
        // may move to it below.
        row->show();
    }
    m_rowLayout->addStretch(1);
    putRowsInDisplayOrder(shown);

    // What is left went off screen. When it held the keyboard focus, the
    // focus goes to the selected item's row, or else to the list: never to
    // a row that would select something the user did not pick.
    const bool focusGoes = std::any_of(m_rows.cbegin(), m_rows.cend(),
                                       [](const SpectrumRow *gone) { return gone->hasFocus(); });
    if (focusGoes) {
        const std::optional<EntryId> selection = m_model.selection();
        if (SpectrumRow *selected = selection ? kept.value(*selection) : nullptr)
            selected->setFocus(Qt::OtherFocusReason);
        else
            setFocus(Qt::OtherFocusReason);
    }
    for (SpectrumRow *gone : std::as_const(m_rows)) {
        // Out of the rows at once, so that screen readers no longer meet it
        // there; deleted later, as events may still be on their way to it.
        gone->setParent(m_departedRows);
        // A drag of it may still be running in the drag loop, which was
        // called from the row: it goes once the loop has returned.
        if (gone->isDragging())
            connect(gone, &SpectrumRow::dragFinished, gone, &QObject::deleteLater, Qt::SingleShotConnection);
        else
            gone->deleteLater();
    }
    m_rows = std::move(kept);

    m_rowBox->setEnabled(!m_model.isBusy());
}

void SpectrumList::followItemsIntoNewScan()
{
    // A new scan numbers its entries anew. Each row goes on showing its item,
    // found by location in the new scan; a row whose item is gone leaves.
    // The remainder row stands for no item and stays as it is.
    const std::shared_ptr<const DiskScan> &scan = m_model.scan();
    QHash<std::int64_t, SpectrumRow *> followed;
    QList<SpectrumRow *> lost;
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
        std::optional<EntryId> id = it.key();
        if (*id >= 0) {
            id = m_rowsScan && scan && m_rowsScan->contains(*id) ? findEntry(m_rowsScan->entryURL(*id), *scan)
                                                                 : std::nullopt;
        }
        if (id && !followed.contains(*id)) {
            SpectrumBand band = it.value()->band();
            band.id = *id;
            it.value()->setBand(band);
            followed.insert(*id, it.value());
        } else {
            lost.append(it.value());
        }
    }
    // Left under keys no band has, the lost rows go with the others that
    // left the page.
    std::int64_t unused = SpectrumBand::remainderId;
    for (SpectrumRow *row : std::as_const(lost))
        followed.insert(--unused, row);
    m_rows = std::move(followed);
    m_rowsScan = scan;

    // The hover target names ids of the old scan.
    if (m_hover.target() && std::holds_alternative<SpectrumHover::Row>(*m_hover.target()))
        m_hover.setTarget(std::nullopt);
}

void SpectrumList::putRowsInDisplayOrder(const QList<SpectrumRow *> &shown)
{
    // Screen readers list a widget's children in the order they were made,
    // and Tab follows the focus chain: both are set to the order shown.
    QWidget *previous = m_scroll;
    for (SpectrumRow *row : shown) {
        row->raise();
        QWidget::setTabOrder(previous, row);
        previous = row;
    }
    QWidget::setTabOrder(previous, m_previous);
    QWidget::setTabOrder(m_previous, m_next);
}

SpectrumRow *SpectrumList::makeRow(const SpectrumBand &band)
{
    auto *row = new SpectrumRow(band, m_model, m_hover, m_rowBox);
    row->installEventFilter(this);
    row->setDragOwner(this);
    row->startDrag = [this](QDrag *drag) { return startDrag ? startDrag(drag) : Qt::IgnoreAction; };
    connect(row, &SpectrumRow::clicked, this, [this, row] {
        m_clickActed = true;
        Q_EMIT activated(row->band());
    });
    return row;
}

void SpectrumList::updateEmptyMessage(bool empty)
{
    m_scroll->setVisible(!empty);
    m_emptyMessage->setVisible(empty);
    if (!empty)
        return;
    if (!m_model.showsResults() && m_model.isUnreadFolder(m_model.folderID())) {
        // Not empty as far as anyone knows: its contents were never read.
        const std::optional<QString> reason = m_model.unreadReason(m_model.folderID());
        m_emptyMessage->setText(reason ? tr("无法读取这个文件夹：%1").arg(*reason) : tr("无法读取这个文件夹"));
    } else if (!m_model.showsResults())
        m_emptyMessage->setText(tr("这个文件夹是空的"));
    else if (m_model.matches())
        m_emptyMessage->setText(tr("没有匹配的项目"));
    else
        m_emptyMessage->setText(tr("正在搜索…"));
}

void SpectrumList::updatePager(std::int64_t itemCount)
{
    const std::int64_t pageCount = pageCountOf(itemCount);
    m_pager->setVisible(pageCount >= 2);
    const std::int64_t page = m_model.page();
    const bool busy = m_model.isBusy();
    m_counter->setText(QString::number(page + 1) + u" / "_s + QString::number(pageCount));
    m_previous->setEnabled(!busy && page > 0);
    m_next->setEnabled(!busy && page + 1 < pageCount);
}

void SpectrumList::updateStatusLine()
{
    // The last move, or else the last export, confirmed with the same check mark.
    const std::optional<QString> &lastMove = m_model.lastMove();
    const std::optional<QString> &done = lastMove ? lastMove : m_model.lastExport();
    const std::shared_ptr<const DiskScan> &scan = m_model.scan();
    const std::int64_t skipped = !done && scan && !m_model.showsResults() ? scan->skipped(m_model.folderID()) : 0;

    m_moveResult->setVisible(done.has_value());
    m_freedNote->setVisible(lastMove.has_value());
    m_skippedNote->setVisible(skipped > 0);
    // Without either, the line takes no room at all.
    m_statusLine->setVisible(done || skipped > 0);
    if (done) {
        m_moveResultText->setText(*done);
        m_moveResult->setAccessibleName(*done);
        m_undoMove->setVisible(lastMove && !m_model.undoableMoves().empty());
        m_undoMove->setEnabled(m_model.canUndoMove());
    } else if (skipped > 0) {
        const QString text = tr("%1 个路径未计入", nullptr, pluralCount(skipped)).arg(QLocale().toString(skipped));
        m_skippedNote->setText(text);
        m_skippedNote->setAccessibleName(text);
        m_skippedNote->updateGeometry();
    }
}

void SpectrumList::turnPage(std::int64_t step)
{
    m_hover.setTarget(std::nullopt);
    m_model.turnPage(step);
}

void SpectrumList::focusSelection()
{
    const std::optional<EntryId> selection = m_model.selection();
    SpectrumRow *selected = selection ? m_rows.value(*selection) : nullptr;
    QWidget *target = selected && selected->isEnabled() ? static_cast<QWidget *>(selected) : this;
    if (target->hasFocus())
        return;
    target->setFocus(Qt::OtherFocusReason);
    if (selected)
        m_scroll->ensureWidgetVisible(selected, 0, 8);
}

bool SpectrumList::focusNeighbour(SpectrumRow *row, int step)
{
    const QList<SpectrumRow *> shown = rows();
    const qsizetype index = shown.indexOf(row) + step;
    if (index < 0 || index >= shown.size())
        return false;
    SpectrumRow *neighbour = shown.at(index);
    neighbour->setFocus(step < 0 ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    m_scroll->ensureWidgetVisible(neighbour, 0, 8);
    return true;
}

void SpectrumList::markToNeighbour(SpectrumRow *row, int step)
{
    // The first Shift+arrow marks the row it starts from too.
    if (!m_model.marking().anchor())
        m_model.extendMarking(row->band().id);
    if (!focusNeighbour(row, step))
        return;
    if (const auto *focused = qobject_cast<SpectrumRow *>(focusWidget()))
        m_model.extendMarking(focused->band().id);
}

void SpectrumList::focusRowFromList(int step)
{
    const QList<SpectrumRow *> shown = rows();
    if (shown.isEmpty())
        return;
    const std::optional<EntryId> selection = m_model.selection();
    SpectrumRow *target = selection ? m_rows.value(*selection) : nullptr;
    if (!target)
        target = step > 0 ? shown.constFirst() : shown.constLast();
    target->setFocus(step < 0 ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    m_scroll->ensureWidgetVisible(target, 0, 8);
}

bool SpectrumList::eventFilter(QObject *watched, QEvent *event)
{
    auto *row = qobject_cast<SpectrumRow *>(watched);
    if (!row)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_clickActed = false;
        break;
    case QEvent::MouseButtonDblClick:
        // The click before it opened a folder, turned the page or selected an
        // item: this second press would act on what that click brought up.
        if (m_clickActed)
            return true;
        break;
    case QEvent::ShortcutOverride:
        // Escape clears the marks before it closes the search.
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && !m_model.marking().isEmpty()) {
            event->accept();
            return true;
        }
        break;
    case QEvent::KeyPress: {
        // The rows' arrow keys move between rows, not along the focus chain,
        // and their page keys turn the page rather than scroll. With Shift,
        // the arrows mark the rows they pass.
        const auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down: {
            const int step = key->key() == Qt::Key_Up ? -1 : +1;
            if (key->modifiers().testFlag(Qt::ShiftModifier))
                markToNeighbour(row, step);
            else
                focusNeighbour(row, step);
            return true;
        }
        case Qt::Key_Escape:
            if (m_model.marking().isEmpty())
                break;
            m_model.clearMarking();
            return true;
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            keyPressEvent(static_cast<QKeyEvent *>(event));
            return true;
        default:
            break;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void SpectrumList::keyPressEvent(QKeyEvent *event)
{
    // Page keys do what the pager's buttons do, when they could.
    if (event->key() == Qt::Key_PageUp && !m_pager->isHidden() && m_previous->isEnabled()) {
        turnPage(-1);
        return;
    }
    if (event->key() == Qt::Key_PageDown && !m_pager->isHidden() && m_next->isEnabled()) {
        turnPage(+1);
        return;
    }
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        focusRowFromList(event->key() == Qt::Key_Up ? -1 : +1);
        return;
    }
    QWidget::keyPressEvent(event);
}
