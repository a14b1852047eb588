/*
 * Measures and paints the text with the same tabular helpers, in place of QLabel's own, so that
 * the size asked for matches what is drawn.
 */
#include "TabularLabel.h"

#include "spectrum/TabularFigures.h"

#include <QPainter>

#include <cmath>

TabularLabel::TabularLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

QSize TabularLabel::sizeHint() const
{
    const QFontMetricsF metrics(font());
    const QMargins margins = contentsMargins();
    return {static_cast<int>(std::ceil(tabularTextWidth(metrics, text()))) + margins.left() + margins.right(),
            static_cast<int>(std::ceil(metrics.height())) + margins.top() + margins.bottom()};
}

QSize TabularLabel::minimumSizeHint() const
{
    // No smaller than the hint, so that a layout does not squeeze the digits.
    return sizeHint();
}

void TabularLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    drawTabularText(painter, QRectF(contentsRect()), alignment(), text());
}
