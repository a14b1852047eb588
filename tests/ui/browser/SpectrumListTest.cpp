// The list beside the plot as a person uses it, against a real model with its
// background services held: rows, pager, empty messages, status line, hover,
// drags, the keyboard and what a screen reader finds.

#include "ui/browser/SpectrumList.h"
#include "ui/browser/SpectrumRow.h"

#include "scan/table/DiskScanBuilder.h"
#include "spectrum/SpectrumHover.h"
#include "workspace/ModelTestSupport.h"
#include "spectrum/TrashDrag.h"

#include "support/TestPaths.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDrag>
#include <QEventLoop>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const ScanSource place = makeFolderSource(u"/data/root"_s);

// root (3 paths skipped) ─ eight ─ f0 … f7 (documents)
//                        ├ seven ─ g0 … g6 (documents)
//                        ├ Movies ─ clip.mov (video), poster.jpg (image)
//                        ├ report.pdf (document)
//                        ├ empty
//                        └ zero.txt (nothing allocated)
struct Tree {
    EntryId eight = 0, seven = 0, movies = 0, report = 0, empty = 0, zero = 0;
};

class TreeMaker
{
public:
    TreeMaker()
        : m_builder("/data/root")
    {
        append(std::nullopt, "root", EntryKind::directory, 4096, FileSpectrum::unknown);
    }

    EntryId add(EntryId parent, const std::string &name, EntryKind kind, std::int64_t bytes,
                FileSpectrum spectrum = FileSpectrum::unknown)
    {
        return append(parent, name, kind, bytes, spectrum);
    }
    void skip(EntryId folder, std::int64_t count) { m_builder.addSkipped(folder, count); }
    DiskScan take() { return *m_builder.organize(); }

private:
    EntryId append(std::optional<EntryId> parent, const std::string &name, EntryKind kind, std::int64_t bytes,
                   FileSpectrum spectrum)
    {
        const auto id = m_builder.entryCount();
        const FileIdentity identity{2049, static_cast<std::uint64_t>(1000 + id), 0, 1'700'000'000, id};
        return m_builder.append({name, parent, kind, bytes, &identity, spectrum});
    }

    DiskScanBuilder m_builder;
};

// `shift` folders ahead of the others number every other entry anew, as a
// rescan does after something was added; without `report` the file is gone.
DiskScan makeTree(Tree &tree, std::int64_t skipped = 3, int shift = 0, bool report = true)
{
    TreeMaker scan;
    for (int i = 0; i < shift; ++i)
        scan.add(0, "added" + std::to_string(i), EntryKind::directory, 0);
    tree.eight = scan.add(0, "eight", EntryKind::directory, 4096);
    for (int i = 0; i < 8; ++i)
        scan.add(tree.eight, "f" + std::to_string(i), EntryKind::file, 90'000 - i * 1000, FileSpectrum::document);
    tree.seven = scan.add(0, "seven", EntryKind::directory, 4096);
    for (int i = 0; i < 7; ++i)
        scan.add(tree.seven, "g" + std::to_string(i), EntryKind::file, 80'000 - i * 1000, FileSpectrum::document);
    tree.movies = scan.add(0, "Movies", EntryKind::directory, 4096);
    scan.add(tree.movies, "clip.mov", EntryKind::file, 2'400'000, FileSpectrum::video);
    scan.add(tree.movies, "poster.jpg", EntryKind::file, 600'000, FileSpectrum::image);
    if (report)
        tree.report = scan.add(0, "report.pdf", EntryKind::file, 200'000, FileSpectrum::document);
    tree.empty = scan.add(0, "empty", EntryKind::directory, 0);
    tree.zero = scan.add(0, "zero.txt", EntryKind::file, 0, FileSpectrum::document);
    scan.skip(0, skipped);
    return scan.take();
}

// The list in a black window of its own, on a published scan of the tree.
class SpectrumListTest : public testing::Test
{
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
        held.publish(place, [this] { return makeTree(tree); });

        QPalette black = window.palette();
        black.setColor(QPalette::Window, Qt::black);
        window.setPalette(black);
        window.setAutoFillBackground(true);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        list = new SpectrumList(*held, hover, &window);
        QObject::connect(list, &SpectrumList::activated, list,
                         [this](const SpectrumBand &band) { activated.append(band); });
        list->startDrag = [this](QDrag *drag) {
            dragged.append(drag->mimeData()->data(QString(trashDragMimeType)));
            return Qt::IgnoreAction;
        };
        layout->addWidget(list);
        window.resize(290, 600);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // Runs what the event loop would after a change: the rows that left
    // the page are deleted and the rows laid out.
    void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Lay the rows out, as the window would before showing them.
        QCoreApplication::processEvents();
    }

    SpectrumRow *row(const QString &name) const { return list->findChild<SpectrumRow *>(u"spectrum-row-"_s + name); }
    QStringList rowNames() const
    {
        QStringList names;
        for (const SpectrumRow *shown : list->rows())
            names.append(shown->band().name);
        return names;
    }
    QWidget *pager() const { return list->findChild<QWidget *>(u"spectrum-pager"_s); }
    QToolButton *button(const QString &id) const { return list->findChild<QToolButton *>(id); }
    QString counter() const { return list->findChild<QLabel *>(u"pager-counter"_s)->text(); }
    QLabel *emptyMessage() const { return list->findChild<QLabel *>(u"spectrum-empty-message"_s); }
    QWidget *moveResult() const { return list->findChild<QWidget *>(u"trash-result"_s); }
    QAbstractButton *skippedNote() const { return list->findChild<QAbstractButton *>(u"skipped-note"_s); }

    void moveToTrash(EntryId id)
    {
        const int move = held.moves->count();
        const std::optional<QByteArray> payload = held->dragPayload(id);
        ASSERT_TRUE(payload && held->acceptDrop(*payload));
        ASSERT_TRUE(held.moves->waitForCalls(move + 1));
        held.moves->answer(move, movedTo(u"/root/.local/share/Trash/files/x"_s));
        ASSERT_TRUE(waitUntil([&] { return !held->movingItem(); }));
        settle();
    }

    Tree tree;
    HeldModel held;
    SpectrumHover hover;
    QWidget window;
    SpectrumList *list = nullptr;
    QList<SpectrumBand> activated;
    QList<QByteArray> dragged;
};

TEST_F(SpectrumListTest, ShowsTheBandsOfThePageWithTheirFigures)
{
    EXPECT_EQ(list->objectName(), u"spectrum-list"_s);
    EXPECT_EQ(rowNames(),
              QStringList({u"Movies"_s, u"eight"_s, u"seven"_s, u"report.pdf"_s, u"empty"_s, u"zero.txt"_s}));
    for (const SpectrumRow *shown : list->rows())
        EXPECT_EQ(shown->height(), 36) << shown->band().name.toStdString();

    // A zero size is "0 KB", not the formatter's bytes.
    EXPECT_EQ(row(u"zero.txt"_s)->sizeText(), u"0 KB"_s);
    EXPECT_EQ(row(u"empty"_s)->sizeText(), u"0 KB"_s);
    EXPECT_EQ(row(u"Movies"_s)->sizeText(), u"3 MB"_s);

    // Screen readers: named by the item, the size as value, the type as hint,
    // and both in the description, which is all Qt's AT-SPI bridge passes on.
    QAccessibleInterface *movies = QAccessible::queryAccessibleInterface(row(u"Movies"_s));
    ASSERT_TRUE(movies);
    EXPECT_EQ(movies->role(), QAccessible::Button);
    EXPECT_EQ(movies->text(QAccessible::Name), u"Movies"_s);
    EXPECT_EQ(movies->text(QAccessible::Value), u"3 MB"_s);
    // A folder's line under its name says how many items it holds too.
    EXPECT_EQ(movies->text(QAccessible::Help), u"3 种类型 · 2 项"_s);
    EXPECT_EQ(row(u"Movies"_s)->typeText(), u"3 种类型 · 2 项"_s);
    EXPECT_EQ(row(u"report.pdf"_s)->typeText(), typeLabel(row(u"report.pdf"_s)->band())) << "a file has no count";
    EXPECT_EQ(movies->text(QAccessible::Description), u"3 MB，3 种类型 · 2 项"_s);
    // The tooltip: the item's path, what it holds, and its share of the
    // folder shown, which the share of the bytes tells.
    const double share = double(row(u"Movies"_s)->band().size()) / double(held->adjustedBytes(0));
    EXPECT_EQ(row(u"Movies"_s)->toolTip(),
              u"/data/root/Movies\n"_s + usageBreakdown(row(u"Movies"_s)->band(), QLocale()) + u"\n占当前文件夹的 "_s
                  + QString::number(std::lround(share * 100)) + u'%');
}

TEST_F(SpectrumListTest, PagerShowsFromEightItemsAndStopsAtTheEnds)
{
    // At the root: six items, one page.
    EXPECT_TRUE(pager()->isHidden());

    const struct {
        const char *folder;
        bool pager;
    } cases[] = {{"seven", false}, {"eight", true}};
    for (const auto &folder : cases) {
        SCOPED_TRACE(folder.folder);
        held->openFolder(std::string_view(folder.folder) == "seven" ? tree.seven : tree.eight);
        settle();
        EXPECT_EQ(pager()->isVisible(), folder.pager);
    }

    // Eight items: seven rows and the remainder.
    EXPECT_EQ(list->rows().size(), 8);
    EXPECT_TRUE(list->rows().last()->band().isRemainder());
    EXPECT_EQ(counter(), u"1 / 2"_s);
    EXPECT_FALSE(button(u"pager-previous"_s)->isEnabled());
    EXPECT_TRUE(button(u"pager-next"_s)->isEnabled());
    EXPECT_EQ(button(u"pager-previous"_s)->accessibleName(), u"上一组"_s);
    EXPECT_EQ(button(u"pager-next"_s)->accessibleName(), u"下一组"_s);
    EXPECT_EQ(button(u"pager-next"_s)->size(), QSize(26, 23));

    // Turning the page clears the hover first.
    hover.setTarget(SpectrumHover::Band{list->rows().first()->band().id, FileSpectrum::document});
    QTest::mouseClick(button(u"pager-next"_s), Qt::LeftButton);
    settle();
    EXPECT_FALSE(hover.target());
    EXPECT_EQ(held->page(), 1);
    EXPECT_EQ(counter(), u"2 / 2"_s);
    EXPECT_EQ(rowNames(), QStringList({u"f7"_s}));
    EXPECT_TRUE(button(u"pager-previous"_s)->isEnabled());
    EXPECT_FALSE(button(u"pager-next"_s)->isEnabled());

    hover.setTarget(SpectrumHover::Row{list->rows().first()->band().id});
    QTest::mouseClick(button(u"pager-previous"_s), Qt::LeftButton);
    settle();
    EXPECT_FALSE(hover.target());
    EXPECT_EQ(held->page(), 0);
}

TEST_F(SpectrumListTest, ClickingARowActivatesItsBand)
{
    QTest::mouseClick(row(u"Movies"_s), Qt::LeftButton);
    QTest::mouseClick(row(u"report.pdf"_s), Qt::LeftButton);
    ASSERT_EQ(activated.size(), 2);
    EXPECT_EQ(activated[0].id, tree.movies);
    EXPECT_EQ(activated[1].id, tree.report);

    held->openFolder(tree.eight);
    settle();
    QTest::mouseClick(list->rows().last(), Qt::LeftButton);
    ASSERT_EQ(activated.size(), 3);
    EXPECT_TRUE(activated[2].isRemainder());
    EXPECT_EQ(activated[2].name, u"其他 1 项"_s);
}

TEST_F(SpectrumListTest, RowsFollowTheSharedHover)
{
    SpectrumRow *movies = row(u"Movies"_s);
    SpectrumRow *report = row(u"report.pdf"_s);
    QSignalSpy changes(&hover, &SpectrumHover::targetChanged);

    QTest::mouseMove(movies);
    ASSERT_EQ(hover.target(), std::optional<SpectrumHover::Target>(SpectrumHover::Row{tree.movies}));
    EXPECT_EQ(changes.size(), 1);
    EXPECT_DOUBLE_EQ(movies->outlineOpacity(), 0.9);
    EXPECT_DOUBLE_EQ(report->outlineOpacity(), 0);

    // Entering the same row again notifies nobody.
    QEnterEvent again(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(movies, &again);
    EXPECT_EQ(changes.size(), 1);

    // The plot points at the report's ray: its row outlines half as strongly.
    hover.setTarget(SpectrumHover::Band{tree.report, FileSpectrum::document});
    EXPECT_DOUBLE_EQ(report->outlineOpacity(), 0.55);
    EXPECT_DOUBLE_EQ(movies->outlineOpacity(), 0);

    // Leaving a row leaves a target set by someone else alone …
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(movies, &leave);
    EXPECT_EQ(hover.target(),
              std::optional<SpectrumHover::Target>(SpectrumHover::Band{tree.report, FileSpectrum::document}));
    // … and clears its own.
    hover.setTarget(SpectrumHover::Row{tree.movies});
    QApplication::sendEvent(movies, &leave);
    EXPECT_FALSE(hover.target());

    // The selection shows only while nothing is hovered.
    held->activateEntry(tree.report);
    EXPECT_DOUBLE_EQ(report->outlineOpacity(), 0.35);
    hover.setTarget(SpectrumHover::Row{tree.movies});
    EXPECT_DOUBLE_EQ(report->outlineOpacity(), 0);
}

TEST_F(SpectrumListTest, RowsStayWhileTheirBandStays)
{
    QList<QPointer<SpectrumRow>> before;
    for (SpectrumRow *shown : list->rows())
        before.append(shown);

    // The same place scanned again shows the same items: the same rows.
    held.publish(place, [this] { return makeTree(tree); });
    settle();
    ASSERT_EQ(list->rows().size(), before.size());
    for (int index = 0; index < before.size(); ++index)
        EXPECT_EQ(list->rows()[index], before[index].data()) << index;

    // Another folder: the old rows go.
    held->openFolder(tree.movies);
    settle();
    EXPECT_EQ(rowNames(), QStringList({u"clip.mov"_s, u"poster.jpg"_s}));
    for (const QPointer<SpectrumRow> &gone : before)
        EXPECT_TRUE(gone.isNull());
}

TEST_F(SpectrumListTest, ScrollsBackToTheTopOnlyForAnotherFolderOrPage)
{
    // As on a screen too short for a page: the window may not grow to hold one.
    window.setMinimumSize(1, 1);
    window.resize(290, 380);
    held->openFolder(tree.eight);
    settle();
    QScrollBar *scroll = list->findChild<QScrollArea *>()->verticalScrollBar();
    ASSERT_GT(scroll->maximum(), 0) << "the window must be short enough to scroll";

    scroll->setValue(scroll->maximum());
    const int scrolled = scroll->value();
    const int range = scroll->maximum();
    held->activateEntry(list->rows().first()->band().id);
    held.publish(place, [this] { return makeTree(tree); });
    settle();
    ASSERT_EQ(held->folderID(), tree.eight);
    EXPECT_EQ(scroll->maximum(), range);
    EXPECT_EQ(scroll->value(), scrolled);

    held->openFolder(tree.seven);
    settle();
    ASSERT_GT(scroll->maximum(), 0);
    EXPECT_EQ(scroll->value(), 0);
}

TEST_F(SpectrumListTest, EmptyMessagesSayWhy)
{
    EXPECT_TRUE(emptyMessage()->isHidden());

    held->openFolder(tree.empty);
    settle();
    EXPECT_TRUE(list->rows().isEmpty());
    EXPECT_TRUE(emptyMessage()->isVisible());
    EXPECT_EQ(emptyMessage()->text(), u"这个文件夹是空的"_s);

    held->setQuery(u"nothing"_s);
    settle();
    EXPECT_EQ(emptyMessage()->text(), u"正在搜索…"_s);

    ASSERT_TRUE(held.searches->waitForCalls(1));
    held.searches->answer(0, SearchMatches{});
    ASSERT_TRUE(waitUntil([&] { return held->matches().has_value(); }));
    settle();
    EXPECT_TRUE(emptyMessage()->isVisible());
    EXPECT_EQ(emptyMessage()->text(), u"没有匹配的项目"_s);
}

TEST_F(SpectrumListTest, StatusLineShowsTheSkippedPathsThenTheLastMove)
{
    held.publish(place, [this] { return makeTree(tree, 1234); });
    settle();
    EXPECT_TRUE(moveResult()->isHidden());
    ASSERT_TRUE(skippedNote()->isVisible());
    EXPECT_EQ(skippedNote()->text(), u"1,234 个路径未计入"_s);
    EXPECT_EQ(skippedNote()->toolTip(), u"路径无法读取或位于其他卷"_s);

    // Only the folder's own count: none inside Movies.
    held->openFolder(tree.movies);
    settle();
    EXPECT_TRUE(skippedNote()->isHidden());
    held->goUp();
    settle();
    EXPECT_TRUE(skippedNote()->isVisible());

    QPointer<SpectrumRow> movies = row(u"Movies"_s);
    moveToTrash(tree.report);
    EXPECT_TRUE(moveResult()->isVisible());
    EXPECT_TRUE(skippedNote()->isHidden());
    EXPECT_EQ(moveResult()->findChildren<QLabel *>().last()->text(), *held->lastMove());
    EXPECT_EQ(*held->lastMove(), u"已将“report.pdf”移到回收站"_s);
    // The moved item's row goes; the others stay as they were.
    EXPECT_FALSE(rowNames().contains(u"report.pdf"_s));
    EXPECT_EQ(row(u"Movies"_s), movies.data());
}

TEST_F(SpectrumListTest, TheStatusLineOffersToUndoTheMove)
{
    moveToTrash(tree.report);
    auto *undo = moveResult()->findChild<QAbstractButton *>(u"undo-move"_s);
    ASSERT_TRUE(undo);
    EXPECT_TRUE(undo->isVisible());
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_EQ(undo->text(), u"撤销"_s);
    EXPECT_EQ(undo->accessibleName(), u"撤销移到回收站"_s);
    EXPECT_TRUE(undo->focusPolicy() & Qt::TabFocus);
    // Right after the words, not at the far end of the line.
    const QLabel *words = moveResult()->findChildren<QLabel *>().last();
    EXPECT_LE(undo->geometry().left() - words->geometry().right(), 12);
    ASSERT_TRUE(window.grab().toImage().save(outputPath(u"spectrum_list_undo_offer.png"_s)));

    QTest::mouseClick(undo, Qt::LeftButton);
    EXPECT_TRUE(held->movingItem());
    settle();
    EXPECT_FALSE(undo->isEnabled()) << "no second undo while the first runs";
    ASSERT_TRUE(held.restores->waitForCalls(1));
    EXPECT_EQ(held.restores->request(0).trashedName, "x");
    held.restores->answer(0, TrashRestoreFailure{TrashRestoreProblem::nameTaken});
    ASSERT_TRUE(waitUntil([&] { return !held->movingItem(); }));
    settle();
    EXPECT_TRUE(undo->isVisible() && undo->isEnabled()) << "a refusal the user can put right keeps the offer";

    // From the keyboard this time, and it succeeds: the line goes.
    undo->setFocus(Qt::TabFocusReason);
    QTest::keyClick(undo, Qt::Key_Space);
    ASSERT_TRUE(held.restores->waitForCalls(2));
    held.restores->answer(1, std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return !held->movingItem(); }));
    settle();
    EXPECT_TRUE(moveResult()->isHidden());
}

TEST_F(SpectrumListTest, RowsAndPagerWaitWhileBusy)
{
    held->openFolder(tree.eight);
    settle();
    const std::optional<QByteArray> payload = held->dragPayload(tree.report);
    ASSERT_TRUE(payload && held->acceptDrop(*payload));
    settle();
    ASSERT_TRUE(held->isBusy());
    for (const SpectrumRow *shown : list->rows())
        EXPECT_FALSE(shown->isEnabled());
    EXPECT_FALSE(button(u"pager-next"_s)->isEnabled());

    ASSERT_TRUE(held.moves->waitForCalls(1));
    held.moves->answer(0, movedTo(u"/root/.local/share/Trash/files/x"_s));
    ASSERT_TRUE(waitUntil([&] { return !held->movingItem(); }));
    settle();
    for (const SpectrumRow *shown : list->rows())
        EXPECT_TRUE(shown->isEnabled());
    EXPECT_TRUE(button(u"pager-next"_s)->isEnabled());
}

TEST_F(SpectrumListTest, ItemRowsDragTheirPayloadAndTheRemainderNever)
{
    const auto dragAcross = [](SpectrumRow *target) {
        const QPoint start(40, 18);
        const QPoint end = start + QPoint(QApplication::startDragDistance() + 2, 0);
        QMouseEvent press(QEvent::MouseButtonPress, start, target->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QMouseEvent move(QEvent::MouseMove, end, target->mapToGlobal(end), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, end, target->mapToGlobal(end), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(target, &release);
    };

    dragAcross(row(u"report.pdf"_s));
    ASSERT_EQ(dragged.size(), 1);
    ASSERT_TRUE(held->drag());
    EXPECT_EQ(held->drag()->items.front().url, u"/data/root/report.pdf"_s);
    EXPECT_EQ(parseTrashDragPayload(dragged[0]), held->drag()->token);
    // A drag is not a click.
    EXPECT_TRUE(activated.isEmpty());

    // A press that stays within the drag distance is a click.
    QTest::mouseClick(row(u"report.pdf"_s), Qt::LeftButton);
    EXPECT_EQ(dragged.size(), 1);
    EXPECT_EQ(activated.size(), 1);

    held->openFolder(tree.eight);
    settle();
    dragAcross(list->rows().last());
    EXPECT_EQ(dragged.size(), 1);
}

TEST_F(SpectrumListTest, KeyboardMovesBetweenRowsActivatesAndTurnsPages)
{
    held->openFolder(tree.eight);
    settle();
    const QList<SpectrumRow *> shown = list->rows();
    shown[0]->setFocus();
    ASSERT_TRUE(shown[0]->hasFocus());

    // The focused row is the selected one: one highlight, one target.
    QTest::keyClick(shown[0], Qt::Key_Down);
    EXPECT_TRUE(shown[1]->hasFocus());
    EXPECT_EQ(held->selection(), shown[1]->band().id);
    QTest::keyClick(shown[1], Qt::Key_Down);
    QTest::keyClick(shown[2], Qt::Key_Up);
    EXPECT_TRUE(shown[1]->hasFocus());
    EXPECT_EQ(held->selection(), shown[1]->band().id);
    // Up on the first row stays there.
    QTest::keyClick(shown[1], Qt::Key_Up);
    QTest::keyClick(shown[0], Qt::Key_Up);
    EXPECT_TRUE(shown[0]->hasFocus());
    EXPECT_EQ(held->selection(), shown[0]->band().id);
    EXPECT_TRUE(activated.isEmpty()) << "moving the focus opens nothing";

    QTest::keyClick(shown[0], Qt::Key_Return);
    ASSERT_EQ(activated.size(), 1);
    EXPECT_EQ(activated[0].id, shown[0]->band().id);

    // The remainder row stands for no item: on it nothing is selected.
    shown.last()->setFocus();
    ASSERT_TRUE(shown.last()->band().isRemainder());
    EXPECT_FALSE(held->selection());

    const std::int64_t hoveredBefore = shown[0]->band().id;
    hover.setTarget(SpectrumHover::Row{hoveredBefore});
    QTest::keyClick(shown.last(), Qt::Key_PageDown);
    // The hover on the page left is gone. The new page is shown at once, and
    // a row of it that came up under the resting pointer may hold it now.
    if (hover.target()) {
        const auto *hovered = std::get_if<SpectrumHover::Row>(&*hover.target());
        ASSERT_TRUE(hovered);
        EXPECT_NE(hovered->id, hoveredBefore);
        EXPECT_TRUE(list->rowForBand(hovered->id) && list->rowForBand(hovered->id)->underMouse());
    }
    settle();
    EXPECT_EQ(held->page(), 1);
    // The focused row went with its page. No row takes the focus, which
    // would select an item nobody picked; the keyboard stays in the list,
    // and Down goes on from there.
    ASSERT_EQ(rowNames(), QStringList({u"f7"_s}));
    EXPECT_TRUE(list->hasFocus());
    EXPECT_FALSE(held->selection());
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_TRUE(list->rows().first()->hasFocus());
    EXPECT_EQ(held->selection(), list->rows().first()->band().id);

    // No page after the last.
    QTest::keyClick(list->rows().first(), Qt::Key_PageDown);
    settle();
    EXPECT_EQ(held->page(), 1);
    QTest::keyClick(list->rows().first(), Qt::Key_PageUp);
    settle();
    EXPECT_EQ(held->page(), 0);
}

// Going up selects the folder just left: when the focus was in the list, it
// lands on that folder's row.
TEST_F(SpectrumListTest, GoingUpFocusesTheFolderLeft)
{
    QObject::connect(list, &SpectrumList::activated, list,
                     [this](const SpectrumBand &band) { held->activateEntry(band.id); });
    row(u"Movies"_s)->setFocus();
    QTest::keyClick(row(u"Movies"_s), Qt::Key_Return);
    settle();
    ASSERT_EQ(held->folderID(), tree.movies);
    EXPECT_TRUE(list->hasFocus());
    QTest::keyClick(list, Qt::Key_Down);
    ASSERT_TRUE(row(u"clip.mov"_s)->hasFocus());

    held->goUp();
    settle();
    EXPECT_TRUE(row(u"Movies"_s)->hasFocus());
    EXPECT_EQ(held->selection(), tree.movies);
}

// A double click on a folder's row: the first click opens the folder, and
// the second press, landing on the row now under the pointer, does nothing.
TEST_F(SpectrumListTest, ADoubleClickGoesOneLevelDeep)
{
    QObject::connect(list, &SpectrumList::activated, list,
                     [this](const SpectrumBand &band) { held->activateEntry(band.id); });
    ASSERT_EQ(list->rows().first(), row(u"Movies"_s));
    const QPoint point = row(u"Movies"_s)->mapTo(&window, QPoint(40, 18));
    // What the window delivers: a press and a release, then, once the page
    // has changed, the second press as a double click and its release.
    const auto send = [&](QEvent::Type type) {
        QWidget *under = window.childAt(point);
        ASSERT_TRUE(under);
        const QPoint local = under->mapFrom(&window, point);
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, local, under->mapToGlobal(local), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(under, &event);
    };
    send(QEvent::MouseButtonPress);
    send(QEvent::MouseButtonRelease);
    settle();
    ASSERT_EQ(held->folderID(), tree.movies);
    ASSERT_EQ(window.childAt(point), row(u"clip.mov"_s));
    send(QEvent::MouseButtonDblClick);
    send(QEvent::MouseButtonRelease);
    settle();
    EXPECT_EQ(held->folderID(), tree.movies);
    EXPECT_FALSE(held->selection()) << "the file under the second press was selected";
}

// The quiet refresh after a move numbers the entries anew: a row goes on
// showing its item, with the focus, or gives the focus up when its item is
// gone, and never shows another item under the same row.
TEST_F(SpectrumListTest, RowsFollowTheirItemIntoANewScan)
{
    const auto refreshQuietly = [this](int shift, bool report) {
        const int call = held.walk.count();
        held->startScan(place, true);
        ASSERT_TRUE(held.walk.waitForCalls(call + 1));
        held.walk.finish(call, [this, shift, report] { return makeTree(tree, 3, shift, report); });
        ASSERT_TRUE(waitUntil([&] { return !held->scanID(); }));
    };
    const EntryId oldReport = tree.report;
    SpectrumRow *reportRow = row(u"report.pdf"_s);
    reportRow->setFocus();
    ASSERT_EQ(held->selection(), oldReport);
    hover.setTarget(SpectrumHover::Row{oldReport});

    refreshQuietly(2, true);
    settle();
    ASSERT_NE(tree.report, oldReport);
    EXPECT_EQ(row(u"report.pdf"_s), reportRow);
    EXPECT_EQ(reportRow->band().id, tree.report);
    EXPECT_TRUE(reportRow->hasFocus());
    EXPECT_EQ(held->selection(), tree.report);
    // The old id named another item now: the hover naming it is gone.
    for (const SpectrumRow *shown : list->rows())
        EXPECT_DOUBLE_EQ(shown->outlineOpacity(), shown == reportRow ? 0.35 : 0) << shown->band().name.toStdString();
    QTest::keyClick(reportRow, Qt::Key_Return);
    ASSERT_EQ(activated.size(), 1);
    EXPECT_EQ(activated[0].name, u"report.pdf"_s);

    // Gone from disk: its row goes, and the focus stays in the list, on no row.
    const QPointer<SpectrumRow> gone = reportRow;
    refreshQuietly(1, false);
    settle();
    EXPECT_TRUE(gone.isNull());
    EXPECT_FALSE(row(u"report.pdf"_s));
    EXPECT_TRUE(list->hasFocus());
    EXPECT_FALSE(held->selection());
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(activated.size(), 1);
}

// A refresh while a row is being dragged takes the row off the page. The
// drag loop is still running in the row's own event handler: the row and
// the drag must both live until the loop returns.
TEST_F(SpectrumListTest, ARefreshDuringADragLeavesTheDragAndItsRowAlive)
{
    QPointer<SpectrumRow> dragged = row(u"report.pdf"_s);
    QPointer<QDrag> drag;
    bool rowLeftThePage = false;
    list->startDrag = [&](QDrag *running) {
        drag = running;
        // The quiet refresh after a move elsewhere, or any change, arriving
        // while the platform's drag loop runs events.
        held->openFolder(tree.movies);
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
        rowLeftThePage = !list->rows().contains(dragged.data());
        EXPECT_TRUE(drag) << "the drag went while it ran";
        EXPECT_TRUE(dragged) << "the dragged row went while it ran";
        return Qt::IgnoreAction;
    };
    const QPoint start(40, 18);
    const QPoint end = start + QPoint(QApplication::startDragDistance() + 2, 0);
    QMouseEvent press(QEvent::MouseButtonPress, start, dragged->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(dragged, &press);
    QMouseEvent move(QEvent::MouseMove, end, dragged->mapToGlobal(end), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dragged, &move);
    EXPECT_TRUE(rowLeftThePage);
    settle();
    EXPECT_TRUE(dragged.isNull()) << "the row stays once the drag is over";
    EXPECT_EQ(rowNames(), QStringList({u"clip.mov"_s, u"poster.jpg"_s}));
}

// Screen readers list the rows, and Tab goes through them, in the order
// shown, after every kind of change.
TEST_F(SpectrumListTest, ScreenReadersAndTabMeetTheRowsInTheOrderShown)
{
    const auto expectShownOrder = [this](const char *after) {
        SCOPED_TRACE(after);
        settle();
        const QStringList shown = rowNames();
        ASSERT_FALSE(shown.isEmpty());
        QStringList heard;
        QAccessibleInterface *rows = QAccessible::queryAccessibleInterface(list->rows().first()->parentWidget());
        for (int i = 0; i < rows->childCount(); ++i)
            heard << rows->child(i)->text(QAccessible::Name);
        EXPECT_EQ(heard, shown);

        QStringList tabbed;
        list->rows().first()->setFocus();
        tabbed << QApplication::focusWidget()->accessibleName();
        for (int step = 1; step < shown.size(); ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            tabbed << QApplication::focusWidget()->accessibleName();
        }
        EXPECT_EQ(tabbed, shown);
    };

    expectShownOrder("the first page");
    held->openFolder(tree.eight);
    expectShownOrder("opening a folder");

    // Twenty matches: the remainder row was made on the first page, the item
    // rows of the second page after it.
    held->setQuery(u"0"_s);
    ASSERT_TRUE(held.searches->waitForCalls(1));
    std::vector<EntryId> ids;
    for (EntryId id = 1; id <= 20; ++id)
        ids.push_back(id);
    held.searches->answer(0, SearchMatches{ids, 20});
    ASSERT_TRUE(waitUntil([&] { return held->matches().has_value(); }));
    expectShownOrder("a search");
    held->turnPage(1);
    expectShownOrder("turning the page");
    held.publish(place, [this] { return makeTree(tree, 3, 3); });
    held->setQuery(QString());
    expectShownOrder("a rescan");
}

// Matches come from anywhere in the scan: under each name the folder that
// holds it, so that equal names are told apart; outside a search the type.
TEST_F(SpectrumListTest, SearchRowsNameTheFolderHoldingEachMatch)
{
    const QString deepFolder = u"/data/root/Projects/a folder with a name far too long to fit beside the size"_s;
    EntryId deepNotes = 0, archivedNotes = 0, archive = 0;
    held.publish(place, [&] {
        TreeMaker scan;
        const EntryId projects = scan.add(0, "Projects", EntryKind::directory, 4096);
        const EntryId deep = scan.add(projects, "a folder with a name far too long to fit beside the size",
                                      EntryKind::directory, 4096);
        deepNotes = scan.add(deep, "notes.txt", EntryKind::file, 50'000, FileSpectrum::document);
        archive = scan.add(0, "Archive", EntryKind::directory, 4096);
        archivedNotes = scan.add(archive, "notes.txt", EntryKind::file, 30'000, FileSpectrum::document);
        return scan.take();
    });
    held->openFolder(archive);
    settle();
    ASSERT_EQ(list->rows().size(), 1);
    EXPECT_EQ(list->rows()[0]->searchFolder(), QString()) << "a folder's own items show their type";

    const int search = held.searches->count();
    held->setQuery(u"notes"_s);
    ASSERT_TRUE(held.searches->waitForCalls(search + 1));
    held.searches->answer(search, SearchMatches{{deepNotes, archivedNotes}, 2});
    ASSERT_TRUE(waitUntil([&] { return held->matches().has_value(); }));
    settle();

    const QList<SpectrumRow *> shown = list->rows();
    ASSERT_EQ(shown.size(), 2);
    const struct {
        QString folder;
        QString path;
    } expected[] = {
        {deepFolder, deepFolder + u"/notes.txt"_s},
        {u"/data/root/Archive"_s, u"/data/root/Archive/notes.txt"_s},
    };
    for (int at = 0; at < 2; ++at) {
        SCOPED_TRACE(at);
        SpectrumRow *match = shown[at];
        EXPECT_EQ(match->band().name, u"notes.txt"_s);
        EXPECT_EQ(match->searchFolder(), expected[at].folder);
        EXPECT_TRUE(match->toolTip().startsWith(expected[at].path + u'\n')) << match->toolTip().toStdString();
        EXPECT_TRUE(match->accessibleDescription().endsWith(expected[at].folder))
            << match->accessibleDescription().toStdString();
    }
    ASSERT_TRUE(window.grab().toImage().save(outputPath(u"spectrum_list_search.png"_s)));

    // Back in the folder, the same item shows its type again.
    held->setQuery(QString());
    settle();
    ASSERT_EQ(list->rows().size(), 1);
    EXPECT_EQ(list->rows()[0]->searchFolder(), QString());
    EXPECT_FALSE(list->rows()[0]->accessibleDescription().contains(u"/data/root"_s));
}

TEST_F(SpectrumListTest, PictureOfAFolderPage)
{
    held.publish(place, [this] { return makeTree(tree, 1234); });
    held->openFolder(tree.movies);
    held->goUp();
    settle();
    hover.setTarget(SpectrumHover::Row{tree.movies});
    held->activateEntry(tree.report);
    QCoreApplication::processEvents();

    const QImage picture = window.grab().toImage();
    ASSERT_TRUE(picture.save(outputPath(u"spectrum_list_folder_page.png"_s)));

    held->openFolder(tree.eight);
    hover.setTarget(SpectrumHover::Band{tree.eight + 1, FileSpectrum::document});
    settle();
    ASSERT_TRUE(window.grab().toImage().save(outputPath(u"spectrum_list_paged.png"_s)));
}

} // namespace

// Several rows marked with the mouse and the keyboard, across the pages of a
// folder, dragged together; Escape clears them.
TEST_F(SpectrumListTest, CtrlAndShiftMarkRowsAcrossPagesAndADragCarriesThemAll)
{
    held->openFolder(tree.eight);
    settle();
    const auto marked = [this] {
        QStringList names;
        for (const EntryId id : held->marking().ids())
            names.append(held->scan()->entry(id).nameString());
        return names;
    };

    QTest::mouseClick(row(u"f1"_s), Qt::LeftButton, Qt::ControlModifier);
    QTest::mouseClick(row(u"f3"_s), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_TRUE(activated.isEmpty()) << "marking opens nothing";
    EXPECT_EQ(marked(), QStringList({u"f1"_s, u"f3"_s}));
    EXPECT_TRUE(row(u"f1"_s)->isMarked());
    EXPECT_FALSE(row(u"f2"_s)->isMarked());
    QTest::mouseClick(row(u"f1"_s), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(marked(), QStringList({u"f3"_s}));

    // Shift+Down from the row last clicked marks from there to the rows passed.
    ASSERT_TRUE(row(u"f1"_s)->hasFocus());
    QTest::keyClick(row(u"f1"_s), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(row(u"f2"_s), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_TRUE(row(u"f3"_s)->hasFocus());
    EXPECT_EQ(marked(), QStringList({u"f1"_s, u"f2"_s, u"f3"_s}));
    QTest::keyClick(row(u"f3"_s), Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(marked(), QStringList({u"f1"_s, u"f2"_s})) << "Ctrl+Space unmarks the focused row";
    EXPECT_TRUE(activated.isEmpty());

    // On the next page, Shift+click reaches back over the page turned.
    QTest::keyClick(row(u"f3"_s), Qt::Key_Space, Qt::ControlModifier);
    QTest::keyClick(row(u"f3"_s), Qt::Key_PageDown);
    settle();
    ASSERT_EQ(rowNames(), QStringList({u"f7"_s}));
    QTest::mouseClick(row(u"f7"_s), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(marked(), QStringList({u"f1"_s, u"f2"_s, u"f3"_s, u"f4"_s, u"f5"_s, u"f6"_s, u"f7"_s}));

    // A drag of a marked row carries every marked item; its picture says so.
    const QPoint start(40, 18);
    const QPoint end = start + QPoint(QApplication::startDragDistance() + 2, 0);
    SpectrumRow *last = row(u"f7"_s);
    QMouseEvent press(QEvent::MouseButtonPress, start, last->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(last, &press);
    QMouseEvent move(QEvent::MouseMove, end, last->mapToGlobal(end), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(last, &move);
    ASSERT_EQ(dragged.size(), 1);
    ASSERT_TRUE(held->drag());
    EXPECT_EQ(held->drag()->items.size(), 7u);

    QTest::keyClick(last, Qt::Key_Escape);
    EXPECT_TRUE(held->marking().isEmpty());
    EXPECT_FALSE(last->isMarked());
}
