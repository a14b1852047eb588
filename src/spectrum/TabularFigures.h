#pragma once

#include <QFontMetricsF>
#include <QRectF>
#include <QStringView>
#include <Qt>

class QPainter;

// Figures that keep their places while they change. Many interface fonts
// (Cantarell, Noto Sans CJK) draw a 1 narrower than an 8, so a count or a
// size that ticks up while one watches would shift sideways. Each decimal
// digit is set in a cell as wide as the font's widest digit, centred there;
// every other character keeps its own advance.

// The width of one line of `text` set that way.
qreal tabularTextWidth(const QFontMetricsF &metrics, QStringView text);

// Draws one line of `text` set that way in `rect`, placed by `alignment`
// (left, right or centred; top, bottom or centred). The painter's font and
// pen are used.
void drawTabularText(QPainter &painter, const QRectF &rect, Qt::Alignment alignment, QStringView text);
