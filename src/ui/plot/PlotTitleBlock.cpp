#include "PlotTitleBlock.h"

#include "TabularLabel.h"

#include "spectrum/SharedColors.h"
#include "ui/common/PanelStyle.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLabel>
#include <QRectF>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace PanelStyle;

namespace {

// The least room above the block, at the plot's top edge.
constexpr double topMargin = 13.0;

QLabel *makeLabel(QWidget *parent, const char *objectName, TextStyle style, const QColor &colour,
                  QLabel *label = nullptr)
{
    if (!label)
        label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(objectName));
    setTextStyle(label, style);
    setForeground(label, colour);
    // Plain text, so that a name containing markup is shown as it is written.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

PlotTitleBlock::PlotTitleBlock(QWidget *parent)
    : QWidget(parent)
    , m_titleLabel(makeLabel(this, "spectrum-scope-title", TextStyle::scopeTitle, mutedInkColor()))
    // The byte total's digits keep their places as it changes.
    , m_captionLabel(makeLabel(this, "scanned-bytes", TextStyle::figure, inkColor(), new TabularLabel(this)))
    , m_noteLabel(makeLabel(this, "spectrum-caption-note", TextStyle::caption, mutedInkColor()))
{
    // The block is a picture of text over the plot: the pointer goes through it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    layout->addWidget(m_titleLabel);
    layout->addWidget(m_captionLabel);
    layout->addWidget(m_noteLabel);
    layout->addStretch();
    // The desktop's font sets the caption's figure anew: it is fitted again.
    m_captionLabel->installEventFilter(this);
}

void PlotTitleBlock::setTexts(const QString &title, const std::optional<QString> &caption,
                              const std::optional<QString> &captionNote)
{
    m_title = title;
    m_titleLabel->setAccessibleName(title);
    m_caption = caption.value_or(QString());
    m_captionLabel->setAccessibleName(m_caption);
    m_captionLabel->setVisible(caption.has_value());
    m_noteLabel->setText(captionNote.value_or(QString()));
    m_noteLabel->setVisible(captionNote.has_value());
    elideTitle();
    fitCaption();
    // A line more or less moves the block.
    if (m_placing)
        place(m_placing->receiver, m_placing->fanTop, m_placing->plotSize, m_placing->zoomed);
}

QPointF PlotTitleBlock::corner(QPointF receiver, QSizeF plotSize)
{
    const double x = std::min(std::max(plotSize.width() - 155, 12.0), receiver.x());
    const double y = std::min(std::max(plotSize.height() - 60, topMargin), std::max(receiver.y() - 65, topMargin));
    return {x, y};
}

double PlotTitleBlock::widthLimit(double cornerX, QSizeF plotSize)
{
    // A corner at 645 in a plot 800 wide leaves 141; below 85 the minimum wins, even if the block
    // then passes the plot's edge.
    return std::max(plotSize.width() - cornerX - 14, 85.0);
}

void PlotTitleBlock::place(QPointF receiver, QPointF fanTop, QSizeF plotSize, bool zoomed)
{
    m_placing = Placing{receiver, fanTop, plotSize, zoomed};
    const bool visible = !zoomed || QRectF(QPointF(0, 0), plotSize).contains(receiver);
    QPointF at = corner(receiver, plotSize);
    const int width = static_cast<int>(std::floor(widthLimit(at.x(), plotSize)));
    setFixedWidth(width);
    m_placedWidth = width;
    elideTitle();
    fitCaption();
    adjustSize();
    // The fan's top edge falls away to the right of its highest point, so a
    // block that ends above that point stays off every ray; one more line
    // (a note) lifts it by as much, up to the plot's top margin.
    constexpr double clearance = 6;
    const double above = fanTop.y() - clearance - height();
    if (at.x() + width > fanTop.x() && above < at.y())
        at.setY(std::max(topMargin, above));
    move(static_cast<int>(std::lround(at.x())), static_cast<int>(std::lround(at.y())));
    // Hidden widgets leave the accessibility tree too.
    setVisible(visible && !m_title.isEmpty());
}

void PlotTitleBlock::elideTitle()
{
    // Without a width yet, the title is cut to the least that widthLimit allows.
    const int room = width() > 0 ? width() : 85;
    m_titleLabel->setText(m_titleLabel->fontMetrics().elidedText(m_title, Qt::ElideMiddle, room));
}

void PlotTitleBlock::fitCaption()
{
    // A byte total always fits; a long caption (a search's count) gives way
    // first by a smaller figure, down to the size of running text, and only
    // then by cutting its end.
    // Until the plot places the block, its room is not known.
    const int room = m_placedWidth;
    QFont font = textFont(TextStyle::figure);
    const qreal natural = QFontMetricsF(font).horizontalAdvance(m_caption);
    if (room > 0 && natural > room) {
        const int smallest = textFont(TextStyle::body).pixelSize();
        const int fitting = static_cast<int>(std::floor(font.pixelSize() * room / natural));
        font.setPixelSize(std::max(smallest, fitting));
    }
    if (font != m_captionLabel->font())
        m_captionLabel->setFont(font);
    m_captionLabel->setText(room > 0 ? QFontMetrics(font).elidedText(m_caption, Qt::ElideRight, room) : m_caption);
}

bool PlotTitleBlock::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_captionLabel && event->type() == QEvent::FontChange)
        fitCaption();
    return QWidget::eventFilter(watched, event);
}
