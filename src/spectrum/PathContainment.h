#pragma once

#include <QPainterPath>
#include <QPointF>

// Points closer than this to an outline count as on it. A millionth of a
// point is far below anything on screen and far above the rounding error of
// layout coordinates.
inline constexpr double outlineTolerance = 1e-6;

// Whether `point` lies inside `path` under the non-zero winding rule, its
// outline included. Unlike QPainterPath::contains, which counts a point on an
// edge as inside one neighbour or the other depending on the edge's
// direction, every path here owns its whole outline; where two paths share an
// edge, whoever is asked first claims the points on it.
bool pathContainsPoint(const QPainterPath &path, QPointF point);
