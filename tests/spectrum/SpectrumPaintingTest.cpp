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
        const QConicalGradient gradient =
            clockwiseConicalGradient(QPointF(5, 6), c.startDegrees * std::numbers::pi / 180, c.stops);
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
    EXPECT_GT(at(330).red(), 240); // before the start: the first colour
}

SpectrumBand band(std::int64_t id, std::initializer_list<std::pair<FileSpectrum, std::int64_t>> lanes)
{
    SpectrumBand band{id, QStringLiteral("item"), {}, EntryKind::directory, FileSpectrum::unknown};
    for (const auto &[type, bytes] : lanes)
        band.usage[type] = bytes;
    return band;
}

TEST(FanColorStops, SampleBandsHaveAStopInTheMiddleOfEveryEighth)
{
    const SpectrumLayout layout = SpectrumLayout::build(sampleBands(), QSizeF(760, 560));
    const QGradientStops stops = fanColorStops(layout.rays);
    ASSERT_EQ(stops.size(), 10);
    EXPECT_EQ(stops.front(), QGradientStop(0, spectrumColor(FileSpectrum::video)));
    for (int i = 0; i < 8; ++i) {
        EXPECT_NEAR(stops[i + 1].first, (i + 0.5) / 8 * fanTurns, 1e-12);
        EXPECT_EQ(stops[i + 1].second, spectrumColor(allFileSpectra[i]));
    }
    EXPECT_NEAR(stops.back().first, fanTurns, 1e-12);
    EXPECT_EQ(stops.back().second, spectrumColor(FileSpectrum::unknown));
}

// Each class gets one stop in the middle of its run of rays, however many
// bands the run holds; classes without rays get none.
TEST(FanColorStops, OneStopPerClassInTheMiddleOfItsRays)
{
    using enum FileSpectrum;
    const SpectrumLayout layout = SpectrumLayout::build(
        {band(1, {{video, 2}, {source, 1}}), band(2, {{video, 4}, {source, 3}}), band(3, {{archive, 6}})},
        QSizeF(760, 560));
    const QGradientStops stops = fanColorStops(layout.rays);
    const QGradientStops expected = {
        {0, spectrumColor(video)},
        {3.0 / 16 * fanTurns, spectrumColor(video)},
        {8.0 / 16 * fanTurns, spectrumColor(source)},
        {13.0 / 16 * fanTurns, spectrumColor(archive)},
        {fanTurns, spectrumColor(archive)},
    };
    ASSERT_EQ(stops.size(), expected.size());
    for (qsizetype i = 0; i < stops.size(); ++i) {
        EXPECT_NEAR(stops[i].first, expected[i].first, 1e-12) << i;
        EXPECT_EQ(stops[i].second, expected[i].second) << i;
    }
    // Without the last rays the stops end where the given rays end.
    const QGradientStops shorter = fanColorStops(std::span(layout.rays.constData(), 2));
    EXPECT_NEAR(shorter.back().first, 6.0 / 16 * fanTurns, 1e-12);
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
            EXPECT_EQ(image.pixel(x, row - 7), pixel); // the same all along the line
            total += qAlpha(pixel);
            spread += qAlpha(pixel) * (x - 30) * (x - 30);
        }
        EXPECT_NEAR(total, 255, 255 * 0.03);
        EXPECT_NEAR(std::sqrt(spread / total), sigma, 0.08 * sigma);
    }
}

TEST(GaussianBlur, LeavesTheImageAsItIsWithoutAUsableRadius)
{
    for (double sigma : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        QImage image(9, 9, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        image.setPixel(4, 4, qRgba(10, 20, 30, 40));
        const QImage before = image.copy();
        gaussianBlur(image, sigma);
        EXPECT_EQ(image, before) << sigma;
    }
}

} // namespace
