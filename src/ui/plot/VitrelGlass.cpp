#include "VitrelGlass.h"

#include "spectrum/GaussianBlur.h"
#include "spectrum/SharedColors.h"
#include "spectrum/VitrelOptics.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <array>
#include <tuple>

namespace {

// Twice the glass's largest drawn size (174 points), so it stays sharp at a
// device pixel ratio of 2.
constexpr QSize glassPixels(1340, 892);
// How much finer than the picture the soft glow around the edges is painted.
constexpr int glowReduction = 4;

// The glass is drawn at its largest at 174 points wide; strokes are sized in
// those points so they read the same on screen as the rest of the plot.
constexpr double point = 1.0 / 174;

// Colours of the glass, light on black.
constexpr QRgb frost = 0xDCEBFF;
constexpr QRgb ice = 0xA9C8F5;
constexpr QRgb deepIce = 0x6F8FC8;

// The six corners of the glass outline, in units of the glass width around
// its centre, as they stand on screen (turned 45° clockwise from the
// picture). Taken from the optics, so the picture fits the outline that the
// light enters and leaves by at any canvas size.
std::array<QPointF, 6> outlineCorners()
{
    const VitrelOptics optics = VitrelOptics::forCanvas(QSizeF(1000, 1000));
    std::array<QPointF, 6> corners;
    for (int i = 0; i < 6; ++i)
        corners[i] = (QPointF(optics.outline.elementAt(i)) - optics.glassCenter) / optics.glassSize.width();
    return corners;
}

QPainterPath polygonPath(std::initializer_list<QPointF> corners)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(corners));
    path.closeSubpath();
    return path;
}

QPointF lerp(QPointF a, QPointF b, double t)
{
    return a + t * (b - a);
}

// Sets up `painter` to draw in glass-width units, upright as on screen.
void useScreenFrame(QPainter &painter, QSizeF pixels)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(pixels.width() / 2, pixels.height() / 2);
    painter.scale(pixels.width(), pixels.width());
    painter.rotate(-45);
}

// A straight edge whose brightness runs from `from` to `to` along it.
void strokeEdge(QPainter &painter, QPointF a, QPointF b, double width, QColor from, QColor to)
{
    QLinearGradient along(a, b);
    along.setColorAt(0, from);
    along.setColorAt(1, to);
    painter.setPen(QPen(QBrush(along), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(a, b);
}

// The bright edges of the glass, drawn once crisp and once blurred as their glow.
void paintEdges(QPainter &painter, const std::array<QPointF, 6> &p, double widthScale)
{
    const double w = widthScale * point;
    // The lit front edge, where the light comes in.
    strokeEdge(painter, p[0], p[1], 1.3 * w, withOpacity(frost, 0.55), withOpacity(0xFFFFFF, 0.98));
    // The ridge between the front and the side face, catching the light.
    strokeEdge(painter, p[1], p[5], 1.2 * w, withOpacity(0xFFFFFF, 0.95), withOpacity(frost, 0.6));
    // The base of the front face, away from the light.
    strokeEdge(painter, p[5], p[0], 0.9 * w, withOpacity(ice, 0.55), withOpacity(frost, 0.45));
    // The far side: the top bevel, the back edge and the bottom bevel.
    strokeEdge(painter, p[1], p[2], 0.9 * w, withOpacity(0xFFFFFF, 0.85), withOpacity(frost, 0.6));
    strokeEdge(painter, p[2], p[3], 0.8 * w, withOpacity(frost, 0.6), withOpacity(ice, 0.35));
    strokeEdge(painter, p[3], p[4], 0.8 * w, withOpacity(ice, 0.4), withOpacity(frost, 0.5));
    strokeEdge(painter, p[4], p[5], 0.8 * w, withOpacity(frost, 0.5), withOpacity(frost, 0.6));
}

QImage paintGlass()
{
    const std::array<QPointF, 6> p = outlineCorners();
    const QPainterPath outline = polygonPath({p[0], p[1], p[2], p[3], p[4], p[5]});
    const QPainterPath front = polygonPath({p[0], p[1], p[5]});
    const QPainterPath side = polygonPath({p[1], p[2], p[3], p[4], p[5]});
    const QPointF ridgeMiddle = lerp(p[1], p[5], 0.5);
    const QPointF backMiddle = lerp(p[2], p[3], 0.5);

    QImage image(glassPixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);

    // The glow around the edges, painted small and blurred, then laid under
    // the rest at full size.
    QImage glow(glassPixels / glowReduction, QImage::Format_ARGB32_Premultiplied);
    glow.fill(Qt::transparent);
    {
        QPainter painter(&glow);
        useScreenFrame(painter, glow.size());
        paintEdges(painter, p, 3.5);
    }
    gaussianBlur(glow, 2.2);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(), glassPixels), glow);
    useScreenFrame(painter, glassPixels);
    painter.setPen(Qt::NoPen);

    // The front face: clear glass, lit from the upper left, darker towards the ridge.
    QLinearGradient frontLight(p[0], ridgeMiddle);
    frontLight.setColorAt(0, withOpacity(frost, 0.30));
    frontLight.setColorAt(0.55, withOpacity(ice, 0.13));
    frontLight.setColorAt(1, withOpacity(deepIce, 0.20));
    painter.fillPath(front, frontLight);

    // The side face, seen at a slant: brighter at the ridge, fading towards the back.
    QLinearGradient sideLight(ridgeMiddle, backMiddle);
    sideLight.setColorAt(0, withOpacity(ice, 0.30));
    sideLight.setColorAt(0.45, withOpacity(deepIce, 0.12));
    sideLight.setColorAt(1, withOpacity(ice, 0.20));
    painter.fillPath(side, sideLight);

    painter.save();
    painter.setClipPath(outline);
    // A sheen across the side face, parallel to the ridge.
    const QPointF ridge = p[5] - p[1];
    const QPointF sheenTop = lerp(p[1], p[2], 0.42);
    QPainterPath sheen = polygonPath(
        {sheenTop, lerp(p[1], p[2], 0.62), lerp(p[1], p[2], 0.62) + 1.2 * ridge, sheenTop + 1.2 * ridge});
    QLinearGradient sheenLight(sheenTop, lerp(p[1], p[2], 0.62));
    sheenLight.setColorAt(0, withOpacity(frost, 0));
    sheenLight.setColorAt(0.5, withOpacity(frost, 0.16));
    sheenLight.setColorAt(1, withOpacity(frost, 0));
    painter.fillPath(sheen.intersected(side), sheenLight);

    // A broad soft reflection in the front face, high up near the lit edge.
    QRadialGradient reflection(lerp(lerp(p[0], p[1], 0.62), p[5], 0.2), 0.22);
    reflection.setColorAt(0, withOpacity(0xFFFFFF, 0.20));
    reflection.setColorAt(1, withOpacity(0xFFFFFF, 0));
    painter.fillPath(front, reflection);

    // Light caught in the thickness of the front face: a faint second edge
    // just inside the lit edges.
    const QPointF centroid = (p[0] + p[1] + p[5]) / 3;
    const auto inset = [&](QPointF corner) { return lerp(corner, centroid, 0.07); };
    painter.setPen(QPen(withOpacity(frost, 0.22), 0.5 * point));
    painter.drawPolyline(QPolygonF({inset(p[5]), inset(p[0]), inset(p[1])}));
    painter.setPen(Qt::NoPen);

    // Two streaks of reflected light across the front face, parallel to the
    // ridge, as on a pane of glass.
    const QPointF streak = 1.2 * (p[1] - p[5]);
    for (const auto &[start, breadth, strength] : {std::tuple{0.34, 0.16, 0.12}, std::tuple{0.58, 0.05, 0.10}}) {
        const QPointF a = lerp(p[0], p[5], start);
        const QPointF b = lerp(p[0], p[5], start + breadth);
        QLinearGradient across(a, b);
        across.setColorAt(0, withOpacity(0xFFFFFF, 0));
        across.setColorAt(0.5, withOpacity(0xFFFFFF, strength));
        across.setColorAt(1, withOpacity(0xFFFFFF, 0));
        painter.fillPath(polygonPath({a, b, b + streak, a + streak}).intersected(front), across);
    }
    painter.restore();

    paintEdges(painter, p, 1);

    // Glints where the light catches the corners.
    painter.setPen(Qt::NoPen);
    for (const auto &[corner, radius, strength] :
         {std::tuple{p[1], 0.075, 0.9}, std::tuple{p[0], 0.05, 0.5}, std::tuple{p[5], 0.04, 0.45}}) {
        QRadialGradient glint(corner, radius);
        glint.setColorAt(0, withOpacity(0xFFFFFF, strength));
        glint.setColorAt(0.25, withOpacity(frost, 0.35 * strength));
        glint.setColorAt(1, withOpacity(frost, 0));
        painter.setBrush(glint);
        painter.drawEllipse(corner, radius, radius);
    }
    painter.end();
    return image;
}

} // namespace

const QImage &vitrelGlassImage()
{
    static const QImage image = paintGlass();
    return image;
}
