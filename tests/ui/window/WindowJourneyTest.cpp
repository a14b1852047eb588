// One journey through the whole window as a person makes it, on real files
// with a scratch Trash: choose a folder from the scan menu, open a folder and
// come back by its crumb, turn the page, search, aim a row at the trash well,
// move a file to the Trash, meet a refusal, and cancel a rescan. Another
// acts on one item through its menu, on a session bus of the test's own with
// a stand-in file manager, and takes its move to the Trash back.

#include "ui/progress/ScanOverlay.h"
#include "ui/progress/ScanProgressPanel.h"
#include "ui/browser/SpectrumList.h"
#include "ui/browser/SpectrumRow.h"
#include "ui/browser/SpectrumWorkspace.h"
#include "ui/browser/TrashWell.h"
#include "ui/shared/EntryMenu.h"
#include "ui/window/WorkspaceCommands.h"
#include "ui/window/WorkspaceWindow.h"
#include "ui/plot/VitrelPlot.h"

#include "support/ChildProcess.h"
#include "support/InterfaceLanguageScope.h"
#include "support/ReadingAsNobody.h"
#include "support/SessionBusFixture.h"
#include "support/TemporaryTree.h"
#include "trash/TrashFixture.h"
#include "workspace/ModelTestSupport.h"

#include "WindowTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

// Sends a drag of `data` into the well and over it, as the platform's drag
// loop would while the pointer moves onto it.
void dragOnto(TrashWell &well, const QMimeData &data)
{
    QDragEnterEvent enter(well.rect().center(), Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&well, &enter);
    QDragMoveEvent move(well.rect().center() + QPoint(3, 1), Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&well, &move);
}

// The tree the journey scans: more items at the top than one page shows,
// and folders to open.
class WindowJourney : public TrashScratch
{
protected:
    void SetUp() override
    {
        TrashScratch::SetUp();
        tree->folder("place");
        tree->folder("place/A");
        tree->file("place/A/photo.jpg", 400000);
        tree->folder("place/A/B");
        tree->file("place/A/B/photo-old.jpg", 120000);
        tree->file("place/report.pdf", 40000);
        tree->file("place/notes.txt", 4000);
        for (int index = 1; index <= 9; ++index)
            tree->file("place/f0" + std::to_string(index) + ".dat", 1000 * index);
    }

    QString placePath() const { return QString::fromStdString(path("place")); }

    // Gives an item a new identity under the same name, as another program
    // saving over it would.
    void replaceOnDisk(const std::string &relative)
    {
        tree->file(relative + ".new", 40000);
        ASSERT_EQ(std::rename(path(relative + ".new").c_str(), path(relative).c_str()), 0);
    }
};

const QStringList placeItems{u"A"_s,       u"report.pdf"_s, u"notes.txt"_s, u"f01.dat"_s, u"f02.dat"_s, u"f03.dat"_s,
                             u"f04.dat"_s, u"f05.dat"_s,    u"f06.dat"_s,   u"f07.dat"_s, u"f08.dat"_s, u"f09.dat"_s};

} // namespace

TEST_F(WindowJourney, FromChoosingAFolderToCancellingARescan)
{
    WorkspaceModel model(makeStartupSource(u"Test"_s));
    ShownWindow shown(model);
    WorkspaceWindow &window = shown.window;

    // 1. The scan menu's "choose a folder" item opens the folder chooser.
    auto *scanMenu = window.findChild<QToolButton *>(u"scan-menu"_s);
    ASSERT_TRUE(scanMenu);
    bool chose = false;
    clickMenuItemOnceOpen(scanMenu->menu(), u"选取文件夹…"_s, chose);
    clickAt(window, centreIn(window, scanMenu));
    ASSERT_TRUE(waitUntil([&] { return chose; }));
    QFileDialog *chooser = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        chooser = window.findChild<QFileDialog *>();
        return chooser && chooser->isVisible();
    }));

    // Answering it starts the scan, which dims the window under the
    // progress panel at once.
    bool overlayShownForTheScan = false;
    const QMetaObject::Connection watchTheStart = QObject::connect(&model, &WorkspaceModel::changed, &window, [&] {
        if (!model.pendingSource())
            return;
        overlayShownForTheScan = window.scanOverlay()->isVisible() && window.scanOverlay()->panel()->isVisible();
    });
    chooser->setDirectory(QString::fromStdString(tree->root()));
    auto *nameField = chooser->findChild<QLineEdit *>(u"fileNameEdit"_s);
    ASSERT_TRUE(nameField);
    nameField->setText(placePath()); // what typing the path leaves there
    QAbstractButton *scanButton = nullptr;
    for (QAbstractButton *button : chooser->findChild<QDialogButtonBox *>()->buttons()) {
        if (button->text() == u"扫描"_s)
            scanButton = button;
    }
    ASSERT_TRUE(scanButton);
    QTest::mouseClick(scanButton, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return model.scan() && !model.pendingSource(); }));
    QObject::disconnect(watchTheStart);
    ASSERT_TRUE(activateAgain(window));
    EXPECT_TRUE(overlayShownForTheScan);
    EXPECT_FALSE(window.scanOverlay()->isVisible());
    ASSERT_TRUE(window.workspace());
    EXPECT_EQ(model.source()->name, u"place"_s);
    SpectrumList &list = *window.workspace()->list();

    // 2. A click on a folder's row opens it; the path and the list follow.
    SpectrumRow *folderRow = shownChild<SpectrumRow>(list, u"spectrum-row-A"_s);
    ASSERT_TRUE(folderRow);
    clickAt(window, centreIn(window, folderRow));
    EXPECT_EQ(model.folderID(), idOf(model, u"A"_s));
    EXPECT_EQ(sorted(rowNames(list)), (QStringList{u"B"_s, u"photo.jpg"_s}));
    auto *current = shownChild<QLabel>(window, u"spectrum-current-folder"_s);
    ASSERT_TRUE(current);
    EXPECT_EQ(current->text(), u"A"_s);
    QAbstractButton *placeCrumb = shownChild<QAbstractButton>(window, u"spectrum-crumb-place"_s);
    ASSERT_TRUE(placeCrumb);

    // 3. The crumb of the folder above goes back up to it.
    clickAt(window, centreIn(window, placeCrumb));
    EXPECT_EQ(model.folderID(), 0);
    current = shownChild<QLabel>(window, u"spectrum-current-folder"_s);
    ASSERT_TRUE(current);
    EXPECT_EQ(current->text(), u"place"_s);
    EXPECT_FALSE(shownChild<QAbstractButton>(window, u"spectrum-crumb-A"_s));

    // 4. Twelve items: the first page shows seven and a band for the rest;
    // the pager's next button shows the other five, and back.
    const QStringList firstPage = rowNames(list);
    ASSERT_EQ(firstPage.size(), 8) << firstPage.join(u", "_s).toStdString();
    EXPECT_EQ(firstPage.last(), u"其他 5 项"_s);
    EXPECT_TRUE(firstPage.contains(u"A"_s));
    EXPECT_TRUE(firstPage.contains(u"report.pdf"_s));
    auto *counter = shownChild<QLabel>(window, u"pager-counter"_s);
    ASSERT_TRUE(counter);
    EXPECT_EQ(counter->text(), u"1 / 2"_s);
    auto *next = shownChild<QAbstractButton>(window, u"pager-next"_s);
    ASSERT_TRUE(next);
    clickAt(window, centreIn(window, next));
    EXPECT_EQ(model.page(), 1);
    const QStringList secondPage = rowNames(list);
    EXPECT_EQ(secondPage.size(), 5);
    EXPECT_EQ(counter->text(), u"2 / 2"_s);
    EXPECT_EQ(sorted(firstPage.mid(0, 7) + secondPage), sorted(placeItems)) << "every item once";
    auto *previous = shownChild<QAbstractButton>(window, u"pager-previous"_s);
    ASSERT_TRUE(previous);
    clickAt(window, centreIn(window, previous));
    EXPECT_EQ(model.page(), 0);
    EXPECT_EQ(rowNames(list), firstPage);

    // 5. Ctrl+F opens the search field; what is typed finds the matches
    // anywhere in the scan, and the current folder's crumb becomes a way out.
    QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(window.state().showSearch());
    QLineEdit *field = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (field = shownChild<QLineEdit>(window, u"search-field"_s)); }));
    clickAt(window, centreIn(window, field));
    QTest::keyClicks(field, u"photo"_s);
    EXPECT_EQ(model.query(), u"photo"_s);
    ASSERT_TRUE(waitUntil([&] { return sorted(rowNames(list)) == QStringList{u"photo-old.jpg"_s, u"photo.jpg"_s}; }));
    EXPECT_FALSE(shownChild<QLabel>(window, u"spectrum-current-folder"_s));
    EXPECT_TRUE(shownChild<QAbstractButton>(window, u"spectrum-crumb-place"_s));
    saveShot(window, u"window-search.png"_s);

    // 6. A click selects the file; dragging its row onto the well lights it.
    SpectrumRow *photoRow = shownChild<SpectrumRow>(list, u"spectrum-row-photo.jpg"_s);
    ASSERT_TRUE(photoRow);
    clickAt(window, centreIn(window, photoRow));
    ASSERT_EQ(model.selection(), idOf(model, u"photo.jpg"_s));
    auto *well = shownChild<TrashWell>(window, u"trash-drop"_s);
    ASSERT_TRUE(well);
    bool targeted = false;
    list.startDrag = [&](QDrag *drag) {
        // No platform drag runs here, so the well is told where it came from.
        well->dragOrigin = [source = drag->source()](const QDropEvent &) { return source; };
        dragOnto(*well, *drag->mimeData());
        targeted = well->isTargeted();
        saveShot(window, u"window-well-targeted.png"_s);
        QDragLeaveEvent leave;
        QApplication::sendEvent(well, &leave);
        return Qt::IgnoreAction;
    };
    const QPoint grip = photoRow->rect().center();
    QTest::mousePress(photoRow, Qt::LeftButton, {}, grip);
    const QPoint away = grip + QPoint(QApplication::startDragDistance() + 10, 0);
    QMouseEvent pull(QEvent::MouseMove, away, photoRow->mapToGlobal(away), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(photoRow, &pull);
    QTest::mouseRelease(photoRow, Qt::LeftButton, {}, away);
    EXPECT_TRUE(targeted);
    EXPECT_FALSE(well->isTargeted()) << "the drag left";
    EXPECT_FALSE(model.movingItem()) << "nothing was dropped";

    // The Edit menu's command moves it to the Trash; the status line says so.
    QAction *editMenu = window.menuBar()->actions().value(1);
    ASSERT_TRUE(editMenu && editMenu->menu());
    bool moved = false;
    clickMenuItemOnceOpen(editMenu->menu(), u"移到回收站"_s, moved);
    clickAt(window, window.menuBar()->mapTo(&window, window.menuBar()->actionGeometry(editMenu).center()));
    ASSERT_TRUE(waitUntil([&] { return moved; }));
    ASSERT_TRUE(waitUntil([&] { return model.lastMove().has_value() && !model.pendingSource(); }));
    EXPECT_EQ(*model.lastMove(), u"已将“photo.jpg”移到回收站"_s);
    EXPECT_FALSE(exists(path("place/A/photo.jpg")));
    EXPECT_TRUE(exists(homeTrash() + "/files/photo.jpg"));
    EXPECT_TRUE(exists(homeTrash() + "/info/photo.jpg.trashinfo"));
    auto *result = shownChild<QWidget>(window, u"trash-result"_s);
    ASSERT_TRUE(result);
    bool inStatusLine = false;
    for (const QLabel *label : result->findChildren<QLabel *>())
        inStatusLine = inStatusLine || label->text() == *model.lastMove();
    EXPECT_TRUE(inStatusLine);
    EXPECT_TRUE(waitUntil([&] { return rowNames(list) == QStringList{u"photo-old.jpg"_s}; }))
        << "the search goes on in the refreshed scan, without it";
    ASSERT_TRUE(activateAgain(window)) << "after the menu";

    // 7. Closing the search goes back to the folder. A file replaced since
    // the scan is refused, and the alert tells why until it is dismissed.
    QWidget *searchToggle = shownChild<QWidget>(window, u"show-search"_s);
    ASSERT_TRUE(searchToggle);
    clickAt(window, centreIn(window, searchToggle));
    EXPECT_FALSE(window.state().showSearch());
    EXPECT_EQ(model.query(), QString());
    replaceOnDisk("place/report.pdf");
    if (HasFatalFailure())
        return;
    SpectrumRow *reportRow = shownChild<SpectrumRow>(list, u"spectrum-row-report.pdf"_s);
    ASSERT_TRUE(reportRow);
    clickAt(window, centreIn(window, reportRow));
    ASSERT_EQ(model.selection(), idOf(model, u"report.pdf"_s));
    ASSERT_TRUE(reportRow->hasFocus()) << "the click gave the row the keyboard focus";
    QTest::keyClick(reportRow, Qt::Key_Delete);
    ASSERT_TRUE(waitUntil([&] { return model.notice().has_value() && !model.movingItem(); }));
    QMessageBox *alert = window.noticeAlert();
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->text(), u"无法移动“report.pdf”"_s);
    EXPECT_EQ(alert->informativeText(), u"项目已被移动或修改。请重新扫描后再移动。"_s);
    EXPECT_TRUE(exists(path("place/report.pdf")));
    EXPECT_FALSE(exists(homeTrash() + "/files/report.pdf"));
    saveShot(window, u"window-refused.png"_s);
    saveShot(*alert, u"window-refused-alert.png"_s);
    ASSERT_EQ(alert->buttons().size(), 1);
    QAbstractButton *ok = alert->buttons().first();
    EXPECT_EQ(ok->text(), u"好"_s);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_FALSE(model.notice());
    EXPECT_FALSE(window.noticeAlert());
    ASSERT_TRUE(waitUntil([&] { return !model.pendingSource(); }));
    ASSERT_TRUE(activateAgain(window));

    // 8. Ctrl+R rescans under the dimming overlay; Escape cancels before the
    // walk can answer, and what was shown stays.
    const QUuid revision = model.revision();
    const QStringList beforeRescan = rowNames(list);
    QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(model.pendingSource());
    EXPECT_FALSE(model.refreshingAfterMove());
    EXPECT_TRUE(window.scanOverlay()->isVisible());
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(model.pendingSource());
    EXPECT_FALSE(model.scanID());
    ASSERT_TRUE(waitUntil([&] { return model.backgroundTaskCount() == 0; }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.scanOverlay()->isVisible());
    EXPECT_EQ(model.revision(), revision) << "the cancelled walk published nothing";
    EXPECT_EQ(rowNames(list), beforeRescan);
}

// The keyboard alone, on real files with a scratch Trash: a click on one
// file, Down to the next, Delete. What moves is the item the focus ring is
// on, never the one clicked before; Tab into the plot does the same with
// the bands.
TEST_F(WindowJourney, KeyboardOnlyMovesTheFocusedItemToTheTrash)
{
    WorkspaceModel model(makeStartupSource(u"Test"_s));
    ShownWindow shown(model);
    WorkspaceWindow &window = shown.window;
    model.scanChosenFolder(placePath());
    ASSERT_TRUE(waitUntil([&] { return model.scan() && !model.pendingSource(); }));
    SpectrumList &list = *window.workspace()->list();

    // Keys go where the keyboard focus is, as typing does.
    // Click the report, then Down: the next row has the focus and is the
    // selection, and the report is no longer highlighted.
    SpectrumRow *report = shownChild<SpectrumRow>(list, u"spectrum-row-report.pdf"_s);
    ASSERT_TRUE(report);
    clickAt(window, centreIn(window, report));
    ASSERT_EQ(model.selection(), idOf(model, u"report.pdf"_s));
    const QList<SpectrumRow *> rows = list.rows();
    const qsizetype index = rows.indexOf(report);
    ASSERT_GE(index, 0);
    SpectrumRow *next = rows.value(index + 1);
    ASSERT_TRUE(next);
    const QString nextName = next->band().name;
    // The pointer leaves the list, as a hand goes to the keyboard.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(report, &leave);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    ASSERT_TRUE(next->hasFocus());
    EXPECT_EQ(model.selection(), idOf(model, nextName));
    EXPECT_DOUBLE_EQ(report->outlineOpacity(), 0);
    EXPECT_GT(next->outlineOpacity(), 0);
    saveShot(window, u"keyboard-focus-is-the-selection.png"_s);

    // Delete moves exactly that item.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    ASSERT_TRUE(waitUntil([&] { return model.lastMove().has_value() && !model.pendingSource(); }));
    const std::string nextFile = nextName.toStdString();
    EXPECT_FALSE(exists(path("place/" + nextFile)));
    EXPECT_TRUE(exists(homeTrash() + "/files/" + nextFile));
    EXPECT_TRUE(exists(path("place/report.pdf"))) << "the row clicked before was moved";
    saveShot(window, u"keyboard-after-the-move.png"_s);

    // Tab from the plot onto a band selects its item; Delete moves that one.
    VitrelPlot *plot = window.workspace()->findChild<VitrelPlot *>(u"spectrum-plot"_s);
    ASSERT_TRUE(plot);
    plot->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(plot->focusedBand());
    while (*plot->focusedBand() < 0 || model.scan()->kind(*plot->focusedBand()) == EntryKind::directory) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_TRUE(plot->focusedBand()) << "no file among the bands";
    }
    const EntryId band = *plot->focusedBand();
    EXPECT_EQ(model.selection(), band);
    ASSERT_TRUE(plot->outlinedRay());
    EXPECT_EQ(plot->outlinedRay()->band.id, band);
    const std::string bandFile = model.scan()->entry(band).nameString().toStdString();
    saveShot(window, u"keyboard-band-focused.png"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    ASSERT_TRUE(waitUntil([&] { return !exists(path("place/" + bandFile)) && !model.pendingSource(); }));
    EXPECT_TRUE(exists(homeTrash() + "/files/" + bandFile));
    EXPECT_TRUE(exists(homeTrash() + "/files/" + nextFile));
    EXPECT_EQ(QDir(QString::fromStdString(homeTrash() + "/files")).count(), 2 + 2) << "exactly the two items";
}

// After every way of moving around, the keys go to the selected item's row,
// or to the list itself when nothing is selected, and act there: a table of
// navigations made with the keyboard alone, each followed by keys that must
// reach what is highlighted.
TEST_F(WindowJourney, AfterEveryNavigationTheKeysActOnTheSelection)
{
    WorkspaceModel model(makeStartupSource(u"Test"_s));
    ShownWindow shown(model);
    WorkspaceWindow &window = shown.window;
    model.scanChosenFolder(placePath());
    ASSERT_TRUE(waitUntil([&] { return model.scan() && !model.pendingSource(); }));
    SpectrumList &list = *window.workspace()->list();
    QLineEdit *field = window.findChild<QLineEdit *>(u"search-field"_s);
    ASSERT_TRUE(field);

    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &window, key, modifiers);
    };
    const auto nameOf = [&](std::optional<EntryId> id) {
        return id ? model.scan()->entry(*id).nameString() : QString();
    };
    const auto firstRowName = [&] { return list.rows().isEmpty() ? QString() : list.rows().constFirst()->band().name; };
    const auto settled = [&] { return !model.pendingSource() && !model.movingItem(); };

    // A click on the file below the folder, then Up: the folder has the focus.
    SpectrumRow *report = shownChild<SpectrumRow>(list, u"spectrum-row-report.pdf"_s);
    ASSERT_TRUE(report);
    clickAt(window, centreIn(window, report));
    ASSERT_TRUE(report->hasFocus());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(report, &leave);
    press(Qt::Key_Up);
    ASSERT_EQ(nameOf(model.selection()), u"A"_s);

    struct Step {
        const char *what;
        std::function<void()> act;
        QString folder;                       // the folder shown after it
        std::function<QString()> selected;    // the item selected after it, empty for none; or unchecked
        std::function<bool()> done = nullptr; // what to wait for besides
    };
    const auto none = [] { return QString(); };
    const auto named = [](const QString &name) { return [name] { return name; }; };
    const std::vector<Step> steps{
        {"Return opens the folder", [&] { press(Qt::Key_Return); }, u"A"_s, none},
        {"Down goes to its first item", [&] { press(Qt::Key_Down); }, u"A"_s, named(u"photo.jpg"_s)},
        {"Down again", [&] { press(Qt::Key_Down); }, u"A"_s, named(u"B"_s)},
        {"Return opens that folder", [&] { press(Qt::Key_Return); }, u"B"_s, none},
        {"Ctrl+Up goes up, to the folder left", [&] { press(Qt::Key_Up, Qt::ControlModifier); }, u"A"_s, named(u"B"_s)},
        {"Up moves to the item above", [&] { press(Qt::Key_Up); }, u"A"_s, named(u"photo.jpg"_s)},
        {"Alt+Up goes up once more", [&] { press(Qt::Key_Up, Qt::AltModifier); }, u"place"_s, named(u"A"_s)},
        {"Return opens it again", [&] { press(Qt::Key_Return); }, u"A"_s, none},
        {"Alt+Left goes back", [&] { press(Qt::Key_Left, Qt::AltModifier); }, u"place"_s, none},
        {"Down takes the first item", [&] { press(Qt::Key_Down); }, u"place"_s, named(u"A"_s)},
        {"Alt+Right goes forward", [&] { press(Qt::Key_Right, Qt::AltModifier); }, u"A"_s, none},
        {"Ctrl+Up goes up", [&] { press(Qt::Key_Up, Qt::ControlModifier); }, u"place"_s, named(u"A"_s)},
        {"Page Down turns the page", [&] { press(Qt::Key_PageDown); }, u"place"_s, none,
         [&] { return model.page() == 1; }},
        {"Down takes the first item of that page", [&] { press(Qt::Key_Down); }, u"place"_s, firstRowName},
        {"Page Up turns back", [&] { press(Qt::Key_PageUp); }, u"place"_s, none, [&] { return model.page() == 0; }},
        {"Ctrl+F and typing search",
         [&] {
             press(Qt::Key_F, Qt::ControlModifier);
             ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));
             QTest::keyClicks(field, u"photo"_s);
         },
         u"place"_s, none, [&] { return model.matches().has_value() && field->hasFocus(); }},
        {"Escape closes the search", [&] { press(Qt::Key_Escape); }, u"place"_s, none,
         [&] { return !window.state().showSearch(); }},
        {"Down takes the first item", [&] { press(Qt::Key_Down); }, u"place"_s, named(u"A"_s)},
        {"a search's result is picked and moved to the Trash",
         [&] {
             press(Qt::Key_F, Qt::ControlModifier);
             ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));
             QTest::keyClicks(field, u"f0"_s);
             ASSERT_TRUE(waitUntil([&] { return model.matches() && !list.rows().isEmpty(); }));
             clickAt(window, centreIn(window, list.rows().constFirst()));
             ASSERT_TRUE(model.selection());
             press(Qt::Key_Delete);
         },
         u"place"_s, nullptr, [&] { return model.lastMove() && settled() && model.matches(); }},
        {"Escape still closes the search", [&] { press(Qt::Key_Escape); }, u"place"_s, none,
         [&] { return !window.state().showSearch(); }},
        {"Ctrl+Z takes the move back", [&] { press(Qt::Key_Z, Qt::ControlModifier); }, u"place"_s, nullptr,
         [&] { return !model.lastMove() && settled(); }},
        {"Down takes the first item", [&] { press(Qt::Key_Down); }, u"place"_s, named(u"A"_s)},
        {"F5 scans again, keeping the place", [&] { press(Qt::Key_F5); }, u"place"_s, named(u"A"_s),
         [&] { return settled(); }},
        {"Return opens the selected folder", [&] { press(Qt::Key_Return); }, u"A"_s, none},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        ASSERT_TRUE(waitUntil([&] { return nameOf(model.folderID()) == step.folder && (!step.done || step.done()); }))
            << "the navigation did not happen; the focus is on "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
        if (step.selected) {
            ASSERT_EQ(nameOf(model.selection()), step.selected());
        }
        // Where typing goes, the field keeps the keys.
        if (field->isVisible() && field->hasFocus())
            continue;
        QWidget *focus = QApplication::focusWidget();
        QWidget *expected = model.selection() ? static_cast<QWidget *>(list.rowForBand(*model.selection())) : &list;
        EXPECT_EQ(focus, expected) << "the focus is on "
                                   << (focus ? focus->objectName().toStdString() : std::string("nothing"));
    }
    saveShot(window, u"keyboard-after-every-navigation.png"_s);
}

TEST_F(WindowJourney, ActOnAnItemThroughItsMenuThenTakeTheMoveBack)
{
    PrivateSessionBus bus;
    ASSERT_EQ(bus.failure(), QString());
    TestFileManager fileManager;
    ASSERT_TRUE(fileManager.isRegistered());

    WorkspaceModel model(makeStartupSource(u"Test"_s));
    ShownWindow shown(model);
    WorkspaceWindow &window = shown.window;
    model.scanChosenFolder(placePath());
    ASSERT_TRUE(waitUntil([&] { return model.scan() && !model.pendingSource(); }));
    ASSERT_TRUE(window.workspace());
    SpectrumList &list = *window.workspace()->list();
    const std::string report = path("place/report.pdf");
    const QString reportPath = QString::fromStdString(report);
    struct stat before = {};
    ASSERT_EQ(::stat(report.c_str(), &before), 0);
    const std::string bytes = readFile(report);

    const auto openMenu = [] { return qobject_cast<EntryMenu *>(QApplication::activePopupWidget()); };
    const auto menuOpens = [&] { return waitUntil([&] { return openMenu() != nullptr; }); };

    // 1. A click puts the focus on the row; Shift+F10 opens its menu, and the
    // keyboard goes down to "copy the path".
    SpectrumRow *reportRow = shownChild<SpectrumRow>(list, u"spectrum-row-report.pdf"_s);
    ASSERT_TRUE(reportRow);
    clickAt(window, centreIn(window, reportRow));
    ASSERT_TRUE(reportRow->hasFocus());
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(reportRow, Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_TRUE(menuOpens());
    EXPECT_EQ(model.selection(), idOf(model, u"report.pdf"_s));
    for (int step = 0; step < 3; ++step)
        QTest::keyClick(openMenu(), Qt::Key_Down);
    QTest::keyClick(openMenu(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return openMenu() == nullptr; }));
    const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->text(), reportPath);
    EXPECT_EQ(copied->urls(), QList<QUrl>{QUrl::fromLocalFile(reportPath)});
    ASSERT_TRUE(activateAgain(window));

    // 2. The Menu key opens it again; "show in the file manager" reaches the
    // file manager on the bus with the item's URI.
    QTest::keyClick(reportRow, Qt::Key_Menu);
    ASSERT_TRUE(menuOpens());
    saveShotWithPopup(window, u"window-entry-menu.png"_s);
    EntryMenu *menu = openMenu();
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->showAction()).center());
    ASSERT_TRUE(waitUntil([&] { return !fileManager.shown().isEmpty(); }));
    EXPECT_EQ(fileManager.shown(), QList<QStringList>{{QUrl::fromLocalFile(reportPath).toString(QUrl::FullyEncoded)}});
    ASSERT_TRUE(activateAgain(window));

    // 3. The right button opens it once more, and its last item moves the
    // file to the Trash.
    QTest::mouseClick(window.windowHandle(), Qt::RightButton, {}, centreIn(window, reportRow));
    ASSERT_TRUE(menuOpens());
    menu = openMenu();
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->moveToTrashAction()).center());
    ASSERT_TRUE(waitUntil([&] { return model.lastMove().has_value() && !model.pendingSource(); }));
    EXPECT_FALSE(exists(report));
    EXPECT_TRUE(exists(homeTrash() + "/files/report.pdf"));
    EXPECT_FALSE(shownChild<SpectrumRow>(list, u"spectrum-row-report.pdf"_s));
    ASSERT_TRUE(activateAgain(window));

    // 4. The status line offers to take it back; the link does, and the
    // refresh shows the file again, the same bytes at the same place.
    QAbstractButton *undo = shownChild<QAbstractButton>(window, u"undo-move"_s);
    ASSERT_TRUE(undo);
    EXPECT_EQ(undo->text(), u"撤销"_s);
    saveShot(window, u"window-undo-offer.png"_s);
    clickAt(window, centreIn(window, undo));
    ASSERT_TRUE(waitUntil([&] {
        return !model.movingItem() && !model.pendingSource()
            && shownChild<SpectrumRow>(list, u"spectrum-row-report.pdf"_s);
    }));
    struct stat after = {};
    ASSERT_EQ(::stat(report.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_dev, before.st_dev);
    EXPECT_EQ(readFile(report), bytes);
    EXPECT_FALSE(exists(homeTrash() + "/files/report.pdf"));
    EXPECT_FALSE(exists(homeTrash() + "/info/report.pdf.trashinfo"));
    EXPECT_FALSE(model.lastMove());
    EXPECT_FALSE(shownChild<QAbstractButton>(window, u"undo-move"_s));
}

namespace {

struct LanguageCase {
    InterfaceLanguage language;
    const char *tag;
    QString unreadable; // the list's message in the unreadable folder, without a reason
    QString notCounted; // the row's mark
    QString footer;     // the note under the list at the top
    QString reason;     // in the list of paths not counted
};

class UnreadableFolder : public testing::TestWithParam<LanguageCase>
{
};

} // namespace

// A user who cannot read a folder opens it: the list says it could not be
// read, and why, in place of "empty"; its row says its contents are not
// counted; the note under the list opens the paths not counted and why.
TEST_P(UnreadableFolder, SaysItCouldNotBeReadAndListsWhatWasNotCounted)
{
    const LanguageCase &c = GetParam();
    const InterfaceLanguageScope language(c.language);
    ASSERT_TRUE(language.installed());

    TemporaryTree tree;
    tree.setMode("", 0755); // the walk as nobody comes in
    tree.folder("place");
    tree.file("place/notes.txt", 8000);
    tree.folder("place/empty");
    tree.folder("place/secret");
    tree.file("place/secret/diary.txt", 50000);
    tree.setMode("place/secret", 0000);
    const QString place = QString::fromStdString(tree.path("place"));
    const QString secretPath = QString::fromStdString(tree.path("place/secret"));

    WorkspaceModel model(makeStartupSource(u"Test"_s));
    ShownWindow shown(model);
    WorkspaceWindow &window = shown.window;
    {
        const ReadingAsNobody nobody;
        if (::faccessat(AT_FDCWD, secretPath.toLocal8Bit().constData(), R_OK, AT_EACCESS) == 0)
            GTEST_SKIP() << "the folder is readable to this user";
        model.scanChosenFolder(place);
        ASSERT_TRUE(waitUntil([&] { return model.scan() && !model.pendingSource(); }));
    }
    SpectrumList &list = *window.workspace()->list();
    const EntryId secret = idOf(model, u"secret"_s);
    EXPECT_TRUE(model.isUnreadFolder(secret));
    EXPECT_FALSE(model.isUnreadFolder(idOf(model, u"empty"_s))) << "an empty folder was read";
    EXPECT_EQ(model.skippedPaths(0, 100), (std::vector<SkippedPath>{{secretPath, c.reason}}));

    // Its row carries the mark; the note under the list counts it.
    SpectrumRow *secretRow = shownChild<SpectrumRow>(list, u"spectrum-row-secret"_s);
    ASSERT_TRUE(secretRow);
    EXPECT_EQ(secretRow->typeText(), c.notCounted);
    auto *footer = shownChild<QAbstractButton>(list, u"skipped-note"_s);
    ASSERT_TRUE(footer);
    EXPECT_EQ(footer->text(), c.footer);
    saveShot(window, u"unreadable-folder-row-"_s + QLatin1StringView(c.tag) + u".png"_s);

    // The note opens the list of what was not counted, and why; Return closes it.
    clickAt(window, centreIn(window, footer));
    QDialog *paths = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (paths = shownChild<QDialog>(window, u"skipped-paths"_s)) != nullptr; }));
    auto *tree_ = paths->findChild<QTreeWidget *>(u"skipped-paths-list"_s);
    ASSERT_TRUE(tree_);
    ASSERT_EQ(tree_->topLevelItemCount(), 1);
    EXPECT_EQ(tree_->topLevelItem(0)->text(0), secretPath);
    EXPECT_EQ(tree_->topLevelItem(0)->text(1), c.reason);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(paths));
    // Dark as the window, whatever the desktop's scheme, with every reason
    // read whole.
    EXPECT_LT(paths->palette().color(QPalette::Window).lightness(),
              paths->palette().color(QPalette::WindowText).lightness());
    EXPECT_GE(tree_->header()->sectionSize(1), tree_->fontMetrics().horizontalAdvance(c.reason)) << "the reason is cut";
    EXPECT_LE(tree_->header()->sectionViewportPosition(1) + tree_->header()->sectionSize(1), tree_->viewport()->width())
        << "the reason column leaves the list";
    EXPECT_TRUE(paths->grab().save(outputPath(u"unreadable-folder-paths-"_s + QLatin1StringView(c.tag) + u".png"_s)));
    QTest::keyClick(paths, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !shownChild<QDialog>(window, u"skipped-paths"_s); }));
    ASSERT_TRUE(activateAgain(window));

    // The same list from the keyboard alone: the View menu's mnemonic, then
    // the item's.
    QTest::keyClick(&window, Qt::Key_V, Qt::AltModifier);
    auto *viewMenu = window.findChild<QMenu *>(u"view-menu"_s);
    ASSERT_TRUE(viewMenu);
    ASSERT_TRUE(waitUntil([&] { return viewMenu->isVisible(); })) << "Alt+V did not open the View menu";
    QTest::keyClick(viewMenu, Qt::Key_N);
    ASSERT_TRUE(waitUntil([&] { return (paths = shownChild<QDialog>(window, u"skipped-paths"_s)) != nullptr; }))
        << "the View menu did not list the paths not counted";
    QTest::keyClick(paths, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !shownChild<QDialog>(window, u"skipped-paths"_s); }));
    ASSERT_TRUE(activateAgain(window));

    // Opened, the folder says it could not be read, with the reason the
    // system gives now; never that it is empty.
    const QString separator = c.language == InterfaceLanguage::english ? u": "_s : u"："_s;
    auto *message = shownChild<QLabel>(list, u"spectrum-empty-message"_s);
    {
        const ReadingAsNobody nobody;
        secretRow = shownChild<SpectrumRow>(list, u"spectrum-row-secret"_s);
        ASSERT_TRUE(secretRow);
        secretRow->setFocus();
        QTest::keyClick(secretRow, Qt::Key_Return);
        ASSERT_EQ(model.folderID(), secret);
        message = shownChild<QLabel>(list, u"spectrum-empty-message"_s);
        ASSERT_TRUE(message);
        EXPECT_EQ(message->text(), c.unreadable + separator + qt_error_string(EACCES));
    }
    if (::geteuid() == 0) {
        // Root reads it by now: why it could not be read then is not known.
        model.goUp();
        model.openFolder(secret);
        EXPECT_EQ(message->text(), c.unreadable);
        model.goUp();
        ReadingAsNobody nobody;
        model.openFolder(secret);
    }
    saveShot(window, u"unreadable-folder-open-"_s + QLatin1StringView(c.tag) + u".png"_s);
    tree.setMode("place/secret", 0755);
}

INSTANTIATE_TEST_SUITE_P(
    BothLanguages, UnreadableFolder,
    testing::Values(LanguageCase{InterfaceLanguage::simplifiedChinese, "zh", u"无法读取这个文件夹"_s,
                                 u"无法读取 · 内容未计入"_s, u"1 个路径未计入"_s, u"无法读取这个文件夹"_s},
                    LanguageCase{InterfaceLanguage::english, "en", u"This folder could not be read"_s,
                                 u"Unreadable · contents not counted"_s, u"1 path not counted"_s,
                                 u"This folder could not be read"_s}),
    [](const testing::TestParamInfo<LanguageCase> &info) { return std::string(info.param.tag); });

namespace {

struct LargestFilesCase {
    InterfaceLanguage language;
    const char *tag;
    QString video; // the class's name, as the plot's title and the token show it
};

class LargestFilesJourney : public testing::TestWithParam<LargestFilesCase>
{
};

} // namespace

// The largest files, as a user asks for them: the legend's chip of a class
// lists that class's files from anywhere below, and never a folder; typing
// narrows them; Escape comes back. View > 最大的文件 and a folder's menu list
// every class's.
TEST_P(LargestFilesJourney, TheLegendListsAClassFilesFromAnywhereBelow)
{
    const LargestFilesCase &c = GetParam();
    const InterfaceLanguageScope language(c.language);
    ASSERT_TRUE(language.installed());
    TemporaryTree tree;
    tree.folder("place");
    tree.folder("place/Media");
    tree.file("place/Media/film.mov", 300'000);
    tree.folder("place/Media/Old");
    tree.file("place/Media/Old/clip.mp4", 200'000);
    tree.file("place/Media/Old/empty.mov");
    tree.file("place/song.mp3", 100'000);
    tree.file("place/notes.txt", 50'000);

    WorkspaceModel model(makeStartupSource(u"Test"_s));
    ShownWindow shown(model);
    WorkspaceWindow &window = shown.window;
    model.scanChosenFolder(QString::fromStdString(tree.path("place")));
    ASSERT_TRUE(waitUntil([&] { return model.scan() && !model.pendingSource(); }));
    SpectrumList &list = *window.workspace()->list();
    saveShot(window, u"legend-"_s + QLatin1StringView(c.tag) + u".png"_s);

    // The video chip: the class's two files, the larger first, each with
    // its holding folder; the empty one holds nothing.
    auto *videoChip = shownChild<QAbstractButton>(window, u"legend-0"_s);
    ASSERT_TRUE(videoChip);
    clickAt(window, centreIn(window, videoChip));
    ASSERT_TRUE(waitUntil([&] { return model.matches().has_value(); }));
    ASSERT_TRUE(waitUntil([&] {
        return rowNames(list) == QStringList{u"film.mov"_s, u"clip.mp4"_s};
    })) << rowNames(list).join(u", "_s).toStdString();
    EXPECT_EQ(shownChild<QLabel>(window, u"spectrum-scope-title"_s)->text(), c.video);
    auto *token = shownChild<QToolButton>(window, u"filter-token"_s);
    ASSERT_TRUE(token);
    EXPECT_EQ(token->text(), c.video);
    saveShot(window, u"largest-files-video-"_s + QLatin1StringView(c.tag) + u".png"_s);

    // Typing narrows them by name.
    QLineEdit *field = shownChild<QLineEdit>(window, u"search-field"_s);
    ASSERT_TRUE(field);
    ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));
    QTest::keyClicks(field, u"clip"_s);
    EXPECT_TRUE(waitUntil([&] { return rowNames(list) == QStringList{u"clip.mp4"_s}; }))
        << rowNames(list).join(u", "_s).toStdString();

    // Escape comes back to the folder, with nothing of the filter left.
    QTest::keyClick(field, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !model.showsResults(); }));
    EXPECT_EQ(sorted(rowNames(list)), (QStringList{u"Media"_s, u"notes.txt"_s, u"song.mp3"_s}));
    EXPECT_FALSE(shownChild<QToolButton>(window, u"filter-token"_s));
    ASSERT_TRUE(activateAgain(window));

    // Ctrl+L: every class's files, still no folder.
    QTest::keyClick(&window, Qt::Key_L, Qt::ControlModifier);
    EXPECT_TRUE(waitUntil([&] {
        return rowNames(list) == QStringList{u"film.mov"_s, u"clip.mp4"_s, u"song.mp3"_s, u"notes.txt"_s};
    })) << rowNames(list).join(u", "_s).toStdString();
    saveShot(window, u"largest-files-all-"_s + QLatin1StringView(c.tag) + u".png"_s);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !model.showsResults(); }));
    ASSERT_TRUE(activateAgain(window));

    // A folder's menu: the folder opens, with the files below it.
    SpectrumRow *media = shownChild<SpectrumRow>(list, u"spectrum-row-Media"_s);
    ASSERT_TRUE(media);
    QTest::mouseClick(window.windowHandle(), Qt::RightButton, {}, centreIn(window, media));
    ASSERT_TRUE(waitUntil([&] { return openMenu() != nullptr; }));
    EntryMenu *menu = openMenu();
    QAction *largest = menu->findChild<QAction *>(u"show-largest-files"_s);
    ASSERT_TRUE(largest && largest->isVisible());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(largest).center());
    EXPECT_TRUE(waitUntil([&] {
        return rowNames(list) == QStringList{u"film.mov"_s, u"clip.mp4"_s};
    })) << rowNames(list).join(u", "_s).toStdString();
    EXPECT_EQ(model.scan()->entry(model.folderID()).nameString(), u"Media"_s);
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, LargestFilesJourney,
                         testing::Values(LargestFilesCase{InterfaceLanguage::simplifiedChinese, "zh", u"视频"_s},
                                         LargestFilesCase{InterfaceLanguage::english, "en", u"Video"_s}),
                         [](const testing::TestParamInfo<LargestFilesCase> &info) {
                             return std::string(info.param.tag);
                         });

namespace {

struct MarkedItemsCase {
    InterfaceLanguage language;
    const char *tag;
    QString menuMove; // the menu's item for the three marked, without its shortcut mark
    QString moved;    // the start of the status line after the move
};

class MarkedItemsJourney : public WindowJourney, public testing::WithParamInterface<MarkedItemsCase>
{
};

} // namespace

// Three rows marked with Ctrl+click, the menu of one of them offers to move
// all three, Delete moves them, and one Ctrl+Z puts all three back as they
// were.
TEST_P(MarkedItemsJourney, MarkThreeRowsMoveThemAndTakeThemBack)
{
    const MarkedItemsCase &c = GetParam();
    const InterfaceLanguageScope language(c.language);
    ASSERT_TRUE(language.installed());
    WorkspaceModel model(makeStartupSource(u"Test"_s));
    ShownWindow shown(model);
    WorkspaceWindow &window = shown.window;
    model.scanChosenFolder(placePath());
    ASSERT_TRUE(waitUntil([&] { return model.scan() && !model.pendingSource(); }));
    ASSERT_TRUE(window.workspace());
    SpectrumList &list = *window.workspace()->list();
    const std::vector<std::string> items = {"report.pdf", "f09.dat", "f05.dat"};
    std::vector<std::string> contents;
    std::vector<ino_t> inodes;
    for (const std::string &item : items) {
        contents.push_back(readFile(path("place/" + item)));
        inodes.push_back(inodeOf(path("place/" + item)));
    }

    // 1. Ctrl+click marks three rows; each sits on the tint, and the plot
    // outlines their rays.
    for (const std::string &item : items) {
        SpectrumRow *row = shownChild<SpectrumRow>(list, u"spectrum-row-"_s + QString::fromStdString(item));
        ASSERT_TRUE(row) << item << rowNames(list).join(u", "_s).toStdString() << model.folderID();
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::ControlModifier, centreIn(window, row));
    }
    ASSERT_EQ(model.marking().ids().size(), 3u);
    for (const std::string &item : items)
        EXPECT_TRUE(shownChild<SpectrumRow>(list, u"spectrum-row-"_s + QString::fromStdString(item))->isMarked());
    EXPECT_FALSE(shownChild<SpectrumRow>(list, u"spectrum-row-A"_s)->isMarked());
    const VitrelPlot *plot = window.workspace()->findChild<VitrelPlot *>(u"spectrum-plot"_s);
    ASSERT_TRUE(plot);
    EXPECT_EQ(plot->content().marked.size(), 3);
    EXPECT_TRUE(model.itemsToActOn() == model.marking().ids());
    saveShot(window, u"window-marked-rows-%1.png"_s.arg(QString::fromUtf8(c.tag)));

    // 2. The menu of a marked row moves all three; Escape closes it.
    SpectrumRow *notes = shownChild<SpectrumRow>(list, u"spectrum-row-f09.dat"_s);
    QTest::mouseClick(window.windowHandle(), Qt::RightButton, {}, centreIn(window, notes));
    ASSERT_TRUE(waitUntil([&] { return openMenu() != nullptr; }));
    EXPECT_EQ(openMenu()->moveToTrashAction()->text().remove(u'&'), c.menuMove);
    saveShotWithPopup(window, u"window-marked-menu-%1.png"_s.arg(QString::fromUtf8(c.tag)));
    QTest::keyClick(openMenu(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return openMenu() == nullptr; }));
    ASSERT_TRUE(activateAgain(window));
    EXPECT_EQ(model.marking().ids().size(), 3u) << "closing the menu keeps the marks";

    // 3. Delete moves the three; the status line says how many and how much.
    QTest::keyClick(&window, Qt::Key_Delete);
    ASSERT_TRUE(
        waitUntil([&] { return model.lastMove().has_value() && !model.movingItem() && !model.pendingSource(); }));
    for (const std::string &item : items) {
        EXPECT_FALSE(exists(path("place/" + item))) << item;
        EXPECT_TRUE(exists(homeTrash() + "/files/" + item)) << item;
        EXPECT_FALSE(shownChild<SpectrumRow>(list, u"spectrum-row-"_s + QString::fromStdString(item)));
    }
    EXPECT_FALSE(model.notice());
    EXPECT_TRUE(model.lastMove()->startsWith(c.moved)) << model.lastMove()->toStdString();
    EXPECT_TRUE(model.marking().isEmpty());
    saveShot(window, u"window-marked-moved-%1.png"_s.arg(QString::fromUtf8(c.tag)));

    // 4. One Ctrl+Z puts all three back, the same files with the same bytes.
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] {
        return !model.movingItem() && !model.pendingSource() && !model.lastMove()
            && shownChild<SpectrumRow>(list, u"spectrum-row-report.pdf"_s);
    }));
    EXPECT_FALSE(model.notice());
    for (std::size_t index = 0; index < items.size(); ++index) {
        EXPECT_EQ(readFile(path("place/" + items[index])), contents[index]) << items[index];
        EXPECT_EQ(inodeOf(path("place/" + items[index])), inodes[index]) << items[index];
        EXPECT_FALSE(exists(homeTrash() + "/files/" + items[index])) << items[index];
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, MarkedItemsJourney,
                         testing::Values(MarkedItemsCase{InterfaceLanguage::simplifiedChinese, "zh",
                                                         u"将 3 项移到回收站(T)"_s, u"已将 3 项移到回收站（"_s},
                                         MarkedItemsCase{InterfaceLanguage::english, "en", u"Move 3 Items to Trash"_s,
                                                         u"Moved 3 items to the Trash ("_s}),
                         [](const testing::TestParamInfo<MarkedItemsCase> &info) {
                             return std::string(info.param.tag);
                         });
