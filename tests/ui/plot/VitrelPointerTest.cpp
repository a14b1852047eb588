// The pointer layer on a shown widget, driven as a person drives it, and the
// image a dragged ray shows.

#include "ui/plot/BandDragImage.h"
#include "ui/plot/VitrelPointer.h"

#include "spectrum/FileSpectrumAppearance.h"
#include "spectrum/SharedColors.h"
#include "spectrum/TrashDrag.h"

#include "support/TestPaths.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QNativeGestureEvent>
#include <QPointer>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The two ids must differ, because the tests look rays up by band id and the fixture's drag
// callback hands out a payload for `fileId` but refuses `folderId`.
constexpr std::int64_t folderId = 12;
constexpr std::int64_t fileId = 13;

// Three bands cover the cases the tests tell apart: a folder holding two types (600 + 200), a file
// of one type (500), and the remainder (300), which stands for no single entry.
QList<SpectrumBand> pageBands()
{
    SpectrumBand folder{folderId, u"Holiday Photos"_s, {}, EntryKind::directory, FileSpectrum::image};
    // Two types give the folder two rays, so a test can aim at either one and still expect the
    // same band.
    folder.usage[FileSpectrum::image] = 600;
    folder.usage[FileSpectrum::video] = 200;
    const SpectrumBand file{fileId, u"archive.tar.zst"_s, FileSpectrumUsage::single(FileSpectrum::archive, 500),
                            EntryKind::file, FileSpectrum::archive};
    return {folder, file, remainderBand(4, FileSpectrumUsage::single(FileSpectrum::unknown, 300))};
}

// The plot widget as the pointer sees it: shown, sized, with a layout of a
// few bands, and a record of every callback.
struct PointedView {
    // The view is declared before `pointer`, so it is destroyed after it. The view is also the
    // pointer's QObject parent; were it destroyed first, it would delete the pointer and
    // `unique_ptr` would then delete it a second time.
    QWidget view;
    SpectrumLayout layout;
    std::unique_ptr<VitrelPointer> pointer;

    std::vector<SpectrumBand> activated;
    int upCount = 0;
    std::vector<std::optional<SpectrumRay>> hovered;
    std::vector<std::int64_t> payloadsAsked;
    std::vector<std::pair<double, QPointF>> magnified;
    std::vector<QPointF> panned;

    PointedView()
    {
        view.resize(760, 560);
        view.show();
        // A constructor cannot use the ASSERT macros, which return from the function, so a window
        // that never appears is recorded as a failure and setup goes on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
        // Built from the view's own size, so layout coordinates equal widget coordinates as long
        // as no camera is set.
        layout = SpectrumLayout::build(pageBands(), view.size());
        pointer = std::make_unique<VitrelPointer>(&view);
        pointer->setLayout(layout);
        QObject::connect(pointer.get(), &VitrelPointer::activated, &view,
                         [this](const SpectrumBand &band) { activated.push_back(band); });
        QObject::connect(pointer.get(), &VitrelPointer::upRequested, &view, [this] { ++upCount; });
        QObject::connect(pointer.get(), &VitrelPointer::hovered, &view,
                         [this](const std::optional<SpectrumRay> &ray) { hovered.push_back(ray); });
        // Each request is recorded before it is answered, so refused ones show up in
        // `payloadsAsked` too. Only the file gets a payload; for other bands the empty optional
        // means there is nothing to drag.
        pointer->drag = [this](std::int64_t bandId) -> std::optional<QByteArray> {
            payloadsAsked.push_back(bandId);
            if (bandId != fileId)
                return std::nullopt;
            return trashDragPayload(QUuid(u"{6f1c2d3e-4a5b-4c6d-8e7f-901a2b3c4d5e}"_s));
        };
        QObject::connect(pointer.get(), &VitrelPointer::magnifyRequested, &view,
                         [this](double factor, QPointF anchor) { magnified.emplace_back(factor, anchor); });
        QObject::connect(pointer.get(), &VitrelPointer::panRequested, &view,
                         [this](double dx, double dy) { panned.emplace_back(dx, dy); });
        // By default a drag fails the test instead of starting a real one. A test that expects a
        // drag replaces this callback after constructing the fixture.
        pointer->startDrag = [](QDrag *) {
            ADD_FAILURE() << "no drag was expected";
            return Qt::IgnoreAction;
        };
    }

    // The reference points into `layout.rays`, so it holds only until `layout` is replaced. A
    // missing ray throws, which GoogleTest reports as a failure, so no caller goes on with a wrong
    // position.
    const SpectrumRay &ray(std::int64_t bandId, FileSpectrum type) const
    {
        for (const SpectrumRay &ray : layout.rays) {
            if (ray.band.id == bandId && ray.type == type)
                return ray;
        }
        throw std::logic_error("no such ray");
    }

    // Gives the ray's anchor in whole widget pixels, as QTest's mouse functions need. Once a
    // camera has been set on the pointer, the same one must be passed here, or the point misses
    // the ray.
    QPoint anchorOf(std::int64_t bandId, FileSpectrum type, const SpectrumCamera &camera = {}) const
    {
        return camera.toScreen(ray(bandId, type).anchor).toPoint();
    }

    // Sends a wheel event as the window system does and says whether the
    // view kept it.
    bool wheel(QPoint at, QPoint pixelDelta, QPoint angleDelta, Qt::KeyboardModifiers modifiers)
    {
        QWheelEvent event(at, view.mapToGlobal(at), pixelDelta, angleDelta, Qt::NoButton, modifiers, Qt::NoScrollPhase,
                          false);
        // `sendEvent` returns after the handlers have run, so both the accepted flag and the
        // recorded callbacks can be read right away.
        QApplication::sendEvent(&view, &event);
        return event.isAccepted();
    }

    void gesture(Qt::NativeGestureType type, double value, QPointF at)
    {
        // The view is a top-level window, so its local and scene positions are the same and `at`
        // serves for both. The step of a zoom gesture travels in `value`; the delta stays zero.
        QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, at, at, view.mapToGlobal(at),
                                  value, QPointF());
        QApplication::sendEvent(&view, &event);
    }
};

// A widget that takes drops of the trash payload, as the trash well does.
class DropTarget : public QWidget
{
public:
    // Qt offers drag events only to widgets that accept drops, even when the events are sent by
    // hand as `deliver` does.
    DropTarget() { setAcceptDrops(true); }

    std::vector<QByteArray> dropped;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        // Accepting here is what lets `deliver` go on to the drop; without the trash format the
        // target takes no part.
        if (event->mimeData()->hasFormat(trashDragMimeType))
            event->acceptProposedAction();
    }
    void dropEvent(QDropEvent *event) override
    {
        dropped.push_back(event->mimeData()->data(trashDragMimeType));
        event->acceptProposedAction();
    }
};

// Hands a drag to `target` as if the pointer had carried it there and let go.
Qt::DropAction deliver(QDrag *drag, DropTarget &target)
{
    // Takes the place of `QDrag::exec`, which would run until a real user let go. Like `exec` it
    // returns the action taken, or `IgnoreAction` when the target refuses the enter or the drop.
    const QPointF at = target.rect().center();
    // The events only borrow the mime data, which still belongs to the drag, so a target has to
    // copy what it wants to keep.
    QDragEnterEvent enter(at.toPoint(), Qt::MoveAction, drag->mimeData(), Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    if (!enter.isAccepted())
        return Qt::IgnoreAction;
    QDropEvent drop(at, Qt::MoveAction, drag->mimeData(), Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &drop);
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

} // namespace

TEST(VitrelPointer, HoversAndClicksTheRayUnderThePointer)
{
    PointedView plot;
    EXPECT_TRUE(plot.view.hasMouseTracking()) << "hovering needs no button";

    const QPoint onFile = plot.anchorOf(fileId, FileSpectrum::archive);
    QTest::mouseMove(&plot.view, onFile);
    ASSERT_FALSE(plot.hovered.empty());
    EXPECT_EQ(plot.hovered.back(), plot.ray(fileId, FileSpectrum::archive));
    EXPECT_EQ(plot.view.cursor().shape(), Qt::ArrowCursor);

    // A click counts when press and release fall on the same band, and it reports the band, not
    // the ray.
    QTest::mousePress(&plot.view, Qt::LeftButton, {}, onFile);
    QTest::mouseRelease(&plot.view, Qt::LeftButton, {}, onFile);
    ASSERT_EQ(plot.activated.size(), 1u);
    EXPECT_EQ(plot.activated[0], plot.ray(fileId, FileSpectrum::archive).band);

    // Pressed on one band, let go over another: nothing.
    QTest::mousePress(&plot.view, Qt::LeftButton, {}, plot.anchorOf(folderId, FileSpectrum::image));
    QTest::mouseRelease(&plot.view, Qt::LeftButton, {}, onFile);
    EXPECT_EQ(plot.activated.size(), 1u);

    // Other buttons are not the pointer's.
    QTest::mouseClick(&plot.view, Qt::RightButton, {}, onFile);
    EXPECT_EQ(plot.activated.size(), 1u);

    // A double click activates once: the window system sends the second press
    // as a double click, and it would land on what the first click opened.
    const QPoint onFolder = plot.anchorOf(folderId, FileSpectrum::video);
    // The first click above left one entry, so this whole sequence may add just one. It aims at
    // the folder's video ray, yet the folder itself is what gets activated.
    QTest::mousePress(&plot.view, Qt::LeftButton, {}, onFolder);
    QTest::mouseRelease(&plot.view, Qt::LeftButton, {}, onFolder);
    QTest::mouseDClick(&plot.view, Qt::LeftButton, {}, onFolder);
    QTest::mouseRelease(&plot.view, Qt::LeftButton, {}, onFolder);
    ASSERT_EQ(plot.activated.size(), 2u);
    EXPECT_EQ(plot.activated[1].id, folderId);
}

TEST(VitrelPointer, TheGlassGoesUp)
{
    PointedView plot;
    // No camera is set, so the layout's glass centre can be used as a widget position directly.
    const QPoint onGlass = plot.layout.geometry.optics.glassCenter.toPoint();
    QTest::mouseClick(&plot.view, Qt::LeftButton, {}, onGlass);
    EXPECT_EQ(plot.upCount, 0) << "not while the view cannot go up";

    // The outline is what arms the glass: the same click at the same spot now asks to go up.
    plot.pointer->setVitrel(plot.layout.geometry.optics.outline);
    QTest::mouseClick(&plot.view, Qt::LeftButton, {}, onGlass);
    EXPECT_EQ(plot.upCount, 1);
}

TEST(VitrelPointer, PansAZoomedPlotWithTheHand)
{
    PointedView plot;
    // Zoomed around the fan's origin, so that the empty space behind it shows.
    const QPointF origin = plot.layout.geometry.origin;
    // Zooming by 2 around the origin leaves the origin in place, so a point 4 units up and left of
    // it appears 8 pixels up and left.
    const SpectrumCamera camera = zoom(SpectrumCamera{}, 2, origin);
    plot.pointer->setCamera(camera);
    const QPoint empty = camera.toScreen(origin - QPointF(4, 4)).toPoint();
    // Guards the setup: a point outside the view would make the cursor and pan checks below
    // meaningless.
    ASSERT_TRUE(plot.view.rect().contains(empty));

    QTest::mouseMove(&plot.view, empty);
    EXPECT_EQ(plot.view.cursor().shape(), Qt::OpenHandCursor);
    QTest::mousePress(&plot.view, Qt::LeftButton, {}, empty);
    // Three pixels of travel are still too few to count as a drag, so nothing pans yet.
    QTest::mouseMove(&plot.view, empty + QPoint(3, 0));
    EXPECT_TRUE(plot.panned.empty());
    // (3, 4) is five pixels from the press in a straight line, enough to start. The first pan
    // carries the whole way since the press, (3, 4), so the plot does not lag behind the hand; the
    // next carries only the new part, 10 - 3 = 7 across.
    QTest::mouseMove(&plot.view, empty + QPoint(3, 4));
    QTest::mouseMove(&plot.view, empty + QPoint(10, 4));
    EXPECT_EQ(plot.panned, (std::vector<QPointF>{{3, 4}, {7, 0}}));
    EXPECT_EQ(plot.view.cursor().shape(), Qt::ClosedHandCursor);
    QTest::mouseRelease(&plot.view, Qt::LeftButton, {}, empty + QPoint(10, 4));
    EXPECT_EQ(plot.view.cursor().shape(), Qt::OpenHandCursor);
    EXPECT_TRUE(plot.activated.empty());

    // Leaving puts the arrow back and clears the hover.
    plot.hovered.clear();
    QEvent leave(QEvent::Leave);
    // Comparing the whole list demands exactly one report after leaving, and an empty one.
    QApplication::sendEvent(&plot.view, &leave);
    EXPECT_EQ(plot.view.cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(plot.hovered, (std::vector<std::optional<SpectrumRay>>{std::nullopt}));
}

TEST(VitrelPointer, CtrlAndTheWheelZoomAroundThePointerAndAPlainWheelIsPassedOn)
{
    PointedView plot;
    // An angle delta of 120 is one wheel notch and zooms in by 1.15. Two notches back, -240, give
    // 1 / (1.15 * 1.15), about 0.756, so zooming in and out by equal turns cancels.
    EXPECT_TRUE(plot.wheel(QPoint(300, 220), {}, QPoint(0, 120), Qt::ControlModifier));
    EXPECT_TRUE(plot.wheel(QPoint(310, 200), {}, QPoint(0, -240), Qt::ControlModifier));
    ASSERT_EQ(plot.magnified.size(), 2u);
    EXPECT_DOUBLE_EQ(plot.magnified[0].first, 1.15);
    EXPECT_EQ(plot.magnified[0].second, QPointF(300, 220));
    EXPECT_DOUBLE_EQ(plot.magnified[1].first, 1 / (1.15 * 1.15));
    EXPECT_EQ(plot.magnified[1].second, QPointF(310, 200));

    // A plain wheel is left unaccepted so that something else may scroll with it. Before any zoom
    // this holds even when the event carries pixel deltas.
    EXPECT_FALSE(plot.wheel(QPoint(300, 220), {}, QPoint(0, 120), Qt::NoModifier));
    EXPECT_FALSE(plot.wheel(QPoint(300, 220), QPoint(0, 12), QPoint(0, 120), Qt::NoModifier)) << "not zoomed";
    EXPECT_EQ(plot.magnified.size(), 2u);
    EXPECT_TRUE(plot.panned.empty());

    // On a zoomed plot a plain wheel pans only if it brings pixel deltas, as touchpads do. The pan
    // takes those pixels, (-6, 12), and not the angle (-60, 120).
    plot.pointer->setCamera(zoom(SpectrumCamera{}, 3, QPointF(300, 220)));
    EXPECT_FALSE(plot.wheel(QPoint(300, 220), {}, QPoint(0, 120), Qt::NoModifier));
    EXPECT_TRUE(plot.wheel(QPoint(300, 220), QPoint(-6, 12), QPoint(-60, 120), Qt::NoModifier));
    EXPECT_EQ(plot.panned, (std::vector<QPointF>{{-6, 12}}));
}

TEST(VitrelPointer, APinchZoomsByItsSteps)
{
    PointedView plot;
    plot.gesture(Qt::BeginNativeGesture, 0, QPointF(200, 150));
    // Steps add up within a gesture, and each report is the ratio to the total before it: 1 + 0.5
    // = 1.5, then 1.8 / 1.5 = 1.2.
    plot.gesture(Qt::ZoomNativeGesture, 0.5, QPointF(200, 150));
    plot.gesture(Qt::ZoomNativeGesture, 0.3, QPointF(204, 152));
    plot.gesture(Qt::EndNativeGesture, 0, QPointF(204, 152));
    // A new gesture starts again from 1, so the earlier 1.8 plays no part. The step of -2 would
    // bring the total to -1; it is held at 0.05, which keeps the factor positive.
    plot.gesture(Qt::BeginNativeGesture, 0, QPointF(200, 150));
    plot.gesture(Qt::ZoomNativeGesture, -2, QPointF(200, 150));
    plot.gesture(Qt::EndNativeGesture, 0, QPointF(200, 150));
    // Begin and end report nothing themselves, so three zoom steps make three entries.
    ASSERT_EQ(plot.magnified.size(), 3u);
    EXPECT_DOUBLE_EQ(plot.magnified[0].first, 1.5);
    EXPECT_DOUBLE_EQ(plot.magnified[1].first, 1.2);
    EXPECT_EQ(plot.magnified[1].second, QPointF(204, 152));
    EXPECT_DOUBLE_EQ(plot.magnified[2].first, 0.05);
}

TEST(VitrelPointer, DragsARayOutToTheTrashWithItsPayload)
{
    PointedView plot;
    DropTarget well;
    well.resize(120, 80);
    well.show();

    // Copies of what the drag carried, taken inside the callback, so that the checks below do not
    // depend on the QDrag still existing.
    struct Seen {
        QStringList formats;
        QByteArray payload;
        QSize pixmapSize;
        qreal pixmapRatio = 0;
        QPoint hotSpot;
        QObject *source = nullptr;
    };
    std::vector<Seen> drags;
    plot.pointer->startDrag = [&](QDrag *drag) {
        drags.push_back({drag->mimeData()->formats(), drag->mimeData()->data(trashDragMimeType), drag->pixmap().size(),
                         drag->pixmap().devicePixelRatio(), drag->hotSpot(), drag->source()});
        return deliver(drag, well);
    };

    const QPoint onFile = plot.anchorOf(fileId, FileSpectrum::archive);
    QTest::mousePress(&plot.view, Qt::LeftButton, {}, onFile);
    // Four pixels do not start a drag, while the next move, five pixels from the press in a
    // straight line, does.
    QTest::mouseMove(&plot.view, onFile + QPoint(4, 0));
    EXPECT_TRUE(drags.empty()) << "not yet";
    QTest::mouseMove(&plot.view, onFile + QPoint(3, 4));
    QTest::mouseRelease(&plot.view, Qt::LeftButton, {}, onFile + QPoint(3, 4));

    ASSERT_EQ(drags.size(), 1u);
    const QByteArray payload = trashDragPayload(QUuid(u"{6f1c2d3e-4a5b-4c6d-8e7f-901a2b3c4d5e}"_s));
    EXPECT_EQ(drags[0].formats, QStringList{QString(trashDragMimeType)});
    EXPECT_EQ(drags[0].payload, payload);
    const qreal ratio = plot.view.devicePixelRatioF();
    // The pixmap is sized in device pixels, 184 by 35 times the ratio, while the hot spot stays in
    // logical pixels.
    EXPECT_EQ(drags[0].pixmapSize, QSize(184, 35) * ratio);
    EXPECT_EQ(drags[0].pixmapRatio, ratio);
    EXPECT_EQ(drags[0].hotSpot, QPoint(16, 17));
    EXPECT_EQ(drags[0].source, &plot.view);
    EXPECT_EQ(well.dropped, std::vector<QByteArray>{payload});
    // One entry means the payload is asked for once per drag, not on each move.
    EXPECT_EQ(plot.payloadsAsked, std::vector<std::int64_t>{fileId});
    EXPECT_TRUE(plot.activated.empty()) << "a drag never clicks";
}

TEST(VitrelPointer, DragsNothingTheModelDoesNotHandOver)
{
    PointedView plot;
    // The default drag runner would start a real drag here; the fixture's fails the test.
    for (const QPoint from : {plot.anchorOf(folderId, FileSpectrum::image),
                              plot.anchorOf(SpectrumBand::remainderId, FileSpectrum::unknown)}) {
        QTest::mousePress(&plot.view, Qt::LeftButton, {}, from);
        // Twelve pixels are well past the drag distance, so only the missing payload can hold the
        // drag back.
        QTest::mouseMove(&plot.view, from + QPoint(0, 12));
        QTest::mouseRelease(&plot.view, Qt::LeftButton, {}, from + QPoint(0, 12));
    }
    EXPECT_EQ(plot.payloadsAsked, std::vector<std::int64_t>{folderId}) << "the remainder is never asked for";
    // A press that moved this far does not turn back into a click, even though no drag came of it.
    EXPECT_TRUE(plot.activated.empty());
}

TEST(VitrelPointer, GoesQuietWhenDestroyed)
{
    PointedView plot;
    // The view outlives its pointer here, so the click below still reaches a live widget and must
    // have no effect.
    plot.pointer.reset();
    const QPoint onFile = plot.anchorOf(fileId, FileSpectrum::archive);
    QTest::mouseClick(&plot.view, Qt::LeftButton, {}, onFile);
    EXPECT_TRUE(plot.activated.empty());

    // Owned by the view, it goes with it.
    auto view = std::make_unique<QWidget>();
    // `QPointer` turns null when its object is deleted, so the check never touches freed memory.
    QPointer<VitrelPointer> owned = new VitrelPointer(view.get());
    view.reset();
    EXPECT_TRUE(owned.isNull());
}

TEST(BandDragImage, ShowsTheRayColourAndTheNameOnAPanel)
{
    const SpectrumLayout layout = SpectrumLayout::build(pageBands(), QSizeF(760, 560));
    SpectrumRay ray;
    for (const SpectrumRay &candidate : layout.rays) {
        // The video ray is chosen because the folder's own type is image: a swatch painted from
        // the band instead of the ray would show the wrong colour.
        if (candidate.band.id == folderId && candidate.type == FileSpectrum::video)
            ray = candidate;
    }
    // `ray` starts out default-made, so this stops the test if the loop found no match.
    ASSERT_EQ(ray.band.id, folderId);

    for (const qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        const QPixmap pixmap = bandDragImage(ray, ratio);
        EXPECT_EQ(pixmap.size(), QSize(184, 35) * ratio);
        EXPECT_EQ(pixmap.devicePixelRatio(), ratio);
        const QImage image = pixmap.toImage();
        ASSERT_TRUE(image.save(outputPath(u"band-drag-image@%1x.png"_s.arg(ratio))));

        // Takes logical coordinates, so the same points serve at both ratios. (183.5, 34.5) lands
        // on the last pixel each time: (183, 34) at 1 and (367, 69) at 2.
        const auto at = [&](double x, double y) { return image.pixelColor(int(x * ratio), int(y * ratio)); };
        EXPECT_EQ(at(0, 0).alpha(), 0) << "rounded corner";
        EXPECT_EQ(at(183.5, 34.5).alpha(), 0) << "rounded corner";
        EXPECT_EQ(at(92, 3), panelColor());
        EXPECT_EQ(at(5, 17), panelColor());
        EXPECT_EQ(at(14.5, 17.5), spectrumColor(FileSpectrum::video)) << "the swatch";
        EXPECT_EQ(at(9.5, 17.5), panelColor()) << "left of the swatch";

        // The name in white, within its line.
        const QRectF nameLine(QPointF(25, 9) * ratio, QSizeF(149, 18) * ratio);
        int inside = 0;
        int outside = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y).lightness() > 200)
                    ++(nameLine.contains(QPointF(x + 0.5, y + 0.5)) ? inside : outside);
            }
        }
        // The bound grows with the area: 20 light pixels at ratio 1, 80 at ratio 2.
        EXPECT_GT(inside, 20 * ratio * ratio);
        EXPECT_EQ(outside, 0);
    }
}

TEST(BandDragImage, ShortensALongNameInTheMiddle)
{
    SpectrumRay ray;
    ray.type = FileSpectrum::archive;
    ray.band.name = u"a very long name of a backup archive from the spring of the year 2019.tar.zst"_s;
    const QImage image = bandDragImage(ray, 1).toImage();
    ASSERT_TRUE(image.save(outputPath(u"band-drag-image-long-name.png"_s)));

    int rightmostText = 0;
    // Searches the rows of the name line and starts right of the swatch, so only the text can set
    // `rightmostText`.
    for (int y = 9; y < 27; ++y) {
        for (int x = 25; x < image.width(); ++x) {
            if (image.pixelColor(x, y).lightness() > 200)
                rightmostText = std::max(rightmostText, x);
        }
    }
    // The line is filled nearly to its end, and not beyond it.
    EXPECT_GT(rightmostText, 150);
    // The line ends at 25 + 149 = 174, so text reaching 175 would have run over.
    EXPECT_LT(rightmostText, 175);
}

TEST(BandDragImage, SaysHowManyItemsTheDragCarries)
{
    SpectrumRay ray;
    ray.type = FileSpectrum::image;
    ray.band.name = u"photo.jpg"_s;
    const QImage one = bandDragImage(ray, 1).toImage();
    const QImage three = bandDragImage(ray, 1, 3).toImage();
    ASSERT_TRUE(three.save(outputPath(u"band-drag-image-three.png"_s)));
    // The loop below reads both pictures at the same coordinates, so the badge must not change the
    // size.
    EXPECT_EQ(one.size(), three.size());
    // The badge sits at the trailing end, where one item's picture is plain panel.
    int changed = 0;
    for (int y = 0; y < one.height(); ++y) {
        // Only the right half is compared, x from 92 to 183, so a change around the swatch or the
        // start of the name cannot pass for the badge.
        for (int x = one.width() / 2; x < one.width(); ++x)
            changed += one.pixel(x, y) != three.pixel(x, y);
    }
    EXPECT_GT(changed, 100);
}
