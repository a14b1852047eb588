/*
 * Checks that a list of bands with byte counts per file type turns into a fan of adjoining
 * sectors. The first two tests pin the geometry: a fraction from 0 to 1 becomes an angle, an angle
 * and a radius become a point, and two fractions become a closed path. The layout tests then build
 * whole fans and check the order, ranges, paths and anchors of the rays, leaning on those sector
 * functions for the expected points. The remaining cases cover empty input, shares too small to
 * show, the remainder band and comparison.
 */
#include "spectrum/PathContainment.h"
#include "spectrum/SpectrumBand.h"
#include "spectrum/SpectrumLayout.h"
#include "spectrum/SpectrumSector.h"

#include "support/SampleBands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

const QSizeF canvas(1120, 720);

// Segments per arc of a sector path: n + 1 points out, n + 1 back, one closing line.
int segmentsPerArc(const QPainterPath &path)
{
    // With n segments the path has 2n + 3 elements, so 64 segments give 131 elements and (131 - 1)
    // / 2 - 1 = 64. An empty path would give -1, which matches no expected count.
    return (path.elementCount() - 1) / 2 - 1;
}

double degrees(double radians)
{
    return radians * 180 / std::numbers::pi;
}

// One expected ray: lower and upper are fractions of the whole fan, not angles or bytes.
struct RayShape {
    std::int64_t band;
    FileSpectrum type;
    double lower;
    double upper;
};

// Compares the rays in order, so the expected list must follow the drawing order. A failed size
// check leaves just this helper, and the calling test carries on after it.
void expectRays(const SpectrumLayout &layout, std::initializer_list<RayShape> expected)
{
    ASSERT_EQ(layout.rays.size(), static_cast<qsizetype>(expected.size()));
    qsizetype i = 0;
    for (const RayShape &shape : expected) {
        // The message takes i before the increment below, so a failure names the index of the ray
        // being compared.
        SCOPED_TRACE(testing::Message() << "ray " << i);
        const SpectrumRay &ray = layout.rays[i++];
        EXPECT_EQ(ray.band.id, shape.band);
        EXPECT_EQ(ray.type, shape.type);
        EXPECT_DOUBLE_EQ(ray.range.lower, shape.lower);
        EXPECT_DOUBLE_EQ(ray.range.upper, shape.upper);
    }
}

} // namespace

TEST(SpectrumSector, FanAnglesAndPoints)
{
    // The fan opens at 3° and spans 103°, so the middle is 3 + 103 / 2 = 54.5°.
    EXPECT_NEAR(degrees(fanAngle(0)), 3, 1e-12);
    EXPECT_NEAR(degrees(fanAngle(1)), 106, 1e-12);
    EXPECT_NEAR(degrees(fanAngle(0.5)), 54.5, 1e-12);

    const VitrelGeometry geometry = VitrelGeometry::forCanvas(canvas);
    for (double fraction : {0.0, 0.3, 0.5, 1.0}) {
        SCOPED_TRACE(fraction);
        const double angle = fanAngle(fraction);
        // Taking the origin away puts the point in the ellipse's own coordinates, which the
        // equation and the angle check below both need.
        const QPointF onEllipse = fanPoint(angle, 1, geometry) - geometry.origin;
        EXPECT_NEAR(std::pow(onEllipse.x() / geometry.radii.width(), 2)
                        + std::pow(onEllipse.y() / geometry.radii.height(), 2),
                    1, 1e-12);
        // The angle is the true direction seen from the origin. A point at (width · cos, height ·
        // sin) would also satisfy the ellipse equation, but with unequal radii it would lie in
        // another direction. Angles from 3° to 106° stay clear of the wrap in atan2.
        EXPECT_NEAR(std::atan2(onEllipse.y(), onEllipse.x()), angle, 1e-12);
        const QPointF halfway = fanPoint(angle, 0.5, geometry) - geometry.origin;
        EXPECT_NEAR(halfway.x(), onEllipse.x() / 2, 1e-9);
        EXPECT_NEAR(halfway.y(), onEllipse.y() / 2, 1e-9);
    }
    // At 3° the fan's edge is almost the x half-axis.
    EXPECT_NEAR(fanPoint(0, 1, geometry).x(), geometry.origin.x() + geometry.radii.width(), 1e-9);
}

TEST(SpectrumSector, SegmentCountFollowsTheSpan)
{
    const VitrelGeometry geometry = VitrelGeometry::forCanvas(canvas);
    // The expected counts are the span times 64, rounded up, with a minimum of two: 0.01 · 64 =
    // 0.64 gives 2, 2.5 / 64 gives 3, and exactly 3 / 64 stays at 3.
    const struct {
        double lower, upper;
        int segments;
    } cases[] = {
        {0, 1, 64},       {0, 0.5, 32},     {0.25, 0.26, 2},  {0.5, 0.5 + 1e-6, 2},
        {0, 2.0 / 64, 2}, {0, 2.5 / 64, 3}, {0, 3.0 / 64, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.lower << " … " << c.upper);
        const QPainterPath path = spectrumSector(c.lower, c.upper, 0.17, 1, geometry);
        EXPECT_EQ(segmentsPerArc(path), c.segments);
        EXPECT_EQ(path.fillRule(), Qt::WindingFill);
        // Both arcs end exactly on the fractions asked for.
        EXPECT_EQ(QPointF(path.elementAt(0)), fanPoint(fanAngle(c.lower), 1, geometry));
        // The outer arc runs from lower to upper and the inner one comes back from upper to lower.
        // With 64 segments the four corners are therefore elements 0, 64, 65 and 129.
        EXPECT_EQ(QPointF(path.elementAt(c.segments)), fanPoint(fanAngle(c.upper), 1, geometry));
        EXPECT_EQ(QPointF(path.elementAt(c.segments + 1)), fanPoint(fanAngle(c.upper), 0.17, geometry));
        EXPECT_EQ(QPointF(path.elementAt(2 * c.segments + 1)), fanPoint(fanAngle(c.lower), 0.17, geometry));
    }
    // A fraction that is not a number yields an empty path instead of one with unusable points.
    EXPECT_TRUE(spectrumSector(std::nan(""), 1, 0.17, 1, geometry).isEmpty());
}

TEST(SpectrumLayout, NoBytesNoRays)
{
    const SpectrumLayout empty = SpectrumLayout::build({}, canvas);
    EXPECT_TRUE(empty.rays.isEmpty());
    EXPECT_EQ(empty.geometry, VitrelGeometry::forCanvas(canvas));

    // A folder with no usage, a file of zero bytes and a negative count all leave the fan without
    // rays, while the geometry still follows the canvas.
    const SpectrumLayout zeros = SpectrumLayout::build({folderBand(1, {}), fileBand(2, FileSpectrum::video, 0),
                                                        folderBand(3, {{FileSpectrum::image, -5}})},
                                                       canvas);
    EXPECT_TRUE(zeros.rays.isEmpty());
    EXPECT_EQ(zeros.geometry, empty.geometry);
}

TEST(SpectrumLayout, SingleBandFillsTheFan)
{
    const SpectrumLayout layout = SpectrumLayout::build({fileBand(4, FileSpectrum::video, 4096)}, canvas);
    expectRays(layout, {{4, FileSpectrum::video, 0, 1}});
    const SpectrumRay &ray = layout.rays.front();
    EXPECT_EQ(segmentsPerArc(ray.path), 64);
    EXPECT_EQ(ray.path, spectrumSector(0, 1, 0.17, 1, layout.geometry));
    EXPECT_EQ(ray.bounds, ray.path.boundingRect());
    // The anchor sits at the middle angle, at 0.83 of the radius, between the inner edge at 0.17
    // and the outer edge at 1.
    EXPECT_EQ(ray.anchor, fanPoint(fanAngle(0.5), 0.83, layout.geometry));
}

TEST(SpectrumLayout, RaysGroupByTypeBeforeBand)
{
    // An audio band listed before a video band of the same size still draws after it.
    expectRays(SpectrumLayout::build({fileBand(1, FileSpectrum::audio, 512), fileBand(2, FileSpectrum::video, 512)},
                                     canvas),
               {{2, FileSpectrum::video, 0, 0.5}, {1, FileSpectrum::audio, 0.5, 1}});

    // A folder with three types gives one ray in each type's part of the fan,
    // with the other bands' rays between them.
    const SpectrumLayout layout = SpectrumLayout::build(
        {folderBand(1, {{FileSpectrum::video, 100}, {FileSpectrum::audio, 200}, {FileSpectrum::unknown, 100}}),
         fileBand(2, FileSpectrum::image, 300), fileBand(3, FileSpectrum::video, 100),
         fileBand(4, FileSpectrum::unknown, 200)},
        canvas);
    // The bands hold 1000 bytes in total. Video takes 100 + 100 and ends at 0.2, image adds 300 to
    // reach 0.5, audio 200 to reach 0.7, and unknown fills the rest. Within one type the bands
    // keep the order of the list.
    expectRays(layout, {{1, FileSpectrum::video, 0, 0.1},
                        {3, FileSpectrum::video, 0.1, 0.2},
                        {2, FileSpectrum::image, 0.2, 0.5},
                        {1, FileSpectrum::audio, 0.5, 0.7},
                        {1, FileSpectrum::unknown, 0.7, 0.8},
                        {4, FileSpectrum::unknown, 0.8, 1}});
    // Neighbours share their edge exactly: no gap, no overlap.
    for (qsizetype i = 1; i < layout.rays.size(); ++i) {
        const QPainterPath &before = layout.rays[i - 1].path;
        const QPainterPath &after = layout.rays[i].path;
        // Neighbours can differ in segment count: a share of 0.1 takes 7 and one of 0.3 takes 20.
        // The corner indexes must come from the path they are used on.
        const int beforeSegments = segmentsPerArc(before);
        EXPECT_EQ(layout.rays[i - 1].range.upper, layout.rays[i].range.lower);
        EXPECT_EQ(QPointF(before.elementAt(beforeSegments)), QPointF(after.elementAt(0)));
        EXPECT_EQ(QPointF(before.elementAt(beforeSegments + 1)),
                  QPointF(after.elementAt(2 * segmentsPerArc(after) + 1)));
    }
}

TEST(SpectrumLayout, AnchorLiesInsideEveryRay)
{
    // The shares range from about a millionth of the fan to 0.7, so the anchor is tested in
    // slivers as well as in wide sectors.
    const SpectrumLayout layout = SpectrumLayout::build(
        {folderBand(1, {{FileSpectrum::video, 1}, {FileSpectrum::audio, 700'000}, {FileSpectrum::unknown, 3}}),
         fileBand(2, FileSpectrum::image, 300'000), fileBand(3, FileSpectrum::archive, 5)},
        canvas);
    ASSERT_EQ(layout.rays.size(), 5);
    for (const SpectrumRay &ray : layout.rays) {
        SCOPED_TRACE(rawValue(ray.type));
        EXPECT_TRUE(pathContainsPoint(ray.path, ray.anchor));
        EXPECT_TRUE(ray.bounds.contains(ray.anchor));
    }
}

TEST(SpectrumLayout, TinySharesKeepTwoSegmentsVanishingOnesStillCount)
{
    const SpectrumLayout tiny = SpectrumLayout::build({fileBand(1, FileSpectrum::video, 1'000'000),
                                                       fileBand(2, FileSpectrum::image, 1)},
                                                      canvas);
    ASSERT_EQ(tiny.rays.size(), 2);
    EXPECT_GT(tiny.rays[1].range.width(), 0);
    // One byte in 1,000,001 is far below 1/64 of the fan, so the minimum of two segments applies.
    EXPECT_EQ(segmentsPerArc(tiny.rays[1].path), 2);

    // After 2^53 bytes, one more byte does not move the fraction in double
    // precision: that ray is left out, but its byte still counts, so the
    // next byte moves the count to 2^53 + 2, which does show.
    constexpr std::int64_t big = std::int64_t(1) << 53;
    const SpectrumLayout vanishing = SpectrumLayout::build({fileBand(1, FileSpectrum::video, big),
                                                            fileBand(2, FileSpectrum::video, 1),
                                                            fileBand(3, FileSpectrum::video, 1)},
                                                           canvas);
    // The sum is made in integers and 2^53 + 2 is even, so its conversion to double is exact.
    // Adding the two bytes one at a time in double would stay at 2^53 both times, because 2^53 + 1
    // rounds back down, and the third band's ray would be lost.
    const double total = static_cast<double>(big + 2);
    expectRays(vanishing, {{1, FileSpectrum::video, 0, static_cast<double>(big) / total},
                           {3, FileSpectrum::video, static_cast<double>(big) / total, 1}});
}

TEST(SpectrumLayout, RemainderBandLiesAtTheEnd)
{
    const SpectrumLayout layout = SpectrumLayout::build(
        {folderBand(1, {{FileSpectrum::unknown, 100}, {FileSpectrum::image, 100}}),
         fileBand(2, FileSpectrum::archive, 100),
         remainderBand(12, FileSpectrumUsage::single(FileSpectrum::video, 100))},
        canvas);
    ASSERT_EQ(layout.rays.size(), 4);
    // The remainder is given video bytes, yet its ray has the type unknown and comes last, even
    // after the unknown ray of the folder.
    EXPECT_TRUE(layout.rays.back().band.isRemainder());
    EXPECT_EQ(layout.rays.back().type, FileSpectrum::unknown);
    EXPECT_EQ(layout.rays.back().range.upper, 1);
}

TEST(SpectrumLayout, SampleBandsGiveEightEqualRays)
{
    const SpectrumLayout layout = SpectrumLayout::build(sampleBands(), canvas);
    // The raw value of a type serves below as an index into both the rays and the sample bands, so
    // the count has to hold before the loop starts.
    ASSERT_EQ(layout.rays.size(), fileSpectrumCount);
    for (FileSpectrum type : allFileSpectra) {
        const SpectrumRay &ray = layout.rays[rawValue(type)];
        EXPECT_EQ(ray.type, type);
        EXPECT_EQ(ray.band, sampleBands()[rawValue(type)]);
        EXPECT_DOUBLE_EQ(ray.range.lower, rawValue(type) / 8.0);
        EXPECT_DOUBLE_EQ(ray.range.width(), 1 / 8.0);
        // An eighth of the fan is 64 / 8 = 8 segments.
        EXPECT_EQ(segmentsPerArc(ray.path), 8);
    }
}

TEST(SpectrumLayout, ComparesByValue)
{
    const QList<SpectrumBand> bands = {fileBand(1, FileSpectrum::audio, 512),
                                       folderBand(2, {{FileSpectrum::video, 1024}})};
    const SpectrumLayout layout = SpectrumLayout::build(bands, canvas);
    EXPECT_EQ(layout, SpectrumLayout::build(bands, canvas));
    // One point more in height is enough to make two layouts differ.
    EXPECT_NE(layout, SpectrumLayout::build(bands, QSizeF(1120, 721)));
    QList<SpectrumBand> renamed = bands;
    // Writing through the index detaches the copy, so the original list keeps its name. The sizes
    // are unchanged, which shows that a band's name takes part in the comparison too.
    renamed[0].name = QStringLiteral("other");
    EXPECT_NE(layout, SpectrumLayout::build(renamed, canvas));
}
