#pragma once

#include "SpectrumCamera.h"
#include "SpectrumHover.h"
#include "SpectrumLayout.h"

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>

#include <cstdint>
#include <optional>

// Resolving points of the plot to what is drawn there, and the rays the plot
// singles out. Points are layout points: map screen points back through the
// camera first.

// The first ray, in fan order, whose sector holds the point, its outline
// included: a point on the edge two rays share belongs to the earlier one.
// Sample bands are never hit.
std::optional<SpectrumRay> rayAt(const SpectrumLayout &layout, QPointF point);

// Whether the point lies on the glass, its outline included.
bool glassHit(const QPainterPath &glassOutline, QPointF point);

// The ray to outline. The ray under the pointer when the plot has a hover
// target; nothing while the pointer is over a row of the list; otherwise the
// widest ray of the focused band, or failing that of the selected entry.
std::optional<SpectrumRay> highlightedRay(const SpectrumLayout &layout,
                                          const std::optional<SpectrumHover::Target> &hover,
                                          std::optional<std::int64_t> focusedBandId,
                                          std::optional<std::int64_t> selectedBandId);

// One ray per band to carry the band's accessible, focusable element: its
// widest ray whose anchor shows inside the canvas through the camera. Sorted
// by position in the fan. Sample bands have none.
QList<SpectrumRay> accessibleRays(const SpectrumLayout &layout, const SpectrumCamera &camera, QSizeF canvas);
