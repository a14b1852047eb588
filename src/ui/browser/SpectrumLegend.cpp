#include "SpectrumLegend.h"

#include "LegendChip.h"

#include "ui/common/LinkButton.h"

#include "platform/ByteCountFormatter.h"
#include "spectrum/SpectrumBand.h"
#include "workspace/WorkspaceModel.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLocale>
#include <QResizeEvent>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// At most four columns, two rows for the eight classes; fewer where the
// chips would not fit side by side (a large font, a narrow window).
constexpr int mostColumns = 4;
constexpr int horizontalSpacing = 4;

} // namespace

std::vector<LegendLane> legendLanes(const WorkspaceModel &model)
{
    // The lanes the fan draws: every item shown, on every page.
    const FileSpectrumUsage usage = model.shownLanes();
    const std::int64_t total = usage.total();
    std::vector<LegendLane> lanes;
    for (const FileSpectrum spectrum : allFileSpectra) {
        if (usage[spectrum] > 0)
            lanes.push_back({spectrum, usage[spectrum], double(usage[spectrum]) / double(total)});
    }
    std::stable_sort(lanes.begin(), lanes.end(),
                     [](const LegendLane &a, const LegendLane &b) { return a.bytes > b.bytes; });
    return lanes;
}

SpectrumLegend::SpectrumLegend(WorkspaceModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_grid(new QGridLayout(this))
{
    setObjectName(u"spectrum-legend"_s);
    setAccessibleName(QCoreApplication::translate("SpectrumLegend", "文件类型"));
    m_grid->setContentsMargins(12, 0, 12, 0);
    m_grid->setHorizontalSpacing(horizontalSpacing);
    m_grid->setVerticalSpacing(2);
    for (const FileSpectrum spectrum : allFileSpectra) {
        auto *chip = new LegendChip(spectrum, this);
        chip->hide();
        connect(chip, &QAbstractButton::clicked, this, [this, spectrum] { Q_EMIT activated(spectrum); });
        m_chips.append(chip);
    }
    // The largest files of every class, after the chips: made after them, so
    // that Tab reaches it after them too.
    m_allFiles = new LinkButton(QCoreApplication::translate("SpectrumLegend", "最大的文件"), this);
    m_allFiles->setObjectName(u"legend-largest-files"_s);
    connect(m_allFiles, &QAbstractButton::clicked, this, [this] { Q_EMIT activated(std::nullopt); });

    using Change = WorkspaceModel::Change;
    connect(&m_model, &WorkspaceModel::changed, this, [this](WorkspaceModel::Changes what) {
        // Counting the lanes reads every item shown: only when those change.
        if (what.testAnyFlags({Change::Scan, Change::FolderID, Change::Query, Change::Filter, Change::Matches,
                               Change::Removed, Change::RemovedUsage, Change::Comparison}))
            refresh();
        else if (what.testFlag(Change::Busy))
            refreshEnabled();
    });
    refresh();
}

QList<LegendChip *> SpectrumLegend::chips() const
{
    QList<LegendChip *> shown;
    for (int index = 0; index < m_grid->count(); ++index) {
        if (auto *chip = qobject_cast<LegendChip *>(m_grid->itemAt(index)->widget()))
            shown.append(chip);
    }
    return shown;
}

void SpectrumLegend::refresh()
{
    const QLocale locale;
    m_lanes = legendLanes(m_model);
    // While comparing, the lanes are what each class gained.
    const bool growth = m_model.comparison().has_value();
    for (const LegendLane &lane : m_lanes) {
        LegendChip *chip = m_chips[rawValue(lane.spectrum)];
        const QString size = growth ? signedSizeText(lane.bytes, locale) : formatShownSize(lane.bytes, locale);
        chip->setFigures(QCoreApplication::translate("SpectrumLegend", "%1 · %2", "a class's size and share")
                             .arg(size, shareText(lane.share, locale)));
    }
    refreshEnabled();
    m_columns = 0;
    layOut();
    setVisible(!m_lanes.empty());
}

void SpectrumLegend::refreshEnabled()
{
    // What a chip does waits while the model is busy, as the rows do.
    for (LegendChip *chip : std::as_const(m_chips))
        chip->setEnabled(!m_model.isBusy());
    m_allFiles->setEnabled(!m_model.isBusy());
}

int SpectrumLegend::columnsFor(int width) const
{
    int widest = 1;
    for (const LegendLane &lane : m_lanes)
        widest = std::max(widest, m_chips[rawValue(lane.spectrum)]->minimumSizeHint().width());
    const QMargins margins = m_grid->contentsMargins();
    const int room = width - margins.left() - margins.right() + horizontalSpacing;
    return std::clamp(room / (widest + horizontalSpacing), 1, mostColumns);
}

void SpectrumLegend::layOut()
{
    const int columns = columnsFor(width());
    if (columns == m_columns)
        return;
    m_columns = columns;
    for (LegendChip *chip : std::as_const(m_chips)) {
        m_grid->removeWidget(chip);
        chip->hide();
    }
    m_grid->removeWidget(m_allFiles);
    for (int column = 0; column < mostColumns; ++column)
        m_grid->setColumnStretch(column, column < columns ? 1 : 0);
    QWidget *previous = nullptr;
    for (std::size_t index = 0; index < m_lanes.size(); ++index) {
        LegendChip *chip = m_chips[rawValue(m_lanes[index].spectrum)];
        m_grid->addWidget(chip, static_cast<int>(index) / columns, static_cast<int>(index) % columns);
        chip->show();
        // Tab goes through the chips in the order they are read.
        if (previous)
            setTabOrder(previous, chip);
        previous = chip;
    }
    // Below the chips, at the start of its own row.
    const int rows = (static_cast<int>(m_lanes.size()) + columns - 1) / columns;
    m_grid->addWidget(m_allFiles, rows, 0, 1, columns, Qt::AlignLeft);
    if (previous)
        setTabOrder(previous, m_allFiles);
}

void SpectrumLegend::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}
