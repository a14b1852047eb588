#pragma once

#include "SpectrumBand.h"
#include "VitrelOptics.h"

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

// A ray's span as fractions of the whole fan, lower ≤ upper, within 0 … 1.
struct SpectrumRange {
    double lower = 0;
    double upper = 0;

    double width() const { return upper - lower; }

    friend bool operator==(const SpectrumRange &, const SpectrumRange &) = default;
};

// The bytes one band holds in one file-type class, drawn as a sector of the fan.
struct SpectrumRay {
    SpectrumBand band;
    FileSpectrum type = FileSpectrum::unknown; // the lane shown; decides the colour
    SpectrumRange range;
    QPainterPath path; // a sector of the ring between 17 % and 100 % of the fan radius
    QPointF anchor;    // inside the ray: 83 % out along its middle direction
    QRectF bounds;     // of path, for quick rejection

    friend bool operator==(const SpectrumRay &, const SpectrumRay &) = default;
};

// The fan of rays for a list of bands on a canvas. Every band contributes one
// ray per class it holds bytes in, each as wide as its share of all bytes
// shown. Rays are grouped by class in spectrum order, then by band order, so
// the fan reads like the spectrum of the folder. Rebuilt whenever the bands
// or the canvas change; compared by value so painting can skip an unchanged
// layout.
struct SpectrumLayout {
    static constexpr double innerRadiusFactor = 0.17;
    static constexpr double anchorRadiusFactor = 0.83;

    VitrelGeometry geometry;
    QList<SpectrumRay> rays; // in fan order, clockwise on screen

    static SpectrumLayout build(const QList<SpectrumBand> &bands, QSizeF canvas);

    friend bool operator==(const SpectrumLayout &, const SpectrumLayout &) = default;
};
