#pragma once

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <array>

// The glass in the upper left of the plot and the light passing through it,
// for one canvas size. A white beam comes in from the upper-left corner,
// enters the glass, splits into six coloured rays that leave by its back face
// and land on a short receiver, and the file-type fan opens just beyond the
// glass. The light is traced in three dimensions with Snell's law; depth into
// the screen is drawn along the glass's visible side face.
//
// Coordinates are the plot's: points, origin top left, y downward.
struct VitrelOptics {
    // Refractive index of each coloured ray, red to violet. The fourth is the
    // reference ray that places the exit, the receiver and the fan.
    static constexpr std::array<double, 6> refractiveIndices = {1.512, 1.514, 1.518, 1.519, 1.524, 1.53};

    struct Ray {
        QPointF exit;    // where the ray leaves the glass
        QPointF landing; // where it meets the receiver line

        friend bool operator==(const Ray &, const Ray &) = default;
    };

    QPointF glassCenter;
    QSizeF glassSize;         // the glass image's drawn size, aspect 670 × 446
    QRectF glassBounds;       // bounding box of outline
    QPainterPath outline;     // six corners, closed, non-zero fill
    QPointF source;           // start of the incoming white beam
    QPointF entry;            // where the beam meets the glass
    QPointF entryReflection;  // end of the short reflected beam
    QPointF exit;             // where the reference ray leaves the glass
    QPointF receiver;         // centre of the receiver line
    QPointF receiverNormal;   // unit direction of the outgoing reference ray
    QPointF projectionOrigin; // centre of the file-type fan
    QList<Ray> rays;          // red to violet; empty in the fallback

    // The optics of a canvas. Negative or non-finite sizes count as zero: the
    // glass then sits at the origin at its smallest scale.
    static VitrelOptics forCanvas(QSizeF canvas);
    // The same for a glass of other refractive indices. Should a ray fail to
    // leave the glass (total internal reflection), the light path collapses
    // onto the glass centre.
    static VitrelOptics forCanvas(QSizeF canvas, const std::array<double, 6> &indices);

    friend bool operator==(const VitrelOptics &, const VitrelOptics &) = default;
};

// The optics together with the fan they feed: the fan opens at `origin` and
// its rays end on the ellipse with half-axes `radii` around it, reaching 91 %
// of the canvas width and 88 % of its height.
struct VitrelGeometry {
    QSizeF size;
    VitrelOptics optics;
    QPointF origin;
    QSizeF radii; // never below 1 in either axis

    static VitrelGeometry forCanvas(QSizeF canvas);

    friend bool operator==(const VitrelGeometry &, const VitrelGeometry &) = default;
};
