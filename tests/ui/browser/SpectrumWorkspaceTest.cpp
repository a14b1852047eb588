// The workspace: the plot beside the list, the texts the plot shows, and how
// activating a band reaches the model.

#include "ui/browser/SpectrumList.h"
#include "ui/browser/SpectrumRow.h"
#include "ui/browser/SpectrumWorkspace.h"
#include "ui/browser/TrashWell.h"
#include "ui/plot/VitrelPlot.h"

#include "platform/ByteCountFormatter.h"
#include "workspace/ModelOnDisk.h"

#include "support/TestPaths.h"

#include <QDrag>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const ScanSource disk{u"/data/root"_s, u"Data"_s, u"内部磁盘"_s, u"internaldrive"_s};
const QLocale english(QLocale::English, QLocale::UnitedStates);

// root ─ Photos (own 4 096) ─ 12 images of 1 MB … 12 MB
//      ├ empty
//      └ 9 files
DiskScan homeScan(std::optional<ScanVolumeUsage> volume = std::nullopt)
{
    ScanMaker scan("/data/root");
    const EntryId photos = scan.folder(0, "Photos");
    for (int i = 1; i <= 12; ++i)
        scan.file(photos, "img" + std::to_string(i) + ".jpg", 1'000'000 * i, FileSpectrum::image);
    scan.folder(0, "empty", 0);
    for (int i = 0; i < 9; ++i)
        scan.file(0, "doc" + std::to_string(i) + ".pdf", 100'000 * (i + 1), FileSpectrum::document);
    DiskScan taken = scan.take();
    DiskScanBuilder::setVolume(taken, volume);
    return taken;
}

} // namespace

TEST(SpectrumWorkspace, TheListTakesItsShareOfTheWidth)
{
    for (const auto &[width, expected] : {std::pair{800, 260}, {1000, 285}, {1120, 319}, {1300, 348}})
        EXPECT_EQ(SpectrumWorkspace::listWidth(width), expected) << width;
}

TEST(SpectrumWorkspace, PlotTextsFollowTheSearchTheFolderAndTheVolume)
{
    HeldModel held;
    EXPECT_EQ(SpectrumWorkspace::plotTexts(*held, english), SpectrumWorkspace::PlotTexts{});

    // The root of a volume: used space, and the capacity in the note.
    held.publish(disk, [] { return homeScan(ScanVolumeUsage{250'000'000'000, 500'000'000'000}); });
    EXPECT_EQ(SpectrumWorkspace::plotTexts(*held, english),
              (SpectrumWorkspace::PlotTexts{u"Data"_s, u"250 GB"_s, u"卷已用 · 容量 500 GB"_s}));

    // A folder: its counted size, no note; an empty one shows "0 KB".
    held->openFolder(idOf(*held, u"Photos"_s));
    EXPECT_EQ(SpectrumWorkspace::plotTexts(*held, english),
              (SpectrumWorkspace::PlotTexts{u"Photos"_s, u"78 MB"_s, std::nullopt}));
    held->goUp();
    held->openFolder(idOf(*held, u"empty"_s));
    EXPECT_EQ(SpectrumWorkspace::plotTexts(*held, english).caption, u"0 KB"_s);

    // A search: no count until the matches arrive, then the count grouped.
    held->setQuery(u"img"_s);
    EXPECT_EQ(SpectrumWorkspace::plotTexts(*held, english), (SpectrumWorkspace::PlotTexts{u"搜索结果"_s, {}, {}}));
    ASSERT_TRUE(held.searches->waitForCalls(1));
    held.searches->answer(0, SearchMatches{{2, 3}, 2});
    ASSERT_TRUE(waitUntil([&] { return held->matches().has_value(); }));
    EXPECT_EQ(SpectrumWorkspace::plotTexts(*held, english).caption, u"2 项"_s);
    // More matches than the list keeps: the count says the list holds the
    // largest of them, not pages that never come.
    held->setQuery(u"im"_s);
    ASSERT_TRUE(held.searches->waitForCalls(2));
    held.searches->answer(1, SearchMatches{{2, 3}, 24'472});
    ASSERT_TRUE(waitUntil([&] { return held->matches() && held->matches()->total == 24'472; }));
    EXPECT_EQ(SpectrumWorkspace::plotTexts(*held, english).caption, u"最大的 2 项，共 24,472 项"_s);

    // A folder scan's root without volume figures: its counted size.
    held->setQuery(QString());
    held->goUp();
    held.publish(makeFolderSource(u"/data/root"_s), [] { return homeScan(); });
    const SpectrumWorkspace::PlotTexts root = SpectrumWorkspace::plotTexts(*held, english);
    EXPECT_EQ(root.title, u"root"_s);
    EXPECT_EQ(root.caption, formatShownSize(held->adjustedBytes(0), english));
    EXPECT_FALSE(root.captionNote);
}

// The workspace of the home scan, shown at the window's first size.
class ShownWorkspace : public testing::Test
{
protected:
    void SetUp() override
    {
        held.publish(disk, [] { return homeScan(); });
        workspace.resize(1120, 720);
        workspace.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&workspace));
    }

    HeldModel held;
    SpectrumWorkspace workspace{*held};
};

TEST_F(ShownWorkspace, ThePlotShowsThePageAndActivatesThroughTheModel)
{

    VitrelPlot *plot = workspace.plot();
    EXPECT_EQ(plot->objectName(), u"spectrum-plot"_s);
    EXPECT_EQ(workspace.list()->width(), 319);
    // Eleven items: seven on the page and the remainder band for the other four.
    ASSERT_EQ(plot->content().bands.size(), 8);
    const SpectrumBand remainder = plot->content().bands.back();
    ASSERT_TRUE(remainder.isRemainder());
    EXPECT_FALSE(plot->content().canGoUp);

    // The remainder row of the list turns the page, and nothing stays pointed at.
    workspace.hover().setTarget(SpectrumHover::Band{remainder.id, FileSpectrum::unknown});
    SpectrumRow *remainderRow = workspace.list()->rowForBand(SpectrumBand::remainderId);
    ASSERT_NE(remainderRow, nullptr);
    QTest::mouseClick(remainderRow, Qt::LeftButton);
    EXPECT_EQ(held->page(), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(plot->content().bands.size(), 4);
    EXPECT_FALSE(workspace.hover().target());

    // In the plot too; a folder opens, a file is selected.
    held->turnPage(-1);
    QCoreApplication::processEvents();
    Q_EMIT plot->activated(remainder);
    EXPECT_EQ(held->page(), 1);
    held->turnPage(-1);
    QCoreApplication::processEvents();
    Q_EMIT plot->activated(plot->content().bands.front());
    EXPECT_EQ(held->folderID(), idOf(*held, u"Photos"_s));
    QCoreApplication::processEvents();
    EXPECT_EQ(plot->content().scope, held->folderID());
    EXPECT_TRUE(plot->content().canGoUp);
    EXPECT_EQ(plot->content().title, u"Photos"_s);
    Q_EMIT plot->upRequested();
    EXPECT_EQ(held->folderID(), 0);
    const EntryId doc = idOf(*held, u"doc8.pdf"_s);
    Q_EMIT plot->activated(SpectrumBand{doc, u"doc8.pdf"_s, {}, EntryKind::file, FileSpectrum::document});
    EXPECT_EQ(held->selection(), doc);
    QCoreApplication::processEvents();
    EXPECT_EQ(plot->content().selected, doc);

    // Busy with a scan the user started, the plot stops answering.
    held->startScan(disk);
    QCoreApplication::processEvents();
    EXPECT_FALSE(plot->isEnabled());
    ASSERT_TRUE(held.walk.waitForCalls(2));
    held.walk.finish(1, [] { return homeScan(); });
    ASSERT_TRUE(waitUntil([&] { return plot->isEnabled(); }));
}

namespace {

// The workspace over a real folder scanned by the real walk, with the home
// Trash pointed into the scratch folder.
class WorkspaceOnDisk : public ModelOnDisk
{
protected:
    void SetUp() override
    {
        ModelOnDisk::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        workspace = std::make_unique<SpectrumWorkspace>(*model);
        workspace->resize(1120, 720);
        QPalette black = workspace->palette();
        black.setColor(QPalette::Window, Qt::black);
        workspace->setPalette(black);
        workspace->setAutoFillBackground(true);
        workspace->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(workspace.get()));
        QCoreApplication::processEvents();
    }

    void TearDown() override
    {
        workspace.reset();
        ModelOnDisk::TearDown();
    }

    void fillPlace() override
    {
        tree->folder("place/Photos");
        for (int i = 1; i <= 3; ++i)
            tree->file("place/Photos/beach" + std::to_string(i) + ".jpg", 40'000 * i);
        tree->folder("place/Music");
        tree->file("place/Music/live.flac", 90'000);
        tree->file("place/Music/notes.txt", 8'000);
        tree->file("place/report.pdf", 60'000);
        tree->file("place/archive.zip", 30'000);
        tree->file("place/main.cpp", 12'000);
    }

    SpectrumRow *row(const char *relative) const { return workspace->list()->rowForBand(idAt(relative)); }
    TrashWell *well() const { return workspace->list()->findChild<TrashWell *>(); }

    std::unique_ptr<SpectrumWorkspace> workspace;
};

// Presses a row, moves past the drag distance and lets go, as a hand would.
void dragOut(QWidget *row)
{
    const QPoint start(40, 18);
    const QPoint end = start + QPoint(QApplication::startDragDistance() + 4, 0);
    QMouseEvent press(QEvent::MouseButtonPress, start, row->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(row, &press);
    QMouseEvent move(QEvent::MouseMove, end, row->mapToGlobal(end), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(row, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, end, row->mapToGlobal(end), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(row, &release);
}

} // namespace

// With the keyboard in the plot, Escape clears the marks as it does in the list.
TEST_F(ShownWorkspace, EscapeInThePlotClearsTheMarks)
{
    held->toggleMark(idOf(*held, u"doc3.pdf"_s));
    held->toggleMark(idOf(*held, u"doc4.pdf"_s));
    ASSERT_EQ(held->marking().ids().size(), 2u);
    workspace.plot()->setFocus();
    QTest::keyClick(workspace.plot(), Qt::Key_Escape);
    EXPECT_TRUE(held->marking().isEmpty());
}

TEST_F(WorkspaceOnDisk, ClicksAndHoverReachTheOtherSide)
{
    SpectrumList *list = workspace->list();
    VitrelPlot *plot = workspace->plot();

    // Pointing at a row outlines the row alone, no ray; pointing at a ray
    // outlines the ray and, more faintly, its row.
    SpectrumRow *photos = row("Photos");
    ASSERT_NE(photos, nullptr);
    QEnterEvent enter(QPointF(10, 10), photos->mapToGlobal(QPointF(10, 10)), photos->mapToGlobal(QPointF(10, 10)));
    QApplication::sendEvent(photos, &enter);
    EXPECT_DOUBLE_EQ(photos->outlineOpacity(), 0.9);
    EXPECT_FALSE(plot->outlinedRay());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(photos, &leave);
    EXPECT_FALSE(workspace->hover().target());

    const SpectrumRay &report = *std::find_if(plot->spectrumLayout().rays.begin(), plot->spectrumLayout().rays.end(),
                                              [&](const SpectrumRay &ray) {
                                                  return ray.band.id == idAt("report.pdf");
                                              });
    QTest::mouseMove(plot, plot->camera().toScreen(report.anchor).toPoint());
    ASSERT_TRUE(workspace->hover().target());
    EXPECT_EQ(*workspace->hover().target(),
              SpectrumHover::Target(SpectrumHover::Band{idAt("report.pdf"), FileSpectrum::document}));
    EXPECT_DOUBLE_EQ(row("report.pdf")->outlineOpacity(), 0.55);
    EXPECT_DOUBLE_EQ(photos->outlineOpacity(), 0);

    // A file row selects, a folder row opens.
    QTest::mouseClick(row("report.pdf"), Qt::LeftButton);
    EXPECT_EQ(model->selection(), idAt("report.pdf"));
    QTest::mouseClick(row("Music"), Qt::LeftButton);
    EXPECT_EQ(model->folderID(), idAt("Music"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(workspace->hover().target()) << "a new folder leaves nothing pointed at";
    EXPECT_EQ(list->rows().size(), 2);
}

TEST_F(WorkspaceOnDisk, ARowDraggedOntoTheWellGoesToTheTrash)
{
    SpectrumList *list = workspace->list();
    TrashWell *trashWell = well();
    ASSERT_NE(trashWell, nullptr);
    // The drag runs without a pointer here: deliver it to the well by hand,
    // as coming from the list.
    trashWell->dragOrigin = [list](const QDropEvent &) { return list; };
    bool targetedWhileOver = false;
    bool movingAfterDrop = false;
    list->startDrag = [&](QDrag *drag) {
        const QPoint middle(75, 22);
        QDragEnterEvent enter(middle, Qt::MoveAction, drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(trashWell, &enter);
        targetedWhileOver = trashWell->isTargeted();
        QDropEvent drop(QPointF(middle), Qt::MoveAction, drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(trashWell, &drop);
        movingAfterDrop = trashWell->isMoving();
        return drop.isAccepted() ? Qt::MoveAction : Qt::IgnoreAction;
    };

    dragOut(row("report.pdf"));
    EXPECT_TRUE(targetedWhileOver);
    EXPECT_TRUE(movingAfterDrop);
    EXPECT_FALSE(trashWell->isTargeted());
    EXPECT_TRUE(trashWell->grab().save(outputPath(u"trash-well-moving-in-workspace.png"_s)));

    ASSERT_TRUE(waitUntil([&] { return !model->movingItem() && !model->pendingSource(); }));
    EXPECT_TRUE(exists(homeTrash() + "/files/report.pdf"));
    EXPECT_FALSE(exists(path("place/report.pdf")));
    QCoreApplication::processEvents();
    auto *result = list->findChild<QWidget *>(u"trash-result"_s);
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->isVisible());
    EXPECT_EQ(model->lastMove(), u"已将“report.pdf”移到回收站"_s);
    // The rows of the refreshed folder are laid out on the next turn, as
    // the event loop would before painting them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_TRUE(workspace->grab().save(outputPath(u"workspace-after-move.png"_s)));

    // Nothing is freed yet: the well tells how much the Trash now holds, and
    // the status line when the space comes free.
    ASSERT_TRUE(waitUntil([&] { return model->trashBytes().has_value(); }));
    const QString held = formatShownSize(*model->trashBytes());
    EXPECT_GT(*model->trashBytes(), 0);
    EXPECT_EQ(trashWell->title(), u"回收站 "_s + held);
    EXPECT_EQ(trashWell->subtitle(), u"将项目拖到这里"_s);
    EXPECT_TRUE(trashWell->accessibleHint().contains(held));
    auto *freed = list->findChild<QLabel *>(u"trash-freed-note"_s);
    ASSERT_NE(freed, nullptr);
    EXPECT_TRUE(freed->isVisible());
    EXPECT_EQ(freed->text(), u"清空回收站后才会释放这些空间"_s);
    EXPECT_TRUE(trashWell->grab().save(outputPath(u"trash-well-after-move.png"_s)));
    EXPECT_TRUE(list->grab().save(outputPath(u"list-after-move.png"_s)));
}

TEST_F(WorkspaceOnDisk, SavesThePicture)
{
    workspace->hover().setTarget(SpectrumHover::Row{idAt("Photos")});
    QCoreApplication::processEvents();
    EXPECT_TRUE(workspace->grab().save(outputPath(u"workspace.png"_s)));
}
