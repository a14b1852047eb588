#pragma once

#include "spectrum/SpectrumCamera.h"
#include "spectrum/SpectrumLayout.h"

#include <QColor>
#include <QImage>

#include <array>

class QPainter;

// The whole picture of the plot: the spectrum fan of the current rays, and
// over it the white beam, the glass, the light inside it, the dispersion onto
// the receiver and the glows. A pure function of its three inputs; two equal
// artworks paint the same picture, so the plot repaints only a changed one.
struct VitrelArtwork {
    SpectrumLayout layout;
    SpectrumCamera camera;
    QImage glassImage;

    // Paints onto a transparent device of the layout's canvas size, in
    // points (the painter's device pixel ratio takes care of HiDPI), through
    // the camera on top of the painter's own transform. Main thread only:
    // the glass is kept scaled to the last size it was drawn at.
    void paint(QPainter &painter) const;

    friend bool operator==(const VitrelArtwork &, const VitrelArtwork &) = default;
};

// The colours of the six rays that leave the glass, red to violet, in the
// order of VitrelOptics::rays.
const std::array<QColor, 6> &dispersionPalette();
