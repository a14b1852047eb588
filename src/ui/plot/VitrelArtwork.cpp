#include "VitrelArtwork.h"

#include "spectrum/FanGradient.h"
#include "spectrum/FileSpectrumAppearance.h"
#include "spectrum/GaussianBlur.h"
#include "spectrum/SharedColors.h"
#include "spectrum/SpectrumSector.h"
#include "spectrum/TransparencyLayer.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>
#include <QPolygonF>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>

namespace {

using namespace Qt::StringLiterals;

constexpr QRgb beamRgb = 0xF0F7FF;
constexpr QRgb receiverRgb = 0xE1EFFD;
constexpr QRgb sunRgb = 0xA4CAFF;
constexpr QRgb sunCoreRgb = 0xFFF6DE;
constexpr QRgb whiteRgb = 0xFFFFFF;

// How opaque the separators are as a whole; where two of them meet they do
// not darken each other further.
constexpr double separatorOpacity = 0.52;
// Radius of the blur on the light that spreads around the dispersion, in points.
constexpr double dispersionGlowBlur = 2.3;

double length(QPointF v)
{
    return std::hypot(v.x(), v.y());
}

double dot(QPointF a, QPointF b)
{
    return a.x() * b.x() + a.y() * b.y();
}

QPainterPath polygonPath(std::initializer_list<QPointF> corners)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(corners));
    path.closeSubpath();
    return path;
}

// Across a beam, edge to edge: clear at both edges, white in the middle.
QGradientStops beamProfile(double strength)
{
    return {
        {0, Qt::transparent},
        {0.23, withOpacity(beamRgb, 0.12 * strength)},
        {0.42, withOpacity(beamRgb, 0.66 * strength)},
        {0.5, withOpacity(whiteRgb, strength)},
        {0.58, withOpacity(beamRgb, 0.66 * strength)},
        {0.77, withOpacity(beamRgb, 0.12 * strength)},
        {1, Qt::transparent},
    };
}

// From the centre of a glow outwards: a white core fading through the colour.
QGradientStops haloProfile(QRgb color, double strength)
{
    return {
        {0, withOpacity(whiteRgb, strength)},
        {0.16, withOpacity(color, 0.83 * strength)},
        {0.34, withOpacity(color, 0.4 * strength)},
        {0.62, withOpacity(color, 0.1 * strength)},
        {1, Qt::transparent},
    };
}

// The state every step needs: where the device ends, in device pixels, and
// how many device pixels one layout point covers.
struct Canvas {
    QRect devicePixels;
    double pixelsPerPoint = 1;
};

// A brush of `gradient` over `area` of the layer's target, worked out at half
// the layer's resolution and stretched back with bilinear filtering. The
// fan's colours change slowly across it, and a conic gradient costs an arc
// tangent per pixel, a quarter of which are enough; the sector it fills is
// still drawn at full resolution.
QBrush halfResolutionBrush(TransparencyLayer &layer, const QRectF &area, const QGradient &gradient)
{
    const QSize full = layer.image().size();
    QImage shades((full.width() + 1) / 2, (full.height() + 1) / 2, QImage::Format_ARGB32_Premultiplied);
    shades.fill(Qt::transparent);
    const QTransform toShades = layer.transform() * QTransform::fromScale(0.5, 0.5);
    {
        QPainter painter(&shades);
        painter.setTransform(toShades);
        painter.fillRect(area, gradient);
    }
    QBrush brush(shades);
    brush.setTransform(toShades.inverted());
    return brush;
}

// The fan: one conic gradient over the main rays, the remainder ray in its
// flat colour, then the whole fan faded in from its inner edge and out at
// its outer edge.
void paintFan(QPainter &painter, const SpectrumLayout &layout, const Canvas &canvas)
{
    const QList<SpectrumRay> &rays = layout.rays;
    if (rays.isEmpty())
        return;
    const VitrelGeometry &geometry = layout.geometry;
    const SpectrumRay *remainder = rays.back().band.isRemainder() ? &rays.back() : nullptr;
    const std::span<const SpectrumRay> mainRays(rays.constData(), rays.size() - (remainder ? 1 : 0));

    // The gradient runs on under the remainder ray, whose flat colour covers
    // it: two sectors that merely meet would each cover half of the pixels on
    // their shared edge and leave a faint dark seam there.
    QPainterPath mainFan;
    if (!mainRays.empty())
        mainFan = spectrumSector(0, rays.back().range.upper, SpectrumLayout::innerRadiusFactor, 1, geometry);
    const QRectF area = mainFan.boundingRect() | (remainder ? remainder->bounds : QRectF());

    TransparencyLayer layer(painter, area, canvas.devicePixels, 1);
    if (layer.isNull())
        return;
    QPainter fan(&layer.image());
    fan.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    fan.setTransform(layer.transform());
    if (!mainRays.empty())
        fan.fillPath(mainFan, halfResolutionBrush(layer, mainFan.boundingRect(),
                                                  clockwiseConicalGradient(geometry.origin, fanAngle(0),
                                                                           fanColorStops(mainRays))));
    if (remainder)
        fan.fillPath(remainder->path, spectrumColor(remainder->type));

    // The mask is a circle in a frame stretched to the fan's radii. It is
    // filled beyond the unit square, where the gradient is already clear, so
    // no antialiased fringe of the fan outside the ellipse survives.
    QRadialGradient mask(QPointF(0, 0), 1);
    mask.setStops({
        {0, Qt::transparent},
        {0.17, Qt::transparent},
        {0.23, withOpacity(whiteRgb, 0.48)},
        {0.34, withOpacity(whiteRgb, 0.67)},
        {0.79, withOpacity(whiteRgb, 0.94)},
        {0.93, withOpacity(whiteRgb, 0.71)},
        {1, Qt::transparent},
    });
    fan.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    fan.translate(geometry.origin);
    fan.scale(geometry.radii.width(), geometry.radii.height());
    fan.fillRect(QRectF(-2, -2, 4, 4), mask);
    fan.end();

    layer.drawOnto(painter);
}

// The separators: a short dark tick at the start of every ray but the first, near
// the fan's outer edge, one screen point wide at any zoom.
void paintSeparators(QPainter &painter, const SpectrumLayout &layout, double cameraScale, const Canvas &canvas)
{
    const QList<SpectrumRay> &rays = layout.rays;
    if (rays.size() < 2)
        return;

    QRectF area;
    for (qsizetype i = 1; i < rays.size(); ++i) {
        const double angle = fanAngle(rays[i].range.lower);
        area |= QRectF(fanPoint(angle, 0.91, layout.geometry), fanPoint(angle, 0.985, layout.geometry)).normalized();
    }
    TransparencyLayer layer(painter, area, canvas.devicePixels, 2);
    if (layer.isNull())
        return;
    QPainter separators(&layer.image());
    separators.setRenderHint(QPainter::Antialiasing);
    separators.setTransform(layer.transform());
    const double width = 1 / cameraScale;
    for (qsizetype i = 1; i < rays.size(); ++i) {
        const double angle = fanAngle(rays[i].range.lower);
        const QPointF inner = fanPoint(angle, 0.91, layout.geometry);
        const QPointF outer = fanPoint(angle, 0.985, layout.geometry);
        QLinearGradient shade(inner, outer);
        shade.setStops({{0, Qt::transparent}, {0.5, Qt::black}, {1, Qt::transparent}});
        separators.setPen(QPen(QBrush(shade), width, Qt::SolidLine, Qt::FlatCap));
        separators.drawLine(inner, outer);
    }
    separators.end();

    layer.drawOnto(painter, separatorOpacity);
}

// A straight beam from `from` to `to`, `halfWidth` either side of the line,
// bright in the middle and clear at its edges; cut to `clip` when one is given.
void paintBeam(QPainter &painter, QPointF from, QPointF to, double halfWidth, double strength,
               const QPainterPath *clip = nullptr)
{
    const double distance = length(to - from);
    if (!(distance > 0.001))
        return;
    const QPointF side = halfWidth * QPointF(from.y() - to.y(), to.x() - from.x()) / distance;
    QPainterPath beam = polygonPath({from - side, to - side, to + side, from + side});
    if (clip)
        beam = beam.intersected(*clip);
    QLinearGradient across(from - side, from + side);
    across.setStops(beamProfile(strength));
    painter.fillPath(beam, across);
}

// The glass picture, turned 45° clockwise about the glass centre. Drawn
// from a copy scaled to the device pixels it covers, so a large picture
// neither shimmers when made small nor costs its full size each time; the
// copy stays in the pixmap cache under the picture and the size it was
// scaled to, which is all it depends on.
void paintGlass(QPainter &painter, const VitrelOptics &optics, const QImage &glassImage, const Canvas &canvas)
{
    if (glassImage.isNull())
        return;

    const QSize pixels = (optics.glassSize * canvas.pixelsPerPoint).toSize().expandedTo(QSize(1, 1));
    const QSizeF size = optics.glassSize;
    const QRectF target(QPointF(-size.width() / 2, -size.height() / 2), size);
    painter.save();
    painter.translate(optics.glassCenter);
    painter.rotate(45);
    if (pixels.width() < glassImage.width() && pixels.height() < glassImage.height()) {
        const QString key =
            u"vitrel-glass-%1-%2x%3"_s.arg(glassImage.cacheKey()).arg(pixels.width()).arg(pixels.height());
        QPixmap scaled;
        if (!QPixmapCache::find(key, &scaled)) {
            scaled = QPixmap::fromImage(glassImage.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            QPixmapCache::insert(key, scaled);
        }
        painter.drawPixmap(target, scaled, QRectF(scaled.rect()));
    } else {
        painter.drawImage(target, glassImage);
    }
    painter.restore();
}

// A round glow of `radius` around `center`.
void paintHalo(QPainter &painter, QPointF center, double radius, QRgb color, double strength)
{
    QRadialGradient halo(center, radius);
    halo.setStops(haloProfile(color, strength));
    painter.setBrush(halo);
    painter.drawEllipse(center, radius, radius);
}

// The dispersion: the six rays from the glass to the receiver, their blurred glow,
// and the receiver plate and strip they land on.
void paintDispersion(QPainter &painter, const VitrelOptics &optics, const Canvas &canvas)
{
    const QList<VitrelOptics::Ray> &rays = optics.rays;
    const std::array<QColor, 6> &palette = dispersionPalette();
    const QPointF e0 = rays.front().exit;
    const QPointF l0 = rays.front().landing;
    const QPointF en = rays.back().exit;
    const QPointF ln = rays.back().landing;
    const double spread = length(ln - l0);
    if (!(spread > 0.001))
        return;
    const QPointF u = (ln - l0) / spread;
    const QPointF normal = optics.receiverNormal;

    // The glow: the whole bundle, faint, blurred in a layer of its own.
    const QPainterPath bundle = polygonPath({e0, en, ln, l0});
    const double blurPixels = dispersionGlowBlur * canvas.pixelsPerPoint;
    TransparencyLayer glowLayer(painter, bundle.boundingRect(), canvas.devicePixels,
                                static_cast<int>(std::ceil(3 * blurPixels)) + 1);
    if (!glowLayer.isNull()) {
        QLinearGradient along(l0, ln);
        for (std::size_t i = 0; i < palette.size(); ++i)
            along.setColorAt(double(i) / double(palette.size() - 1), withOpacity(palette[i], 0.44));
        QPainter glow(&glowLayer.image());
        glow.setRenderHint(QPainter::Antialiasing);
        glow.setTransform(glowLayer.transform());
        glow.fillPath(bundle, along);
        glow.end();
        gaussianBlur(glowLayer.image(), blurPixels);
        glowLayer.drawOnto(painter);
    }

    // The rays: each gap between neighbours shades from one colour to the next.
    for (qsizetype i = 0; i + 1 < rays.size() && i + 1 < qsizetype(palette.size()); ++i) {
        const VitrelOptics::Ray &a = rays[i];
        const VitrelOptics::Ray &b = rays[i + 1];
        QLinearGradient across((a.exit + a.landing) / 2, (b.exit + b.landing) / 2);
        across.setColorAt(0, withOpacity(palette[i], 0.67));
        across.setColorAt(1, withOpacity(palette[i + 1], 0.67));
        painter.fillPath(polygonPath({a.exit, b.exit, b.landing, a.landing}), across);
    }

    // The receiver plate, a little longer than the spread of the landings.
    const QPainterPath plate = polygonPath(
        {l0 - 3 * u - 4 * normal, ln + 3 * u - 4 * normal, ln + 3 * u + 4 * normal, l0 - 3 * u + 4 * normal});
    painter.fillPath(plate, withOpacity(receiverRgb, 0.15));
    painter.strokePath(plate, QPen(withOpacity(receiverRgb, 0.2), 0.6));

    // The strip of colour where the rays land, each at full strength where it lands.
    const QPointF a = l0 - 0.8 * u;
    const QPointF b = ln + 0.8 * u;
    QLinearGradient strip(a, b);
    strip.setColorAt(0, withOpacity(palette.front(), 0));
    for (qsizetype i = 0; i < rays.size() && i < qsizetype(palette.size()); ++i)
        strip.setColorAt(std::clamp(dot(rays[i].landing - a, u) / (spread + 1.6), 0.0, 1.0), palette[i]);
    strip.setColorAt(1, withOpacity(palette.back(), 0));
    painter.fillPath(polygonPath({a - 2 * normal, b - 2 * normal, b + 2 * normal, a + 2 * normal}), strip);
}

// The light source: a soft sun with a bright core, and a small
// upright flare across the beam.
void paintLightSource(QPainter &painter, const VitrelOptics &optics)
{
    const double radius = std::clamp(0.28 * optics.glassSize.width(), 18.0, 46.0);
    paintHalo(painter, optics.source, radius, sunRgb, 0.85);
    paintHalo(painter, optics.source, 0.43 * radius, sunCoreRgb, 1);

    const double flare = std::clamp(0.15 * radius, 3.0, 6.0);
    const QPointF direction = optics.entry - optics.source;
    painter.save();
    painter.translate(optics.source);
    painter.rotate(std::atan2(direction.y(), direction.x()) * 180 / std::numbers::pi);
    painter.setBrush(QColor::fromRgb(whiteRgb));
    painter.drawEllipse(QRectF(-0.49 * flare, -flare, 0.98 * flare, 2 * flare));
    painter.restore();
}

} // namespace

const std::array<QColor, 6> &dispersionPalette()
{
    static const std::array<QColor, 6> palette = {
        QColor::fromRgb(0xF6434C), QColor::fromRgb(0xFF9545), QColor::fromRgb(0xF3DC57),
        QColor::fromRgb(0x59E89E), QColor::fromRgb(0x526FFF), QColor::fromRgb(0xAA62F8),
    };
    return palette;
}

void VitrelArtwork::paint(QPainter &painter) const
{
    const VitrelOptics &optics = layout.geometry.optics;

    painter.save();
    Canvas canvas;
    canvas.devicePixels = painter.deviceTransform().mapRect(QRectF(QPointF(), layout.geometry.size)).toAlignedRect();
    if (painter.hasClipping())
        canvas.devicePixels &= painter.deviceTransform().mapRect(painter.clipBoundingRect()).toAlignedRect();
    painter.setTransform(camera.transform(), true);
    canvas.pixelsPerPoint = std::sqrt(std::abs(painter.deviceTransform().determinant()));
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);

    // In the order listed where the artwork is declared.
    paintFan(painter, layout, canvas);
    paintSeparators(painter, layout, camera.scale, canvas);

    const double beamHalfWidth = std::clamp(0.033 * optics.glassSize.width(), 2.5, 5.5);
    paintBeam(painter, optics.source, optics.entry, beamHalfWidth, 0.96);
    paintGlass(painter, optics, glassImage, canvas);

    if (!optics.rays.isEmpty()) {
        paintBeam(painter, optics.entry, optics.exit, 0.8 * beamHalfWidth, 0.56, &optics.outline);

        QLinearGradient fading(optics.entry, optics.entryReflection);
        fading.setColorAt(0, withOpacity(beamRgb, 0.27));
        fading.setColorAt(1, Qt::transparent);
        painter.setPen(QPen(QBrush(fading), 0.85, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(optics.entry, optics.entryReflection);
        painter.setPen(Qt::NoPen);

        paintDispersion(painter, optics, canvas);
        paintHalo(painter, optics.entry, 2.2 * beamHalfWidth, beamRgb, 0.54);
        paintHalo(painter, optics.exit, 1.7 * beamHalfWidth, beamRgb, 0.36);
        paintLightSource(painter, optics);
    }
    painter.restore();
}
