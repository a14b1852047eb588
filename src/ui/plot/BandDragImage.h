#pragma once

#include "spectrum/SpectrumLayout.h"

#include <QPixmap>
#include <QPoint>

// The picture that follows the pointer while a ray is dragged out: a small
// rounded panel, 184 × 35 points, with the ray's colour and the band's name,
// and how many items the drag carries when there are several.
QPixmap bandDragImage(const SpectrumRay &ray, qreal devicePixelRatio, int itemCount = 1);

// Puts a badge with the count of items a drag carries in the top right
// corner of its picture; nothing for one item.
void paintDragItemCount(QPixmap &image, int itemCount);

// Where the pointer holds the drag image.
inline constexpr QPoint bandDragHotSpot{16, 17};
