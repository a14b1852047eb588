/*
 * Sizes and paints a button made of a coloured dot, a name and a line of figures beneath it. The
 * figures arrive through setFigures, which stores them and asks for a new layout and a repaint;
 * the name is looked up from the class and again when the language changes. Both size hints and
 * paintEvent measure with the same insets and text styles, so a change to one has to be carried
 * into the others.
 */
#include "LegendChip.h"

#include "ui/common/PanelStyle.h"

#include "spectrum/FileSpectrumAppearance.h"
#include "spectrum/SharedColors.h"
#include "spectrum/TabularFigures.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

using namespace PanelStyle;

namespace {

// Insets and the dot, in points, at the design's font size.
constexpr int horizontalInset = 8;
constexpr int verticalInset = 4;
constexpr int dotSize = 8;
constexpr int dotToText = 7;
constexpr int nameToFigures = 1;
constexpr qreal outlineRadius = 6;

} // namespace

LegendChip::LegendChip(FileSpectrum spectrum, QWidget *parent)
    : QAbstractButton(parent)
    , m_spectrum(spectrum)
{
    // Built from the class's raw value, not its displayed name, so it stays the same in every
    // language.
    setObjectName(QStringLiteral("legend-") + QString::number(rawValue(spectrum)));
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    // Has Qt repaint on enter and leave; paintEvent reads underMouse() for the outline.
    setAttribute(Qt::WA_Hover);
    setText(displayName(spectrum));
    setAccessibleName(displayName(spectrum));
}

void LegendChip::setFigures(const QString &figures)
{
    if (figures == m_figures)
        return;
    m_figures = figures;
    // Where the name or the figures are cut, the tooltip has them whole.
    setToolTip(tr("%1：%2", "a class, its size and share").arg(displayName(m_spectrum), figures));
    // The width hints depend on the figures, so the layout must ask again; update() alone would
    // only repaint.
    updateGeometry();
    update();
}

QString LegendChip::accessibleHint() const
{
    return tr("显示这一类中最大的文件");
}

QSize LegendChip::sizeHint() const
{
    const QFontMetrics name(textFont(TextStyle::label));
    const QFont figuresFont = textFont(TextStyle::footnote);
    const QFontMetricsF figures(figuresFont);
    // The wider line decides. Figures measure in fractions, rounded up so that the last digit
    // keeps its room.
    const int textWidth = std::max(name.horizontalAdvance(text()),
                                   static_cast<int>(std::ceil(tabularTextWidth(figures, m_figures))));
    const int width = horizontalInset + dotSize + dotToText + textWidth + horizontalInset;
    const int height = verticalInset + name.height() + nameToFigures + QFontMetrics(figuresFont).height()
                     + verticalInset;
    return {width, height};
}

QSize LegendChip::minimumSizeHint() const
{
    // The name gives way (cut at its end) before the figures do.
    const QFontMetrics name(textFont(TextStyle::label));
    const int figures = static_cast<int>(
        std::ceil(tabularTextWidth(QFontMetricsF(textFont(TextStyle::footnote)), m_figures)));
    // With figures 40 wide, an average character of 7 and a name of 120, this gives 56; a name of
    // 30 gives 30, and the max below brings it back to 40.
    const int textWidth = std::min(std::max(figures, name.averageCharWidth() * 8), name.horizontalAdvance(text()));
    return {horizontalInset + dotSize + dotToText + std::max(textWidth, figures) + horizontalInset,
            sizeHint().height()};
}

bool LegendChip::event(QEvent *event)
{
    // The chip's words and their sizes follow the window's language and font.
    if (event->type() == QEvent::LanguageChange) {
        setText(displayName(m_spectrum));
        setAccessibleName(displayName(m_spectrum));
    }
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LanguageChange)
        updateGeometry();
    return QAbstractButton::event(event);
}

void LegendChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.45);

    // Hovered or focused, the chip is outlined as a row of the list is.
    if (underMouse() || hasFocus() || isDown()) {
        QPainterPath outline;
        // A pen 1 wide straddles its path, so the half-unit inset keeps the stroke inside the
        // widget.
        outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), outlineRadius, outlineRadius);
        QColor edge = inkColor();
        // Focus takes precedence over hover, so the keyboard's place stands out more.
        edge.setAlphaF(hasFocus() ? 0.75 : 0.35);
        painter.setPen(QPen(edge, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(outline);
    }

    const QFont nameFont = textFont(TextStyle::label);
    const QFont figuresFont = textFont(TextStyle::footnote);
    const QFontMetrics nameMetrics(nameFont);
    const QFontMetrics figuresMetrics(figuresFont);
    const int columnHeight = nameMetrics.height() + nameToFigures + figuresMetrics.height();
    const int top = (height() - columnHeight) / 2;

    painter.setPen(Qt::NoPen);
    painter.setBrush(spectrumColor(m_spectrum));
    const qreal dotTop = top + (nameMetrics.height() - dotSize) / 2.0;
    painter.drawEllipse(QRectF(horizontalInset, dotTop, dotSize, dotSize));

    const int textLeft = horizontalInset + dotSize + dotToText;
    // Insets and dot take 31 in all; a narrower chip gets zero width, not a negative one.
    const int textWidth = std::max(0, width() - textLeft - horizontalInset);
    painter.setFont(nameFont);
    painter.setPen(inkColor());
    painter.drawText(QRect(textLeft, top, textWidth, nameMetrics.height()), Qt::AlignVCenter | Qt::AlignLeft,
                     nameMetrics.elidedText(text(), Qt::ElideRight, textWidth));
    painter.setFont(figuresFont);
    painter.setPen(mutedInkColor());
    drawTabularText(painter,
                    QRectF(textLeft, top + nameMetrics.height() + nameToFigures, textWidth, figuresMetrics.height()),
                    Qt::AlignVCenter | Qt::AlignLeft, m_figures);
}
