#include "ScanProgressPanel.h"

#include "ui/common/PanelStyle.h"
#include "ScanProgressBar.h"
#include "platform/ByteCountFormatter.h"
#include "platform/PluralCount.h"
#include "spectrum/SharedColors.h"
#include "spectrum/TabularFigures.h"
#include "ui/plot/TabularLabel.h"
#include "workspace/WorkspaceModel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

using namespace Qt::StringLiterals;
using namespace PanelStyle;

constexpr int insets = 22;
constexpr int rowSpacing = 12;
constexpr int headingSpacing = 16;
constexpr int footerSpacing = 12;
constexpr int countsSpacing = 3;
constexpr qreal cornerRadius = 16.0;

// "约 N%" with N the whole percent done, truncated and never above 99, so
// that the panel claims 100 % only with the final report.
QString percentText(double fraction)
{
    if (fraction == 1.0)
        return u"100%"_s;
    // A fraction written as a decimal such as 0.29 is stored a hair below
    // it, and times 100 lands just under 29; the tolerance gives it back the
    // percent it stands for and is far below anything a percent can show.
    const double percent = std::floor(fraction * 100.0 + 1e-9);
    const int shown = percent > 0.0 ? static_cast<int>(std::min(percent, 99.0)) : 0;
    return ScanProgressPanel::tr("约 %1%").arg(shown);
}

QString itemsText(std::int64_t items, const QLocale &locale)
{
    return ScanProgressPanel::tr("已读取 %1 项", nullptr, pluralCount(items))
        .arg(locale.toString(static_cast<qlonglong>(items)));
}

// The volume's used and total space while the walk covers a whole volume,
// else what the walk has counted so far.
QString bytesText(const ScanProgress &progress, const QLocale &locale)
{
    if (progress.volume)
        return ScanProgressPanel::tr("卷已用 %1 / %2")
            .arg(formatShownSize(progress.volume->used, locale), formatShownSize(progress.volume->capacity, locale));
    return ScanProgressPanel::tr("文件计入 %1").arg(formatShownSize(progress.bytes, locale));
}

QString headingText(const ScanProgress &progress, const std::optional<ScanSource> &source,
                    const std::optional<ComparisonInFlight> &comparison = std::nullopt)
{
    if (comparison) {
        if (comparison->comparing)
            return ScanProgressPanel::tr("正在比较扫描");
        return ScanProgressPanel::tr("正在读取“%1”").arg(comparison->fileName);
    }
    if (progress.organizing)
        return ScanProgressPanel::tr("正在整理扫描结果");
    const QString name = source ? source->name : QString();
    // A scan file is read, not scanned.
    if (source && source->isScanFile())
        return ScanProgressPanel::tr("正在读取“%1”").arg(name);
    return ScanProgressPanel::tr("正在扫描“%1”").arg(name);
}

// The counts tick up while one watches: their digits keep their places.
QLabel *makeCountLabel(QWidget *parent, const char *objectName)
{
    auto *label = new TabularLabel(parent);
    label->setObjectName(QString::fromLatin1(objectName));
    label->setTextFormat(Qt::PlainText);
    setTextStyle(label, TextStyle::caption);
    setForeground(label, mutedInkColor());
    return label;
}

} // namespace

ScanProgressHeading::ScanProgressHeading(QWidget *parent)
    : QWidget(parent)
{
    setTextStyle(this, TextStyle::headline);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ScanProgressHeading::setTexts(const QString &heading, const QString &percent)
{
    if (heading == m_heading && percent == m_percent)
        return;
    const bool headingChanged = heading != m_heading;
    m_heading = heading;
    m_percent = percent;
    updateGeometry();
    update();
    // Screen readers hear the heading alone; setting the name tells them it changed.
    if (headingChanged)
        setAccessibleName(heading);
}

QFont ScanProgressHeading::percentFont() const
{
    return textFont(TextStyle::percentage);
}

int ScanProgressHeading::percentWidth() const
{
    if (m_percent.isEmpty())
        return 0;
    // Room for the widest text it shows, so that the heading beside it never
    // moves as the percentage grows.
    const QFontMetricsF metrics(percentFont());
    const qreal widest = std::max(tabularTextWidth(metrics, percentText(0.99)), tabularTextWidth(metrics, m_percent));
    return static_cast<int>(std::ceil(widest));
}

QRect ScanProgressHeading::percentRect() const
{
    const int percent = std::min(percentWidth(), width());
    return {width() - percent, 0, percent, height()};
}

QRect ScanProgressHeading::headingRect() const
{
    return {0, 0, std::max(0, width() - percentWidth() - headingSpacing), height()};
}

QString ScanProgressHeading::shownHeading() const
{
    // Cut at its end, where a reader expects a long name to be cut.
    return fontMetrics().elidedText(m_heading, Qt::ElideRight, headingRect().width());
}

int ScanProgressHeading::widthFor(const QString &heading) const
{
    return static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(heading))) + headingSpacing
         + percentWidth();
}

QSize ScanProgressHeading::sizeHint() const
{
    const QFontMetrics heading = fontMetrics();
    const QFontMetrics percent(percentFont());
    return {heading.horizontalAdvance(m_heading) + headingSpacing + percentWidth(),
            std::max(heading.height(), percent.height())};
}

QSize ScanProgressHeading::minimumSizeHint() const
{
    // The heading may shrink to nothing; the percentage never does.
    return {headingSpacing + percentWidth(), sizeHint().height()};
}

void ScanProgressHeading::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(headingRect(), Qt::AlignLeft | Qt::AlignVCenter, shownHeading());
    painter.setFont(percentFont());
    drawTabularText(painter, QRectF(percentRect()), Qt::AlignRight | Qt::AlignVCenter, m_percent);
}

ScanProgressPanel::ScanProgressPanel(WorkspaceModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_heading(new ScanProgressHeading(this))
    , m_bar(new ScanProgressBar(this))
    , m_itemsLabel(makeCountLabel(this, "scan-progress-items"))
    , m_bytesLabel(makeCountLabel(this, "scan-progress-bytes"))
    , m_cancelButton(new QPushButton(tr("取消扫描"), this))
{
    setObjectName(u"scan-progress-panel"_s);
    setPalette(darkPanelPalette(palette()));
    updateWidth();
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    m_heading->setObjectName(u"scan-progress-heading"_s);
    m_bar->setObjectName(u"scan-progress"_s);
    m_bar->setAccessibleName(tr("扫描进度"));
    m_cancelButton->setObjectName(u"cancel-scan"_s);
    setTextStyle(m_cancelButton, TextStyle::caption);

    auto *counts = new QVBoxLayout;
    counts->setSpacing(countsSpacing);
    counts->addWidget(m_itemsLabel);
    counts->addWidget(m_bytesLabel);

    auto *footer = new QHBoxLayout;
    footer->setSpacing(footerSpacing);
    footer->addLayout(counts);
    footer->addStretch();
    footer->addWidget(m_cancelButton, 0, Qt::AlignVCenter);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(insets, insets, insets, insets);
    column->setSpacing(rowSpacing);
    column->addWidget(m_heading);
    column->addWidget(m_bar);
    column->addLayout(footer);

    connect(m_cancelButton, &QPushButton::clicked, &m_model, &WorkspaceModel::cancelScan);
    // Escape cancels wherever the focus is in the window, as long as the
    // panel is shown.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, &m_model, &WorkspaceModel::cancelScan);

    connect(&m_model, &WorkspaceModel::changed, this, [this](WorkspaceModel::Changes what) {
        if (what.testAnyFlags({WorkspaceModel::Change::PendingSource, WorkspaceModel::Change::Progress,
                               WorkspaceModel::Change::PendingComparison}))
            refresh();
    });
    refresh();
}

void ScanProgressPanel::refresh()
{
    const ScanProgress &progress = m_model.progress();
    const std::optional<ScanSource> &source = m_model.pendingSource();
    // Without a basis the panel shows the counts, and the bar only that work goes on.
    const QString percent = progress.fractionKnown ? percentText(progress.fraction) : QString();
    const QLocale locale;

    m_heading->setTexts(headingText(progress, source, m_model.pendingComparison()), percent);
    updateWidth();
    if (progress.fractionKnown)
        m_bar->setFraction(progress.fraction);
    else
        m_bar->setBusy();
    m_bar->setValueText(percent);
    m_itemsLabel->setText(itemsText(progress.items, locale));
    m_bytesLabel->setText(bytesText(progress, locale));
    // The texts grow as the scan goes on; lay them out before the next paint
    // rather than show them cut for a frame.
    if (layout())
        layout()->activate();
}

void ScanProgressPanel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        updateWidth();
    QWidget::changeEvent(event);
}

void ScanProgressPanel::updateWidth()
{
    // As wide as the design at the desktop's font size, wider with a larger
    // font, and always wide enough for the headings of our own words beside
    // the percentage, in any language; only a long name is cut.
    const int design = textBoxExtent(panelWidth);
    const int organizing = 2 * insets + m_heading->widthFor(headingText({0, 0, 0.0, true, std::nullopt}, std::nullopt));
    setFixedWidth(std::max(design, organizing));
}

void ScanProgressPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(panelColor());
    painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
}
