#include "SpectrumWorkspace.h"

#include "ComparisonTexts.h"
#include "SpectrumLegend.h"
#include "SpectrumList.h"

#include "platform/ByteCountFormatter.h"
#include "platform/PluralCount.h"
#include "spectrum/FileSpectrumAppearance.h"
#include "PageBands.h"
#include "ui/shared/EntryMenu.h"
#include "ui/common/PanelStyle.h"
#include "ui/plot/VitrelPlot.h"
#include "workspace/WorkspaceModel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

SpectrumWorkspace::SpectrumWorkspace(WorkspaceModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_plot(new VitrelPlot)
    , m_list(new SpectrumList(model, m_hover))
    , m_legend(new SpectrumLegend(model, this))
{
    m_plot->setObjectName(u"spectrum-plot"_s);
    m_plot->installEventFilter(this);
    m_plot->setHover(&m_hover);
    connect(m_plot, &VitrelPlot::activated, this, &SpectrumWorkspace::activate);
    connect(m_plot, &VitrelPlot::upRequested, &m_model, &WorkspaceModel::goUp);
    m_plot->dragPayload = [this](std::int64_t id) { return m_model.dragPayload(id); };
    m_plot->draggedItemCount = [this] { return m_model.drag() ? int(m_model.drag()->items.size()) : 1; };
    connect(m_list, &SpectrumList::activated, this, &SpectrumWorkspace::activate);
    connect(m_legend, &SpectrumLegend::activated, this,
            [this](std::optional<FileSpectrum> spectrum) { m_model.showLargestFiles(spectrum); });
    // A band with the keyboard focus is the selected item, as a focused row
    // is; the remainder band stands for no item.
    connect(m_plot, &VitrelPlot::bandFocused, this,
            [this](const SpectrumBand &band) { m_model.selectEntry(band.entryId()); });
    connect(m_plot, &VitrelPlot::bandMenuRequested, this, [this](const SpectrumBand &band, QPoint globalPos) {
        EntryMenu::popUpFor(m_model, band, globalPos, window());
    });

    // The plot has a little room above and the legend of its classes below;
    // the list runs the full height.
    auto *plotColumn = new QVBoxLayout;
    plotColumn->setContentsMargins(0, 6, 0, 8);
    plotColumn->setSpacing(4);
    plotColumn->addWidget(m_plot, 1);
    plotColumn->addWidget(m_legend);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 16, 0);
    layout->setSpacing(0);
    layout->addLayout(plotColumn, 1);
    layout->addWidget(m_list);
    m_list->setFixedWidth(listWidth(width()));

    using Change = WorkspaceModel::Change;
    connect(&m_model, &WorkspaceModel::changed, this, [this](WorkspaceModel::Changes what) {
        if (what.testAnyFlags({Change::Scan, Change::Source, Change::FolderID, Change::Selection, Change::Page,
                               Change::Revision, Change::Query, Change::Filter, Change::Matches, Change::Removed,
                               Change::RemovedUsage, Change::Busy, Change::Marked, Change::Comparison}))
            refresh();
        // The selection alone does not count: it follows the focus, in the
        // plot as in the list.
        if (what.testAnyFlags({Change::Scan, Change::FolderID, Change::Page, Change::Query, Change::Filter,
                               Change::Matches, Change::Removed, Change::Busy, Change::Comparison}))
            keepFocusOnSelection();
    });
    refresh();
}

int SpectrumWorkspace::listWidth(int workspaceWidth)
{
    // The bounds grow with the desktop's font, as the rows' texts do, but
    // the plot keeps at least half of the width.
    const double widest = std::max(260.0, std::min<double>(PanelStyle::textBoxExtent(348), workspaceWidth / 2.0));
    const double narrowest = std::min<double>(PanelStyle::textBoxExtent(260), widest);
    return static_cast<int>(std::lround(std::clamp(workspaceWidth * 0.285, narrowest, widest)));
}

SpectrumWorkspace::PlotTexts SpectrumWorkspace::plotTexts(const WorkspaceModel &model, const QLocale &locale)
{
    PlotTexts texts;
    const std::shared_ptr<const DiskScan> &scan = model.scan();
    if (!scan)
        return texts;
    if (model.showsResults()) {
        // The largest files say which class they are of; a search says what it is.
        const std::optional<FileFilter> &filter = model.fileFilter();
        if (filter)
            texts.title = filter->spectrum ? displayName(*filter->spectrum) : tr("最大的文件");
        else
            texts.title = tr("搜索结果");
        if (const std::optional<SearchMatches> &matches = model.matches()) {
            const std::int64_t total = matches->total;
            const auto listed = static_cast<std::int64_t>(matches->ids.size());
            // The list keeps the largest matches only: the count says so
            // rather than promise pages that never come.
            if (listed < total)
                texts.caption = tr("最大的 %1 项，共 %2 项", nullptr, pluralCount(total))
                                    .arg(locale.toString(static_cast<qlonglong>(listed)),
                                         locale.toString(static_cast<qlonglong>(total)));
            else
                texts.caption = tr("%1 项", nullptr, pluralCount(total))
                                    .arg(locale.toString(static_cast<qlonglong>(total)));
        }
        return texts;
    }
    const EntryId folder = model.folderID();
    if (const std::optional<ShownComparison> &comparison = model.comparison()) {
        // The folder, what it gained or lost since the earlier scan, and its size now.
        texts.title = folder != 0 ? scan->entry(folder).nameString()
                                  : (model.source() ? model.source()->name : QString());
        const std::optional<ChangeRow> row = comparison->table->rowOf(folder);
        const ItemChange change = row ? model.itemChange(*row) : ItemChange();
        texts.caption = ComparisonTexts::changeSinceText(comparison->since, comparison->until, !model.isReadOnly(),
                                                         change.difference(), locale);
        texts.captionNote = tr("现为 %1").arg(formatShownSize(model.adjustedBytes(folder), locale));
        // The fan draws only growth: an empty one says why.
        if (model.shownLanes().total() == 0)
            texts.captionNote = tr("%1 · 此处没有增长的项目", "size now · nothing grew").arg(*texts.captionNote);
        if (comparison->comparesOtherRoot())
            texts.captionNote = tr("%1 · 比较 %2 与 %3", "size now · the earlier and the later root")
                                    .arg(*texts.captionNote,
                                         QString::fromStdString(comparison->table->oldScan().rootPath()),
                                         QString::fromStdString(scan->rootPath()));
        return texts;
    }
    if (folder != 0) {
        texts.title = scan->entry(folder).nameString();
        texts.caption = formatShownSize(model.adjustedBytes(folder), locale);
        return texts;
    }
    texts.title = model.source() ? model.source()->name : QString();
    if (const std::optional<ScanVolumeUsage> &volume = scan->volume()) {
        texts.caption = formatShownSize(volume->used, locale);
        texts.captionNote = tr("卷已用 · 容量 %1").arg(formatShownSize(volume->capacity, locale));
    } else {
        texts.caption = formatShownSize(model.adjustedBytes(0), locale);
        // The file records the items, not the volume they were on.
        if (model.isReadOnly())
            texts.captionNote = tr("扫描文件 · 卷的用量未知");
    }
    return texts;
}

void SpectrumWorkspace::refresh()
{
    VitrelPlotContent content;
    if (m_model.scan()) {
        content.bands = pageBands(m_model, m_model.visibleIDs());
        content.scope = m_model.folderID();
        content.selected = m_model.selection();
        const std::vector<EntryId> &marked = m_model.marking().ids();
        content.marked = QList<std::int64_t>(marked.cbegin(), marked.cend());
        content.canGoUp = m_model.folderID() != 0 || m_model.showsResults();
    }
    content.revision = m_model.revision();
    const PlotTexts texts = plotTexts(m_model);
    content.title = texts.title;
    content.caption = texts.caption;
    content.captionNote = texts.captionNote;
    m_plot->setContent(content);
    m_plot->setEnabled(!m_model.isBusy());
}

void SpectrumWorkspace::keepFocusOnSelection()
{
    // Rows and bands are disabled while busy, and a disabled widget drops
    // the focus: it comes back once they are enabled again.
    if (m_model.isBusy() || !isVisible())
        return;
    // Nothing focused, a row or band that went, or a widget that was hidden
    // with the focus (the search field) counts as ours.
    QWidget *focus = window()->focusWidget();
    const bool ours = !focus || focus == window() || isAncestorOf(focus) || !focus->isVisible();
    if (ours)
        m_list->focusSelection();
}

void SpectrumWorkspace::activate(const SpectrumBand &band)
{
    // The remainder band stands for the items on the next pages; a gone
    // item, for nothing that is here.
    if (band.isRemainder())
        m_model.turnPage(1);
    else if (band.entryId())
        m_model.activateEntry(*band.entryId());
}

void SpectrumWorkspace::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        m_list->setFixedWidth(listWidth(width()));
    QWidget::changeEvent(event);
}

bool SpectrumWorkspace::eventFilter(QObject *watched, QEvent *event)
{
    // In the plot as in the list, Escape clears the marks before it closes
    // the search; the plot knows nothing of the marks.
    if (watched == m_plot && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && !m_model.marking().isEmpty()) {
        event->accept();
        if (event->type() == QEvent::KeyPress)
            m_model.clearMarking();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void SpectrumWorkspace::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The first scan's workspace is made while its change is being told, so
    // it never hears of that change: it takes the keyboard once it shows.
    if (!event->spontaneous())
        keepFocusOnSelection();
}

void SpectrumWorkspace::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_list->setFixedWidth(listWidth(event->size().width()));
}
