#pragma once

#include <QColor>
#include <QFont>

class QWidget;

// Small helpers every panel uses to style its texts. Sizes are in points,
// which are the widgets' logical pixels.

// `base` at `pixelSize` and `weight`.
QFont pixelFont(const QFont &base, int pixelSize, QFont::Weight weight = QFont::Normal);

// Gives a widget's texts, labels and buttons alike, the colour `color`.
void setForeground(QWidget *widget, const QColor &color);
