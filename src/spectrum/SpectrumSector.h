#pragma once

#include "VitrelOptics.h"

#include <QPainterPath>
#include <QPointF>

// The fan of rays spans 103°, from 3° to 106° clockwise from +x, around the
// geometry's origin. Positions in it are fractions 0 … 1 of that span.

// The direction, in radians clockwise on screen from +x, of fan fraction `fraction`.
constexpr double fanAngle(double fraction)
{
    return fraction * 1.7976891295541593 + 0.05235987755982988;
}

// The point in direction `angle` at `factor` times the distance from the
// origin to the fan's outer ellipse: on the ellipse for 1, halfway for 0.5.
QPointF fanPoint(double angle, double factor, const VitrelGeometry &geometry);

// The part of the elliptical ring between radius factors `inner` and `outer`
// that spans the fan fractions `lower` … `upper`, as a closed polygon with
// non-zero fill: the outer arc from lower to upper, then the inner arc back.
// The whole fan takes 64 segments per arc, any sector at least 2. The arcs
// end exactly on the fractions given, so sectors that share a fraction share
// an edge point for point.
QPainterPath spectrumSector(double lower, double upper, double inner, double outer, const VitrelGeometry &geometry);
