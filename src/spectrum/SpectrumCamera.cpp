/*
 * Derives a new camera from the given one, returning it unchanged when the input is unusable or
 * the scale is already at its limit.
 */
#include "SpectrumCamera.h"

#include <algorithm>
#include <cmath>

SpectrumCamera zoom(const SpectrumCamera &camera, double factor, QPointF anchor)
{
    if (!std::isfinite(factor) || !(factor > 0) || !std::isfinite(anchor.x()) || !std::isfinite(anchor.y()))
        return camera;
    const double scale = std::clamp(camera.scale * factor, SpectrumCamera::minimumScale, SpectrumCamera::maximumScale);
    if (scale == camera.scale)
        return camera;
    if (scale == SpectrumCamera::minimumScale)
        return SpectrumCamera{};

    SpectrumCamera zoomed;
    zoomed.scale = scale;
    // Solves anchor = scale × p + offset for the offset: doubling an unzoomed camera around (100,
    // 50) gives (-100, -50).
    zoomed.offset = anchor - scale * camera.toLayout(anchor);
    return zoomed;
}

SpectrumCamera pan(const SpectrumCamera &camera, double dx, double dy)
{
    if (!std::isfinite(dx) || !std::isfinite(dy) || !camera.isZoomed())
        return camera;
    SpectrumCamera panned = camera;
    panned.offset += QPointF(dx, dy);
    return panned;
}
