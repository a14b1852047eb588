#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

class QWidget;

// The panels' look in one place: the text styles every panel draws its
// words in, and the palettes of the dark panels. A change of look is a
// change of this file.
namespace PanelStyle {

// The texts by the part they play. Each has a size and a weight; see
// PanelStyle.cpp for the table.
enum class TextStyle {
    largeTitle,    // the welcome view's title
    figure,        // the plot's byte total
    percentage,    // the scan's approximate percentage
    headline,      // a panel's heading: the scan in progress, the trash well
    body,          // running text and text fields: hints, the search field, menus
    entryName,     // the name of an entry in the list
    label,         // the breadcrumbs, an entry's size
    strongLabel,   // the current folder among the breadcrumbs, a dragged band
    scopeTitle,    // what the plot shows, above the byte total
    caption,       // notes, counts and small controls under the content
    columnHeading, // the list's column headings
    footnote,      // an entry's type under its name
};

// How much larger than the design the application font makes our texts:
// 1 at the desktop's default font size.
qreal fontScale();

// A length of a box that holds text, at the design's `pixels` for the
// default font, grown with a larger one and never shrunk below the design.
int textBoxExtent(int pixels);

// The application font at the style's size (scaled by fontScale()) and weight.
QFont textFont(TextStyle style);

// Gives `widget` the style's font, and gives it again whenever the
// application font changes, so that the widget follows the desktop's size.
void setTextStyle(QWidget *widget, TextStyle style);

// Gives a widget's texts, labels and buttons alike, the colour `color`.
void setForeground(QWidget *widget, const QColor &color);

// The window's colours: black behind everything, ink on it, and the
// control tint for highlights and links.
QPalette windowPalette(QPalette palette, const QColor &tint);

// The toolbar's: ink on the window, and a hovered or pressed button lights
// up as a panel on the black window.
QPalette toolbarPalette(QPalette palette);

// A floating panel keeps the dark scheme whatever the desktop's: ink on the
// panel, and controls a step lighter than it.
QPalette darkPanelPalette(QPalette palette);

// A text field dark like the panels beneath it, so that its text stands out.
QPalette fieldPalette(QPalette palette);

} // namespace PanelStyle
