#include "spectrum/VitrelOptics.h"

#include <QLineF>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Compares a point to a figure given in whole points.
testing::AssertionResult roundsTo(QPointF point, int x, int y)
{
    if (std::lround(point.x()) == x && std::lround(point.y()) == y)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << point.x() << ", " << point.y() << ") does not round to (" << x << ", "
                                       << y << ")";
}

double dot(QPointF a, QPointF b)
{
    return a.x() * b.x() + a.y() * b.y();
}

} // namespace

TEST(VitrelOptics, GlassAndLightPathOnA760By560Canvas)
{
    // S = 0.31 × 560 = 173.6, below 0.23 × 760 = 174.8 and the cap of 174.
    const VitrelOptics optics = VitrelOptics::forCanvas(QSizeF(760, 560));
    EXPECT_DOUBLE_EQ(optics.glassSize.width(), 0.31 * 560);
    EXPECT_DOUBLE_EQ(optics.glassSize.height(), 446 * 0.31 * 560 / 670);
    EXPECT_TRUE(roundsTo(optics.glassCenter, 119, 86));
    EXPECT_TRUE(roundsTo(optics.glassBounds.topLeft(), 31, 40));
    EXPECT_EQ(std::lround(optics.glassBounds.width()), 133);
    EXPECT_EQ(std::lround(optics.glassBounds.height()), 124);
    EXPECT_TRUE(roundsTo(optics.entry, 92, 56));
    EXPECT_TRUE(roundsTo(optics.source, 19, 15));
    EXPECT_TRUE(roundsTo(optics.entryReflection, 131, 41));
    EXPECT_TRUE(roundsTo(optics.exit, 153, 114));
    EXPECT_TRUE(roundsTo(optics.receiver, 201, 186));
    EXPECT_TRUE(roundsTo(optics.projectionOrigin, 176, 148));
    EXPECT_NEAR(optics.receiverNormal.x(), 0.56, 0.005);
    EXPECT_NEAR(optics.receiverNormal.y(), 0.83, 0.005);
    EXPECT_NEAR(std::hypot(optics.receiverNormal.x(), optics.receiverNormal.y()), 1, 1e-12);

    // Six rays land on the receiver line around its centre, red farthest
    // up and right, violet farthest down and left.
    ASSERT_EQ(optics.rays.size(), 6);
    const QPointF along(optics.receiverNormal.y(), -optics.receiverNormal.x()); // up and right on screen
    double previous = std::numeric_limits<double>::infinity();
    for (const VitrelOptics::Ray &ray : optics.rays) {
        EXPECT_LT(QLineF(ray.landing, optics.receiver).length(), 3);
        EXPECT_NEAR(dot(ray.landing - optics.receiver, optics.receiverNormal), 0, 1e-9);
        const double position = dot(ray.landing - optics.receiver, along);
        EXPECT_LT(position, previous);
        previous = position;
    }
    EXPECT_GT(optics.rays.front().landing.x(), optics.rays.back().landing.x());
    EXPECT_LT(optics.rays.front().landing.y(), optics.rays.back().landing.y());
    // The reference ray is the fourth and lands on the receiver's centre.
    EXPECT_NEAR(QLineF(optics.rays[3].exit, optics.exit).length(), 0, 1e-9);
    EXPECT_NEAR(QLineF(optics.rays[3].landing, optics.receiver).length(), 0, 1e-9);
}

TEST(VitrelOptics, GlassAndLightPathOnA400By300Canvas)
{
    const VitrelOptics optics = VitrelOptics::forCanvas(QSizeF(400, 300));
    EXPECT_DOUBLE_EQ(optics.glassSize.width(), 92);
    EXPECT_TRUE(roundsTo(optics.entry, 48, 30));
    EXPECT_TRUE(roundsTo(optics.source, 10, 8));
    EXPECT_TRUE(roundsTo(optics.exit, 81, 61));
    EXPECT_TRUE(roundsTo(optics.projectionOrigin, 94, 81));
}

TEST(VitrelOptics, OutlineIsTheClosedSixCornerSilhouette)
{
    const VitrelOptics optics = VitrelOptics::forCanvas(QSizeF(760, 560));
    // Six corners and the closing line back to the first.
    ASSERT_EQ(optics.outline.elementCount(), 7);
    EXPECT_EQ(optics.outline.fillRule(), Qt::WindingFill);
    EXPECT_EQ(optics.outline.elementAt(0).type, QPainterPath::MoveToElement);
    EXPECT_EQ(QPointF(optics.outline.elementAt(6)), QPointF(optics.outline.elementAt(0)));
    EXPECT_EQ(optics.glassBounds, optics.outline.boundingRect());
    // P0 is the left apex, P4 the lowest corner.
    EXPECT_DOUBLE_EQ(optics.outline.elementAt(0).x, optics.glassBounds.left());
    EXPECT_DOUBLE_EQ(optics.outline.elementAt(4).y, optics.glassBounds.bottom());
}

TEST(VitrelOptics, GlassScaleStopsGrowingAt174)
{
    for (const QSizeF canvas : {QSizeF(1200, 800), QSizeF(2000, 1400)}) {
        SCOPED_TRACE(canvas.width());
        const VitrelOptics optics = VitrelOptics::forCanvas(canvas);
        EXPECT_EQ(optics.glassSize, QSizeF(174, 446.0 * 174 / 670));
        // The glass keeps its size, so its outline is the same shape, only moved.
        const VitrelOptics reference = VitrelOptics::forCanvas(QSizeF(1200, 800));
        EXPECT_NEAR(optics.glassBounds.width(), reference.glassBounds.width(), 1e-9);
        EXPECT_NEAR(optics.glassBounds.height(), reference.glassBounds.height(), 1e-9);
    }
}

TEST(VitrelOptics, LengthsScaleWithTheGlassUntilClamped)
{
    // 400 × 300 has S = 92, 200 × 150 has S = 46: every unclamped length
    // from the glass halves, while the light's directions stay the same.
    const VitrelOptics large = VitrelOptics::forCanvas(QSizeF(400, 300));
    const VitrelOptics small = VitrelOptics::forCanvas(QSizeF(200, 150));
    const auto halved = [](QPointF a, QPointF b) { return QLineF(a, b).length() / 2; };
    EXPECT_NEAR(halved(large.entry, large.exit), QLineF(small.entry, small.exit).length(), 1e-9);
    EXPECT_NEAR(halved(large.exit, large.receiver), QLineF(small.exit, small.receiver).length(), 1e-9);
    EXPECT_NEAR(halved(large.exit, large.projectionOrigin), QLineF(small.exit, small.projectionOrigin).length(), 1e-9);
    EXPECT_NEAR(halved(large.entry, large.entryReflection), QLineF(small.entry, small.entryReflection).length(), 1e-9);

    // At the 174 cap, the receiver (0.5 S = 87) and projection (0.26 S → 41)
    // distances hit their own limits, the reflection (0.29 S → 42) too.
    const VitrelOptics capped = VitrelOptics::forCanvas(QSizeF(2000, 1400));
    EXPECT_NEAR(QLineF(capped.exit, capped.receiver).length(), 87, 1e-9);
    EXPECT_NEAR(QLineF(capped.exit, capped.projectionOrigin).length(), 41, 1e-9);
    EXPECT_NEAR(QLineF(capped.entry, capped.entryReflection).length(), 42, 1e-9);
    // The beam starts on the 30-point left margin or the 13-point top margin.
    EXPECT_TRUE(std::abs(capped.source.x() - 30) < 1e-9 || std::abs(capped.source.y() - 13) < 1e-9);

    for (const VitrelOptics *optics : {&small, &capped}) {
        EXPECT_NEAR(optics->receiverNormal.x(), large.receiverNormal.x(), 1e-12);
        EXPECT_NEAR(optics->receiverNormal.y(), large.receiverNormal.y(), 1e-12);
        ASSERT_EQ(optics->rays.size(), 6);
        for (qsizetype i = 0; i < 6; ++i) {
            const QLineF direction(optics->rays[i].exit, optics->rays[i].landing);
            const QLineF reference(large.rays[i].exit, large.rays[i].landing);
            EXPECT_NEAR(direction.angle(), reference.angle(), 1e-9);
        }
    }
}

TEST(VitrelOptics, DegenerateCanvasesPlaceTheSmallestGlassAtTheOrigin)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const VitrelOptics zero = VitrelOptics::forCanvas(QSizeF(0, 0));
    EXPECT_EQ(zero.glassSize.width(), 1);
    EXPECT_EQ(zero.glassCenter, QPointF(0, 0));
    EXPECT_EQ(zero.rays.size(), 6);
    for (const QSizeF canvas : {QSizeF(-5, -5), QSizeF(nan, nan), QSizeF(infinity, -infinity)}) {
        SCOPED_TRACE(canvas.width());
        EXPECT_EQ(VitrelOptics::forCanvas(canvas), zero);
    }
}

TEST(VitrelOptics, RayTrappedInTheGlassCollapsesTheLightPath)
{
    // An index this high reflects the violet ray back inside at the back face.
    const VitrelOptics optics = VitrelOptics::forCanvas(QSizeF(760, 560), {1.512, 1.514, 1.518, 1.519, 1.524, 3.0});
    const VitrelOptics normal = VitrelOptics::forCanvas(QSizeF(760, 560));
    EXPECT_TRUE(optics.rays.isEmpty());
    EXPECT_EQ(optics.source, QPointF(0, 0));
    for (const QPointF point :
         {optics.entry, optics.entryReflection, optics.exit, optics.receiver, optics.projectionOrigin})
        EXPECT_EQ(point, optics.glassCenter);
    EXPECT_EQ(optics.receiverNormal, QPointF(1, 0));
    // The glass itself is unaffected.
    EXPECT_EQ(optics.outline, normal.outline);
    EXPECT_EQ(optics.glassBounds, normal.glassBounds);
    EXPECT_EQ(optics.glassSize, normal.glassSize);
}

TEST(VitrelGeometry, FanOriginAndRadii)
{
    const VitrelGeometry geometry = VitrelGeometry::forCanvas(QSizeF(760, 560));
    EXPECT_EQ(geometry.size, QSizeF(760, 560));
    EXPECT_EQ(geometry.origin, geometry.optics.projectionOrigin);
    EXPECT_DOUBLE_EQ(geometry.radii.width(), 0.91 * 760 - geometry.origin.x());
    EXPECT_DOUBLE_EQ(geometry.radii.height(), 0.88 * 560 - geometry.origin.y());

    // Canvases smaller than the glass would give negative radii.
    for (const QSizeF canvas : {QSizeF(0, 0), QSizeF(10, 5), QSizeF(40, 2000), QSizeF(2000, 30)}) {
        SCOPED_TRACE(canvas.width());
        const VitrelGeometry small = VitrelGeometry::forCanvas(canvas);
        EXPECT_GE(small.radii.width(), 1);
        EXPECT_GE(small.radii.height(), 1);
    }
    EXPECT_EQ(VitrelGeometry::forCanvas(QSizeF(0, 0)).radii, QSizeF(1, 1));
    EXPECT_EQ(VitrelGeometry::forCanvas(QSizeF(1, 1)).radii, QSizeF(1, 1));
    EXPECT_EQ(VitrelGeometry::forCanvas(QSizeF(2000, 1)).radii.height(), 1);
    EXPECT_GT(VitrelGeometry::forCanvas(QSizeF(2000, 1)).radii.width(), 1000);
    EXPECT_EQ(VitrelGeometry::forCanvas(QSizeF(1, 2000)).radii.width(), 1);
}
