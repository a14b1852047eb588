// The plot widget as a person uses it: pointing, clicking, Tab and Return,
// zooming, tooltips, and what a screen reader finds.

#include "ui/plot/BandButton.h"
#include "ui/browser/PageBands.h"
#include "ui/plot/PlotTitleBlock.h"
#include "ui/plot/VitrelPlot.h"

#include "platform/ByteCountFormatter.h"
#include "spectrum/SpectrumHitTest.h"
#include "spectrum/SpectrumHover.h"
#include "spectrum/SpectrumSector.h"
#include "workspace/ModelTestSupport.h"

#include "support/TestPaths.h"

#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QLabel>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// Decimal gigabytes, so sizes come out as round figures: 6 GB of video and a fifth of one of
// images read as "6.2 GB" in the screen reader test.
constexpr std::int64_t gigabyte = 1'000'000'000;

// Fills a band by position, so the order here has to follow the order of the struct's fields. The
// location is left unset; the tooltip test gives one band a path afterwards.
SpectrumBand band(std::int64_t id, const char *name, FileSpectrumUsage usage, EntryKind kind, FileSpectrum type)
{
    return {id, QString::fromUtf8(name), usage, kind, type};
}

// Builds a mixed usage by adding one single-class usage per pair to an empty total, so an empty
// list leaves the total as it started.
FileSpectrumUsage usage(std::initializer_list<std::pair<FileSpectrum, std::int64_t>> lanes)
{
    FileSpectrumUsage total;
    for (const auto &[spectrum, bytes] : lanes)
        total.add(FileSpectrumUsage::single(spectrum, bytes));
    return total;
}

// The tests lean on the ids, the order and the sizes here. Movies and Music hold two classes each,
// the files one. The tooltip test takes holiday.jpg as index 1 and the remainder as the last band,
// the scope test drops Movies by removing the first, and the order test swaps the first and third.
// Changing a size also changes the values expected of the screen reader.
QList<SpectrumBand> folderPage()
{
    return {
        band(11, "Movies", usage({{FileSpectrum::video, 6 * gigabyte}, {FileSpectrum::image, gigabyte / 5}}),
             EntryKind::directory, FileSpectrum::unknown),
        band(12, "holiday.jpg", usage({{FileSpectrum::image, 2 * gigabyte}}), EntryKind::file, FileSpectrum::image),
        band(13, "Music", usage({{FileSpectrum::audio, 3 * gigabyte / 2}, {FileSpectrum::document, gigabyte / 10}}),
             EntryKind::directory, FileSpectrum::unknown),
        band(14, "report.pdf", usage({{FileSpectrum::document, gigabyte}}), EntryKind::file, FileSpectrum::document),
        band(SpectrumBand::remainderId, "其他 12 项", usage({{FileSpectrum::unknown, 3 * gigabyte / 2}}),
             EntryKind::directory, FileSpectrum::unknown),
    };
}

// Wraps bands in a full content that can go up. The title and captions are fixed texts, not worked
// out from the bands, so a test that changes the bands still finds "13.2 GB" as the total.
VitrelPlotContent contentOf(QList<SpectrumBand> bands, std::int64_t scope = 1)
{
    VitrelPlotContent content;
    content.bands = std::move(bands);
    // A constant revision makes two calls with the same bands and scope describe the same place.
    // The scope test needs that to show that setting equal content keeps hover, focus and zoom; a
    // fresh id on each call would look like a new scan.
    content.revision = QUuid::fromString(u"{6b1d7a2e-0c1f-4a8e-9a55-0d3c2f1e7b10}"_s);
    content.scope = scope;
    content.title = u"Home"_s;
    content.caption = u"13.2 GB"_s;
    content.captionNote = u"已扫描 1,204 项"_s;
    content.canGoUp = true;
    return content;
}

// The plot in a black window of its own, shown on the screen.
class PlotWindow
{
public:
    explicit PlotWindow(QSize size = {760, 560})
    {
        QPalette black = window.palette();
        black.setColor(QPalette::Window, Qt::black);
        window.setPalette(black);
        window.setAutoFillBackground(true);
        window.resize(size);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        // The window owns the plot as its child and deletes it; the member is a plain pointer for
        // the tests to reach it.
        plot = new VitrelPlot(&window);
        layout->addWidget(plot);
        plot->setHover(&hover);
        // Records each activation by id, in the order of the signals, so a test can tell a missing
        // activation from a double one. The plot is also the context object, so the connection
        // ends with it.
        QObject::connect(plot, &VitrelPlot::activated, plot,
                         [this](const SpectrumBand &band) { activated.append(band.id); });
        QObject::connect(plot, &VitrelPlot::upRequested, plot, [this] { ++wentUp; });
        window.show();
        window.activateWindow();
        // Layout, visibility and keyboard focus need a window that is really on the screen, so
        // construction waits for it. This is an EXPECT because googletest's ASSERT macros cannot
        // be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Gives the first ray of the band in layout order; a folder of mixed classes has more than
    // one. The id must belong to a band on show. The reference points into the plot's layout, so
    // use it before setting other content.
    const SpectrumRay &rayOf(std::int64_t id) const
    {
        const QList<SpectrumRay> &rays = plot->spectrumLayout().rays;
        const auto found = std::find_if(rays.begin(), rays.end(),
                                        [id](const SpectrumRay &ray) { return ray.band.id == id; });
        EXPECT_NE(found, rays.end()) << "no ray for band " << id;
        return *found;
    }
    // Maps through the camera as it is at the moment of the call, then rounds to a whole pixel,
    // which is what the simulated mouse takes. Work the point out again after the camera changes.
    QPoint onScreen(QPointF layoutPoint) const { return plot->camera().toScreen(layoutPoint).toPoint(); }
    // Filters by object name because the glass's up button is a BandButton too. Hidden buttons are
    // included, and the order is that of the plot's children, not the order around the fan.
    QList<BandButton *> bandButtons() const
    {
        QList<BandButton *> buttons;
        for (BandButton *button : plot->findChildren<BandButton *>()) {
            if (button->objectName().startsWith("spectrum-band-"_L1))
                buttons.append(button);
        }
        return buttons;
    }
    // The object name ends in the band's own name, so names have to be unique within a page.
    // Returns null when the band has no button.
    BandButton *buttonOf(const QString &name) const
    {
        return plot->findChild<BandButton *>(u"spectrum-band-"_s + name);
    }

    QWidget window;
    SpectrumHover hover;
    VitrelPlot *plot = nullptr;
    QList<std::int64_t> activated;
    int wentUp = 0;
};

} // namespace

// Follows one ray from pointer to hover to outline to activation, then clicks the glass to see
// that going up and opening a band are kept apart.
TEST(VitrelPlot, PointingOutlinesAndClickingActivates)
{
    PlotWindow shown;
    shown.plot->setContent(contentOf(folderPage()));
    const SpectrumRay &photo = shown.rayOf(12);

    QTest::mouseMove(shown.plot, shown.onScreen(photo.anchor));
    ASSERT_TRUE(shown.hover.target());
    // The target carries the class beside the id, since a folder can have one ray per class and
    // the id alone would not say which is meant.
    EXPECT_EQ(*shown.hover.target(), SpectrumHover::Target(SpectrumHover::Band{12, FileSpectrum::image}));
    ASSERT_TRUE(shown.plot->outlinedRay());
    EXPECT_EQ(shown.plot->outlinedRay()->band.id, 12);

    QTest::mouseClick(shown.plot, Qt::LeftButton, {}, shown.onScreen(photo.anchor));
    EXPECT_EQ(shown.activated, QList<std::int64_t>{12});

    // The glass goes up.
    QTest::mouseClick(shown.plot, Qt::LeftButton, {},
                      shown.onScreen(shown.plot->spectrumLayout().geometry.optics.glassCenter));
    EXPECT_EQ(shown.wentUp, 1);
    // Still the one activation from before: the click on the glass asked to go up and opened no
    // band as well.
    EXPECT_EQ(shown.activated.size(), 1);
}

// Pointing at a row of the list outlines that row only: no ray, not even
// the selected one's, so that two things never look highlighted at once.
TEST(VitrelPlot, PointingAtARowOutlinesNoRay)
{
    PlotWindow shown;
    VitrelPlotContent content = contentOf(folderPage());
    content.selected = 14;
    shown.plot->setContent(content);
    ASSERT_TRUE(shown.plot->outlinedRay());
    EXPECT_EQ(shown.plot->outlinedRay()->band.id, 14);

    // Row 12 is not the selected item and row 14 is. The second case shows that pointing at the
    // selected item's own row takes its outline away too.
    for (const std::int64_t row : {std::int64_t(12), std::int64_t(14)}) {
        shown.hover.setTarget(SpectrumHover::Row{row});
        EXPECT_FALSE(shown.plot->outlinedRay()) << row;
    }
    shown.hover.setTarget(std::nullopt);
    ASSERT_TRUE(shown.plot->outlinedRay());
    EXPECT_EQ(shown.plot->outlinedRay()->band.id, 14);
}

// The second press of a double click lands on whatever the first click
// opened; it never activates a second time.
TEST(VitrelPlot, ADoubleClickActivatesOnce)
{
    PlotWindow shown;
    shown.plot->setContent(contentOf(folderPage()));
    const QPoint movies = shown.onScreen(shown.rayOf(11).anchor);
    // The four events Qt delivers for a double click, in order: the second press arrives as a
    // MouseButtonDblClick instead of a MouseButtonPress.
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                    QEvent::MouseButtonRelease}) {
        // The held buttons describe the state after the event, so a release reports none held
        // although the left button is the one that caused it.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, movies, shown.plot->mapToGlobal(movies), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(shown.plot, &event);
    }
    EXPECT_EQ(shown.activated, QList<std::int64_t>{11});
}

TEST(VitrelPlot, TabFocusOutlinesTheWidestRayAndReturnOrSpaceActivates)
{
    PlotWindow shown;
    shown.plot->setContent(contentOf(folderPage()));
    // Set up before the first Tab so that it catches the focus on the first band as well; two Tabs
    // then have to give exactly two signals.
    QSignalSpy focused(shown.plot, &VitrelPlot::bandFocused);
    // Focus starts on the plot itself, so the first Tab moves to the first band button. Later keys
    // go to the application's focus widget, because by then a button holds the focus and not the
    // plot.
    shown.plot->setFocus();
    QTest::keyClick(shown.plot, Qt::Key_Tab);

    // The expected order comes from the same layout, camera and view size as the plot's own, so
    // the test does not depend on where the sizes happen to place a band.
    const QList<SpectrumRay> reachable = accessibleRays(shown.plot->spectrumLayout(), shown.plot->camera(),
                                                        QSizeF(shown.plot->size()));
    ASSERT_FALSE(reachable.isEmpty());
    ASSERT_TRUE(shown.plot->focusedBand());
    EXPECT_EQ(*shown.plot->focusedBand(), reachable.first().band.id);
    // Music holds audio and a little document: its wider ray is outlined.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    const std::int64_t second = reachable.at(1).band.id;
    ASSERT_EQ(shown.plot->focusedBand(), second);
    // Each band the focus lands on is told, for the host to select its item.
    ASSERT_EQ(focused.size(), 2);
    EXPECT_EQ(focused.at(0).at(0).value<SpectrumBand>().id, reachable.first().band.id);
    EXPECT_EQ(focused.at(1).at(0).value<SpectrumBand>().id, second);
    const std::optional<SpectrumRay> outlined = shown.plot->outlinedRay();
    ASSERT_TRUE(outlined);
    EXPECT_EQ(outlined->band.id, second);
    // Compares the outlined ray with the rays of its own band; those of other bands may well be
    // wider. Equality is allowed because the outlined ray meets itself in the loop.
    for (const SpectrumRay &ray : shown.plot->spectrumLayout().rays) {
        if (ray.band.id == second) {
            EXPECT_GE(outlined->range.width(), ray.range.width());
        }
    }

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    // Return and Space each activate once, hence the same id twice. The extra parentheses keep the
    // preprocessor from taking the comma inside the braces for a new macro argument.
    EXPECT_EQ(shown.activated, (QList<std::int64_t>{second, second}));

    // Shift+Tab goes back.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(shown.plot->focusedBand(), reachable.first().band.id);
}

// Sets up focus, hover and zoom together, then checks that equal content leaves focus and hover
// alone, while a new scope, a new revision or a different set of bands clears both and leaves the
// camera as it was.
TEST(VitrelPlot, AChangeOfScopeClearsHoverAndFocusButKeepsTheZoom)
{
    PlotWindow shown;
    shown.plot->setContent(contentOf(folderPage(), 1));
    shown.plot->setFocus();
    QTest::keyClick(shown.plot, Qt::Key_Tab);
    ASSERT_TRUE(shown.plot->focusedBand());
    shown.hover.setTarget(SpectrumHover::Band{12, FileSpectrum::image});
    shown.plot->setCamera(zoom(shown.plot->camera(), 2, {300, 200}));
    const SpectrumCamera zoomed = shown.plot->camera();

    // The same place again changes nothing.
    shown.plot->setContent(contentOf(folderPage(), 1));
    EXPECT_TRUE(shown.plot->focusedBand());
    EXPECT_TRUE(shown.hover.target());

    // Each change is applied to the content left by the one before, so every round differs from
    // what is on show in one respect: first the scope, then the revision, then the bands.
    for (const auto &change : std::initializer_list<std::function<void(VitrelPlotContent &)>>{
             [](VitrelPlotContent &content) { content.scope = 2; },
             [](VitrelPlotContent &content) { content.revision = QUuid::createUuid(); },
             [](VitrelPlotContent &content) { content.bands.removeFirst(); },
         }) {
        // The round before cleared the focus and the hover, so both are set again; otherwise the
        // checks below would pass without anything having been cleared.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Item 12 stays on the page in all three rounds, as the last one removes Movies, which is
        // 11. The hover must go because the place changed, not because its item vanished.
        shown.hover.setTarget(SpectrumHover::Row{12});
        VitrelPlotContent content = shown.plot->content();
        change(content);
        shown.plot->setContent(content);
        EXPECT_FALSE(shown.hover.target());
        EXPECT_FALSE(shown.plot->focusedBand());
        EXPECT_EQ(shown.plot->camera(), zoomed);
    }
}

TEST(VitrelPlot, ADisabledPlotIgnoresThePointerAndItsButtons)
{
    PlotWindow shown;
    shown.plot->setContent(contentOf(folderPage()));
    shown.plot->setEnabled(false);
    const SpectrumRay &photo = shown.rayOf(12);

    QTest::mouseMove(shown.plot, shown.onScreen(photo.anchor));
    QTest::mouseClick(shown.plot, Qt::LeftButton, {}, shown.onScreen(photo.anchor));
    // One notch of a wheel: Qt counts in eighths of a degree, and 120 of them make 15 degrees.
    // With Ctrl held this would zoom an enabled plot, as the zoom test shows.
    QWheelEvent wheel(QPointF(300, 200), shown.plot->mapToGlobal(QPointF(300, 200)), {}, {0, 120}, Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(shown.plot, &wheel);
    EXPECT_FALSE(shown.hover.target());
    EXPECT_TRUE(shown.activated.isEmpty());
    EXPECT_FALSE(shown.plot->camera().isZoomed());
    // Qt passes the disabled state on to child widgets, so the buttons are out of reach of the
    // keyboard as well.
    for (BandButton *button : shown.bandButtons())
        EXPECT_FALSE(button->isEnabled());

    // Enabled again, it answers at once.
    shown.plot->setEnabled(true);
    // No mouse move comes before this click: activation must not depend on a hover that was missed
    // while the plot was disabled.
    QTest::mouseClick(shown.plot, Qt::LeftButton, {}, shown.onScreen(photo.anchor));
    EXPECT_EQ(shown.activated, QList<std::int64_t>{12});
}

// The keys of the zoom commands belong to the window's View menu; here the
// commands they trigger.
TEST(VitrelPlot, ZoomingByCommandAndTheWheel)
{
    PlotWindow shown;
    shown.plot->setContent(contentOf(folderPage()));
    shown.plot->zoomIn();
    EXPECT_DOUBLE_EQ(shown.plot->camera().scale, VitrelPlot::keyboardZoomFactor);
    shown.plot->zoomIn();
    EXPECT_DOUBLE_EQ(shown.plot->camera().scale, VitrelPlot::keyboardZoomFactor * VitrelPlot::keyboardZoomFactor);
    shown.plot->zoomOut();
    EXPECT_DOUBLE_EQ(shown.plot->camera().scale, VitrelPlot::keyboardZoomFactor);
    shown.plot->resetZoom();
    // Compares the whole camera with a fresh one, so a leftover shift would fail as well as a
    // leftover scale.
    EXPECT_EQ(shown.plot->camera(), SpectrumCamera());

    // Ctrl+wheel zooms around the pointer: the point under it stays put.
    const QPointF pointer(420, 260);
    // Taken before the wheel turns. Mapping this layout point back through the new camera must
    // land on the pointer again, within rounding.
    const QPointF under = shown.plot->camera().toLayout(pointer);
    QWheelEvent wheel(pointer, shown.plot->mapToGlobal(pointer), {}, {0, 120}, Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(shown.plot, &wheel);
    // Without this the checks below would also pass if the wheel had done nothing, since an
    // unchanged camera keeps every point in place.
    EXPECT_GT(shown.plot->camera().scale, 1);
    const QPointF after = shown.plot->camera().toScreen(under);
    EXPECT_NEAR(after.x(), pointer.x(), 1e-9);
    EXPECT_NEAR(after.y(), pointer.y(), 1e-9);
}

// The tooltip of a ray starts with its item's path, even at its anchor,
// where the band's invisible button sits.
TEST(VitrelPlot, ARaysTooltipStartsWithItsPath)
{
    PlotWindow shown;
    QList<SpectrumBand> bands = folderPage();
    bands[1].location = u"/home/ada/holiday.jpg"_s;
    shown.plot->setContent(contentOf(bands));
    // Sends the help event directly instead of resting the pointer until Qt asks for a tooltip. An
    // empty string stands for no tooltip on show.
    const auto toolTipAt = [&](QPoint point) {
        QHelpEvent help(QEvent::ToolTip, point, shown.plot->mapToGlobal(point));
        QApplication::sendEvent(shown.plot, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };

    const QPoint anchor = shown.onScreen(shown.rayOf(12).anchor);
    EXPECT_EQ(toolTipAt(anchor), u"/home/ada/holiday.jpg\n"_s + usageBreakdown(bands[1], QLocale()));
    // The answer is dropped on purpose. Qt hides a tooltip after a short delay, so the old one may
    // still be visible right after the event; the next line waits for it to go.
    toolTipAt(QPoint(2, 2));
    EXPECT_TRUE(waitUntil([] { return !QToolTip::isVisible(); })) << "off the rays the tooltip goes";
    // The remainder has no path: only what it stands for.
    EXPECT_EQ(toolTipAt(shown.onScreen(shown.rayOf(SpectrumBand::remainderId).anchor)),
              usageBreakdown(bands.back(), QLocale()));
}

TEST(VitrelPlot, BandButtonsFollowTheCamera)
{
    PlotWindow shown;
    shown.plot->setContent(contentOf(folderPage()));
    const QList<BandButton *> before = shown.bandButtons();
    // Unzoomed, each band has one button, the remainder included, however many rays it has: five
    // bands, five buttons.
    ASSERT_EQ(before.size(), folderPage().size());
    for (BandButton *button : before)
        EXPECT_TRUE(button->isVisible()) << button->objectName().toStdString();

    // Zoomed far into one ray, the anchors of the others leave the view and
    // their buttons go with them; the remaining one sits on its anchor.
    const SpectrumRay &photo = shown.rayOf(12);
    shown.plot->setCamera(zoom(SpectrumCamera(), 6, photo.anchor));
    // Asks for the children afresh. Since hidden buttons would be listed too, a shorter list means
    // that the others are no longer children of the plot, so of the old list just the size is used
    // from here on.
    const QList<BandButton *> after = shown.bandButtons();
    EXPECT_LT(after.size(), before.size());
    BandButton *photoButton = shown.buttonOf(u"holiday.jpg"_s);
    ASSERT_NE(photoButton, nullptr);
    // Going through QRectF keeps the half pixel that QRect::center drops. The button's geometry is
    // in whole pixels and the anchor is not, so the two may differ by up to one point.
    const QPointF centre = QRectF(photoButton->geometry()).center();
    const QPointF anchor = shown.plot->camera().toScreen(photo.anchor);
    EXPECT_LE((centre - anchor).manhattanLength(), 1.0);
    for (BandButton *button : after) {
        EXPECT_TRUE(QRect(QPoint(), shown.plot->size()).contains(button->geometry().center()))
            << button->objectName().toStdString();
    }
}

// Reads the plot through Qt's accessibility interfaces, as a screen reader would: the bands'
// names, values, hints and press action first, then the up button, the title and total, and last
// that the plot has no other accessible children.
TEST(VitrelPlot, WhatAScreenReaderFinds)
{
    PlotWindow shown;
    shown.plot->setContent(contentOf(folderPage()));
    BandButton *movies = shown.buttonOf(u"Movies"_s);
    BandButton *photo = shown.buttonOf(u"holiday.jpg"_s);
    BandButton *rest = shown.buttonOf(u"其他 12 项"_s);
    ASSERT_TRUE(movies && photo && rest);

    struct Case {
        BandButton *button;
        const char *name;
        const char *value;
        const char *hint;
    };
    const QLocale locale;
    // The values follow from folderPage: Movies is 6 GB and 0.2 GB, so "6.2 GB". The remainder has
    // the kind of a directory and gets the hint to open, while the photo, a file, gets the one to
    // select.
    for (const Case &expected :
         {Case{movies, "Movies", "6.2 GB", "打开"}, Case{photo, "holiday.jpg", "2 GB", "选中文件"},
          Case{rest, "其他 12 项", "1.5 GB", "打开"}}) {
        QAccessibleInterface *button = QAccessible::queryAccessibleInterface(expected.button);
        ASSERT_NE(button, nullptr);
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(button->role(), QAccessible::Button);
        EXPECT_EQ(button->text(QAccessible::Name), QString::fromUtf8(expected.name));
        EXPECT_EQ(button->text(QAccessible::Value), QString::fromUtf8(expected.value));
        EXPECT_EQ(button->text(QAccessible::Help), QString::fromUtf8(expected.hint));
        // Linux screen readers hear the value and the hint through the description.
        EXPECT_EQ(button->text(QAccessible::Description),
                  QString::fromUtf8(expected.value) + u"，"_s + QString::fromUtf8(expected.hint));
        ASSERT_NE(button->actionInterface(), nullptr);
        // Presses the button without mouse or keys. The three presses add up in the window's list,
        // which is compared after the loop, so the order of the cases matters.
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }
    EXPECT_EQ(shown.activated, (QList<std::int64_t>{11, 12, SpectrumBand::remainderId}));

    // The up button, the title and the total; nothing of the picture itself.
    auto *up = shown.plot->findChild<BandButton *>(u"vitrel-up"_s);
    ASSERT_NE(up, nullptr);
    EXPECT_TRUE(up->isVisible());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(up)->text(QAccessible::Name), u"棱镜，返回上一级"_s);
    auto *title = shown.plot->findChild<QLabel *>(u"spectrum-scope-title"_s);
    auto *total = shown.plot->findChild<QLabel *>(u"scanned-bytes"_s);
    ASSERT_TRUE(title && total);
    EXPECT_TRUE(title->isVisible());
    EXPECT_EQ(total->text(), u"13.2 GB"_s);
    QAccessibleInterface *plot = QAccessible::queryAccessibleInterface(shown.plot);
    for (int i = 0; i < plot->childCount(); ++i) {
        const QObject *child = plot->child(i)->object();
        EXPECT_TRUE(qobject_cast<const BandButton *>(child) || qobject_cast<const PlotTitleBlock *>(child))
            << "unexpected accessible child " << child->metaObject()->className();
    }

    // Without "up" the glass is no button, and a click on it does nothing.
    VitrelPlotContent content = shown.plot->content();
    content.canGoUp = false;
    shown.plot->setContent(content);
    // The same button object is still there and merely hidden, so the pointer found earlier can be
    // asked again.
    EXPECT_FALSE(up->isVisible());
    QTest::mouseClick(shown.plot, Qt::LeftButton, {},
                      shown.onScreen(shown.plot->spectrumLayout().geometry.optics.glassCenter));
    EXPECT_EQ(shown.wentUp, 0);
}

// A screen reader walks the bands around the fan, then the glass, and Tab
// goes the same way, whatever order the buttons were made in.
TEST(VitrelPlot, ScreenReadersAndTabMeetTheBandsAroundTheFan)
{
    PlotWindow shown;
    // Holds three orders against each other: the bands as accessibleRays gives them with the glass
    // last, the accessible children, and the stops of the Tab key. The argument names the page in
    // a failure message.
    const auto expectDisplayOrder = [&shown](const char *after) {
        SCOPED_TRACE(after);
        QStringList fan;
        for (const SpectrumRay &ray :
             accessibleRays(shown.plot->spectrumLayout(), shown.plot->camera(), QSizeF(shown.plot->size())))
            fan << ray.band.name;
        fan << u"棱镜，返回上一级"_s;

        QStringList heard;
        QAccessibleInterface *plot = QAccessible::queryAccessibleInterface(shown.plot);
        for (int i = 0; i < plot->childCount(); ++i) {
            QAccessibleInterface *child = plot->child(i);
            // Leaves out the title block, which is an accessible child but no button, and buttons
            // that are not visible.
            if (qobject_cast<const BandButton *>(child->object()) && !child->state().invisible)
                heard << child->text(QAccessible::Name);
        }
        EXPECT_EQ(heard, fan);

        QStringList tabbed;
        // Starts from the plot each time, so that the first Tab reaches the first band whatever
        // had the focus before. One step per expected name then ends on the glass.
        shown.plot->setFocus();
        for (int step = 0; step < fan.size(); ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            tabbed << QApplication::focusWidget()->accessibleName();
        }
        EXPECT_EQ(tabbed, fan);
    };

    // A page whose remainder band was made first, as after turning a page.
    QList<SpectrumBand> firstPage = folderPage();
    // Shows the remainder alone first, so its button exists before those of the other bands,
    // although it is the last band of the full page that follows.
    shown.plot->setContent(contentOf({firstPage.last()}));
    shown.plot->setContent(contentOf(firstPage));
    expectDisplayOrder("a page whose remainder came first");

    QList<SpectrumBand> reordered = folderPage();
    std::swap(reordered[0], reordered[2]);
    // Besides the swap, Music grows from 1.6 GB to 9 GB of audio and becomes the largest band, so
    // the sizes around the fan change along with the list.
    reordered[0].usage = usage({{FileSpectrum::audio, 9 * gigabyte}});
    shown.plot->setContent(contentOf(reordered, 2));
    expectDisplayOrder("another folder, its bands in another order");
}

TEST(VitrelPlot, TheTitleBlockSitsByTheReceiver)
{
    // A 300 × 200 plot whose receiver maps to (80, 120).
    EXPECT_EQ(PlotTitleBlock::corner({80, 120}, {300, 200}), QPointF(80, 55));
    // With the receiver at 80, a width of 300 leaves 220 to its right; the limit is 14 less, 206.
    EXPECT_EQ(PlotTitleBlock::widthLimit(80, {300, 200}), 206);
    // Pushed in from the edges of a small plot.
    EXPECT_EQ(PlotTitleBlock::corner({400, 5}, {300, 200}), QPointF(145, 13));

    PlotWindow shown;
    shown.plot->setContent(contentOf(folderPage()));
    auto *block = shown.plot->findChild<PlotTitleBlock *>();
    ASSERT_NE(block, nullptr);
    const QPointF receiver = shown.plot->spectrumLayout().geometry.optics.receiver;
    const QPoint corner = PlotTitleBlock::corner(receiver, QSizeF(shown.plot->size())).toPoint();
    EXPECT_EQ(block->x(), corner.x());
    // The left edge is exact, but the block may sit higher than the computed corner, never lower.
    EXPECT_LE(block->y(), corner.y());
    EXPECT_TRUE(block->isVisible());
    // Its lines end above the fan's highest point, the top of its innermost
    // edge, a note included: none of them lies over a ray.
    const QPointF fanTop = fanPoint(fanAngle(0), SpectrumLayout::innerRadiusFactor,
                                    shown.plot->spectrumLayout().geometry);
    for (const bool withNote : {false, true}) {
        SCOPED_TRACE(withNote ? "with a note" : "without a note");
        VitrelPlotContent content = contentOf(folderPage());
        if (withNote)
            content.captionNote = u"卷已用 · 容量 2 TB"_s;
        shown.plot->setContent(content);
        EXPECT_LE(block->geometry().bottom(), fanTop.y());
    }

    // Zoomed so that the receiver leaves the view, the block goes.
    shown.plot->setCamera(zoom(SpectrumCamera(), 9, QPointF(700, 500)));
    // Makes sure that this zoom really moves the receiver out of the view, so that the hidden
    // block below has the reason the test means.
    EXPECT_FALSE(QRectF(shown.plot->rect()).contains(shown.plot->camera().toScreen(receiver)));
    EXPECT_FALSE(block->isVisible());
    // The welcome view has no title and no block.
    VitrelPlotContent welcome = contentOf(sampleBands(), -2);
    welcome.title.clear();
    // The zoom is undone before the welcome content is set. Otherwise the block would stay hidden
    // because of the camera, and the check would say nothing about the missing title.
    shown.plot->setCamera(SpectrumCamera());
    shown.plot->setContent(welcome);
    EXPECT_FALSE(block->isVisible());
    EXPECT_TRUE(shown.bandButtons().isEmpty());
}

// Counts how often the artwork is painted. Hover, focus, title and selection must leave the count
// alone, while a change of camera must raise it by one.
TEST(VitrelPlot, HoverFocusAndTitleChangesReuseThePaintedArtwork)
{
    PlotWindow shown;
    shown.plot->setContent(contentOf(folderPage()));
    // A grab paints the widget at once, without waiting for the event loop. The count is read
    // afterwards because showing the window may already have painted, which is why it is a
    // baseline and not exactly 1.
    shown.plot->grab();
    const int painted = shown.plot->artworkPaintCount();
    ASSERT_GE(painted, 1);

    shown.hover.setTarget(SpectrumHover::Band{12, FileSpectrum::image});
    // Each change is followed by a grab of its own, since a change that is never painted could not
    // raise the count.
    shown.plot->grab();
    shown.plot->setFocus();
    QTest::keyClick(shown.plot, Qt::Key_Tab);
    shown.plot->grab();
    VitrelPlotContent retitled = shown.plot->content();
    retitled.title = u"Another name"_s;
    retitled.selected = 14;
    shown.plot->setContent(retitled);
    shown.plot->grab();
    EXPECT_EQ(shown.plot->artworkPaintCount(), painted);

    // A new camera is a new picture.
    shown.plot->setCamera(zoom(shown.plot->camera(), 2, {300, 300}));
    shown.plot->grab();
    EXPECT_EQ(shown.plot->artworkPaintCount(), painted + 1);
}

// Saves two pictures for a person to look at. What is checked is that the files could be written,
// not how they look.
TEST(VitrelPlot, SavesTheWelcomeViewAndAFolderPage)
{
    // The welcome view with the sample bands, and a home folder as a scan
    // shows it, both at the default window size.
    PlotWindow welcome({1120, 720});
    VitrelPlotContent sample = contentOf(sampleBands(), -2);
    sample.title.clear();
    sample.caption.reset();
    sample.captionNote.reset();
    sample.canGoUp = false;
    welcome.plot->setHover(nullptr);
    welcome.plot->setContent(sample);
    EXPECT_TRUE(welcome.window.grab().save(outputPath(u"plot-welcome.png"_s)));

    // The folder page goes the way of a real scan, from published model to page bands to plot,
    // instead of using bands written by hand.
    HeldModel held;
    held.publish(makeFolderSource(u"/home/ana"_s), [] {
        ScanMaker scan("/home/ana");
        const EntryId videos = scan.folder(0, "Videos");
        scan.file(videos, "wedding.mkv", 7'400'000'000, FileSpectrum::video);
        scan.file(videos, "cover.png", 90'000'000, FileSpectrum::image);
        const EntryId pictures = scan.folder(0, "Pictures");
        scan.file(pictures, "2024.heic", 3'100'000'000, FileSpectrum::image);
        scan.file(pictures, "album.mov", 800'000'000, FileSpectrum::video);
        const EntryId music = scan.folder(0, "Music");
        scan.file(music, "live.flac", 1'900'000'000, FileSpectrum::audio);
        const EntryId code = scan.folder(0, "src");
        scan.file(code, "engine.cpp", 400'000'000, FileSpectrum::source);
        scan.file(code, "build.tar.zst", 700'000'000, FileSpectrum::archive);
        scan.file(0, "thesis.pdf", 600'000'000, FileSpectrum::document);
        scan.file(0, "tool.AppImage", 350'000'000, FileSpectrum::application);
        scan.file(0, "backup.zip", 1'200'000'000, FileSpectrum::archive);
        // Nine small files of 20 MB to 180 MB, 900 MB together, so that the page has a tail of
        // slight items beside the large ones.
        for (int i = 0; i < 9; ++i)
            scan.file(0, "notes-" + std::to_string(i) + ".txt", 20'000'000 * (i + 1), FileSpectrum::document);
        return scan.take();
    });
    PlotWindow folder({1120, 720});
    VitrelPlotContent page = contentOf(pageBands(*held, held->visibleIDs(), QLocale(QLocale::Chinese, QLocale::China)));
    page.title = u"ana 的个人文件夹"_s;
    // Entry 0 is the root, the parent given to the top-level items above, so this is the size of
    // the whole scan: 17.44 GB from the files listed.
    page.caption = formatShownSize(held->scan()->bytes(0));
    page.captionNote = u"21 项"_s;
    folder.plot->setContent(page);
    folder.hover.setTarget(SpectrumHover::Band{page.bands.first().id, FileSpectrum::video});
    EXPECT_TRUE(folder.window.grab().save(outputPath(u"plot-folder.png"_s)));
}

// Every ray of a marked item is outlined in the tint, whatever is hovered.
TEST(VitrelPlot, MarkedItemsRaysAreOutlinedInTheTint)
{
    // Counts pixels whose red, green and blue each lie within 11 of the tint, so red from 173 to
    // 195. The leeway takes in pixels slightly changed by blending at the edges of a line.
    const auto tintedPixels = [](const QImage &image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor colour = image.pixelColor(x, y);
                if (std::abs(colour.red() - 184) < 12 && std::abs(colour.green() - 210) < 12
                    && std::abs(colour.blue() - 198) < 12)
                    ++count;
            }
        }
        return count;
    };
    PlotWindow shown;
    VitrelPlotContent content = contentOf(folderPage());
    shown.plot->setContent(content);
    // Some pixels of the plain picture may come close to the tint by chance, so the marked picture
    // is compared with this count and not with zero.
    const int before = tintedPixels(shown.plot->grab().toImage());
    // Two files of one class each are marked, with nothing hovered or selected, so new tinted
    // pixels can come from the marks alone.
    content.marked = {12, 14};
    shown.plot->setContent(content);
    const QImage marked = shown.plot->grab().toImage();
    ASSERT_TRUE(marked.save(outputPath(u"vitrel-plot-marked.png"_s)));
    EXPECT_GT(tintedPixels(marked), before + 100);
    EXPECT_FALSE(shown.plot->outlinedRay()) << "marks are not the outline of the ray in focus";
}
