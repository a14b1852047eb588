// The plain painting helpers of the spectrum: the fan's colour stops, the
// clockwise conic gradient built from them, and the blur.

#include "spectrum/FanGradient.h"
#include "spectrum/FileSpectrumAppearance.h"
#include "spectrum/GaussianBlur.h"
#include "spectrum/SpectrumLayout.h"
#include "spectrum/SpectrumSector.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double fanTurns = 103.0 / 360.0;

// The angle clockwise from +x, in degrees within 0 … 360, at which Qt draws
// location `t` of a conic gradient.
double qtClockwiseDegrees(const QConicalGradient &gradient, double t)
{
    return std::fmod(720 - std::fmod(gradient.angle() + 360 * t, 360.0), 360.0);
}

TEST(ClockwiseConicalGradient, PutsEveryStopAtItsClockwiseAngle)
{
    struct Case {
        const char *name;
        double startDegrees;
        QGradientStops stops;
    };
    const QList<Case> cases = {
        {"the fan", 3, {{0, Qt::red}, {0.1, Qt::green}, {103.0 / 360, Qt::blue}}},
        {"from straight down", 90, {{0, Qt::red}, {0.5, Qt::blue}}},
        {"almost a whole turn", -20, {{0, Qt::red}, {0.4, Qt::green}, {0.95, Qt::blue}}},
        {"one stop", 45, {{0.2, Qt::yellow}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QConicalGradient gradient = clockwiseConicalGradient(QPointF(5, 6),
                                                                   c.startDegrees * std::numbers::pi / 180, c.stops);
        EXPECT_EQ(gradient.center(), QPointF(5, 6));
        const QGradientStops stops = gradient.stops();
        ASSERT_EQ(stops.size(), c.stops.size());
        for (qsizetype i = 0; i < stops.size(); ++i) {
            // Qt's stops run the other way round.
            const QGradientStop &given = c.stops[c.stops.size() - 1 - i];
            EXPECT_GT(stops[i].first, 0);
            EXPECT_LT(stops[i].first, 1);
            EXPECT_EQ(stops[i].second, given.second);
            const double wanted = std::fmod(c.startDegrees + 360 * given.first + 720, 360.0);
            EXPECT_NEAR(qtClockwiseDegrees(gradient, stops[i].first), wanted, 1e-9);
        }
    }
}

// Painted, the gradient shows each colour in its direction on screen, with
// y downward: red to the right, blue straight down, and the colours beyond
// the ends those of the nearest end.
TEST(ClockwiseConicalGradient, PaintsClockwiseOnScreen)
{
    QImage image(101, 101, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const QPointF center(50.5, 50.5);
    painter.fillRect(image.rect(), clockwiseConicalGradient(center, 0, {{0, Qt::red}, {0.25, Qt::blue}}));
    painter.end();

    const auto at = [&](double clockwiseDegrees) {
        const double angle = clockwiseDegrees * std::numbers::pi / 180;
        return QColor(image.pixel((center + 40 * QPointF(std::cos(angle), std::sin(angle))).toPoint()));
    };
    EXPECT_GT(at(2).red(), 240);
    EXPECT_GT(at(88).blue(), 240);
    EXPECT_GT(at(45).red(), 100);
    EXPECT_GT(at(45).blue(), 100);
    EXPECT_GT(at(150).blue(), 240); // past the end: the last colour
    EXPECT_GT(at(330).red(), 240);  // before the start: the first colour
}

SpectrumBand band(std::int64_t id, std::initializer_list<std::pair<FileSpectrum, std::int64_t>> lanes)
{
    SpectrumBand band{id, QStringLiteral("item"), {}, EntryKind::directory, FileSpectrum::unknown};
    for (const auto &[type, bytes] : lanes)
        band.usage[type] = bytes;
    return band;
}

// The colour a gradient with `stops` shows at `location`, as Qt blends it:
// linearly between the stops on either side, the end colours beyond them.
QColor colorAt(const QGradientStops &stops, double location)
{
    if (location <= stops.front().first)
        return stops.front().second;
    for (qsizetype i = 1; i < stops.size(); ++i) {
        const auto &[upperLocation, upper] = stops[i];
        if (location > upperLocation)
            continue;
        const auto &[lowerLocation, lower] = stops[i - 1];
        const double t = upperLocation > lowerLocation ? (location - lowerLocation) / (upperLocation - lowerLocation)
                                                       : 1;
        const auto mix = [t](float a, float b) { return a + float(t) * (b - a); };
        return QColor::fromRgbF(mix(lower.redF(), upper.redF()), mix(lower.greenF(), upper.greenF()),
                                mix(lower.blueF(), upper.blueF()));
    }
    return stops.back().second;
}

bool sameColor(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) <= 1 && std::abs(a.green() - b.green()) <= 1
        && std::abs(a.blue() - b.blue()) <= 1;
}

struct FanCase {
    const char *name;
    QList<SpectrumBand> bands;
};

QList<FanCase> fanCases()
{
    using enum FileSpectrum;
    return {
        {"one band of every class", sampleBands()},
        // Three videos and a folder holding one more video and its own 4 KB,
        // which count as unknown: the last video ray beside a sliver.
        {"three videos and a folder",
         {band(1, {{video, 900'000'000}}), band(2, {{video, 700'000'000}}), band(3, {{video, 400'000'000}}),
          band(4, {{video, 300'000'000}, {unknown, 4096}})}},
        {"classes of one ray and of several",
         {band(1, {{video, 2}, {source, 1}}), band(2, {{video, 4}, {source, 3}}), band(3, {{archive, 6}})}},
        {"narrow rays between wide ones",
         {band(1, {{video, 1000}}), band(2, {{image, 3}}), band(3, {{audio, 2}, {archive, 1000}})}},
        {"one class", {band(1, {{document, 5}}), band(2, {{document, 3}})}},
    };
}

// Every ray shows its own class's colour at its middle, however narrow its
// neighbours are.
TEST(FanColorStops, EveryRayShowsItsClassColourAtItsMiddle)
{
    for (const FanCase &c : fanCases()) {
        SCOPED_TRACE(c.name);
        const SpectrumLayout layout = SpectrumLayout::build(c.bands, QSizeF(760, 560));
        const QGradientStops stops = fanColorStops(layout.rays);
        ASSERT_FALSE(stops.isEmpty());
        for (const SpectrumRay &ray : layout.rays) {
            const double middle = (ray.range.lower + ray.range.upper) / 2 * fanTurns;
            EXPECT_TRUE(sameColor(colorAt(stops, middle), spectrumColor(ray.type)))
                << "ray of band " << ray.band.id << " in class " << int(rawValue(ray.type)) << " shows "
                << colorAt(stops, middle).name().toStdString();
        }
    }
}

// Away from the borders between classes the colour is the class's own; at a
// border between two wide rays it shades from one to the other.
TEST(FanColorStops, BlendsOnlyNearTheBordersBetweenClasses)
{
    constexpr double blendReach = 2.0 / 360.0;
    for (const FanCase &c : fanCases()) {
        SCOPED_TRACE(c.name);
        const SpectrumLayout layout = SpectrumLayout::build(c.bands, QSizeF(760, 560));
        const QGradientStops stops = fanColorStops(layout.rays);
        QList<double> borders;
        for (qsizetype i = 1; i < layout.rays.size(); ++i) {
            if (layout.rays[i].type != layout.rays[i - 1].type)
                borders.append(layout.rays[i].range.lower * fanTurns);
        }
        for (const SpectrumRay &ray : layout.rays) {
            for (int step = 0; step <= 20; ++step) {
                const double at = (ray.range.lower + ray.range.width() * step / 20) * fanTurns;
                const bool nearBorder = std::any_of(borders.begin(), borders.end(),
                                                    [&](double border) { return std::abs(at - border) < blendReach; });
                if (!nearBorder) {
                    EXPECT_TRUE(sameColor(colorAt(stops, at), spectrumColor(ray.type))) << at * 360 << "°";
                }
            }
        }
        for (qsizetype i = 1; i < layout.rays.size(); ++i) {
            const SpectrumRay &before = layout.rays[i - 1];
            const SpectrumRay &after = layout.rays[i];
            if (before.type == after.type || before.range.width() * fanTurns < 2 * blendReach
                || after.range.width() * fanTurns < 2 * blendReach)
                continue;
            const QColor border = colorAt(stops, after.range.lower * fanTurns);
            EXPECT_FALSE(sameColor(border, spectrumColor(before.type)));
            EXPECT_FALSE(sameColor(border, spectrumColor(after.type)));
        }
    }
}

// Painted, the fan shows each wide ray's colour along its middle direction.
TEST(FanColorStops, PaintedFanShowsEachRaysColourAtItsMiddle)
{
    const SpectrumLayout layout = SpectrumLayout::build(fanCases()[1].bands, QSizeF(760, 560));
    QImage image(241, 241, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const QPointF center(120.5, 120.5);
    constexpr double startRadians = 3 * std::numbers::pi / 180;
    {
        QPainter painter(&image);
        painter.fillRect(image.rect(), clockwiseConicalGradient(center, startRadians, fanColorStops(layout.rays)));
    }
    for (const SpectrumRay &ray : layout.rays) {
        if (ray.range.width() < 0.02)
            continue;
        const double angle = startRadians + (ray.range.lower + ray.range.upper) / 2 * fanTurns * 2 * std::numbers::pi;
        const QColor shown(image.pixel((center + 110 * QPointF(std::cos(angle), std::sin(angle))).toPoint()));
        const QColor wanted = spectrumColor(ray.type);
        EXPECT_NEAR(shown.red(), wanted.red(), 4) << ray.band.id;
        EXPECT_NEAR(shown.green(), wanted.green(), 4) << ray.band.id;
        EXPECT_NEAR(shown.blue(), wanted.blue(), 4) << ray.band.id;
    }
}

TEST(FanColorStops, EndWhereTheGivenRaysEnd)
{
    using enum FileSpectrum;
    const SpectrumLayout layout = SpectrumLayout::build({band(1, {{video, 2}, {source, 1}}),
                                                         band(2, {{video, 4}, {source, 3}}), band(3, {{archive, 6}})},
                                                        QSizeF(760, 560));
    const QGradientStops stops = fanColorStops(layout.rays);
    EXPECT_EQ(stops.front(), QGradientStop(0, spectrumColor(video)));
    EXPECT_NEAR(stops.back().first, fanTurns, 1e-12);
    EXPECT_EQ(stops.back().second, spectrumColor(archive));
    // Without the last rays the stops end where the given rays end.
    const QGradientStops shorter = fanColorStops(std::span(layout.rays.constData(), 2));
    EXPECT_NEAR(shorter.back().first, 6.0 / 16 * fanTurns, 1e-12);
    EXPECT_EQ(shorter.back().second, spectrumColor(video));
    EXPECT_TRUE(fanColorStops({}).isEmpty());
}

// A bright upright line, blurred, keeps its light and spreads sideways as a
// Gaussian of the given width (a line keeps eight bits of precision where a
// dot would spread below one unit).
TEST(GaussianBlur, SpreadsALineIntoAGaussianOfTheGivenWidth)
{
    for (double sigma : {1.0, 2.3, 4.6}) {
        SCOPED_TRACE(sigma);
        QImage image(61, 61, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        for (int y = 0; y < image.height(); ++y)
            image.setPixel(30, y, qRgba(255, 255, 255, 255));
        gaussianBlur(image, sigma);

        const int row = 30;
        double total = 0;
        double spread = 0;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, row);
            EXPECT_LE(qRed(pixel), qAlpha(pixel));
            EXPECT_EQ(qAlpha(image.pixel(60 - x, row)), qAlpha(pixel)); // symmetric
            EXPECT_EQ(image.pixel(x, row - 7), pixel);                  // the same all along the line
            total += qAlpha(pixel);
            spread += qAlpha(pixel) * (x - 30) * (x - 30);
        }
        EXPECT_NEAR(total, 255, 255 * 0.03);
        EXPECT_NEAR(std::sqrt(spread / total), sigma, 0.08 * sigma);
    }
}

TEST(GaussianBlur, LeavesTheImageAsItIsWithoutAUsableRadius)
{
    for (double sigma :
         {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        QImage image(9, 9, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        image.setPixel(4, 4, qRgba(10, 20, 30, 40));
        const QImage before = image.copy();
        gaussianBlur(image, sigma);
        EXPECT_EQ(image, before) << sigma;
    }
}

} // namespace
