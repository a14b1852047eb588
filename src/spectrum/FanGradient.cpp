#include "FanGradient.h"

#include "FileSpectrumAppearance.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

namespace {

// The fan's span as a share of a full turn.
constexpr double fanTurns = 103.0 / 360.0;

// How far on either side of a border between two classes their colours
// blend, as a share of a full turn: enough to shade, too little to tint the
// rays beside the border.
constexpr double blendTurns = 2.0 / 360.0;

} // namespace

QGradientStops fanColorStops(std::span<const SpectrumRay> mainRays)
{
    QGradientStops stops;
    if (mainRays.empty())
        return stops;

    stops.reserve(2 * fileSpectrumCount + 2);
    stops.append({0, spectrumColor(mainRays.front().type)});
    // Rays are grouped by class in spectrum order: a border lies between the
    // last ray of one class and the first of the next. Each class keeps its
    // colour up to a little before the border; the blend never reaches the
    // middle of either ray beside it, so every ray shows its own colour there.
    for (auto ray = mainRays.begin(); std::next(ray) != mainRays.end(); ++ray) {
        const SpectrumRay &before = *ray;
        const SpectrumRay &after = *std::next(ray);
        if (before.type == after.type)
            continue;
        const double border = before.range.upper * fanTurns;
        const double reach = std::min(
            {blendTurns, before.range.width() * fanTurns / 2, after.range.width() * fanTurns / 2});
        stops.append({border - reach, spectrumColor(before.type)});
        stops.append({border + reach, spectrumColor(after.type)});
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
