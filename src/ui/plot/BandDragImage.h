#pragma once

#include "spectrum/SpectrumLayout.h"

#include <QPixmap>
#include <QPoint>

// The picture that follows the pointer while a ray is dragged out: a small
// rounded panel, 184 × 35 points, with the ray's colour and the band's name.
QPixmap bandDragImage(const SpectrumRay &ray, qreal devicePixelRatio);

// Where the pointer holds the drag image.
inline constexpr QPoint bandDragHotSpot{16, 17};
