#pragma once

#include "spectrum/SpectrumCamera.h"
#include "spectrum/SpectrumLayout.h"

#include <QColor>
#include <QImage>

#include <array>

class QPainter;

// The whole picture of the plot. A pure function of its three inputs; two
// equal artworks paint the same picture, so the plot repaints only a changed
// one. It is painted back to front:
//
//   1. the fan: the spectrum of the current rays, faded at both edges;
//   2. the separators: a dark tick where each ray but the first begins;
//   3. the white beam from the light source to the glass;
//   4. the glass picture, turned 45° about its centre;
//   5. the beam inside the glass, cut to its outline, and the faint
//      reflection where it enters;
//   6. the dispersion: six rays from the glass onto the receiver, their
//      glow, and the plate and strip they land on;
//   7. the glows where the beam enters and leaves the glass;
//   8. the light source, a soft sun with a small flare.
struct VitrelArtwork {
    SpectrumLayout layout;
    SpectrumCamera camera;
    QImage glassImage;

    // Paints onto a transparent device of the layout's canvas size, in
    // points (the painter's device pixel ratio takes care of HiDPI), through
    // the camera on top of the painter's own transform. Main thread only:
    // the scaled glass is kept in QPixmapCache.
    void paint(QPainter &painter) const;

    friend bool operator==(const VitrelArtwork &, const VitrelArtwork &) = default;
};

// The colours of the six rays that leave the glass, red to violet, in the
// order of VitrelOptics::rays.
const std::array<QColor, 6> &dispersionPalette();
