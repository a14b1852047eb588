#pragma once

#include <QColor>
#include <QRgb>

// The colours every view shares, opaque sRGB.

// Foreground text.
inline QColor inkColor()
{
    return QColor(241, 242, 237);
}
// Secondary text.
inline QColor mutedInkColor()
{
    return QColor(190, 195, 201);
}
// Panels.
inline QColor panelColor()
{
    return QColor(25, 27, 32);
}
inline QColor sageColor()
{
    return QColor(184, 210, 198);
}
// The control tint: sage on a dark appearance, a deep green on a light one.
inline QColor tintColor(bool darkAppearance)
{
    return darkAppearance ? sageColor() : QColor(56, 88, 75);
}

// An opaque colour at `opacity`.
inline QColor withOpacity(QRgb rgb, double opacity)
{
    QColor color = QColor::fromRgb(rgb);
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}
// A colour with its alpha multiplied by `opacity`.
inline QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}
