#pragma once

#include <QPointF>
#include <QTransform>

// How the plot is zoomed and panned: a layout point p shows on screen at
// scale × p + offset. At scale 1 the offset is always (0, 0).
struct SpectrumCamera {
    static constexpr double minimumScale = 1;
    static constexpr double maximumScale = 9;

    double scale = minimumScale;
    QPointF offset;

    bool isZoomed() const { return scale > minimumScale; }
    QPointF toScreen(QPointF layoutPoint) const { return scale * layoutPoint + offset; }
    QPointF toLayout(QPointF screenPoint) const { return (screenPoint - offset) / scale; }
    QTransform transform() const { return QTransform(scale, 0, 0, scale, offset.x(), offset.y()); }

    friend bool operator==(const SpectrumCamera &, const SpectrumCamera &) = default;
};

// The camera zoomed by `factor` around the screen point `anchor`, which keeps
// showing the same layout point. The scale stays within 1 … 9; reaching 1
// resets the pan. A factor that is not a finite positive number, or an anchor
// that is not finite, changes nothing.
SpectrumCamera zoom(const SpectrumCamera &camera, double factor, QPointF anchor);

// The camera panned by a screen delta. Only a zoomed camera pans; the offset
// is not bounded, since zooming back out to 1 always recovers the view.
SpectrumCamera pan(const SpectrumCamera &camera, double dx, double dy);
