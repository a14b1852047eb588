#include "FanGradient.h"

#include "FileSpectrumAppearance.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

namespace {

// The fan's span as a share of a full turn.
constexpr double fanTurns = 103.0 / 360.0;

} // namespace

QGradientStops fanColorStops(std::span<const SpectrumRay> mainRays)
{
    QGradientStops stops;
    if (mainRays.empty())
        return stops;

    stops.reserve(fileSpectrumCount + 2);
    stops.append({0, spectrumColor(mainRays.front().type)});
    // Rays are grouped by class in spectrum order, so each class's rays are
    // one run from the lower end of its first to the upper end of its last.
    for (auto run = mainRays.begin(); run != mainRays.end();) {
        auto next = run;
        while (next != mainRays.end() && next->type == run->type)
            ++next;
        const double middle = (run->range.lower + std::prev(next)->range.upper) / 2;
        stops.append({middle * fanTurns, spectrumColor(run->type)});
        run = next;
    }
    stops.append({mainRays.back().range.upper * fanTurns, spectrumColor(mainRays.back().type)});
    return stops;
}

QConicalGradient clockwiseConicalGradient(QPointF center, double startRadians, const QGradientStops &clockwiseStops)
{
    if (clockwiseStops.isEmpty())
        return QConicalGradient(center, -startRadians * 180 / std::numbers::pi);

    // A clockwise location s lies at the counter-clockwise angle −(start + s
    // turns). With Qt's start at the clockwise location σ, that is Qt
    // location σ − s: the order turns round, and σ half a turn past the
    // middle of the stops keeps every stop within 0 … 1.
    const double seam = (clockwiseStops.front().first + clockwiseStops.back().first) / 2 + 0.5;
    const double startDegrees = -(startRadians * 180 / std::numbers::pi + 360 * seam);
    QConicalGradient gradient(center, std::remainder(startDegrees, 360.0));

    QGradientStops stops;
    stops.reserve(clockwiseStops.size());
    for (auto stop = clockwiseStops.crbegin(); stop != clockwiseStops.crend(); ++stop)
        stops.append({std::clamp(seam - stop->first, 0.0, 1.0), stop->second});
    gradient.setStops(stops);
    return gradient;
}
