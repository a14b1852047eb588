// The plot's pointer behaviour, event by event, without a window.

#include "ui/plot/PointerRules.h"

#include "spectrum/SpectrumHitTest.h"
#include "spectrum/SpectrumSector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <stdexcept>
#include <vector>

using Kind = PointerAction::Kind;

// GoogleTest finds this printer by argument-dependent lookup, so it has to sit in the same
// namespace as PointerAction. Inside the unnamed namespace below it would not be found, and a
// failed comparison would fall back to GoogleTest's generic output.
void PrintTo(const PointerAction &action, std::ostream *out)
{
    *out << "{kind " << int(action.kind);
    if (action.ray)
        *out << ", band " << action.ray->band.id << " class " << rawValue(action.ray->type);
    *out << ", point (" << action.point.x() << ", " << action.point.y() << "), delta (" << action.delta.x() << ", "
         << action.delta.y() << "), factor " << action.factor;
    // An absent cursor is printed as nothing at all, which keeps it apart from an arrow: the tests
    // treat "leave the cursor alone" and "set the arrow" as different results.
    if (action.cursor)
        *out << ", cursor " << int(*action.cursor);
    *out << "}";
}

namespace {

// Both the fixture layout and the sample layout are built for this size, and the fixed screen
// points in the tests, such as (5, 5), presume it.
const QSizeF canvas(760, 560);

constexpr std::int64_t folderId = 3;
constexpr std::int64_t fileId = 4;

// Fan order: the folder's video ray 0–0.2 and image ray 0.2–0.5 side by
// side, the file's audio ray 0.5–0.9, the remainder 0.9–1.
SpectrumLayout pageLayout()
{
    // The usage starts empty and is filled class by class, which is what gives this one band two
    // rays. Tests about moving between rays of the same band depend on that.
    SpectrumBand folder{folderId, QStringLiteral("Photos"), {}, EntryKind::directory, FileSpectrum::image};
    folder.usage[FileSpectrum::video] = 200;
    folder.usage[FileSpectrum::image] = 300;
    const SpectrumBand file{fileId, QStringLiteral("song.flac"), FileSpectrumUsage::single(FileSpectrum::audio, 400),
                            EntryKind::file, FileSpectrum::audio};
    // The four amounts add up to 1000, so each hundred is a tenth of the fan: 200 ends at 0.2, 300
    // more at 0.5, 400 more at 0.9 and the last 100 at 1. Changing one amount shifts the edges
    // that the tests probe with fixed fractions.
    return SpectrumLayout::build({folder, file,
                                  remainderBand(2, FileSpectrumUsage::single(FileSpectrum::unknown, 100))},
                                 canvas);
}

// Built on the first call and kept for the whole run, so references to its rays stay valid in case
// tables and expected actions.
const SpectrumLayout &layout()
{
    static const SpectrumLayout built = pageLayout();
    return built;
}

const SpectrumRay &rayOf(std::int64_t bandId, FileSpectrum type)
{
    for (const SpectrumRay &ray : layout().rays) {
        if (ray.band.id == bandId && ray.type == type)
            return ray;
    }
    // Throwing makes a changed fixture fail loudly here; there is no sensible ray to return by
    // reference instead.
    throw std::logic_error("no such ray");
}

const SpectrumRay &folderVideo()
{
    return rayOf(folderId, FileSpectrum::video);
}
const SpectrumRay &folderImage()
{
    return rayOf(folderId, FileSpectrum::image);
}
const SpectrumRay &fileAudio()
{
    return rayOf(fileId, FileSpectrum::audio);
}
const SpectrumRay &remainder()
{
    return rayOf(SpectrumBand::remainderId, FileSpectrum::unknown);
}

// The layout point at `fraction` of the fan, halfway out.
QPointF fanAt(double fraction)
{
    return fanPoint(fanAngle(fraction), 0.6, layout().geometry);
}

// A layout point on no ray and off the glass: behind the fan's origin.
QPointF emptyPoint()
{
    // Five points up and to the left of the origin. The fixture test checks that this misses both
    // the rays and the glass, since many tests use it as neutral ground.
    return layout().geometry.origin - QPointF(5, 5);
}

// The rules take pointer positions in screen coordinates, so a test using this camera has to pass
// a layout point through toScreen before pressing or moving there.
SpectrumCamera zoomedCamera()
{
    return zoom(SpectrumCamera{}, 2, QPointF(100, 100));
}

// Returns a fresh object with no press, pan or pinch under way, so cases in a loop cannot
// influence one another. Leaving out the camera means scale one; leaving out the outline means the
// glass cannot go up.
PointerRules rules(const SpectrumCamera &camera = {}, const std::optional<QPainterPath> &vitrel = std::nullopt)
{
    PointerRules pointer;
    pointer.setLayout(layout());
    pointer.setCamera(camera);
    pointer.setVitrel(vitrel);
    return pointer;
}

// The other fields keep their defaults. Comparing a result with this therefore also checks that no
// ray, movement or cursor came along with the kind.
PointerAction action(Kind kind)
{
    PointerAction result;
    result.kind = kind;
    return result;
}

// The ray expected here is the one released on, which may differ from the one pressed when both
// belong to the same band.
PointerAction activation(const SpectrumRay &ray)
{
    PointerAction result = action(Kind::activate);
    result.ray = ray;
    return result;
}

// A pan by dragging carries the closed hand with every step. A pan by touchpad sets no cursor, so
// the wheel test builds its expected action by hand instead of using this.
PointerAction panBy(QPointF delta)
{
    PointerAction result = action(Kind::pan);
    result.delta = delta;
    result.cursor = Qt::ClosedHandCursor;
    return result;
}

// The kind stays at its default, so this is an action that changes the cursor and does nothing
// else. It is what the end of a pan is expected to return.
PointerAction cursorOnly(Qt::CursorShape cursor)
{
    PointerAction result;
    result.cursor = cursor;
    return result;
}

} // namespace

// Checks the ground the other tests stand on. If the layout's proportions change, this one fails
// first and points to the fixture rather than to the pointer rules.
TEST(PointerRules, TheFixtureHasTheRaysItNeeds)
{
    ASSERT_EQ(layout().rays.size(), 4);
    // The probes lie 0.01 to either side of the edges at 0.2 and 0.5. The first edge separates two
    // rays of one band, the second two bands.
    EXPECT_EQ(rayAt(layout(), fanAt(0.19))->type, FileSpectrum::video);
    EXPECT_EQ(rayAt(layout(), fanAt(0.21))->type, FileSpectrum::image);
    EXPECT_EQ(rayAt(layout(), fanAt(0.49))->band.id, folderId);
    EXPECT_EQ(rayAt(layout(), fanAt(0.51))->band.id, fileId);
    EXPECT_EQ(rayAt(layout(), emptyPoint()), std::nullopt);
    EXPECT_FALSE(glassHit(layout().geometry.optics.outline, emptyPoint()));
    // The glass's centre lies on no ray, so a press there without a usable glass counts as a press
    // on nothing.
    EXPECT_EQ(rayAt(layout(), layout().geometry.optics.glassCenter), std::nullopt);
}

// Press, the pointer moving (or not) straight to the release point, release.
TEST(PointerRules, AClickActivatesTheBandReleasedOnWhenItIsTheBandPressed)
{
    struct Case {
        const char *what;
        QPointF pressed;
        QPointF released;
        bool movesBetween;
        PointerAction expected;
    };
    // An expected value of {} is the default action, meaning that nothing happens. The fractions
    // 0.499 and 0.501 straddle the edge between the bands at 0.5, and 0.199 and 0.201 the edge
    // inside the folder at 0.2, close enough together not to count as a drag.
    const Case cases[] = {
        {"still on a ray", fileAudio().anchor, fileAudio().anchor, false, activation(fileAudio())},
        {"on the remainder", remainder().anchor, remainder().anchor, false, activation(remainder())},
        {"across the edge to another band", fanAt(0.499), fanAt(0.501), true, {}},
        {"to another band's ray far away", folderVideo().anchor, fileAudio().anchor, false, {}},
        {"across the edge to the band's other ray", fanAt(0.199), fanAt(0.201), true, activation(folderImage())},
        {"to the band's other ray far away", folderImage().anchor, folderVideo().anchor, false,
         activation(folderVideo())},
        {"from a ray off the fan", fanAt(0.3), emptyPoint(), false, {}},
        {"from empty space onto a ray", emptyPoint(), fileAudio().anchor, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PointerRules pointer = rules();
        EXPECT_EQ(pointer.press(c.pressed), PointerAction{});
        // Only the short crossings report a move. For the distant pairs a move event would start a
        // drag out of the pressed ray, and the release would no longer test the click.
        if (c.movesBetween) {
            EXPECT_EQ(pointer.move(c.released), PointerAction{});
        }
        // What counts is the band, not the ray: pressing the folder's image ray and releasing on
        // its video ray activates the video ray, while the file's ray is another band and gives
        // nothing.
        EXPECT_EQ(pointer.release(c.released), c.expected);
        EXPECT_FALSE(pointer.isPressed());
    }
}

TEST(PointerRules, AClickWorksThroughTheCamera)
{
    const SpectrumCamera camera = zoomedCamera();
    PointerRules pointer = rules(camera);
    // The rules have to map this point back into the layout to find the ray. Forgetting the camera
    // on either press or release would look up a different spot.
    const QPointF onScreen = camera.toScreen(folderImage().anchor);
    pointer.press(onScreen);
    EXPECT_EQ(pointer.release(onScreen), activation(folderImage()));
}

TEST(PointerRules, ARayMovedFivePointsIsDraggedOutAndNeverClicks)
{
    struct Case {
        QPointF moved;
        bool dragsOut;
    };
    // The distance is measured in a straight line and five itself already counts. (3.5, 3.5) is
    // about 4.95 long and still a click, while (-3, 4) is exactly 5 and a drag, although both add
    // up to 7 along the axes.
    const Case cases[] = {
        {{4.9, 0}, false}, {{0, -4.9}, false}, {{3.5, 3.5}, false}, {{-4.99, 0}, false},
        {{5, 0}, true},    {{0, 5}, true},     {{-3, 4}, true},     {{30, 12}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "moved by (" << c.moved.x() << ", " << c.moved.y() << ")");
        PointerRules pointer = rules();
        const QPointF pressed = fileAudio().anchor;
        const QPointF moved = pressed + c.moved;
        pointer.press(pressed);
        const PointerAction dragged = pointer.move(moved);
        const PointerAction released = pointer.release(moved);
        if (c.dragsOut) {
            // The drag reports where the pointer is now, not where it was pressed, and sets no
            // cursor.
            PointerAction startDrag = action(Kind::startDrag);
            startDrag.ray = fileAudio();
            startDrag.point = moved;
            EXPECT_EQ(dragged, startDrag);
            EXPECT_EQ(released, PointerAction{}) << "the drag ended the press";
        } else {
            EXPECT_EQ(dragged, PointerAction{});
            EXPECT_EQ(released, activation(fileAudio()));
        }
    }
}

TEST(PointerRules, ADragOutStartsOnceAndFromTheRayPressed)
{
    PointerRules pointer = rules();
    // Just inside the end of the folder's image ray. The move by (4, 4) is about 5.7 points long,
    // enough to start the drag and to leave that ray in one event, so the ray has to be remembered
    // from the press.
    pointer.press(fanAt(0.499));
    // The pointer crosses onto the file's ray; the folder's ray is dragged.
    const PointerAction dragged = pointer.move(fanAt(0.499) + QPointF(4, 4));
    ASSERT_EQ(dragged.kind, Kind::startDrag);
    EXPECT_EQ(dragged.ray, folderImage());
    EXPECT_FALSE(pointer.isPressed());
    // Moving on is hovering again.
    EXPECT_EQ(pointer.move(fileAudio().anchor).kind, Kind::hover);
}

TEST(PointerRules, TheRemainderAndTheSampleBandsAreNeverDraggedOut)
{
    PointerRules pointer = rules();
    pointer.press(remainder().anchor);
    // The distance is past the threshold, so the press ends as a drag would end it, but no drag is
    // reported. Going back to the same ray afterwards must not turn it into a click.
    EXPECT_EQ(pointer.move(remainder().anchor + QPointF(0, 20)), PointerAction{});
    EXPECT_FALSE(pointer.isPressed()) << "the press is over all the same";
    EXPECT_EQ(pointer.release(remainder().anchor), PointerAction{}) << "and never clicks";

    PointerRules samples;
    samples.setLayout(SpectrumLayout::build(sampleBands(), canvas));
    // The loop names the data member directly, which keeps the temporary layout alive until the
    // loop ends. A function returning a reference to the rays would not ensure that in every C++
    // standard.
    for (const SpectrumRay &ray : SpectrumLayout::build(sampleBands(), canvas).rays) {
        samples.press(ray.anchor);
        EXPECT_EQ(samples.move(ray.anchor + QPointF(20, 0)), PointerAction{});
        EXPECT_EQ(samples.release(ray.anchor + QPointF(20, 0)), PointerAction{});
    }
}

// At scale one a press on empty space has nothing to drag and nothing to pan, however far the
// pointer goes.
TEST(PointerRules, EmptySpaceDoesNotPanAtScaleOne)
{
    PointerRules pointer = rules();
    pointer.press(emptyPoint());
    EXPECT_EQ(pointer.move(emptyPoint() + QPointF(20, 0)), PointerAction{});
    EXPECT_EQ(pointer.move(emptyPoint() + QPointF(40, 10)), PointerAction{});
    EXPECT_FALSE(pointer.isPanning());
    EXPECT_EQ(pointer.release(emptyPoint() + QPointF(40, 10)), PointerAction{});
}

TEST(PointerRules, EmptySpacePansWhenZoomedOnceMovedFivePoints)
{
    const SpectrumCamera camera = zoomedCamera();
    PointerRules pointer = rules(camera);
    const QPointF pressed = camera.toScreen(emptyPoint());
    // Guards the round trip through the camera: if this point landed on a ray, the moves below
    // would start a drag instead of a pan.
    ASSERT_EQ(rayAt(layout(), camera.toLayout(pressed)), std::nullopt);

    pointer.press(pressed);
    EXPECT_EQ(pointer.move(pressed + QPointF(2, 0)), PointerAction{});
    // About 4.92 points from the press, just short of the threshold. The distance is taken from
    // the press, not from the previous event, so small steps add up.
    EXPECT_EQ(pointer.move(pressed + QPointF(3, 3.9)), PointerAction{});
    EXPECT_FALSE(pointer.isPanning());
    // The first pan covers the whole way from the press, the next ones each step.
    EXPECT_EQ(pointer.move(pressed + QPointF(3, 4)), panBy({3, 4}));
    EXPECT_TRUE(pointer.isPanning());
    // Steps are taken from the previous position: (4, 4) after (3, 4) is (1, 0), and (2, 5) after
    // (4, 4) is (-2, 1).
    EXPECT_EQ(pointer.move(pressed + QPointF(4, 4)), panBy({1, 0}));
    EXPECT_EQ(pointer.move(pressed + QPointF(2, 5)), panBy({-2, 1}));
    // A pan never clicks; the cursor goes back to what the pointer rests on.
    EXPECT_EQ(pointer.release(pressed + QPointF(2, 5)), cursorOnly(Qt::OpenHandCursor));

    pointer.press(pressed);
    pointer.move(pressed + QPointF(10, 0));
    // The pan ends over a ray, so the arrow returns instead of the open hand, and the ray under
    // the pointer is not activated.
    EXPECT_EQ(pointer.release(camera.toScreen(fileAudio().anchor)), cursorOnly(Qt::ArrowCursor));
}

TEST(PointerRules, ARayPressedWhenZoomedIsDraggedOutNotPanned)
{
    const SpectrumCamera camera = zoomedCamera();
    PointerRules pointer = rules(camera);
    const QPointF pressed = camera.toScreen(fileAudio().anchor);
    pointer.press(pressed);
    // What was pressed decides between the two: on a ray, the same five points start a drag even
    // though the zoomed plot could pan.
    EXPECT_EQ(pointer.move(pressed + QPointF(0, 5)).kind, Kind::startDrag);
}

TEST(PointerRules, TheGlassGoesUpOnlyWhenPressedAndReleasedOnIt)
{
    const QPainterPath glass = layout().geometry.optics.outline;
    const QPointF onGlass = layout().geometry.optics.glassCenter;
    ASSERT_TRUE(glassHit(glass, onGlass));

    PointerRules pointer = rules({}, glass);
    pointer.press(onGlass);
    // A small wobble is allowed as long as the release is still on the glass.
    EXPECT_EQ(pointer.release(onGlass + QPointF(2, 1)), action(Kind::up));

    pointer.press(onGlass);
    EXPECT_EQ(pointer.release(fileAudio().anchor), PointerAction{}) << "released on a ray";
    pointer.press(onGlass);
    EXPECT_EQ(pointer.release(emptyPoint()), PointerAction{}) << "released off the glass";

    // A glass that cannot go up is no target at all.
    PointerRules cannotGoUp = rules();
    // Without an outline the rules do not know of a glass, and its centre is on no ray, so the
    // click has no target.
    cannotGoUp.press(onGlass);
    EXPECT_EQ(cannotGoUp.release(onGlass), PointerAction{});
}

TEST(PointerRules, TheGlassTakesThePressFromARayUnderItOnlyWhenItCanGoUp)
{
    // A glass reaching over the file's ray.
    QPainterPath glass;
    // A circle of 20 points around the ray's anchor makes the same point lie on both the glass and
    // the ray, so the result shows which of them took the press.
    glass.addEllipse(fileAudio().anchor, 20, 20);

    PointerRules canGoUp = rules({}, glass);
    canGoUp.press(fileAudio().anchor);
    EXPECT_EQ(canGoUp.release(fileAudio().anchor), action(Kind::up));
    canGoUp.press(fileAudio().anchor);
    // Ten points would drag the file's ray out if the ray had been pressed. At scale one the glass
    // cannot pan either, so nothing is left to do.
    EXPECT_EQ(canGoUp.move(fileAudio().anchor + QPointF(10, 0)), PointerAction{}) << "no ray to drag out";

    PointerRules cannotGoUp = rules();
    cannotGoUp.press(fileAudio().anchor);
    EXPECT_EQ(cannotGoUp.release(fileAudio().anchor), activation(fileAudio()));
}

TEST(PointerRules, TheGlassPansWhenZoomedAndThenDoesNotGoUp)
{
    const SpectrumCamera camera = zoomedCamera();
    const QPointF onGlass = camera.toScreen(layout().geometry.optics.glassCenter);
    // The outline is handed over in layout coordinates even though the camera is zoomed, while
    // presses arrive in screen coordinates.
    PointerRules pointer = rules(camera, layout().geometry.optics.outline);
    pointer.press(onGlass);
    EXPECT_EQ(pointer.move(onGlass + QPointF(6, 0)), panBy({6, 0}));
    // Press and release are at the same point on the glass, so only the pan in between keeps this
    // from going up. The glass is not a ray, hence the open hand.
    EXPECT_EQ(pointer.release(onGlass), cursorOnly(Qt::OpenHandCursor));
}

TEST(PointerRules, HoveringReportsTheRayAndOffersToPanOnlyOffTheRaysWhenZoomed)
{
    struct Case {
        const char *what;
        SpectrumCamera camera;
        QPointF layoutPoint;
        std::optional<SpectrumRay> ray;
        Qt::CursorShape cursor;
    };
    const Case cases[] = {
        {"a ray", {}, folderVideo().anchor, folderVideo(), Qt::ArrowCursor},
        {"empty space", {}, emptyPoint(), std::nullopt, Qt::ArrowCursor},
        {"a ray when zoomed", zoomedCamera(), folderVideo().anchor, folderVideo(), Qt::ArrowCursor},
        {"empty space when zoomed", zoomedCamera(), emptyPoint(), std::nullopt, Qt::OpenHandCursor},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PointerRules pointer = rules(c.camera);
        PointerAction expected = action(Kind::hover);
        expected.ray = c.ray;
        expected.cursor = c.cursor;
        EXPECT_EQ(pointer.move(c.camera.toScreen(c.layoutPoint)), expected);
    }

    // Before a layout is set, moving is still a plain hover: no ray and the arrow.
    PointerRules withoutLayout;
    PointerAction nothing = action(Kind::hover);
    nothing.cursor = Qt::ArrowCursor;
    EXPECT_EQ(withoutLayout.move(QPointF(300, 300)), nothing);
}

TEST(PointerRules, LeavingClearsTheHoverAndKeepsTheClosedHandOfAPan)
{
    PointerAction restored = action(Kind::hover);
    restored.cursor = Qt::ArrowCursor;

    PointerRules idle = rules(zoomedCamera());
    idle.move(QPointF(5, 5));
    EXPECT_EQ(idle.leave(), restored);

    PointerRules pressed = rules(zoomedCamera());
    pressed.press(QPointF(5, 5));
    // Two points from the press, so the pan has not begun and the cursor is still restored on
    // leaving.
    pressed.move(QPointF(7, 5));
    EXPECT_EQ(pressed.leave(), restored) << "a press that has not panned yet";

    PointerRules panning = rules(zoomedCamera());
    panning.press(QPointF(5, 5));
    panning.move(QPointF(25, 5));
    ASSERT_TRUE(panning.isPanning());
    EXPECT_EQ(panning.leave(), action(Kind::hover)) << "the cursor stays";
    // The step is counted from the last move at (25, 5), so leaving the plot must not reset the
    // stored position.
    EXPECT_EQ(panning.move(QPointF(30, 5)), panBy({5, 0})) << "the pan goes on";
}

TEST(PointerRules, TouchpadScrollingPansOnlyAZoomedPlotWithNoButtonHeld)
{
    struct Case {
        const char *what;
        SpectrumCamera camera;
        QPoint pixelDelta;
        Qt::MouseButtons buttons;
        // The button state sent with the event and the rules' own memory of a press are set
        // separately here, because either one alone has to stop the pan.
        bool pressed;
        bool pans;
    };
    const Case cases[] = {
        {"touchpad, zoomed", zoomedCamera(), {7, -3}, Qt::NoButton, false, true},
        {"touchpad, not zoomed", {}, {7, -3}, Qt::NoButton, false, false},
        {"touchpad, zoomed, button held", zoomedCamera(), {7, -3}, Qt::LeftButton, false, false},
        {"touchpad, zoomed, during a press", zoomedCamera(), {7, -3}, Qt::NoButton, true, false},
        {"wheel, zoomed", zoomedCamera(), {}, Qt::NoButton, false, false},
        {"wheel, not zoomed", {}, {}, Qt::NoButton, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PointerRules pointer = rules(c.camera);
        if (c.pressed)
            pointer.press(QPointF(5, 5));
        // The angle delta is the same in all cases and Ctrl is not held, so only the pixel delta
        // tells a touchpad from a wheel. The pan takes that delta unchanged, without scaling it by
        // the camera.
        const PointerAction scrolled = pointer.wheel(QPointF(300, 200), c.pixelDelta, QPoint(0, -120), {}, c.buttons);
        if (c.pans) {
            PointerAction pan = action(Kind::pan);
            pan.delta = QPointF(7, -3);
            EXPECT_EQ(scrolled, pan);
        } else {
            // Pass is different from the default action: it says the event was not used here,
            // whereas the default action means it was handled with nothing to do.
            EXPECT_EQ(scrolled, action(Kind::pass));
        }
    }
}

TEST(PointerRules, CtrlAndTheWheelZoomAroundThePointer)
{
    struct Case {
        int angleDelta;
        double factor;
    };
    // The factor is 1.15 to the power of the delta divided by 120. Half a notch, 60, gives the
    // square root, and three notches back, -360, divide by 1.15 three times, so equal turns forth
    // and back cancel out.
    const Case cases[] = {
        {120, 1.15}, {-120, 1 / 1.15}, {240, 1.15 * 1.15}, {60, std::sqrt(1.15)}, {-360, 1 / (1.15 * 1.15 * 1.15)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.angleDelta);
        PointerRules pointer = rules();
        const PointerAction zoomed = pointer.wheel(QPointF(321.5, 123.25), {}, QPoint(0, c.angleDelta),
                                                   Qt::ControlModifier, Qt::NoButton);
        EXPECT_EQ(zoomed.kind, Kind::magnify);
        EXPECT_NEAR(zoomed.factor, c.factor, 1e-12);
        EXPECT_EQ(zoomed.point, QPointF(321.5, 123.25));
        EXPECT_EQ(zoomed.cursor, std::nullopt);
    }
    // With Ctrl a touchpad zooms too, zoomed in or not, rather than panning.
    PointerRules zoomedIn = rules(zoomedCamera());
    EXPECT_EQ(zoomedIn.wheel({}, QPoint(0, 10), QPoint(0, 120), Qt::ControlModifier, Qt::NoButton).kind, Kind::magnify);
    // Sideways has nothing to zoom by.
    EXPECT_EQ(zoomedIn.wheel({}, {}, QPoint(120, 0), Qt::ControlModifier, Qt::NoButton), action(Kind::pass));
    // Other modifiers never zoom.
    EXPECT_EQ(rules().wheel({}, {}, QPoint(0, 120), Qt::ShiftModifier, Qt::NoButton), action(Kind::pass));
}

TEST(PointerRules, APinchZoomsByTheChangeSinceItsLastEvent)
{
    struct Case {
        const char *what;
        std::vector<double> values;
        std::vector<double> factors;
    };
    // The changes are summed onto 1 and each factor is the new total over the previous one: 0.5
    // then 0.3 gives 1.5, then 1.8 / 1.5 = 1.2. Totals below 0.05 count as 0.05, but the sum
    // itself keeps going: after -2, 0.5 and 1.3 it is 0.8, so the factors are 0.05, 1 and 0.8 /
    // 0.05 = 16.
    const std::vector<Case> cases = {
        {"opening", {0.5, 0.3}, {1.5, 1.2}},
        {"opening then closing", {0.5, -0.25}, {1.5, 1.25 / 1.5}},
        {"closed past nothing", {-2}, {0.05}},
        {"closed past nothing, then opened", {-2, 0.5, 1.3}, {0.05, 1, 0.8 / 0.05}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PointerRules pointer = rules();
        // Twice: a new pinch starts from scratch.
        for (int pinch = 0; pinch < 2; ++pinch) {
            // Beginning resets the total to 1. Without that, the second round would divide by the
            // total left over from the first.
            EXPECT_EQ(pointer.pinch(Qt::BeginNativeGesture, 0, QPointF(40, 50)), PointerAction{});
            for (std::size_t i = 0; i < c.values.size(); ++i) {
                // The vertical position shifts with each event, which shows that the zoom is
                // centred on the current event's point and not on where the pinch began.
                const PointerAction zoomed = pointer.pinch(Qt::ZoomNativeGesture, c.values[i], QPointF(40, 50 + i));
                EXPECT_EQ(zoomed.kind, Kind::magnify);
                EXPECT_NEAR(zoomed.factor, c.factors[i], 1e-12) << "event " << i;
                EXPECT_EQ(zoomed.point, QPointF(40, 50 + i));
            }
            EXPECT_EQ(pointer.pinch(Qt::EndNativeGesture, 0, QPointF(40, 50)), PointerAction{});
        }
    }
}

TEST(PointerRules, APinchDropsThePressAndLeavesOtherGesturesAlone)
{
    // A zoom event drops the press even when no begin event came before it.
    for (const Qt::NativeGestureType start : {Qt::BeginNativeGesture, Qt::ZoomNativeGesture}) {
        PointerRules pointer = rules();
        pointer.press(fileAudio().anchor);
        pointer.pinch(start, 0.1, fileAudio().anchor);
        EXPECT_FALSE(pointer.isPressed());
        EXPECT_EQ(pointer.release(fileAudio().anchor), PointerAction{});
    }

    PointerRules pointer = rules();
    for (const Qt::NativeGestureType other :
         {Qt::RotateNativeGesture, Qt::SmartZoomNativeGesture, Qt::PanNativeGesture, Qt::SwipeNativeGesture}) {
        EXPECT_EQ(pointer.pinch(other, 0.5, QPointF(1, 2)), action(Kind::pass));
    }
    // A change that is not a number zooms nothing and spoils nothing.
    pointer.pinch(Qt::BeginNativeGesture, 0, {});
    // Adding this value to the running total would make it and all later factors not a number. It
    // is skipped instead, so the next change of 0.5 still starts from 1.
    EXPECT_EQ(pointer.pinch(Qt::ZoomNativeGesture, std::nan(""), {}), PointerAction{});
    EXPECT_DOUBLE_EQ(pointer.pinch(Qt::ZoomNativeGesture, 0.5, {}).factor, 1.5);
}

// A double click is a click, then a second press: the plot has already
// opened what the first click activated, and the second press must not act
// on it. After a click that did nothing it is an ordinary press.
TEST(PointerRules, TheSecondPressOfADoubleClickNeverActsAfterAClick)
{
    const QPainterPath glass = layout().geometry.optics.outline;
    const QPointF onGlass = layout().geometry.optics.glassCenter;
    struct Case {
        const char *what;
        QPointF first;
        PointerAction firstClick;
    };
    const Case cases[] = {
        {"a folder's ray", folderImage().anchor, activation(folderImage())},
        {"the remainder", remainder().anchor, activation(remainder())},
        {"the glass", onGlass, action(Kind::up)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PointerRules pointer = rules({}, glass);
        pointer.press(c.first);
        // The click has to have acted first, because that is the state in which the second press
        // is ignored.
        ASSERT_EQ(pointer.release(c.first), c.firstClick);
        // The second press lands on the file's ray rather than on the first target, since what
        // lies under the pointer may have changed by then. Its place does not matter, only that
        // the click before it acted.
        EXPECT_EQ(pointer.pressAgain(fileAudio().anchor), PointerAction{});
        EXPECT_FALSE(pointer.isPressed());
        EXPECT_EQ(pointer.release(fileAudio().anchor), PointerAction{});
        // Twenty points would start a drag if the second press had been recorded.
        EXPECT_EQ(pointer.move(fileAudio().anchor + QPointF(20, 0)).kind, Kind::hover) << "no drag out either";
    }

    // The first click landed on nothing: the second press is a press.
    PointerRules pointer = rules({}, glass);
    pointer.press(emptyPoint());
    // Nothing was activated, so nothing on the plot has changed and the following press may count
    // in full.
    ASSERT_EQ(pointer.release(emptyPoint()), PointerAction{});
    pointer.pressAgain(fileAudio().anchor);
    EXPECT_EQ(pointer.release(fileAudio().anchor), activation(fileAudio()));
}
