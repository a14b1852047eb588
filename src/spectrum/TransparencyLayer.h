#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QTransform>

class QPainter;

// An offscreen layer for part of what a painter draws: shapes are painted
// into it on their own, worked on as a whole (masked, blurred) and then put
// onto the painter's device in one piece, at any opacity.
//
// The layer is a transparent premultiplied image in the device's pixels, so
// it is exactly as sharp as drawing directly at any zoom and device pixel
// ratio, and it covers only the device pixels of the area asked for.
class TransparencyLayer
{
public:
    // A layer for `area`, in `target`'s current coordinates, grown by
    // `margin` device pixels on every side and cut to `limit`, a rectangle in
    // device pixels. The layer is null when nothing of the area is left.
    TransparencyLayer(const QPainter &target, const QRectF &area, const QRect &limit, int margin = 0);

    bool isNull() const { return m_image.isNull(); }
    QImage &image() { return m_image; }
    // From the target's coordinates at construction to the layer's pixels.
    const QTransform &transform() const { return m_transform; }

    // Puts the layer onto the target's device where it belongs, at `opacity`
    // times the target's own opacity.
    void drawOnto(QPainter &target, double opacity = 1) const;

private:
    QImage m_image;
    QPoint m_devicePosition;
    QTransform m_transform;
};
