#include "VitrelOptics.h"

#include <algorithm>
#include <cmath>

namespace {

// Corners of the glass silhouette relative to its centre, in units of the
// glass scale. P0 is the left apex; P1 and P2 bevel the top-right corner, P3,
// P4 and P5 the bottom one. P0–P1–P5 is the refracting body; P2, P3 and P4
// outline its visible side face.
constexpr std::array<QPointF, 6> cornerOffsets = {{
    {-0.5069955621107546, -0.0770746391493336},
    {0.17253405460951757, -0.26587214972614187},
    {0.2588010819142764, -0.09333809511662429},
    {0.13435028842544403, 0.40022243815158587},
    {0.0869741340859454, 0.44618437892871143},
    {-0.02404163056034256, 0.39173715677734733},
}};

constexpr double glassAspect = 446.0 / 670.0;
constexpr double maximumGlassScale = 174;
// Depth of the glass's front and back surfaces below the side face's edge,
// as a fraction of the depth the reference ray travels.
constexpr double surfaceDepth = 0.018;

struct Vector3 {
    double x = 0;
    double y = 0;
    double z = 0;

    QPointF screenPart() const { return {x, y}; }
};

// The light's direction: 26° below +x on screen, tilted into the screen.
constexpr Vector3 lightDirection{0.815677261874515, 0.39783238236837126, 0.42};

double dot(const Vector3 &v, QPointF screenVector)
{
    return v.x * screenVector.x() + v.y * screenVector.y();
}

QPointF normalised(QPointF v)
{
    return v / std::hypot(v.x(), v.y());
}

bool isFinite(QPointF p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

double sanitisedLength(qreal length)
{
    return std::isfinite(length) && length > 0 ? length : 0;
}

// One coloured ray inside the glass, from the entry point to the back face.
struct TracedRay {
    QPointF backHit;  // where it meets the back face, on the screen plane
    double depth = 0; // how deep it has travelled into the glass there
    Vector3 outgoing; // its direction after leaving the glass
};

} // namespace

VitrelOptics VitrelOptics::forCanvas(QSizeF canvas)
{
    return forCanvas(canvas, refractiveIndices);
}

VitrelOptics VitrelOptics::forCanvas(QSizeF canvas, const std::array<double, 6> &indices)
{
    const double width = sanitisedLength(canvas.width());
    const double height = sanitisedLength(canvas.height());

    VitrelOptics optics;
    const double scale = std::max(1.0, std::min({0.23 * width, 0.31 * height, maximumGlassScale}));
    const QPointF center(0.157 * width, 0.154 * height);
    std::array<QPointF, 6> corners;
    for (std::size_t i = 0; i < corners.size(); ++i)
        corners[i] = center + scale * cornerOffsets[i];

    optics.glassCenter = center;
    optics.glassSize = QSizeF(scale, glassAspect * scale);
    optics.outline.reserve(static_cast<int>(corners.size()) + 1);
    optics.outline.setFillRule(Qt::WindingFill);
    optics.outline.moveTo(corners[0]);
    for (std::size_t i = 1; i < corners.size(); ++i)
        optics.outline.lineTo(corners[i]);
    optics.outline.closeSubpath();
    optics.glassBounds = optics.outline.boundingRect();

    // Until the light is traced, everything collapses onto the glass centre.
    optics.source = QPointF(0, 0);
    optics.entry = optics.entryReflection = optics.exit = optics.receiver = optics.projectionOrigin = center;
    optics.receiverNormal = QPointF(1, 0);

    const QPointF &p0 = corners[0];
    const QPointF &p1 = corners[1];
    const QPointF &p2 = corners[2];
    const QPointF &p3 = corners[3];
    const QPointF &p5 = corners[5];

    // Entry face P0–P1: the light enters a little past its middle.
    const QPointF entryPoint = p0 + 0.51 * (p1 - p0);
    const QPointF entryEdge = p1 - p0;
    const QPointF entryNormal = normalised(QPointF(entryEdge.y(), -entryEdge.x()));
    const double normalComponent = dot(lightDirection, entryNormal);
    const QPointF facingNormal = normalComponent > 0 ? -entryNormal : entryNormal;
    const double cosIncidence = -dot(lightDirection, facingNormal);

    // Back face: the vertical plane through P1 and P5.
    const QPointF backEdge = p5 - p1;
    const QPointF backNormal = normalised(QPointF(backEdge.y(), -backEdge.x()));
    const double backSlope = backEdge.y() / backEdge.x();
    const double backOffset = (entryPoint.x() - p1.x()) * backSlope + p1.y() - entryPoint.y();

    std::array<TracedRay, 6> traced;
    std::size_t survivors = 0;
    for (double eta : indices) {
        // Air into glass.
        const double r = 1 / eta;
        const double k = 1 - r * r * (1 - cosIncidence * cosIncidence);
        if (!(k >= 0))
            continue;
        const double inwardScale = r * cosIncidence - std::sqrt(k);
        const Vector3 inner{r * lightDirection.x + inwardScale * facingNormal.x(),
                            r * lightDirection.y + inwardScale * facingNormal.y(), r * lightDirection.z};

        // Glass into air at the back face.
        const QPointF exitNormal = dot(inner, backNormal) > 0 ? -backNormal : backNormal;
        const double c = dot(inner, exitNormal);
        const double kOut = 1 - (1 - c * c) * eta * eta;
        if (!(kOut >= 0))
            continue; // total internal reflection
        const double outwardScale = -c * eta - std::sqrt(kOut);
        const Vector3 outgoing{eta * inner.x + outwardScale * exitNormal.x(),
                               eta * inner.y + outwardScale * exitNormal.y(), eta * inner.z};

        const double distance = backOffset / (inner.y - backSlope * inner.x);
        traced[survivors++] = {entryPoint + distance * inner.screenPart(), distance * inner.z, outgoing};
    }
    if (survivors < traced.size())
        return optics;

    // Depth drawn on screen: the reference ray's depth at the back face maps
    // to the side face edge P2–P3 at the same fraction along the glass.
    const TracedRay &reference = traced[3];
    const double referenceDepth = reference.depth / 0.97;
    const double fraction = (reference.backHit.x() - p1.x()) / (p5.x() - p1.x());
    const QPointF sideEdgePoint = p2 + fraction * (p3 - p2);
    const QPointF depthShift = (sideEdgePoint - reference.backHit) / referenceDepth;
    // Only non-finite input could break the trace; keep the collapsed path then.
    if (!isFinite(depthShift) || !std::isfinite(referenceDepth))
        return optics;
    const auto onScreen = [&depthShift](const Vector3 &v) { return v.screenPart() + v.z * depthShift; };
    const auto exitPoint = [&](const TracedRay &ray) {
        return ray.backHit + (ray.depth + surfaceDepth * referenceDepth) * depthShift;
    };

    const QPointF entry = entryPoint + surfaceDepth * referenceDepth * depthShift;

    // The incoming beam starts where, traced back from the entry, it first
    // reaches the left or top margin.
    const QPointF beam = normalised(onScreen(lightDirection));
    const double marginX = std::clamp(0.62 * optics.glassBounds.left(), 2.0, 30.0);
    const double marginY = std::clamp(0.25 * entry.y(), 2.0, 13.0);
    const double backX = (entry.x() - marginX) / beam.x();
    const double backY = (entry.y() - marginY) / beam.y();
    const QPointF source = entry - std::max(std::min(backY, backX), 0.0) * beam;

    // The short reflection off the entry face (mirrored about the unflipped normal).
    const Vector3 reflected{lightDirection.x - 2 * normalComponent * entryNormal.x(),
                            lightDirection.y - 2 * normalComponent * entryNormal.y(), lightDirection.z};
    const QPointF entryReflection = entry + std::min(0.29 * scale, 42.0) * normalised(onScreen(reflected));

    const QPointF exit = exitPoint(reference);
    const QPointF receiverNormal = normalised(onScreen(reference.outgoing));
    const QPointF receiver = exit + std::min(0.5 * scale, 87.0) * receiverNormal;

    optics.source = source;
    optics.entry = entry;
    optics.entryReflection = entryReflection;
    optics.exit = exit;
    optics.receiverNormal = receiverNormal;
    optics.receiver = receiver;
    optics.projectionOrigin = exit + std::min(0.26 * scale, 41.0) * receiverNormal;

    // Each coloured ray runs on until it meets the receiver line through
    // `receiver`, perpendicular to the reference ray.
    optics.rays.reserve(static_cast<qsizetype>(traced.size()));
    for (const TracedRay &ray : traced) {
        const QPointF rayExit = exitPoint(ray);
        const QPointF direction = normalised(onScreen(ray.outgoing));
        const double along = QPointF::dotProduct(receiver - rayExit, receiverNormal)
                           / QPointF::dotProduct(receiverNormal, direction);
        optics.rays.append({rayExit, rayExit + along * direction});
    }
    return optics;
}

VitrelGeometry VitrelGeometry::forCanvas(QSizeF canvas)
{
    VitrelGeometry geometry;
    geometry.size = QSizeF(sanitisedLength(canvas.width()), sanitisedLength(canvas.height()));
    geometry.optics = VitrelOptics::forCanvas(geometry.size);
    geometry.origin = geometry.optics.projectionOrigin;
    geometry.radii = QSizeF(std::max(0.91 * geometry.size.width() - geometry.origin.x(), 1.0),
                            std::max(0.88 * geometry.size.height() - geometry.origin.y(), 1.0));
    return geometry;
}
