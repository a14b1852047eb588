/*
 * Checks zooming and panning of a view held as a scale and an offset, where a screen point is the
 * layout point times the scale plus the offset. Both operations return a new camera, which the
 * tests compare with an expected one. The scale stays between 1 and 9, and falling to 1 clears the
 * offset.
 */
#include "spectrum/SpectrumCamera.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

SpectrumCamera camera(double scale, QPointF offset)
{
    return SpectrumCamera{scale, offset};
}

} // namespace

TEST(SpectrumCamera, ZoomKeepsThePointUnderThePointer)
{
    // The offset follows from holding the anchor still: 100 * 2 + offset = 100, so it is -100 on
    // both axes.
    const SpectrumCamera zoomed = zoom(SpectrumCamera{}, 2, QPointF(100, 100));
    EXPECT_EQ(zoomed, camera(2, QPointF(-100, -100)));
    EXPECT_EQ(zoomed.toScreen(QPointF(100, 100)), QPointF(100, 100));
    EXPECT_EQ(zoomed.transform().map(QPointF(100, 100)), QPointF(100, 100));

    // A chain of zooms around different points keeps each point in place.
    SpectrumCamera current;
    // The running scale goes 1.5, 3.75, 2.625, 2.8875, so no step meets a limit; falling to 1
    // would reset the offset and move the anchor.
    const struct {
        double factor;
        QPointF anchor;
    } steps[] = {{1.5, {300, 40}}, {2.5, {12, 600}}, {0.7, {555, 321}}, {1.1, {0, 0}}};
    for (const auto &step : steps) {
        const QPointF layoutPoint = current.toLayout(step.anchor);
        current = zoom(current, step.factor, step.anchor);
        const QPointF screen = current.toScreen(layoutPoint);
        EXPECT_NEAR(screen.x(), step.anchor.x(), 1e-9);
        EXPECT_NEAR(screen.y(), step.anchor.y(), 1e-9);
    }
}

TEST(SpectrumCamera, ZoomStaysWithinItsLimits)
{
    EXPECT_EQ(zoom(SpectrumCamera{}, 20, QPointF(50, 50)).scale, 9);
    // Falling to 1 resets the pan.
    EXPECT_EQ(zoom(camera(1.5, QPointF(-80, 30)), 0.5, QPointF(10, 10)), SpectrumCamera{});
    EXPECT_EQ(zoom(SpectrumCamera{}, 0.5, QPointF(10, 10)), SpectrumCamera{});
    // At the top, zooming in further changes nothing, not even the offset.
    const SpectrumCamera top = camera(9, QPointF(-400, -250));
    EXPECT_EQ(zoom(top, 1.3, QPointF(700, 20)), top);
}

TEST(SpectrumCamera, ZoomIgnoresFactorsThatAreNotFinitePositive)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const SpectrumCamera start = camera(3, QPointF(-200, -120));
    for (double factor : {0.0, -2.0, infinity, -infinity, nan}) {
        SCOPED_TRACE(factor);
        EXPECT_EQ(zoom(start, factor, QPointF(10, 10)), start);
    }
    // A valid factor is still refused when one anchor coordinate is NaN, which would otherwise
    // spread into the offset.
    EXPECT_EQ(zoom(start, 2, QPointF(nan, 10)), start);
}

TEST(SpectrumCamera, PanOnlyWhenZoomed)
{
    EXPECT_EQ(pan(SpectrumCamera{}, 30, -40), SpectrumCamera{});
    const SpectrumCamera slightly = camera(1.01, QPointF(-2, -3));
    const SpectrumCamera panned = pan(slightly, 30, -40);
    EXPECT_EQ(panned.scale, 1.01);
    EXPECT_EQ(panned.offset.x(), 28);
    EXPECT_EQ(panned.offset.y(), -43);
    // Unbounded: the fan may leave the view.
    EXPECT_EQ(pan(slightly, -1e6, 1e6).offset, QPointF(-1e6 - 2, 1e6 - 3));
    // One non-finite component cancels the whole pan; the finite 1 on the other axis is not
    // applied either.
    EXPECT_EQ(pan(slightly, std::numeric_limits<double>::quiet_NaN(), 1), slightly);
    EXPECT_EQ(pan(slightly, 1, std::numeric_limits<double>::infinity()), slightly);
}
