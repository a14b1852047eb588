#pragma once

#include "SpectrumLayout.h"

#include <QConicalGradient>
#include <QGradientStops>
#include <QPointF>

#include <span>

// The fan's colour: one conic gradient over all rays but the remainder, so
// the fan shades smoothly from class to class and costs the same for any
// number of rays.

// The fan's colour stops for its main rays (every ray but a trailing
// remainder ray), in fan order. Locations are clockwise turns from the fan's
// start direction (3°): the first ray's colour at 0, a pair of stops a
// couple of degrees either side of each border between two classes (closer
// where a ray beside the border is narrower, so that the blend stops short
// of its middle), and the last ray's colour where the last ray ends. Each
// class's colour holds across its own rays. The whole fan spans 103/360 of a
// turn. No rays, no stops.
QGradientStops fanColorStops(std::span<const SpectrumRay> mainRays);

// A conic gradient that runs clockwise on screen (y downward) from the
// direction `startRadians`, clockwise from +x, with `clockwiseStops` at
// locations in turns from there, all within one turn.
//
// QConicalGradient runs the other way: counter-clockwise on screen, in
// degrees. This turns the stops round and puts Qt's seam — where location 1
// meets location 0 — opposite the middle of the stops, so the colours beyond
// either end are those of the nearest end, and an antialiased pixel at an
// end never picks up the far end's colour.
QConicalGradient clockwiseConicalGradient(QPointF center, double startRadians, const QGradientStops &clockwiseStops);
