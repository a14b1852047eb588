// The plot's picture, checked pixel by pixel on real renderings: the colours
// of the fan where each ray is, the fade at its inner edge, the beam, glass
// and dispersion where the optics put them, and the renderings saved for a
// person to look at.

#include "ui/plot/VitrelArtwork.h"
#include "ui/plot/VitrelGlass.h"

#include "spectrum/FileSpectrumAppearance.h"
#include "spectrum/SpectrumSector.h"

#include "support/SampleBands.h"
#include "support/TestPaths.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QSizeF plotSize(760, 560);
const QSizeF savedSize(1120, 720);

// A page as a home folder shows it: two folders of mixed classes, files of
// several classes and the remainder band for the pages after it.
QList<SpectrumBand> folderPage()
{
    using enum FileSpectrum;
    return {
        folderBand(10, {{video, 41'000'000'000}, {image, 2'600'000'000}, {audio, 700'000'000}}, u"影片"_s),
        folderBand(11,
                   {{document, 3'800'000'000},
                    {source, 5'200'000'000},
                    {application, 1'400'000'000},
                    {archive, 900'000'000},
                    {unknown, 120'000'000}},
                   u"项目"_s),
        fileBand(12, archive, 7'300'000'000, u"备份.zip"_s),
        fileBand(13, image, 12'500'000'000, u"照片库"_s),
        fileBand(14, application, 2'100'000'000, u"安装器.dmg"_s),
        fileBand(15, audio, 1'600'000'000, u"专辑.flac"_s),
        fileBand(16, document, 450'000'000, u"报表.xlsx"_s),
        remainderBand(186, FileSpectrumUsage::single(document, 6'400'000'000)),
    };
}

// One band per class present, of unequal sizes, so every ray is alone in its
// class and its anchor lies where the gradient holds its class's colour.
QList<SpectrumBand> oneRayPerClass()
{
    using enum FileSpectrum;
    return {
        fileBand(1, video, 9'000, u"a"_s),   fileBand(2, audio, 2'000, u"b"_s),   fileBand(3, source, 5'000, u"c"_s),
        fileBand(4, archive, 1'000, u"d"_s), fileBand(5, unknown, 3'000, u"e"_s),
    };
}

VitrelArtwork artwork(const QList<SpectrumBand> &bands, QSizeF size = plotSize, SpectrumCamera camera = {})
{
    return VitrelArtwork{SpectrumLayout::build(bands, size), camera, vitrelGlassImage()};
}

QImage render(const VitrelArtwork &art, double devicePixelRatio = 1)
{
    const QSize pixels = (art.layout.geometry.size * devicePixelRatio).toSize();
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    art.paint(painter);
    painter.end();
    return image;
}

QRgb pixelAt(const QImage &image, QPointF point)
{
    const QPoint pixel = (point * image.devicePixelRatio()).toPoint();
    return image.pixel(pixel);
}

// The colour a pixel shows without its opacity.
QColor unpremultiplied(QRgb pixel)
{
    return QColor::fromRgba(qUnpremultiply(pixel));
}

double distance(const QColor &a, const QColor &b)
{
    return std::hypot(a.red() - b.red(), a.green() - b.green(), a.blue() - b.blue());
}

FileSpectrum nearestSpectrumType(const QColor &color)
{
    FileSpectrum nearest = FileSpectrum::unknown;
    for (FileSpectrum type : allFileSpectra) {
        if (distance(color, spectrumColor(type)) < distance(color, spectrumColor(nearest)))
            nearest = type;
    }
    return nearest;
}

int nearestPaletteIndex(const QColor &color)
{
    const auto &palette = dispersionPalette();
    int nearest = 0;
    for (int i = 1; i < int(palette.size()); ++i) {
        if (distance(color, palette[i]) < distance(color, palette[nearest]))
            nearest = i;
    }
    return nearest;
}

// The image as the window shows it, on black.
QImage onBlack(const QImage &image)
{
    QImage shown(image.size(), QImage::Format_RGB32);
    shown.setDevicePixelRatio(image.devicePixelRatio());
    shown.fill(Qt::black);
    QPainter painter(&shown);
    painter.drawImage(QPointF(), image);
    return shown;
}

void save(const QImage &image, const QString &name)
{
    ASSERT_TRUE(onBlack(image).save(outputPath(name)));
}

TEST(VitrelArtwork, EveryRayAnchorShowsItsClassColour)
{
    struct Case {
        const char *name;
        QList<SpectrumBand> bands;
        SpectrumCamera camera;
    };
    const QList<Case> cases = {
        {"sample bands", sampleBands(), {}},
        {"one ray per class, unequal", oneRayPerClass(), {}},
        {"one ray per class, zoomed", oneRayPerClass(), zoom({}, 1.6, QPointF(500, 330))},
        {"a single class", {fileBand(1, FileSpectrum::document, 10, u"a"_s)}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const VitrelArtwork art = artwork(c.bands, plotSize, c.camera);
        const QImage image = render(art);
        ASSERT_FALSE(art.layout.rays.isEmpty());
        for (const SpectrumRay &ray : art.layout.rays) {
            const QPointF anchor = c.camera.toScreen(ray.anchor);
            if (!QRectF(QPointF(), plotSize).contains(anchor))
                continue;
            const QRgb pixel = pixelAt(image, anchor);
            EXPECT_GT(qAlpha(pixel), 200) << "ray of " << qPrintable(displayName(ray.type));
            EXPECT_EQ(nearestSpectrumType(unpremultiplied(pixel)), ray.type)
                << "ray of " << qPrintable(displayName(ray.type)) << " shows "
                << qPrintable(unpremultiplied(pixel).name());
        }
    }
}

// With several rays per class the fan shades between the middles of the
// classes; there, in the middle of each class's run, its colour shows.
TEST(VitrelArtwork, EachClassShowsItsColourInTheMiddleOfItsRays)
{
    const VitrelArtwork art = artwork(folderPage());
    const QImage image = render(art);
    const QList<SpectrumRay> &rays = art.layout.rays;
    for (FileSpectrum type : allFileSpectra) {
        std::optional<double> lower;
        double upper = 0;
        for (const SpectrumRay &ray : rays) {
            if (ray.type != type || ray.band.isRemainder())
                continue;
            if (!lower)
                lower = ray.range.lower;
            upper = ray.range.upper;
        }
        if (!lower)
            continue;
        const QPointF middle = fanPoint(fanAngle((*lower + upper) / 2), 0.83, art.layout.geometry);
        EXPECT_EQ(nearestSpectrumType(unpremultiplied(pixelAt(image, middle))), type) << qPrintable(displayName(type));
    }
}

TEST(VitrelArtwork, FanFadesInFromItsInnerEdge)
{
    const VitrelArtwork art = artwork(sampleBands());
    const QImage image = render(art);
    const VitrelGeometry &geometry = art.layout.geometry;
    // Directions near the fan's two ends, away from the receiver's light.
    for (double fraction : {0.03, 0.2, 0.8, 0.97}) {
        SCOPED_TRACE(fraction);
        const double angle = fanAngle(fraction);
        for (double factor : {0.12, 0.15, 0.165})
            EXPECT_LE(qAlpha(pixelAt(image, fanPoint(angle, factor, geometry))), 3) << "at " << factor;
        const int dense = qAlpha(pixelAt(image, fanPoint(angle, 0.8, geometry)));
        EXPECT_GT(dense, 220);
        EXPECT_LT(qAlpha(pixelAt(image, fanPoint(angle, 0.2, geometry))), 0.4 * dense);
        EXPECT_LT(qAlpha(pixelAt(image, fanPoint(angle, 0.995, geometry))), 0.2 * dense);
    }
}

// Renderings for a person to look at, on black like the window.
TEST(VitrelArtwork, SavesRenderingsOfSampleAndFolderPages)
{
    save(render(artwork(sampleBands(), savedSize)), u"artwork-sample-bands.png"_s);
    save(render(artwork(folderPage(), savedSize)), u"artwork-folder-page.png"_s);
    save(render(artwork(folderPage(), savedSize), 2), u"artwork-folder-page@2x.png"_s);
    const VitrelOptics &optics = artwork({}, savedSize).layout.geometry.optics;
    save(render(artwork(folderPage(), savedSize, zoom({}, 4, optics.glassCenter))), u"artwork-glass-zoom4.png"_s);
    save(vitrelGlassImage(), u"vitrel-glass.png"_s);
}

// Where the optics put the light, the picture shows it: the white beam from
// the source to the entry, the glass over its outline, and the dispersion
// red to violet on the receiver. Also with nothing in the fan.
TEST(VitrelArtwork, LightAndGlassShowWhereTheOpticsPutThem)
{
    for (const QList<SpectrumBand> &bands : {sampleBands(), QList<SpectrumBand>()}) {
        SCOPED_TRACE(bands.size());
        const VitrelArtwork art = artwork(bands);
        const VitrelOptics &optics = art.layout.geometry.optics;
        ASSERT_EQ(optics.rays.size(), 6);
        const QImage image = render(art);

        for (QPointF point : {optics.source, (optics.source + optics.entry) / 2, optics.entry}) {
            const QRgb pixel = pixelAt(image, point);
            EXPECT_GT(qAlpha(pixel), 150) << point.x() << ", " << point.y();
            const QColor color = unpremultiplied(pixel);
            EXPECT_GT(std::min({color.red(), color.green(), color.blue()}), 200) << qPrintable(color.name());
        }

        const QColor first = unpremultiplied(pixelAt(image, optics.rays.front().landing));
        const QColor last = unpremultiplied(pixelAt(image, optics.rays.back().landing));
        EXPECT_GT(qAlpha(pixelAt(image, optics.rays.front().landing)), 150);
        EXPECT_GT(qAlpha(pixelAt(image, optics.rays.back().landing)), 150);
        EXPECT_EQ(nearestPaletteIndex(first), 0) << qPrintable(first.name());
        EXPECT_EQ(nearestPaletteIndex(last), 5) << qPrintable(last.name());

        // The glass changes the picture over its outline and nowhere far from it.
        VitrelArtwork withoutGlass = art;
        withoutGlass.glassImage = QImage();
        const QImage bare = render(withoutGlass);
        QRect changed;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (std::abs(qAlpha(image.pixel(x, y)) - qAlpha(bare.pixel(x, y))) > 24)
                    changed |= QRect(x, y, 1, 1);
            }
        }
        // The glints at the corners may glow a little beyond the outline.
        const QRectF bounds = optics.glassBounds;
        EXPECT_TRUE(QRectF(changed).contains(bounds.adjusted(3, 3, -3, -3)));
        EXPECT_TRUE(bounds.adjusted(-10, -10, 10, 10).contains(QRectF(changed)));
        const QPainterPath &outline = optics.outline;
        const QPointF inside = (QPointF(outline.elementAt(0)) + QPointF(outline.elementAt(1))
                                + QPointF(outline.elementAt(5)))
                             / 3;
        EXPECT_GT(qAlpha(pixelAt(image, inside)), 30);
        EXPECT_EQ(qAlpha(pixelAt(bare, inside)), 0);
    }
}

TEST(VitrelArtwork, WithoutRaysTheFanIsEmpty)
{
    const VitrelArtwork empty = artwork({});
    const QImage image = render(empty);
    for (const SpectrumRay &ray : artwork(sampleBands()).layout.rays)
        EXPECT_EQ(qAlpha(pixelAt(image, ray.anchor)), 0);
}

// A page whose items are all beyond it shows the remainder ray alone, in the
// flat colour of unknown files, faded like any fan.
TEST(VitrelArtwork, ARemainderRayAloneShowsInTheUnknownColour)
{
    const VitrelArtwork art = artwork({remainderBand(40, FileSpectrumUsage::single(FileSpectrum::video, 5'000))});
    ASSERT_EQ(art.layout.rays.size(), 1);
    const QImage image = render(art);
    for (double fraction : {0.1, 0.5, 0.9}) {
        for (double factor : {0.5, 0.83}) {
            const QRgb pixel = pixelAt(image, fanPoint(fanAngle(fraction), factor, art.layout.geometry));
            EXPECT_GT(qAlpha(pixel), 150);
            EXPECT_LT(distance(unpremultiplied(pixel), spectrumColor(FileSpectrum::unknown)), 8)
                << qPrintable(unpremultiplied(pixel).name());
        }
    }
}

// How dark a separator makes a row of the picture on black: the sum, over the
// pixels across it, of how much light is missing against the fan beside it.
double separatorDarkness(const QImage &image, QPoint middle, int reach)
{
    const auto brightness = [&](int x) {
        const QRgb pixel = image.pixel(x, middle.y());
        return double(qRed(pixel) + qGreen(pixel) + qBlue(pixel));
    };
    const double left = brightness(middle.x() - reach);
    const double right = brightness(middle.x() + reach);
    double darkness = 0;
    for (int x = middle.x() - reach + 1; x < middle.x() + reach; ++x) {
        const double fan = left + (right - left) * (x - middle.x() + reach) / (2.0 * reach);
        darkness += std::max(0.0, 1 - brightness(x) / fan);
    }
    return darkness;
}

// The separators are one screen point wide at any zoom: zoomed in four
// times, a separator darkens a row across it about as much as unzoomed.
TEST(VitrelArtwork, SeparatorsStayOnePointWideWhenZoomed)
{
    // The last separator of the sample fan runs nearly upright, so a row of
    // pixels crosses it squarely.
    const SpectrumLayout layout = SpectrumLayout::build(sampleBands(), plotSize);
    const QPointF middle = fanPoint(fanAngle(layout.rays.back().range.lower), 0.9475, layout.geometry);
    const VitrelArtwork unzoomed{layout, {}, vitrelGlassImage()};
    const VitrelArtwork zoomed{layout, zoom({}, 4, middle), vitrelGlassImage()};

    const double atScale1 = separatorDarkness(render(unzoomed), middle.toPoint(), 5);
    const double atScale4 = separatorDarkness(render(zoomed), middle.toPoint(), 8);
    EXPECT_GT(atScale1, 0.2);
    EXPECT_LT(atScale1, 1.2);
    EXPECT_GT(atScale4, 0.5 * atScale1);
    EXPECT_LT(atScale4, 1.6 * atScale1);
}

// At a device pixel ratio of 2 the picture is the same, drawn with twice the
// pixels: every layer is made at the device's resolution, so edges stay as
// sharp as drawn directly.
TEST(VitrelArtwork, RendersSharplyAtDevicePixelRatio2)
{
    const VitrelArtwork art = artwork(folderPage());
    const QImage single = render(art, 1);
    const QImage doubled = render(art, 2);
    ASSERT_EQ(doubled.size(), single.size() * 2);

    // The same picture: halved, it matches the one drawn at ratio 1.
    const QImage halved = doubled.scaled(single.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double difference = 0;
    for (int y = 0; y < single.height(); ++y) {
        for (int x = 0; x < single.width(); ++x)
            difference += std::abs(qAlpha(single.pixel(x, y)) - qAlpha(halved.pixel(x, y)));
    }
    EXPECT_LT(difference / (single.width() * single.height()), 2.0);

    // Sharp: the fan's first edge, across a column of device pixels, goes
    // from clear to the fan within two pixels.
    const VitrelGeometry &geometry = art.layout.geometry;
    const QPointF edge = fanPoint(fanAngle(0), 0.8, geometry);
    const int x = int(edge.x() * 2);
    const int dense = qAlpha(doubled.pixel(x, int(edge.y() * 2) + 6));
    ASSERT_GT(dense, 200);
    int blended = 0;
    for (int y = int(edge.y() * 2) - 6; y <= int(edge.y() * 2) + 6; ++y) {
        const int alpha = qAlpha(doubled.pixel(x, y));
        if (alpha > 0.1 * dense && alpha < 0.9 * dense)
            ++blended;
    }
    EXPECT_LE(blended, 2);
}

// The picture depends on its inputs only: drawing at another zoom in between
// changes nothing of the next picture.
TEST(VitrelArtwork, PaintsTheSamePictureForTheSameInputs)
{
    const VitrelArtwork art = artwork(folderPage());
    const QImage first = render(art);
    render(artwork(folderPage(), plotSize, zoom({}, 3, QPointF(120, 90))));
    render(art, 2);
    EXPECT_EQ(render(art), first);
}

} // namespace
