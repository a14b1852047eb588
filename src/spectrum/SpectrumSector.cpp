#include "SpectrumSector.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

// Segments per arc for the whole fan; finer sectors would cost more than they show.
constexpr double segmentsPerFan = 64;
// Cap for sectors wider than the fan, so bad fractions cannot make a huge path.
constexpr int maximumSegments = 4 * static_cast<int>(segmentsPerFan);

// From the origin to the fan's outer ellipse in direction `angle`: the unit
// direction scaled by 1 / D.
QPointF spoke(double angle, const VitrelGeometry &geometry)
{
    const double cos = std::cos(angle);
    const double sin = std::sin(angle);
    const double x = cos / geometry.radii.width();
    const double y = sin / geometry.radii.height();
    // Both terms are at most 1 (radii are at least 1): no need for hypot's
    // overflow care, which costs more than the rest of the sector.
    const double reach = 1 / std::sqrt(x * x + y * y);
    return QPointF(reach * cos, reach * sin);
}

} // namespace

QPointF fanPoint(double angle, double factor, const VitrelGeometry &geometry)
{
    return geometry.origin + factor * spoke(angle, geometry);
}

QPainterPath spectrumSector(double lower, double upper, double inner, double outer, const VitrelGeometry &geometry)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    if (!std::isfinite(lower) || !std::isfinite(upper) || !std::isfinite(inner) || !std::isfinite(outer))
        return path;
    if (lower > upper)
        std::swap(lower, upper);

    const double wanted = std::ceil(segmentsPerFan * (upper - lower));
    const int n = wanted < 3 ? 2 : static_cast<int>(std::min(wanted, double(maximumSegments)));
    const double step = (upper - lower) / n;

    // Both arcs sample the same directions; work each out once. The last
    // sample is `upper` itself, not lower + n × step, which may miss it by a
    // rounding error and leave a sliver between neighbouring sectors.
    std::array<QPointF, maximumSegments + 1> spokes;
    for (int j = 0; j < n; ++j)
        spokes[j] = spoke(fanAngle(lower + j * step), geometry);
    spokes[n] = spoke(fanAngle(upper), geometry);

    path.reserve(2 * (n + 1) + 1);
    path.moveTo(geometry.origin + outer * spokes[0]);
    for (int j = 1; j <= n; ++j)
        path.lineTo(geometry.origin + outer * spokes[j]);
    for (int j = n; j >= 0; --j)
        path.lineTo(geometry.origin + inner * spokes[j]);
    path.closeSubpath();
    return path;
}
