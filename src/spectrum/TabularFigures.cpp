/*
 * Measures and draws one line of text with its decimal digits in equal cells. Both public
 * functions split the text with forEachRun and take the cell from digitCellWidth, so a measured
 * width matches the drawn one when the metrics passed in are those of the painter's font.
 */
#include "TabularFigures.h"

#include <QPainter>
#include <QString>

#include <algorithm>

namespace {

bool isDigit(QChar character)
{
    // ASCII digits only: digits of other scripts join the other runs and keep their own advances.
    return character >= u'0' && character <= u'9';
}

qreal digitCellWidth(const QFontMetricsF &metrics)
{
    qreal widest = 0;
    for (char16_t digit = u'0'; digit <= u'9'; ++digit)
        widest = std::max(widest, metrics.horizontalAdvance(QChar(digit)));
    return widest;
}

// Calls `run(text, isDigit)` for each stretch of digits or of other
// characters, in order; other characters are set as one piece, so that
// shaping and kerning between them stay as the font has them.
template<typename Run>
void forEachRun(QStringView text, Run run)
{
    qsizetype start = 0;
    while (start < text.size()) {
        const bool digits = isDigit(text[start]);
        // Each run holds at least one character, so the loop moves on; "12 MB" gives "12", then "
        // MB".
        qsizetype end = start + 1;
        while (end < text.size() && isDigit(text[end]) == digits)
            ++end;
        run(text.sliced(start, end - start), digits);
        start = end;
    }
}

qreal widthInCells(const QFontMetricsF &metrics, QStringView text, qreal cell)
{
    qreal width = 0;
    forEachRun(text, [&](QStringView run, bool digits) {
        width += digits ? cell * static_cast<qreal>(run.size()) : metrics.horizontalAdvance(run.toString());
    });
    return width;
}

} // namespace

qreal tabularTextWidth(const QFontMetricsF &metrics, QStringView text)
{
    return widthInCells(metrics, text, digitCellWidth(metrics));
}

void drawTabularText(QPainter &painter, const QRectF &rect, Qt::Alignment alignment, QStringView text)
{
    const QFontMetricsF metrics(painter.font());
    const qreal cell = digitCellWidth(metrics);
    const qreal width = widthInCells(metrics, text, cell);
    qreal x = rect.left();
    // Text wider than the rectangle gets an x left of it here; nothing is clipped or shortened.
    if (alignment & Qt::AlignRight)
        x = rect.right() - width;
    else if (alignment & Qt::AlignHCenter)
        x = rect.left() + (rect.width() - width) / 2;

    qreal top = rect.top();
    if (alignment & Qt::AlignBottom)
        top = rect.bottom() - metrics.height();
    else if (alignment & Qt::AlignVCenter)
        top = rect.top() + (rect.height() - metrics.height()) / 2;
    // drawText at a point takes the baseline, not the top of the line.
    const qreal baseline = top + metrics.ascent();

    forEachRun(text, [&](QStringView run, bool digits) {
        if (!digits) {
            const QString piece = run.toString();
            painter.drawText(QPointF(x, baseline), piece);
            x += metrics.horizontalAdvance(piece);
            return;
        }
        for (const QChar digit : run) {
            const qreal advance = metrics.horizontalAdvance(digit);
            // In a cell of 8, a digit 6 wide starts 1 in; x still moves on by 8.
            painter.drawText(QPointF(x + (cell - advance) / 2, baseline), QString(digit));
            x += cell;
        }
    });
}
