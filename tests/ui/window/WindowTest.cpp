// The main window as a person uses it: the commands and their keys, the
// welcome screen, the dimming overlay over a scan, the alerts, and a whole
// scan and move to the Trash on real files.

#include "ui/toolbar/BreadcrumbBar.h"
#include "ui/progress/ScanOverlay.h"
#include "ui/progress/ScanProgressPanel.h"
#include "ui/browser/SpectrumList.h"
#include "ui/browser/SpectrumRow.h"
#include "ui/browser/SpectrumWorkspace.h"
#include "ui/browser/WelcomeView.h"
#include "ui/window/WorkspaceCommands.h"
#include "ui/window/WorkspaceWindow.h"
#include "ui/plot/VitrelPlot.h"

#include "WindowTestSupport.h"

#include "platform/MountMonitor.h"
#include "spectrum/SharedColors.h"
#include "trash/TrashFixture.h"
#include "workspace/ModelTestSupport.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

// The source that the tests with prepared trees scan. They answer its walks themselves, with
// smallTree or an errno, so nothing has to exist at that path; its last part gives the "root" of
// the alert's title, and the copied path starts with it.
const ScanSource place = makeFolderSource(u"/data/root"_s);

// root ─ A ─ big.mov (50000 video)
//      ├ report.pdf (20000 document)
//      └ notes.txt (1000 document)
DiskScan smallTree()
{
    ScanMaker scan;
    // The first argument is the parent, and 0 stands for the root. The same 0 comes back from
    // folderID() when the top of the scan is open, which the tests rely on.
    const EntryId a = scan.folder(0, "A");
    scan.file(a, "big.mov", 50000, FileSpectrum::video);
    scan.file(0, "report.pdf", 20000, FileSpectrum::document);
    scan.file(0, "notes.txt", 1000, FileSpectrum::document);
    return scan.take();
}

// Which of the four model commands are enabled.
struct Enablement {
    // The order of the four flags matters: the tests build the struct by position, so
    // Enablement{true, false, true, false} reads as choosing and rescanning on, going up and the
    // Trash off. enablementOf() fills it in the same order, and swapping two fields in one place
    // would exchange their meaning without a compile error.
    bool chooseFolder = false;
    bool goUp = false;
    bool rescan = false;
    bool moveToTrash = false;

    // The defaulted comparison covers the four flags at once, and the operator below lets gtest
    // print both sides by name when they differ.
    friend bool operator==(const Enablement &, const Enablement &) = default;
    friend std::ostream &operator<<(std::ostream &out, const Enablement &e)
    {
        return out << "{choose " << e.chooseFolder << ", up " << e.goUp << ", rescan " << e.rescan << ", trash "
                   << e.moveToTrash << '}';
    }
};

// Reads the actions as they stand, without running the event loop. A test that calls it straight
// after a change to the model thereby also checks that the commands followed at once.
Enablement enablementOf(WorkspaceWindow &window)
{
    const WorkspaceCommands &commands = *window.commands();
    return {commands.chooseFolder()->isEnabled(), commands.goUp()->isEnabled(), commands.rescan()->isEnabled(),
            commands.moveToTrash()->isEnabled()};
}

// A first scan that fails with EACCES, shown as the open window's alert.
void failFirstScan(HeldModel &held)
{
    // Answers walk number 0, so the model must not have walked anything before. The failed
    // assertions below return from this helper alone, which is why callers look at
    // HasFatalFailure() before they use the notice.
    held->startScan(place);
    ASSERT_TRUE(held.walk.waitForCalls(1));
    held.walk.fail(0, EACCES);
    // The failure reaches the model some time after fail() returns, so the notice is waited for
    // rather than read.
    ASSERT_TRUE(waitUntil([&] { return held->notice().has_value(); }));
}

// Shows the search field and gives it the keyboard focus, as Ctrl+F and a
// click would; null when it does not get there.
QLineEdit *focusedSearchField(WorkspaceWindow &window)
{
    // The search has to be open before the field can take the focus: a hidden widget does not get
    // it. The events are run so that the toolbar can show the field first.
    window.state().setShowSearch(true);
    QCoreApplication::processEvents();
    auto *field = window.findChild<QLineEdit *>(u"search-field"_s);
    if (!field || !field->isVisible())
        return nullptr;
    field->setFocus();
    // hasFocus() turns true only when the field's window is the active one, so the window must be
    // shown, and the focus may come a moment later. Null tells the caller that it did not come in
    // time.
    return waitUntil([&] { return field->hasFocus(); }) ? field : nullptr;
}

// Shows the small tree and moves report.pdf to the Trash, the move answered
// as done.
void moveReportToTrash(HeldModel &held)
{
    // The order is fixed: the scan gives the entry, activating it makes it the selection, and the
    // selection is what gets moved. The move must be the model's first, since request 0 is the one
    // answered.
    held.publish(place, smallTree);
    held->activateEntry(idOf(*held, u"report.pdf"_s));
    held->moveSelectionToTrash();
    ASSERT_TRUE(held.moves->waitForCalls(1));
    // Returns as soon as the answer is given, not when the model has taken it in. Callers wait for
    // the effect they need, such as the pending refresh or canUndoMove().
    held.moves->answer(0, movedTo(u"/trash/files/report.pdf"_s));
}

} // namespace

TEST(WindowCommands, MenusOfferTheCommandsWithTheirKeys)
{
    // The model is declared before the window that refers to it, so it is destroyed after it. The
    // window is not shown here, since the menus and their actions are there once it is built.
    HeldModel held;
    WorkspaceWindow window(*held);
    const WorkspaceCommands &commands = *window.commands();
    const QList<QAction *> menus = window.menuBar()->actions();
    // An assertion and not an expectation, because the titles are read by index just below. The
    // sizes of the other menus are asserted for the same reason.
    ASSERT_EQ(menus.size(), 3);
    // With mnemonics: Alt+F, Alt+E and Alt+V open them.
    EXPECT_EQ(menus[0]->text(), u"文件(&F)"_s);
    EXPECT_EQ(menus[1]->text(), u"编辑(&E)"_s);
    EXPECT_EQ(menus[2]->text(), u"显示(&V)"_s);

    QStringList file;
    // Separators become "-", so that a single comparison checks the order of the items and their
    // grouping together.
    for (QAction *action : menus[0]->menu()->actions())
        file << (action->isSeparator() ? u"-"_s : action->text());
    EXPECT_EQ(file, (QStringList{u"选取文件夹(&C)…"_s, u"打开扫描文件(&O)…"_s, u"-"_s, u"返回上一级(&U)"_s,
                                 u"后退(&B)"_s, u"前进(&F)"_s, u"重新扫描(&R)"_s, u"-"_s, u"与扫描文件比较(&M)…"_s,
                                 u"导出扫描(&E)…"_s, u"-"_s, u"退出(&Q)"_s}));
    QList<QAction *> edit = menus[1]->menu()->actions();
    // Cut and paste could never act on anything here: they are not offered.
    ASSERT_EQ(edit.size(), 5);
    // Comparing the pointers shows that the menu holds the very actions of the commands object. A
    // second action with the same text would have an enabled state and keys of its own, which
    // could drift apart from them.
    EXPECT_EQ(edit[0], commands.undoMove());
    EXPECT_EQ(edit[0]->text(), u"撤销移到回收站(&U)"_s);
    EXPECT_TRUE(edit[1]->isSeparator());
    EXPECT_EQ(edit[2], commands.copy());
    EXPECT_EQ(edit[2]->text(), u"复制(&C)"_s);
    EXPECT_TRUE(edit[3]->isSeparator());
    EXPECT_EQ(edit[4]->text(), u"移到回收站(&T)"_s);
    const QList<QAction *> view = menus[2]->menu()->actions();
    ASSERT_EQ(view.size(), 7);
    EXPECT_EQ(view.mid(0, 3), (QList<QAction *>{commands.zoomIn(), commands.zoomOut(), commands.actualSize()}));
    EXPECT_TRUE(view[3]->isSeparator());
    EXPECT_EQ(view[4], commands.showLargestFiles());
    EXPECT_EQ(view[4]->text(), u"最大的文件(&L)"_s);
    EXPECT_EQ(view[4]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
    EXPECT_EQ(view[5], commands.compareWithPrevious());
    EXPECT_EQ(view[5]->text(), u"与上次扫描比较(&P)"_s);
    EXPECT_EQ(view[5]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));
    EXPECT_TRUE(view[5]->isCheckable());
    EXPECT_EQ(view[6], commands.showSkippedPaths());
    EXPECT_EQ(view[6]->text(), u"未计入的路径(&N)…"_s);
    EXPECT_EQ(commands.zoomIn()->text(), u"放大(&I)"_s);
    EXPECT_EQ(commands.zoomOut()->text(), u"缩小(&O)"_s);
    EXPECT_EQ(commands.actualSize()->text(), u"实际大小(&A)"_s);

    // The keys named first, then whatever else the desktop binds to the
    // same standard command.
    struct Case {
        // One command with the keys it must begin with. Where `standard` is empty these are the
        // whole list, as with Ctrl+R and F5 for rescanning; where it is set, the desktop's own
        // bindings of that command may follow, so the length is left open.
        QAction *action;
        QList<QKeySequence> keys;
        std::optional<QKeySequence::StandardKey> standard = std::nullopt;
    };
    for (const Case &c : {
             Case{commands.chooseFolder(), {QKeySequence(u"Ctrl+O"_s)}},
             Case{commands.openScanFile(), {QKeySequence(u"Ctrl+Shift+O"_s)}},
             Case{commands.goUp(), {QKeySequence(u"Ctrl+Up"_s), QKeySequence(u"Alt+Up"_s)}},
             Case{commands.goBack(), {QKeySequence(u"Alt+Left"_s)}, QKeySequence::Back},
             Case{commands.goForward(), {QKeySequence(u"Alt+Right"_s)}, QKeySequence::Forward},
             Case{commands.rescan(), {QKeySequence(u"Ctrl+R"_s), QKeySequence(u"F5"_s)}},
             Case{commands.quit(), {QKeySequence(u"Ctrl+Q"_s)}},
             Case{commands.moveToTrash(), {QKeySequence(u"Del"_s), QKeySequence(u"Ctrl+Backspace"_s)}},
             Case{commands.zoomIn(), {QKeySequence(u"Ctrl+="_s)}, QKeySequence::ZoomIn},
             Case{commands.zoomOut(), {QKeySequence(u"Ctrl+-"_s)}, QKeySequence::ZoomOut},
             Case{commands.actualSize(), {QKeySequence(u"Ctrl+0"_s)}},
             Case{commands.undoMove(), {QKeySequence(u"Ctrl+Z"_s)}, QKeySequence::Undo},
         }) {
        SCOPED_TRACE(c.action->text().toStdString());
        const QList<QKeySequence> keys = c.action->shortcuts();
        // The start of the list is compared in order, since Qt shows the first shortcut of an
        // action beside its menu item.
        EXPECT_EQ(keys.mid(0, c.keys.size()), c.keys);
        // Without a standard command nothing may follow the named keys, so an extra shortcut fails
        // here.
        if (!c.standard) {
            EXPECT_EQ(keys.size(), c.keys.size());
            continue;
        }
        // A desktop may bind the standard command to a key already named, as Alt+Left often is for
        // going back. That key must then stand in the list once, and a binding left out would
        // count 0.
        for (const QKeySequence &key : QKeySequence::keyBindings(*c.standard))
            EXPECT_EQ(keys.count(key), 1) << key.toString().toStdString();
    }
}

TEST(WindowCommands, AltAndTheMnemonicOpenAMenu)
{
    HeldModel held;
    // A shown window is needed, unlike in the test before: the mnemonics are tried by real key
    // presses, and the menus must become visible.
    ShownWindow shown(*held);
    WorkspaceWindow &window = shown.window;
    const QList<QAction *> menus = window.menuBar()->actions();
    ASSERT_EQ(menus.size(), 3);
    for (const auto &[key, menu] : {std::pair{Qt::Key_F, menus[0]->menu()}, std::pair{Qt::Key_E, menus[1]->menu()},
                                    std::pair{Qt::Key_V, menus[2]->menu()}}) {
        QTest::keyClick(&window, key, Qt::AltModifier);
        EXPECT_TRUE(waitUntil([menu] { return menu->isVisible(); })) << menu->objectName().toStdString();
        // An open popup takes the keyboard, so the next menu's key is pressed only when this one
        // has gone. That is also why the wait is asserted.
        menu->close();
        ASSERT_TRUE(waitUntil([menu] { return !menu->isVisible(); }));
    }
}

// Alt+Left and Alt+Right retrace the folders opened, whether the list or
// the plot has the focus, and wait while a scan the user started runs.
TEST(WindowCommands, BackAndForwardRetraceTheFoldersOpened)
{
    HeldModel held;
    ShownWindow shown(*held);
    WorkspaceWindow &window = shown.window;
    const WorkspaceCommands &commands = *window.commands();
    // The pair is read in the order back, forward, so (true, false) means that there is a folder
    // behind and none ahead.
    const auto backAndForward = [&] {
        return std::pair{commands.goBack()->isEnabled(), commands.goForward()->isEnabled()};
    };
    EXPECT_EQ(backAndForward(), std::pair(false, false)) << "before any scan";
    held.publish(place, smallTree);
    EXPECT_EQ(backAndForward(), std::pair(false, false)) << "nothing visited yet";

    // Leaving the root for A puts the root behind. Nothing lies ahead until a step back has been
    // made.
    held->openFolder(idOf(*held, u"A"_s));
    EXPECT_EQ(backAndForward(), std::pair(true, false));
    // Lets the new rows of A be laid out and shown before one of them is given the focus.
    QCoreApplication::processEvents();
    SpectrumRow *row = window.workspace()->list()->rows().value(0);
    ASSERT_TRUE(row);
    row->setFocus();
    ASSERT_TRUE(waitUntil([&] { return row->hasFocus(); }));
    // The key goes to the widget that holds the focus, as from a keyboard. This shows that a row
    // lets Alt+Left through to the command instead of using the arrow itself.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(held->folderID(), 0);
    EXPECT_EQ(backAndForward(), std::pair(false, true));

    window.workspace()->plot()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return window.workspace()->plot()->hasFocus(); }));
    // The same road the other way, from the plot: forward leads from the root to A again, and the
    // two flags change places.
    QTest::keyClick(window.workspace()->plot(), Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(held->folderID(), idOf(*held, u"A"_s));
    EXPECT_EQ(backAndForward(), std::pair(true, false));

    // A rescan the user started: going back waits for it.
    held->startScan(place);
    EXPECT_EQ(backAndForward(), std::pair(false, false));
    // Triggering the action while it is disabled must leave the open folder as it is, which the
    // next line checks.
    commands.goBack()->trigger();
    EXPECT_EQ(held->folderID(), idOf(*held, u"A"_s));
    // Cancelling drops the rescan but not the folders visited, so going back is offered again at
    // once.
    held->cancelScan();
    EXPECT_EQ(backAndForward(), std::pair(true, false));
}

// The zoom lives in the View menu: disabled on the welcome screen, and its
// keys zoom the plot whether the plot or the list has the focus.
TEST(WindowCommands, TheViewMenuZoomsThePlot)
{
    HeldModel held;
    ShownWindow shown(*held);
    WorkspaceWindow &window = shown.window;
    const WorkspaceCommands &commands = *window.commands();
    const QList<QAction *> zoom{commands.zoomIn(), commands.zoomOut(), commands.actualSize()};
    for (QAction *action : zoom)
        EXPECT_FALSE(action->isEnabled()) << "no plot to zoom: " << action->text().toStdString();

    held.publish(place, smallTree);
    for (QAction *action : zoom)
        EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
    // Taken after the scan is published, because there is no workspace, and so no plot, before it.
    VitrelPlot *plot = window.workspace()->plot();
    // Zooming multiplies: one press gives a scale of step, two give step * step, and one press the
    // other way brings it back to step.
    const double step = VitrelPlot::keyboardZoomFactor;

    plot->setFocus();
    ASSERT_TRUE(waitUntil([&] { return plot->hasFocus(); }));
    // Both Ctrl+= and Ctrl++ must zoom in, since the two signs share a key on many keyboards and
    // the plus may come with or without Shift.
    QTest::keyClick(plot, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(plot->camera().scale, step);
    QTest::keyClick(plot, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(plot->camera().scale, step * step);

    QCoreApplication::processEvents();
    SpectrumRow *row = window.workspace()->list()->rows().value(0);
    ASSERT_TRUE(row);
    row->setFocus();
    ASSERT_TRUE(waitUntil([&] { return row->hasFocus(); }));
    // Sent to the row, not to the plot: the keys belong to the window's commands, so the scale
    // falls from step * step to step although the list has the focus.
    QTest::keyClick(row, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(plot->camera().scale, step);
    QTest::keyClick(row, Qt::Key_0, Qt::ControlModifier);
    // The whole camera is compared with a new one, so a reset that restored the scale and left the
    // view displaced would fail if the camera's comparison covers it.
    EXPECT_EQ(plot->camera(), SpectrumCamera());

    // Chosen from the open menu with the pointer.
    QMenu *view = window.menuBar()->actions().at(2)->menu();
    bool clicked = false;
    // Set up before the menu is opened, since the click has to happen while it is open. The helper
    // reports through `clicked`, which the wait below watches; from the reset camera, one click
    // gives exactly one step.
    clickMenuItemOnceOpen(view, u"放大(&I)"_s, clicked);
    QTest::keyClick(&window, Qt::Key_V, Qt::AltModifier);
    ASSERT_TRUE(waitUntil([&] { return clicked; }));
    EXPECT_DOUBLE_EQ(plot->camera().scale, step);

    // A picture of the open menu over the zoomed plot.
    QTest::keyClick(&window, Qt::Key_V, Qt::AltModifier);
    ASSERT_TRUE(waitUntil([view] { return view->isVisible(); }));
    // Grabbing the window paints the window and its children only. The menu is missing from this
    // picture and is drawn into it below.
    QPixmap picture = window.grab();
    {
        // The painter lives in a block of its own so that it has ended before the picture is
        // saved.
        QPainter painter(&picture);
        // The menu is a window of its own: placed where it opened.
        painter.drawPixmap(view->mapToGlobal(QPoint()) - window.mapToGlobal(QPoint()), view->grab());
    }
    EXPECT_TRUE(picture.save(outputPath(u"view-menu.png"_s)));
    view->close();
}

// Before any scan, during a scan, while a move runs and during the quiet
// refresh after it.
TEST(WindowCommands, EnablementFollowsTheModel)
{
    HeldModel held;
    WorkspaceWindow window(*held);

    // Before any scan: only choosing a folder, and going up once a query is typed.
    EXPECT_EQ(enablementOf(window), (Enablement{true, false, false, false}));
    // A typed query is something to go up from even without a scan, so that one command turns on
    // and the others stay as they were.
    held->setQuery(u"mov"_s);
    EXPECT_EQ(enablementOf(window), (Enablement{true, true, false, false}));
    // A query of nothing but white space counts as none, line breaks included.
    held->setQuery(u"  \n"_s);
    EXPECT_EQ(enablementOf(window), (Enablement{true, false, false, false}));
    held->setQuery(QString());

    // The first scan runs.
    held->startScan(place);
    // Choosing another folder stays possible because a new source may replace the running scan.
    // Rescanning has nothing finished to repeat yet.
    EXPECT_EQ(enablementOf(window), (Enablement{true, false, false, false}));
    ASSERT_TRUE(held.walk.waitForCalls(1));
    held.walk.finish(0, smallTree);
    ASSERT_TRUE(waitUntil([&] { return held->scan() != nullptr; }));
    EXPECT_EQ(enablementOf(window), (Enablement{true, false, true, false})) << "at the root, no query";
    // At the root, selecting a file turns on the move alone. Inside A, below, going up joins it,
    // and the four commands are on together.
    held->activateEntry(idOf(*held, u"report.pdf"_s));
    EXPECT_EQ(enablementOf(window), (Enablement{true, false, true, true}));
    held->openFolder(idOf(*held, u"A"_s));
    held->activateEntry(idOf(*held, u"big.mov"_s));
    EXPECT_EQ(enablementOf(window), (Enablement{true, true, true, true}));

    // A rescan the user started.
    held->startScan(place);
    // The old scan, its folder and its selection are still there during the rescan, yet the
    // commands that act on them wait for it to end.
    EXPECT_EQ(enablementOf(window), (Enablement{true, false, false, false}));
    ASSERT_TRUE(held.walk.waitForCalls(2));
    held.walk.finish(1, smallTree);
    // The second tree is equal to the first, and the open folder and the selection carry over to
    // it: going up and moving are on again without anything being selected anew.
    ASSERT_TRUE(waitUntil([&] { return !held->pendingSource(); }));
    EXPECT_EQ(enablementOf(window), (Enablement{true, true, true, true}));

    // A move: everything waits.
    window.commands()->moveToTrash()->trigger();
    // Read without waiting: the move counts as running from the moment it is asked for, before
    // anything has answered it. A second press of the key therefore finds the command off.
    ASSERT_TRUE(held->movingItem());
    EXPECT_EQ(enablementOf(window), (Enablement{false, false, false, false}));

    // The quiet refresh after it: going up and rescanning stay available.
    ASSERT_TRUE(held.moves->waitForCalls(1));
    held.moves->answer(0, movedTo(u"/trash/files/big.mov"_s));
    ASSERT_TRUE(waitUntil([&] { return !held->movingItem(); }));
    ASSERT_TRUE(held->refreshingAfterMove());
    // The moved file was the selection, so there is nothing left to move, while A is still open
    // and can be left.
    EXPECT_EQ(enablementOf(window), (Enablement{true, true, true, false}));
    held->activateEntry(idOf(*held, u"report.pdf"_s));
    held->goUp();
    held->activateEntry(idOf(*held, u"report.pdf"_s));
    // The walk of the refresh has not been answered, so it is still running here. Going up is off
    // because the root is open, and the newly selected report.pdf can be moved without waiting for
    // the refresh.
    EXPECT_EQ(enablementOf(window), (Enablement{true, false, true, true}));
}

// Triggers the actions themselves instead of pressing keys, and follows what reaches the model.
// The keys are covered by the tests around it.
TEST(WindowCommands, ActionsActOnTheModel)
{
    HeldModel held;
    WorkspaceWindow window(*held);
    const WorkspaceCommands &commands = *window.commands();
    held.publish(place, smallTree);

    held->openFolder(idOf(*held, u"A"_s));
    commands.goUp()->trigger();
    EXPECT_EQ(held->folderID(), 0);

    commands.rescan()->trigger();
    ASSERT_TRUE(held->pendingSource());
    // Rescanning takes the source of the scan on screen. The check after it tells this scan from
    // the quiet refresh that follows a move, which also has a pending source.
    EXPECT_EQ(*held->pendingSource(), place);
    EXPECT_FALSE(held->refreshingAfterMove());
    // A key that comes before the menu has caught up with the scan does nothing.
    const std::optional<QUuid> rescanId = held->scanID();
    // The second trigger must not replace the scan just begun: the same id before and after shows
    // that no new one was started.
    commands.rescan()->trigger();
    EXPECT_EQ(held->scanID(), rescanId);
    // Two walks in all: the one behind publish() and the rescan.
    ASSERT_TRUE(held.walk.waitForCalls(2));
    held->cancelScan();

    commands.chooseFolder()->trigger();
    // Looked up straight after the trigger, so the chooser must open without blocking its caller,
    // and it must be a descendant of the window to be found here.
    QFileDialog *chooser = window.findChild<QFileDialog *>();
    ASSERT_TRUE(chooser) << "the folder chooser opens on the window";
    chooser->reject();
}

// Delete and Ctrl+Backspace move the selection, except in a text field,
// where they edit the text.
TEST(WindowCommands, TrashKeysGiveWayToTheSearchField)
{
    HeldModel held;
    ShownWindow shown(*held);
    WorkspaceWindow &window = shown.window;
    held.publish(place, smallTree);
    held->activateEntry(idOf(*held, u"report.pdf"_s));

    QLineEdit *field = focusedSearchField(window);
    ASSERT_TRUE(field) << "the search field did not take the focus";
    field->setText(u"abcd"_s);
    field->setCursorPosition(1);
    // The cursor stands after the "a", so Delete takes the "b" and leaves "acd". From the end of
    // that, Ctrl+Backspace removes the word before the cursor, which is the whole text.
    QTest::keyClick(field, Qt::Key_Delete);
    EXPECT_EQ(field->text(), u"acd"_s);
    field->setCursorPosition(3);
    QTest::keyClick(field, Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QString());
    EXPECT_FALSE(held->movingItem());
    EXPECT_FALSE(enablementOf(window).moveToTrash);

    // Typing searched, which let the selection go. Closing the search, then
    // selecting again: Delete moves the selected item.
    window.state().setShowSearch(false);
    // The field must have lost the focus before Delete is pressed again, or the key would still
    // belong to it.
    ASSERT_TRUE(waitUntil([&] { return !field->hasFocus(); }));
    held->activateEntry(idOf(*held, u"report.pdf"_s));
    EXPECT_TRUE(enablementOf(window).moveToTrash);
    QWidget *focus = QApplication::focusWidget();
    // After the field is hidden there may be no widget with the focus. The key then goes to the
    // window, where the shortcut is found as well.
    QTest::keyClick(focus ? focus : &window, Qt::Key_Delete);
    EXPECT_TRUE(held->movingItem());
    ASSERT_TRUE(held.moves->waitForCalls(1));
    EXPECT_EQ(held.moves->request(0).name, u"report.pdf"_s);
}

TEST(WindowCommands, CopyTakesTheFieldsTextOrElseTheSelectedItemsPath)
{
    HeldModel held;
    // Published before the window exists, unlike in the other tests here, so the window also has
    // to pick up a scan that was there first.
    held.publish(place, smallTree);
    ShownWindow shown(*held);
    WorkspaceWindow &window = shown.window;
    const WorkspaceCommands &commands = *window.commands();
    QClipboard *clipboard = QGuiApplication::clipboard();

    // In the search field, the selected text.
    QLineEdit *field = focusedSearchField(window);
    ASSERT_TRUE(field) << "the search field did not take the focus";
    field->setText(u"holiday"_s);
    // Four characters from the start, so "holi" out of "holiday" is what the clipboard must hold.
    field->setSelection(0, 4);
    EXPECT_TRUE(commands.copy()->isEnabled());
    commands.copy()->trigger();
    EXPECT_EQ(clipboard->text(), u"holi"_s);
    field->deselect();
    // While the field has the focus the command follows the field's own selection: with none, it
    // is off.
    EXPECT_FALSE(commands.copy()->isEnabled()) << "the field has no selected text";
    field->clear();
    window.state().setShowSearch(false);
    ASSERT_TRUE(waitUntil([&] { return !field->hasFocus(); }));

    // Elsewhere, nothing selected: nothing to copy.
    clipboard->clear();
    // States the ground for the next check: with the focus out of the field and no selected item,
    // the command has neither source to copy from.
    EXPECT_FALSE(held->selection());
    EXPECT_FALSE(commands.copy()->isEnabled());

    // The selected item: Ctrl+C copies its path as text and as a URI, as
    // "copy the path" in its menu does.
    held->activateEntry(idOf(*held, u"report.pdf"_s));
    EXPECT_TRUE(commands.copy()->isEnabled());
    // Shortcuts act in the active window only, so the window is made active before Ctrl+C is
    // pressed.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : &window, Qt::Key_C, Qt::ControlModifier);
    const QMimeData *copied = clipboard->mimeData();
    ASSERT_TRUE(copied);
    // One copy offers two forms: plain text for pasting into a text, and the same path as a file
    // URL for programs that take files. The name comes from the entry, the folder before it from
    // the scanned source.
    EXPECT_EQ(copied->text(), u"/data/root/report.pdf"_s);
    EXPECT_EQ(copied->urls(), QList<QUrl>{QUrl::fromLocalFile(u"/data/root/report.pdf"_s)});
}

TEST(WorkspaceWindow, OpensAsTheOneBlackWindow)
{
    HeldModel held;
    WorkspaceWindow window(*held);
    EXPECT_EQ(window.windowTitle(), u"Orvella"_s);
    EXPECT_EQ(window.minimumSize(), QSize(800, 540));
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_EQ(window.palette().color(QPalette::WindowText), inkColor());

    QPalette light;
    light.setColor(QPalette::Window, QColor(239, 239, 239));
    light.setColor(QPalette::WindowText, Qt::black);
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(40, 40, 40));
    dark.setColor(QPalette::WindowText, Qt::white);
    // The question takes a palette as its argument, so light and dark are both tried here without
    // changing the application's.
    EXPECT_FALSE(WorkspaceWindow::isDarkAppearance(light));
    EXPECT_TRUE(WorkspaceWindow::isDarkAppearance(dark));

    // The tint follows the system's appearance when it changes.
    const QPalette system = QApplication::palette();
    // The palette belongs to the whole application, so the saved one is put back at the end for
    // the tests that follow. Between here and there stand expectations and no assertions, so a
    // failed check does not skip that step.
    QApplication::setPalette(dark);
    // The change of palette reaches the window through events, so they are run before its tint is
    // read.
    QCoreApplication::processEvents();
    EXPECT_EQ(window.palette().color(QPalette::Highlight), tintColor(true));
    QApplication::setPalette(light);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.palette().color(QPalette::Highlight), tintColor(false));
    QApplication::setPalette(system);
}

TEST(WorkspaceWindow, WelcomeScreenBeforeAnyScan)
{
    HeldModel held;
    ShownWindow shown(*held);
    WorkspaceWindow &window = shown.window;
    WelcomeView *welcome = window.welcome();
    ASSERT_TRUE(welcome->isVisible());
    // There is no workspace until a scan has something to show, so code that runs before the first
    // scan must expect null here.
    EXPECT_EQ(window.workspace(), nullptr);
    EXPECT_EQ(welcome->title()->text(), u"看见磁盘空间"_s);
    EXPECT_EQ(welcome->title()->font().pixelSize(), 27);
    EXPECT_EQ(welcome->hint()->text(), u"从工具栏左侧的扫描菜单选择磁盘或文件夹"_s);
    EXPECT_EQ(welcome->hint()->font().pixelSize(), 13);
    // Mapped into the view's own coordinates, so the margin of 28 holds however deeply the title
    // is nested.
    EXPECT_EQ(welcome->title()->mapTo(welcome, QPoint()).x(), 28);

    // Eight equal bands, a picture only: no focus, nothing for screen readers.
    const VitrelPlotContent &content = welcome->plot()->content();
    EXPECT_EQ(content.bands, sampleBands());
    EXPECT_EQ(content.bands.size(), 8);
    EXPECT_EQ(content.scope, -2);
    EXPECT_TRUE(content.title.isEmpty());
    EXPECT_EQ(welcome->plot()->spectrumLayout().rays.size(), 8);
    // Looks at the widgets inside the plot at any depth, so that Tab does not stop on a part of
    // the picture.
    for (QWidget *part : welcome->plot()->findChildren<QWidget *>())
        EXPECT_EQ(part->focusPolicy(), Qt::NoFocus) << part->metaObject()->className();
    QAccessibleInterface *plotAccessible = QAccessible::queryAccessibleInterface(welcome->plot());
    ASSERT_TRUE(plotAccessible);
    // Both are needed to keep the picture silent: the plot itself is reported as invisible, and it
    // offers no children that a screen reader could reach past it.
    EXPECT_TRUE(plotAccessible->state().invisible);
    EXPECT_EQ(plotAccessible->childCount(), 0);
    saveShot(window, u"window-welcome.png"_s);

    // Opening the search field changes the hint and starts nothing.
    window.state().setShowSearch(true);
    // The hint changes with the state at once, without a run of the event loop, and goes back when
    // the search closes.
    EXPECT_EQ(welcome->hint()->text(), u"输入文件名，按回车扫描并搜索"_s);
    EXPECT_FALSE(held->pendingSource());
    window.state().setShowSearch(false);
    EXPECT_EQ(welcome->hint()->text(), u"从工具栏左侧的扫描菜单选择磁盘或文件夹"_s);
}

TEST(WorkspaceWindow, ShowsTheWorkspaceOfTheScan)
{
    HeldModel held;
    ShownWindow shown(*held);
    WorkspaceWindow &window = shown.window;
    held.publish(place, smallTree);
    ASSERT_TRUE(window.workspace());
    EXPECT_TRUE(window.workspace()->isVisible());
    EXPECT_FALSE(window.welcome()->isVisible());
    // Kept to compare identities: a workspace built anew for the rescan would lose what its
    // widgets hold, such as the camera of the plot.
    SpectrumWorkspace *first = window.workspace();

    // A rescan keeps the same workspace under the overlay, and after it.
    held.publish(place, smallTree);
    EXPECT_EQ(window.workspace(), first);
    saveShot(window, u"window-folder.png"_s);
}

// A desktop with a larger font: the window's texts grow with it, those
// already on screen too, and nothing is cut or overlaps (the picture shows).
TEST(WorkspaceWindow, FollowsALargerDesktopFont)
{
    const QFont saved = QApplication::font();
    HeldModel held;
    ShownWindow shown(*held);
    WorkspaceWindow &window = shown.window;
    held.publish(place, smallTree);
    const auto *bytes = window.findChild<QLabel *>(u"scanned-bytes"_s);
    ASSERT_TRUE(bytes);
    const int defaultSize = bytes->font().pixelSize();

    QFont larger = saved;
    // The font must be set in points for this: for a font set in pixels Qt gives a point size of
    // -1, and the factor would mean nothing.
    larger.setPointSizeF(saved.pointSizeF() * 1.5);
    QApplication::setFont(larger);
    // Delivers the waiting layout requests, so that the picture below shows the window arranged
    // for its larger texts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The label has a size in pixels, so the factor is rounded to a whole number: 13, for example,
    // becomes 19.5 and then 20.
    EXPECT_EQ(bytes->font().pixelSize(), std::lround(defaultSize * 1.5));
    saveShot(window, u"window-folder-large-font.png"_s);
    // The font is shared by the whole application and would enlarge the texts of later tests if it
    // stayed.
    QApplication::setFont(saved);
}

// A flush brings every view up to date at once, the list and the path in
// the toolbar too, without waiting for the event loop.
TEST(WorkspaceWindow, FlushingBringsTheListAndThePathUpToDate)
{
    HeldModel held;
    ShownWindow shown(*held);
    WorkspaceWindow &window = shown.window;
    held.publish(place, smallTree);
    ASSERT_TRUE(window.workspace());

    const EntryId folder = idOf(*held, u"A"_s);
    held->openFolder(folder);
    QStringList rows;
    // The names are gathered with no event run since the folder was opened, so rows filled in
    // later would be missed. Looking them up by name leaves their order open.
    for (const SpectrumRow *row : window.workspace()->list()->rows())
        rows << row->band().name;
    EXPECT_TRUE(rows.contains(u"big.mov"_s)) << rows.join(u", "_s).toStdString();
    EXPECT_FALSE(rows.contains(u"report.pdf"_s));
    const auto *path = window.findChild<BreadcrumbBar *>();
    ASSERT_TRUE(path);
    // The path holds the ids from the root down to the open folder, so one level deep it is 0 and
    // then A.
    EXPECT_EQ(path->shownVariant().shown, (std::vector<EntryId>{0, folder}));
}

TEST(WorkspaceWindow, ClosingTheSearchClearsTheQueryAndResizingIsTracked)
{
    HeldModel held;
    ShownWindow shown(*held);
    WorkspaceWindow &window = shown.window;
    // The first size is clamped to the test's small screen.
    EXPECT_EQ(window.state().windowWidth(), window.width());
    // The window's own minimum is 800 by 540, and a resize to 700 by 500 would be held at that.
    // Lowering it lets the new width through.
    window.setMinimumSize(400, 300);
    window.resize(700, 500);
    EXPECT_EQ(window.state().windowWidth(), 700);

    window.state().setShowSearch(true);
    held->setQuery(u"report"_s);
    // Opening a search that is already open must leave the query alone. Closing it, below, is what
    // clears it.
    window.state().setShowSearch(true);
    EXPECT_EQ(held->query(), u"report"_s);
    window.state().setShowSearch(false);
    EXPECT_EQ(held->query(), QString());
}

TEST(WorkspaceWindow, ListsTheVolumesOnceWhenFirstShown)
{
    HeldModel held;
    WorkspaceWindow window(*held);
    QCoreApplication::processEvents();
    // Building the window and running its events must list nothing. The listing belongs to the
    // first time the window is shown.
    EXPECT_EQ(held.listings->count(), 0);
    window.show();
    ASSERT_TRUE(held.listings->waitForCalls(1));
    window.hide();
    window.show();
    QCoreApplication::processEvents();
    // The events were run after the second showing, to give another listing the chance to begin.
    // The count is still that of the first.
    EXPECT_EQ(held.listings->count(), 1);
}

// Mounting or unmounting anything lists the volumes again. (That the monitor
// hears the kernel is the monitor's own test.)
TEST(WorkspaceWindow, ListsTheVolumesAgainWhenTheMountsChange)
{
    HeldModel held;
    WorkspaceWindow window(*held);
    window.show();
    ASSERT_TRUE(held.listings->waitForCalls(1));
    // Emitted from outside in place of a real mount. The counts are totals: one listing from the
    // showing, then one more for each signal.
    Q_EMIT window.mountMonitor()->mountsChanged();
    EXPECT_TRUE(held.listings->waitForCalls(2));
    Q_EMIT window.mountMonitor()->mountsChanged();
    EXPECT_TRUE(held.listings->waitForCalls(3));
}

TEST(ScanOverlay, DimsTheWindowForAUserScanAndTakesThePointer)
{
    HeldModel held;
    ShownWindow shown(*held);
    WorkspaceWindow &window = shown.window;
    ScanOverlay *overlay = window.scanOverlay();
    EXPECT_FALSE(overlay->isVisible());
    held.publish(place, smallTree);

    // Without the overlay, a click on a row selects it.
    SpectrumRow *notes = window.workspace()->list()->findChild<SpectrumRow *>(u"spectrum-row-notes.txt"_s);
    ASSERT_TRUE(notes);
    // The point is kept because it serves twice: here it must hit the row, which the selection
    // proves, and later the same point must hit the overlay.
    const QPoint notesCentre = centreIn(window, notes);
    clickAt(window, notesCentre);
    ASSERT_EQ(held->selection(), idOf(*held, u"notes.txt"_s));

    held->startScan(place);
    // No wait before this: the overlay has to be up as soon as the scan is asked for, or a click
    // could still reach the list.
    ASSERT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->geometry(), window.centralWidget()->geometry()) << "the menus and the toolbar stay usable";
    EXPECT_TRUE(overlay->panel()->isVisible());
    // Centres of whole-number rectangles may be rounded, so one pixel across and one down are let
    // pass.
    EXPECT_LE((centreIn(window, overlay->panel()) - overlay->geometry().center()).manhattanLength(), 2) << "centred";
    ASSERT_TRUE(held.walk.waitForCalls(2));
    // Walk 0 was the one behind publish(), so the running rescan is number 1, here and where it
    // must be found stopped.
    held.walk.report(1, ScanProgress{12345, 987'654'321, 0.42, false, std::nullopt});
    ASSERT_TRUE(waitUntil([&] { return held->progress().items == 12345; }));
    saveShot(window, u"window-scanning.png"_s);

    // The rows beneath are out of reach.
    EXPECT_EQ(window.childAt(notesCentre), overlay);
    const EntryId report = idOf(*held, u"report.pdf"_s);
    SpectrumRow *reportRow = window.workspace()->list()->findChild<SpectrumRow *>(u"spectrum-row-report.pdf"_s);
    // Without the overlay this click would select report.pdf, as the earlier one selected
    // notes.txt. The old selection has to survive it.
    clickAt(window, centreIn(window, reportRow));
    EXPECT_NE(held->selection(), report);
    EXPECT_EQ(held->selection(), idOf(*held, u"notes.txt"_s));

    // Escape cancels, and the overlay goes with the scan.
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(held->pendingSource());
    // The walk itself must be told to stop. Dropping the scan in the model alone would leave it
    // reading the disk for nothing.
    EXPECT_TRUE(held.walk.wasStopped(1));
    EXPECT_FALSE(overlay->isVisible());
}

// A new source replaces the scan in flight, so the scan menu, the search
// toggle and the field stay in reach above the dimmed content.
TEST(ScanOverlay, TheToolbarStaysUsableDuringAScan)
{
    HeldModel held;
    ShownWindow shown(*held);
    WorkspaceWindow &window = shown.window;
    // This first scan is left unanswered, so it is still in flight through the steps below until
    // the home folder replaces it.
    held->startScan(place);
    ASSERT_TRUE(held.walk.waitForCalls(1));
    ASSERT_TRUE(window.scanOverlay()->isVisible());

    auto *scanMenu = window.findChild<QToolButton *>(u"scan-menu"_s);
    auto *searchToggle = window.findChild<QToolButton *>(u"show-search"_s);
    ASSERT_TRUE(scanMenu && searchToggle);
    for (QWidget *control : {static_cast<QWidget *>(scanMenu), static_cast<QWidget *>(searchToggle)}) {
        QWidget *hit = window.childAt(centreIn(window, control));
        // The widget under the point may be the control or a child of it. The overlay, or anything
        // else lying above, fails this.
        EXPECT_TRUE(hit == control || control->isAncestorOf(hit)) << control->objectName().toStdString();
        EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
    }

    // The search toggle opens the field, which takes typing.
    clickAt(window, centreIn(window, searchToggle));
    auto *field = shownChild<QLineEdit>(window, u"search-field"_s);
    ASSERT_TRUE(field);
    QTest::keyClicks(field, u"mov"_s);
    EXPECT_EQ(held->query(), u"mov"_s);

    // The scan menu opens under the pointer, and its home item replaces the
    // scan in flight.
    bool chose = false;
    // Set up before the click, because opening a menu from its button may not return until the
    // menu is closed again.
    clickMenuItemOnceOpen(scanMenu->menu(), u"扫描个人文件夹"_s, chose);
    clickAt(window, centreIn(window, scanMenu));
    ASSERT_TRUE(waitUntil([&] { return chose; }));
    // Choosing a new source must stop the old walk and not merely start a second one beside it.
    EXPECT_TRUE(held.walk.wasStopped(0));
    ASSERT_TRUE(held->pendingSource());
    EXPECT_EQ(held->pendingSource()->url, held->home().url);
}

TEST(ScanOverlay, TheQuietRefreshAfterAMoveShowsNone)
{
    HeldModel held;
    ShownWindow shown(*held);
    WorkspaceWindow &window = shown.window;
    // An assertion that fails inside the helper returns from the helper alone. This wrapper ends
    // the test as well, instead of letting it wait on a move that was not made.
    ASSERT_NO_FATAL_FAILURE(moveReportToTrash(held));
    ASSERT_TRUE(waitUntil([&] { return held->pendingSource().has_value(); }));
    ASSERT_TRUE(held->refreshingAfterMove());
    // A pending source is not enough to bring up the overlay: the refresh has one too, and
    // refreshingAfterMove() is what tells the two kinds of scan apart.
    EXPECT_FALSE(window.scanOverlay()->isVisible());
    EXPECT_TRUE(window.workspace()->isVisible());
}

TEST(NoticeAlert, ShowsTheNoticeAndDismissingClearsIt)
{
    HeldModel held;
    ShownWindow shown(*held);
    WorkspaceWindow &window = shown.window;
    failFirstScan(held);
    if (HasFatalFailure())
        return;

    QMessageBox *alert = window.noticeAlert();
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->isVisible());
    // The text is checked against the notice here and against the words themselves below, so
    // neither a wrong title in the model nor a wrong one in the alert slips by.
    EXPECT_EQ(alert->text(), held->notice()->title);
    EXPECT_EQ(alert->text(), u"无法扫描“root”"_s);
    EXPECT_EQ(alert->informativeText(), held->notice()->message);
    EXPECT_FALSE(alert->informativeText().isEmpty());
    ASSERT_EQ(alert->buttons().size(), 1);
    QAbstractButton *ok = alert->buttons().first();
    EXPECT_EQ(ok->text(), u"好"_s);

    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_FALSE(held->notice());
    EXPECT_FALSE(window.noticeAlert());
}

// The user dismisses one alert just as the next notice arrives: only the
// notice that was shown goes, and the next one gets its own alert.
TEST(NoticeAlert, DismissingClearsOnlyTheNoticeShown)
{
    HeldModel held;
    ShownWindow shown(*held);
    WorkspaceWindow &window = shown.window;
    failFirstScan(held);
    if (HasFatalFailure())
        return;
    // The alert may be deleted while the next one takes its place. The guarded pointer turns null
    // then, and the handler below tests it before pressing the button.
    QPointer<QMessageBox> first = window.noticeAlert();
    ASSERT_TRUE(first);
    const QUuid firstId = held->notice()->id;

    const ScanSource other = makeFolderSource(u"/data/other"_s);
    held->startScan(other);
    ASSERT_TRUE(held.walk.waitForCalls(2));
    // Presses the first alert's button from within the model's own change signal, at the moment
    // the second notice arrives. A dismissal that cleared whatever notice is current would delete
    // the new one here unseen.
    const QMetaObject::Connection pressWhenItArrives = whenChanged(held.model.get(), WorkspaceModel::Change::Notice,
                                                                   held.model.get(), [&] {
                                                                       if (first)
                                                                           first->buttons().first()->click();
                                                                   });
    held.walk.fail(1, ENOENT);
    // The id is compared because the first notice may still be there: waiting for just any notice
    // could end before the second has arrived.
    ASSERT_TRUE(waitUntil([&] { return held->notice() && held->notice()->id != firstId; }));
    // Ends the presses before the checks, so that no later change of the notice can dismiss the
    // alert under test.
    QObject::disconnect(pressWhenItArrives);
    ASSERT_TRUE(held->notice()) << "the newer notice stays";
    EXPECT_EQ(held->notice()->title, u"无法扫描“other”"_s);
    ASSERT_TRUE(window.noticeAlert());
    EXPECT_EQ(window.noticeAlert()->text(), u"无法扫描“other”"_s);
    EXPECT_TRUE(window.noticeAlert()->isVisible());
}

// Undo finds the moved item changed in the Trash: the window asks before
// anything is put back, declining leaves it there, agreeing restores it as
// it is now.
TEST(NoticeAlert, AChangedItemGoesBackOnlyWhenTheUserAgrees)
{
    HeldModel held;
    ShownWindow shown(*held);
    WorkspaceWindow &window = shown.window;
    ASSERT_NO_FATAL_FAILURE(moveReportToTrash(held));
    ASSERT_TRUE(waitUntil([&] { return held->canUndoMove(); }));

    // `call` is the number of the restore, counted from 0, so call + 1 of them must have been made
    // before it is answered. The assertions inside return from the lambda alone, and the test
    // looks for a fatal failure after each use.
    const auto undoAndFindChanged = [&](int call) {
        held->undoLastMove();
        ASSERT_TRUE(held.restores->waitForCalls(call + 1));
        // A plain undo asks for the item only if it is unchanged. The changed item found then
        // turns into a question instead of being put back.
        EXPECT_EQ(held.lastRestoreCheck->load(), TrashRestoreCheck::unchanged);
        held.restores->answer(call, TrashRestoreFailure{TrashRestoreProblem::changedInTrash});
        ASSERT_TRUE(waitUntil([&] { return window.noticeAlert() != nullptr; }));
    };
    undoAndFindChanged(0);
    if (HasFatalFailure())
        return;
    QMessageBox *alert = window.noticeAlert();
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->text(), u"“report.pdf”在回收站中被修改过"_s);
    EXPECT_EQ(alert->icon(), QMessageBox::Question);
    // The two buttons are found by their object names, so a new wording of their texts does not
    // break the lookup.
    auto *agree = alert->findChild<QPushButton *>(u"notice-accept"_s);
    auto *decline = alert->findChild<QPushButton *>(u"notice-ok"_s);
    ASSERT_TRUE(agree && decline);
    EXPECT_EQ(agree->text(), u"放回"_s);
    EXPECT_EQ(decline->text(), u"取消"_s);
    EXPECT_EQ(alert->defaultButton(), decline) << "Return does not put back a changed item";
    saveShot(*alert, u"notice-undo-changed-item.png"_s);

    QTest::mouseClick(decline, Qt::LeftButton);
    EXPECT_FALSE(held->notice());
    EXPECT_FALSE(held->movingItem());
    // Still the first restore: declining must not ask for another one.
    EXPECT_EQ(held.restores->count(), 1);
    EXPECT_TRUE(held->canUndoMove()) << "declining keeps the offer";

    undoAndFindChanged(1);
    if (HasFatalFailure())
        return;
    QTest::mouseClick(window.noticeAlert()->findChild<QPushButton *>(u"notice-accept"_s), Qt::LeftButton);
    ASSERT_TRUE(held.restores->waitForCalls(3));
    // Agreeing sends a different request, number 2: it checks for the same item and no longer for
    // an unchanged one. An answer without a failure then means that the item is back.
    EXPECT_EQ(held.lastRestoreCheck->load(), TrashRestoreCheck::sameItem);
    held.restores->answer(2, std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return !held->movingItem(); }));
    EXPECT_FALSE(held->notice());
    // With the item back there is nothing left to report or to undo, so the message and the list
    // of moves are both empty.
    EXPECT_FALSE(held->lastMove());
    EXPECT_TRUE(held->undoableMoves().empty());
}

// The whole road on real files: choose a folder, watch it scan, select a
// file and move it to the (scratch) Trash with the menu command.
class WindowOnDisk : public TrashScratch
{
};

TEST_F(WindowOnDisk, ScanAChosenFolderAndMoveAFileToTheTrash)
{
    // Builds the folder on the disk inside the scratch tree, with report.pdf beside a subfolder,
    // so that its row is in the list as soon as the scan ends.
    tree->folder("place");
    tree->folder("place/A");
    tree->file("place/A/photo.jpg", 30000);
    tree->file("place/report.pdf", 20000);
    tree->file("place/notes.txt", 1000);
    const QString folder = QString::fromStdString(tree->path("place"));

    // A real model and not a held one: the scan and the move run by themselves and there is
    // nothing to answer, so the test waits for their results.
    WorkspaceModel model(makeStartupSource(u"Test"_s));
    ShownWindow shown(model);
    WorkspaceWindow &window = shown.window;

    window.commands()->chooseFolder()->trigger();
    QFileDialog *chooser = window.findChild<QFileDialog *>();
    ASSERT_TRUE(chooser);
    // The chooser is pointed at the parent and the folder is then selected in it, as a person
    // would do, instead of being opened.
    chooser->setDirectory(QString::fromStdString(tree->root()));
    chooser->selectFile(folder);
    // accept() is protected in QFileDialog and public in QDialog, hence the cast. It is a virtual
    // method, so the file dialog's own version still runs.
    static_cast<QDialog *>(chooser)->accept(); // what its confirm button does
    ASSERT_TRUE(model.pendingSource());
    EXPECT_TRUE(window.scanOverlay()->isVisible());

    // Both conditions are needed: the result is there and nothing is pending any more. The overlay
    // may be gone only then.
    ASSERT_TRUE(waitUntil([&] { return model.scan() && !model.pendingSource(); }));
    EXPECT_FALSE(window.scanOverlay()->isVisible());
    ASSERT_TRUE(window.workspace());
    EXPECT_EQ(model.source()->name, u"place"_s);

    SpectrumRow *row = window.workspace()->list()->findChild<SpectrumRow *>(u"spectrum-row-report.pdf"_s);
    ASSERT_TRUE(row);
    clickAt(window, centreIn(window, row));
    ASSERT_EQ(model.selection(), idOf(model, u"report.pdf"_s));
    EXPECT_TRUE(enablementOf(window).moveToTrash);
    window.commands()->moveToTrash()->trigger();
    // The move is followed by a quiet refresh, and the wait lasts until that has ended too, so the
    // checks below do not run beside a walk of the same folder.
    ASSERT_TRUE(waitUntil([&] { return model.lastMove().has_value() && !model.pendingSource(); }));
    EXPECT_EQ(*model.lastMove(), u"已将“report.pdf”移到回收站"_s);
    EXPECT_FALSE(exists(tree->path("place/report.pdf")));
    // A desktop Trash keeps the item under files and a record of where it came from under info,
    // with .trashinfo added to its name. Both have to be there for the item to be restorable.
    EXPECT_TRUE(exists(homeTrash() + "/files/report.pdf"));
    EXPECT_TRUE(exists(homeTrash() + "/info/report.pdf.trashinfo"));

    QWidget *result = window.findChild<QWidget *>(u"trash-result"_s);
    ASSERT_TRUE(result);
    waitUntil([&] { return result->isVisible(); });
    EXPECT_TRUE(result->isVisible());
    bool shownInStatus = false;
    // One label with the message is enough: which of them carries it is left to the layout.
    for (const QLabel *label : result->findChildren<QLabel *>())
        shownInStatus = shownInStatus || label->text() == *model.lastMove();
    EXPECT_TRUE(shownInStatus);
    saveShot(window, u"window-after-move.png"_s);
}

// Ctrl+Z puts the moved file back, except in a text field, where it undoes
// the typing.
TEST_F(WindowOnDisk, ControlZUndoesTheMoveButNotInTheSearchField)
{
    tree->folder("place");
    tree->file("place/report.pdf", 20000);
    tree->file("place/notes.txt", 1000);
    WorkspaceModel model(makeStartupSource(u"Test"_s));
    ShownWindow shown(model);
    WorkspaceWindow &window = shown.window;
    model.startScan(makeFolderSource(QString::fromStdString(tree->path("place"))));
    ASSERT_TRUE(waitUntil([&] { return model.scan() && !model.pendingSource(); }));
    QAction *undo = window.commands()->undoMove();
    EXPECT_FALSE(undo->isEnabled()) << "nothing was moved yet";

    model.activateEntry(idOf(model, u"report.pdf"_s));
    window.commands()->moveToTrash()->trigger();
    ASSERT_TRUE(waitUntil([&] { return model.lastMove().has_value() && !model.pendingSource(); }));
    ASSERT_TRUE(exists(homeTrash() + "/files/report.pdf"));
    EXPECT_TRUE(undo->isEnabled());

    QLineEdit *field = focusedSearchField(window);
    ASSERT_TRUE(field) << "the search field did not take the focus";
    // Typed key by key, because setText() would clear the field's undo history and leave Ctrl+Z
    // nothing to undo.
    QTest::keyClicks(field, u"zz"_s);
    // The command gives way while the field has the focus. If it stayed on, its shortcut could
    // take Ctrl+Z from the field and move the file back.
    EXPECT_FALSE(undo->isEnabled());
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    // How much typing a single undo takes back is QLineEdit's affair, so anything shorter than the
    // two letters is accepted.
    EXPECT_LT(field->text().size(), 2) << "the field undid its typing";
    EXPECT_FALSE(model.movingItem());
    EXPECT_TRUE(exists(homeTrash() + "/files/report.pdf"));

    window.state().setShowSearch(false);
    // Closing the search also clears the query. Both are waited for, so that Ctrl+Z is pressed in
    // a window back in its ordinary state.
    ASSERT_TRUE(waitUntil([&] { return !field->hasFocus() && model.query().isEmpty(); }));
    EXPECT_TRUE(undo->isEnabled());
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : &window, Qt::Key_Z, Qt::ControlModifier);
    // Waits for the restore and for the refresh behind it, since the file is read back from the
    // disk by the latter.
    ASSERT_TRUE(waitUntil([&] { return !model.movingItem() && !model.pendingSource(); }));
    // The message is read only when the expectation fails, and then there is a notice to read it
    // from.
    EXPECT_FALSE(model.notice()) << model.notice()->message.toStdString();
    EXPECT_TRUE(exists(tree->path("place/report.pdf")));
    // The record has to go together with the file: left behind, it would describe an item that the
    // Trash no longer holds.
    EXPECT_FALSE(exists(homeTrash() + "/files/report.pdf"));
    EXPECT_FALSE(exists(homeTrash() + "/info/report.pdf.trashinfo"));
    EXPECT_FALSE(model.lastMove());
    EXPECT_FALSE(undo->isEnabled());
    // The row is looked up anew in each round, since the list may build its rows again after the
    // refresh.
    EXPECT_TRUE(waitUntil([&] {
        return window.workspace()->list()->findChild<SpectrumRow *>(u"spectrum-row-report.pdf"_s) != nullptr;
    })) << "the refresh shows it again";
}
