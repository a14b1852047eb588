/*
 * Finds rays by scanning the layout's list in fan order, keeping no state between calls. Pointer
 * positions must already be layout points, whereas accessibleRays takes the camera and maps each
 * anchor to the screen itself. Rays are returned as copies, so a result outlives the layout it
 * came from.
 */
#include "SpectrumHitTest.h"

#include "PathContainment.h"

#include <QRectF>

#include <algorithm>

std::optional<SpectrumRay> rayAt(const SpectrumLayout &layout, QPointF point)
{
    const double t = outlineTolerance;
    for (const SpectrumRay &ray : layout.rays) {
        if (ray.band.isSample())
            continue;
        // The bounds, grown by the tolerance so that outline points pass.
        const QRectF &b = ray.bounds;
        if (point.x() < b.left() - t || point.x() > b.right() + t || point.y() < b.top() - t
            || point.y() > b.bottom() + t)
            continue;
        if (pathContainsPoint(ray.path, point))
            return ray;
    }
    return std::nullopt;
}

bool glassHit(const QPainterPath &glassOutline, QPointF point)
{
    return pathContainsPoint(glassOutline, point);
}

std::optional<SpectrumRay> highlightedRay(const SpectrumLayout &layout,
                                          const std::optional<SpectrumHover::Target> &hover,
                                          std::optional<std::int64_t> focusedBandId,
                                          std::optional<std::int64_t> selectedBandId)
{
    if (hover) {
        const auto *band = std::get_if<SpectrumHover::Band>(&*hover);
        if (!band)
            return std::nullopt; // the list highlights its own row
        for (const SpectrumRay &ray : layout.rays) {
            // A band can have one ray per class, so the id alone would be ambiguous. A target that
            // matches no ray yields nothing rather than falling back to focus or selection.
            if (ray.band.id == band->id && ray.type == band->type)
                return ray;
        }
        return std::nullopt;
    }

    // Focus wins even when its band has no ray here; the selection is not tried then.
    const std::optional<std::int64_t> bandId = focusedBandId ? focusedBandId : selectedBandId;
    if (!bandId)
        return std::nullopt;
    const SpectrumRay *widest = nullptr;
    for (const SpectrumRay &ray : layout.rays) {
        // Strictly wider, so the earlier ray wins a tie: widths 0.2, 0.3, 0.3 give the second.
        if (ray.band.id == *bandId && (!widest || ray.range.width() > widest->range.width()))
            widest = &ray;
    }
    if (!widest)
        return std::nullopt;
    return *widest;
}

QList<SpectrumRay> accessibleRays(const SpectrumLayout &layout, const SpectrumCamera &camera, QSizeF canvas)
{
    // A canvas without width or height contains no point, which leaves the result empty.
    const QRectF visible(QPointF(0, 0), canvas);
    // A page holds a handful of bands, so a linear search per ray is cheapest.
    QList<const SpectrumRay *> retained;
    for (const SpectrumRay &ray : layout.rays) {
        if (ray.band.isSample() || !visible.contains(camera.toScreen(ray.anchor)))
            continue;
        const auto same = std::find_if(retained.begin(), retained.end(),
                                       [&ray](const SpectrumRay *kept) { return kept->band.id == ray.band.id; });
        if (same == retained.end())
            retained.append(&ray);
        else if (ray.range.width() > (*same)->range.width())
            *same = &ray;
    }
    // Replacing a ray in place breaks fan order: if band A's ray at 0.0 gives way to its wider one
    // at 0.6, A still precedes B at 0.1 until sorted.
    std::stable_sort(retained.begin(), retained.end(),
                     [](const SpectrumRay *a, const SpectrumRay *b) { return a->range.lower < b->range.lower; });

    QList<SpectrumRay> rays;
    rays.reserve(retained.size());
    for (const SpectrumRay *ray : retained)
        rays.append(*ray);
    return rays;
}
