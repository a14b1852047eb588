// The toolbar as a person uses it: the scan menu opened and chosen from, the
// search toggled with the button and Ctrl+F, and text typed into the search
// field, with and without an input method composing, against a model whose
// background services the test holds.

#include "ui/toolbar/ScanMenuButton.h"
#include "ui/toolbar/SearchField.h"
#include "ui/shared/WindowState.h"
#include "ui/toolbar/WorkspaceToolbar.h"

#include "support/MenuText.h"
#include "support/TestPaths.h"
#include "workspace/ModelTestSupport.h"
#include "workspace/PlaceSources.h"

#include <QApplication>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Its last path component is where the lowercase “root” in the expected labels comes from; the
// startup disk of the default model is “Root” with a capital, so the two can be told apart in the
// menu.
const ScanSource dataFolder = makeFolderSource(u"/data/root"_s);

// The name ends up in both the location and the title: "Backup" gives /media/Backup, which is the
// location a walk must report after that item is chosen.
ScanSource volume(const QString &name)
{
    return {u"/media/"_s + name, name, u"外置磁盘"_s, u"externaldrive"_s};
}

// Ids that makeTree fills in. 0 is the id of the scanned root, so a Tree not yet filled points at
// the root and not at its children.
struct Tree {
    EntryId docs = 0;
    EntryId report = 0;
};

// Builds root, docs and docs/report.pdf, and writes their ids into `tree` as a side effect. The
// ids mean something only once this has run, so tests read them after publishing. Pass "/" as
// `rootPath` when the scan stands for the startup disk.
DiskScan makeTree(Tree &tree, const std::string &rootPath = "/data/root")
{
    ScanMaker scan(rootPath);
    tree.docs = scan.folder(0, "docs");
    tree.report = scan.file(tree.docs, "report.pdf", 200'000, FileSpectrum::document);
    return scan.take();
}

// A title as the menu shows it: "&&" is a plain ampersand, a lone "&" marks a mnemonic.
QStringList shownTitles(const QMenu *menu)
{
    QStringList titles;
    // Separators are kept as a dash, so a comparison also catches one that is missing or out of
    // place.
    for (const QAction *action : menu->actions())
        titles.append(action->isSeparator() ? u"—"_s : withoutMnemonic(action->text()));
    return titles;
}

// An input method shows `preedit`, not yet committed.
void compose(QWidget *field, const QString &preedit)
{
    // With no commit string set, the event changes the preedit alone. sendEvent delivers it at
    // once, so the field is composing when this returns.
    QInputMethodEvent event(preedit, {});
    QApplication::sendEvent(field, &event);
}

// The input method commits `text` and ends its composition.
void commit(QWidget *field, const QString &text)
{
    // A default event carries an empty preedit, which is what ends the composition. An empty
    // `text` therefore drops the composition and inserts nothing.
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(field, &event);
}

// The toolbar in a black main window, with a plain widget standing in for the breadcrumbs.
class ToolbarTest : public testing::Test
{
protected:
    void SetUp() override
    {
        QPalette black = window.palette();
        black.setColor(QPalette::Window, Qt::black);
        window.setPalette(black);
        // Created without a parent: it becomes an item of the toolbar, which the window owns, so
        // the fixture keeps a plain pointer and must not delete it.
        breadcrumbs = new QWidget;
        breadcrumbs->setObjectName(u"breadcrumbs"_s);
        breadcrumbs->setFixedSize(120, 20);
        toolbar = new WorkspaceToolbar(*held, state, breadcrumbs, &window);
        window.addToolBar(toolbar);
        window.setCentralWidget(new QWidget);
        window.resize(800, 200);
        window.show();
        window.activateWindow();
        // Keyboard focus needs an active window; without this wait the focus checks could fail for
        // reasons that have nothing to do with the toolbar. A fatal failure here skips the test
        // body.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Runs the turns of the event loop that follow a change.
    void settle()
    {
        // Handles what is pending and returns without waiting for more. Results that arrive later
        // need waitUntil before this is called.
        QCoreApplication::processEvents();
        // The toolbar shows and hides its items when it lays itself out.
        QCoreApplication::processEvents();
    }

    // The three lookups go by object name and give null when the toolbar has no such child, so
    // renaming an object breaks the tests here.
    ScanMenuButton *scanMenu() const { return toolbar->findChild<ScanMenuButton *>(u"scan-menu"_s); }
    QToolButton *searchToggle() const { return toolbar->findChild<QToolButton *>(u"show-search"_s); }
    SearchField *field() const { return toolbar->findChild<SearchField *>(u"search-field"_s); }

    // Opens the scan menu with a click and clicks the item shown as `title`;
    // false when the menu did not open or has no such item.
    bool chooseFromMenu(const QString &title)
    {
        // Shared with the timer's callback, so the flag stays valid however late the callback
        // runs.
        auto chosen = std::make_shared<bool>(false);
        QPointer<QMenu> menu = scanMenu()->menu();
        // Runs inside the menu's own event loop once it is open.
        QTimer::singleShot(0, menu, [menu, title, chosen] {
            // Reached with the menu hidden when the button ignored the click, as a disabled one
            // does; the flag then stays false.
            if (!menu || !menu->isVisible())
                return;
            for (QAction *action : menu->actions()) {
                if (!action->isSeparator() && withoutMnemonic(action->text()) == title) {
                    // A click at the middle of the item, in the menu's own coordinates, takes the
                    // same path as a person's pointer, where triggering the action directly would
                    // bypass the menu.
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                    *chosen = true;
                    return;
                }
            }
            // No such item: the menu has to be closed here, or its event loop would keep the click
            // below from returning.
            menu->close();
        });
        // The timer must be set before this click, because the click does not return until the
        // open menu has closed.
        QTest::mouseClick(scanMenu(), Qt::LeftButton);
        // If no menu opened, the timer has not fired yet; this turn lets it run and find the menu
        // hidden.
        QCoreApplication::processEvents();
        settle();
        return *chosen;
    }

    // Call it with the search closed: the button is a toggle, and a click on an open search would
    // close it. Focus may come later than visibility, so it is waited for.
    void openSearch()
    {
        QTest::mouseClick(searchToggle(), Qt::LeftButton);
        settle();
        ASSERT_TRUE(field()->isVisible());
        ASSERT_TRUE(waitUntil([&] { return field()->hasFocus(); }));
    }

    // The key goes straight to the field, whichever widget has the focus.
    void press(Qt::Key key) { QTest::keyClick(field(), key); }

    // The model and the state are declared before the window so that they are destroyed after it,
    // and the toolbar inside it does not outlive what it works on.
    HeldModel held;
    WindowState state;
    QMainWindow window;
    QWidget *breadcrumbs = nullptr;
    WorkspaceToolbar *toolbar = nullptr;
};

TEST_F(ToolbarTest, ItemsStandInOrderAndTheToolbarStaysPut)
{
    EXPECT_FALSE(toolbar->isMovable());
    EXPECT_FALSE(toolbar->isFloatable());
    const QList<QAction *> items = toolbar->actions();
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(toolbar->widgetForAction(items[0]), scanMenu());
    EXPECT_EQ(toolbar->widgetForAction(items[1]), searchToggle());
    EXPECT_EQ(toolbar->widgetForAction(items[2])->objectName(), u"filter-token"_s);
    EXPECT_FALSE(items[2]->isVisible()) << "no filter, no token";
    EXPECT_EQ(toolbar->widgetForAction(items[3]), field());
    EXPECT_EQ(toolbar->widgetForAction(items[4]), breadcrumbs);
}

TEST_F(ToolbarTest, ScanMenuListsPlacesVolumesAndRescan)
{
    const QMenu *menu = scanMenu()->menu();
    EXPECT_EQ(shownTitles(menu),
              (QStringList{u"扫描“Root”"_s, u"扫描个人文件夹"_s, u"—"_s, u"选取文件夹…"_s, u"打开扫描文件…"_s}));

    held->refreshVolumes();
    ASSERT_TRUE(held.listings->waitForCalls(1));
    held.listings->answer(0, {volume(u"Backup"_s), volume(u"R&D 资料"_s)});
    ASSERT_TRUE(waitUntil([&] { return held->mounted().size() == 2; }));
    settle();
    EXPECT_EQ(shownTitles(menu), (QStringList{u"扫描“Root”"_s, u"扫描个人文件夹"_s, u"Backup"_s, u"R&D 资料"_s, u"—"_s,
                                              u"选取文件夹…"_s, u"打开扫描文件…"_s}));

    Tree tree;
    held.publish(dataFolder, [&] { return makeTree(tree); });
    settle();
    EXPECT_EQ(shownTitles(menu), (QStringList{u"扫描“Root”"_s, u"扫描个人文件夹"_s, u"Backup"_s, u"R&D 资料"_s, u"—"_s,
                                              u"选取文件夹…"_s, u"打开扫描文件…"_s, u"重新扫描“root”"_s}));
}

TEST_F(ToolbarTest, ScanMenuLabelIsTheSystemDiskWithinItsWidth)
{
    HeldModel longName({u"/"_s, u"一块名字非常非常非常非常非常非常长的系统磁盘"_s, u"系统磁盘"_s, u"internaldrive"_s});
    WindowState longState;
    WorkspaceToolbar longToolbar(*longName, longState, new QWidget);
    const auto *button = longToolbar.findChild<ScanMenuButton *>(u"scan-menu"_s);
    ASSERT_NE(button, nullptr);
    // The accessible name stays whole for screen readers; the cut applies to the visible text.
    EXPECT_EQ(button->accessibleName(), u"一块名字非常非常非常非常非常非常长的系统磁盘"_s);
    EXPECT_EQ(button->toolTip(), u"选择要扫描的磁盘或文件夹"_s);
    // Cut at its end, as every label is.
    EXPECT_TRUE(button->text().startsWith(u"一块"_s));
    EXPECT_TRUE(button->text().endsWith(u'…'));
    // Measured with the button's own font, since the limit is a width on screen and not a number
    // of characters.
    EXPECT_LE(QFontMetrics(button->font()).horizontalAdvance(button->text()), ScanMenuButton::labelWidth());
    EXPECT_FALSE(button->icon().isNull());

    EXPECT_EQ(scanMenu()->text(), u"Root"_s);
}

// The label names the place whose scan is shown, with its symbol: a folder,
// the home folder or a scan file as much as a disk.
TEST_F(ToolbarTest, ScanMenuLabelIsThePlaceShown)
{
    Tree tree;
    const struct {
        ScanSource source;
        QString label;
    } cases[] = {
        {dataFolder, u"root"_s},
        {makeHomeSource(u"/home/ada"_s), u"个人文件夹"_s},
        {makeScanFileSource(u"/srv/web-01.json"_s), u"web-01.json"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label.toStdString());
        // The tree is the same for all three sources, so a label that changes can come only from
        // the source.
        held.publish(c.source, [&] { return makeTree(tree); });
        settle();
        EXPECT_EQ(scanMenu()->text(), c.label);
        EXPECT_EQ(scanMenu()->accessibleName(), c.label);
        EXPECT_FALSE(scanMenu()->icon().isNull());
    }
}

TEST_F(ToolbarTest, ChoosingAnItemScansThatPlace)
{
    Tree tree;
    // The scan has to be published first, or the menu would have no rescan item for the last case.
    held.publish(dataFolder, [&] { return makeTree(tree); });
    held->refreshVolumes();
    ASSERT_TRUE(held.listings->waitForCalls(1));
    held.listings->answer(0, {volume(u"Backup"_s)});
    ASSERT_TRUE(waitUntil([&] { return !held->mounted().isEmpty(); }));
    settle();

    const struct {
        QString item;
        QString location;
    } cases[] = {
        {u"扫描“Root”"_s, u"/"_s},
        {u"扫描个人文件夹"_s, held->home().url},
        {u"Backup"_s, u"/media/Backup"_s},
        {u"重新扫描“root”"_s, u"/data/root"_s},
    };
    for (const auto &item : cases) {
        SCOPED_TRACE(item.item.toStdString());
        // Walks are counted from 0, so the count before the choice is the index of the walk it
        // starts: after two walks the new one is call 2, and three calls are waited for.
        const int call = held.walk.count();
        ASSERT_TRUE(chooseFromMenu(item.item));
        ASSERT_TRUE(held.walk.waitForCalls(call + 1));
        EXPECT_EQ(held.walk.location(call), item.location);
        // The test leaves these walks unfinished, so the chosen place is still pending here. The
        // next case then chooses another place while this one is pending, and that choice takes
        // over.
        EXPECT_EQ(held->pendingSource()->url, item.location);
        EXPECT_FALSE(held->refreshingAfterMove());
    }

    // The toolbar shows no chooser itself; it asks for one through the model's signal. The spy
    // must exist before the item is chosen to catch it.
    QSignalSpy chooserRequested(held.model.get(), &WorkspaceModel::folderChooserRequested);
    ASSERT_TRUE(chooseFromMenu(u"选取文件夹…"_s));
    EXPECT_EQ(chooserRequested.count(), 1);
    QSignalSpy scanFileChooserRequested(held.model.get(), &WorkspaceModel::scanFileChooserRequested);
    ASSERT_TRUE(chooseFromMenu(u"打开扫描文件…"_s));
    EXPECT_EQ(scanFileChooserRequested.count(), 1);
}

TEST_F(ToolbarTest, ScanMenuCannotBeOpenedDuringAMove)
{
    Tree tree;
    held.publish(dataFolder, [&] { return makeTree(tree); });
    const std::optional<QByteArray> payload = held->dragPayload(tree.report);
    // The move stays unanswered until the test replies, which holds the model in its moving state
    // for the checks that follow.
    ASSERT_TRUE(payload && held->acceptDrop(*payload));
    ASSERT_TRUE(held->movingItem());
    settle();
    EXPECT_FALSE(scanMenu()->isEnabled());
    const int walks = held.walk.count();
    // The disabled button ignores the click, so the helper reports false, and the unchanged walk
    // count shows that no scan began.
    EXPECT_FALSE(chooseFromMenu(u"扫描“Root”"_s));
    EXPECT_EQ(held.walk.count(), walks);

    ASSERT_TRUE(held.moves->waitForCalls(1));
    held.moves->answer(0, movedTo(u"/root/.local/share/Trash/files/report.pdf"_s));
    ASSERT_TRUE(waitUntil([&] { return !held->movingItem(); }));
    settle();
    EXPECT_TRUE(scanMenu()->isEnabled());
}

TEST_F(ToolbarTest, ToggleShowsAndFocusesTheFieldAndClosingClearsTheQuery)
{
    EXPECT_FALSE(field()->isVisible());
    EXPECT_EQ(searchToggle()->accessibleName(), u"搜索"_s);
    EXPECT_EQ(searchToggle()->icon().name(), u"magnifyingglass"_s);

    openSearch();
    EXPECT_TRUE(state.showSearch());
    EXPECT_EQ(searchToggle()->accessibleName(), u"关闭搜索"_s);
    EXPECT_EQ(searchToggle()->icon().name(), u"xmark"_s);
    EXPECT_EQ(field()->size(), QSize(156, 24));
    EXPECT_EQ(field()->placeholderText(), u"搜索文件和文件夹"_s);
    EXPECT_EQ(field()->accessibleName(), u"搜索文件和文件夹"_s);

    QTest::keyClicks(field(), u"report"_s);
    EXPECT_EQ(held->query(), u"report"_s);

    // Ctrl+F from inside the field closes it again.
    QTest::keyClick(field(), Qt::Key_F, Qt::ControlModifier);
    settle();
    EXPECT_FALSE(state.showSearch());
    EXPECT_FALSE(field()->isVisible());
    // Closing clears the model's query as well as hiding the field, so no filter stays on that the
    // user cannot see.
    EXPECT_EQ(held->query(), QString());
    EXPECT_EQ(searchToggle()->accessibleName(), u"搜索"_s);

    // And opens it, empty.
    QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
    settle();
    EXPECT_TRUE(state.showSearch());
    EXPECT_TRUE(field()->isVisible());
    EXPECT_TRUE(field()->text().isEmpty());
    EXPECT_TRUE(waitUntil([&] { return field()->hasFocus(); }));

    QTest::mouseClick(searchToggle(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(field()->isVisible());
}

// The largest files of a class open the field with the class as a token
// before it: typing narrows them, the token's click or Backspace in the
// empty field drops the class, closing the search leaves it all.
TEST_F(ToolbarTest, AFilterOpensTheFieldWithItsClassAsARemovableToken)
{
    held.publish(makeFolderSource(u"/data/root"_s), [] {
        ScanMaker scan;
        scan.file(0, "film.mov", 900, FileSpectrum::video);
        return scan.take();
    });
    const auto token = [&] { return toolbar->findChild<QToolButton *>(u"filter-token"_s); };
    ASSERT_TRUE(token());
    EXPECT_FALSE(token()->isVisible());

    held->showLargestFiles(FileSpectrum::video);
    settle();
    EXPECT_TRUE(state.showSearch());
    EXPECT_TRUE(field()->isVisible());
    EXPECT_TRUE(token()->isVisible());
    EXPECT_EQ(token()->text(), u"视频"_s);
    EXPECT_EQ(token()->accessibleName(), u"移除筛选“视频”"_s);
    ASSERT_TRUE(waitUntil([&] { return field()->hasFocus(); })) << "typing narrows the class's files at once";
    QTest::keyClicks(field(), u"fi"_s);
    EXPECT_EQ(held->query(), u"fi"_s);
    EXPECT_EQ(held->fileFilter(), FileFilter{FileSpectrum::video});

    // Backspace erases the typing first, then takes the token away.
    press(Qt::Key_Backspace);
    press(Qt::Key_Backspace);
    EXPECT_EQ(held->fileFilter(), FileFilter{FileSpectrum::video});
    press(Qt::Key_Backspace);
    settle();
    EXPECT_FALSE(held->fileFilter());
    EXPECT_FALSE(token()->isVisible());
    EXPECT_TRUE(field()->isVisible()) << "the search stays open";

    // Every class: the token says so; a click on it drops it.
    held->showLargestFiles(std::nullopt);
    settle();
    EXPECT_EQ(token()->text(), u"最大的文件"_s);
    QTest::mouseClick(token(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(held->fileFilter());

    // Closing the search leaves the filter behind too.
    held->showLargestFiles(FileSpectrum::video);
    settle();
    press(Qt::Key_Escape);
    settle();
    EXPECT_FALSE(state.showSearch());
    EXPECT_FALSE(held->showsResults());
    EXPECT_FALSE(token()->isVisible());
}

TEST_F(ToolbarTest, EveryKeystrokeBecomesTheQuery)
{
    openSearch();
    QStringList queries;
    whenChanged(held.model.get(), WorkspaceModel::Change::Query, held.model.get(),
                [&] { queries.append(held->query()); });
    QTest::keyClicks(field(), u"ab c"_s);
    press(Qt::Key_Backspace);
    EXPECT_EQ(queries, (QStringList{u"a"_s, u"ab"_s, u"ab "_s, u"ab c"_s, u"ab "_s}));

    // The field follows the model too.
    held->setQuery(u"docs"_s);
    settle();
    EXPECT_EQ(field()->text(), u"docs"_s);
}

TEST_F(ToolbarTest, ReturnScansTheStartupDiskOnlyWhenNothingWasScanned)
{
    openSearch();

    // Blank: nothing to search for.
    QTest::keyClicks(field(), u"   "_s);
    press(Qt::Key_Return);
    settle();
    // Three spaces are a query, yet a blank one, so Return starts no scan even though nothing was
    // scanned before.
    EXPECT_EQ(held.walk.count(), 0);
    EXPECT_FALSE(held->pendingSource());

    // Before any scan, Return scans the startup disk and keeps the query.
    field()->clear();
    QTest::keyClicks(field(), u"report"_s);
    press(Qt::Key_Return);
    settle();
    ASSERT_TRUE(held.walk.waitForCalls(1));
    EXPECT_EQ(held.walk.location(0), u"/"_s);
    EXPECT_EQ(held->query(), u"report"_s);
    EXPECT_TRUE(state.showSearch());

    // While that scan runs, Return starts nothing more.
    ASSERT_TRUE(held->isBusy());
    // Key_Enter is the keypad's key, Key_Return the main one; here the keypad's is tried while the
    // scan runs.
    press(Qt::Key_Enter);
    settle();
    EXPECT_EQ(held.walk.count(), 1);

    // Once a scan is there, the search follows the query alone.
    Tree tree;
    // Finishes the walk Return began, with a tree rooted at "/" to match the startup disk.
    held.walk.finish(0, [&] { return makeTree(tree, "/"); });
    ASSERT_TRUE(waitUntil([&] { return held->scan() != nullptr; }));
    press(Qt::Key_Return);
    settle();
    EXPECT_EQ(held.walk.count(), 1);
    EXPECT_EQ(held->query(), u"report"_s);
}

TEST_F(ToolbarTest, EscapeClosesTheField)
{
    openSearch();
    QTest::keyClicks(field(), u"report"_s);
    press(Qt::Key_Escape);
    settle();
    EXPECT_FALSE(state.showSearch());
    EXPECT_FALSE(field()->isVisible());
    EXPECT_EQ(held->query(), QString());
}

TEST_F(ToolbarTest, ReturnAndEscapeBelongToAComposingInputMethod)
{
    openSearch();
    compose(field(), u"bao"_s);

    press(Qt::Key_Return);
    press(Qt::Key_Escape);
    settle();
    // Nothing has been scanned, so a Return that reached the field would have started a walk, and
    // an Escape would have closed the search.
    EXPECT_EQ(held.walk.count(), 0);
    EXPECT_TRUE(state.showSearch());
    EXPECT_TRUE(field()->isVisible());

    // Committed: the text is the query, and the keys are the field's again.
    commit(field(), u"报告"_s);
    EXPECT_EQ(held->query(), u"报告"_s);
    press(Qt::Key_Return);
    settle();
    ASSERT_TRUE(held.walk.waitForCalls(1));
    EXPECT_EQ(held.walk.location(0), u"/"_s);

    compose(field(), u"wen"_s);
    press(Qt::Key_Escape);
    EXPECT_TRUE(state.showSearch());
    // The empty commit ends the composition and adds no text, so the Escape after it is the
    // field's own and closes the search.
    commit(field(), QString());
    press(Qt::Key_Escape);
    settle();
    EXPECT_FALSE(state.showSearch());
}

TEST_F(ToolbarTest, BreadcrumbsShowOnlyBelowTheStartupDiskRootOrForOtherPlaces)
{
    EXPECT_FALSE(breadcrumbs->isVisible());

    Tree tree;
    // The root of the startup disk is the one scanned place without breadcrumbs.
    held.publish(held->startup(), [&] { return makeTree(tree, "/"); });
    settle();
    EXPECT_FALSE(breadcrumbs->isVisible());

    held->openFolder(tree.docs);
    settle();
    ASSERT_EQ(held->folderID(), tree.docs);
    EXPECT_TRUE(breadcrumbs->isVisible());

    held.publish(dataFolder, [&] { return makeTree(tree); });
    settle();
    // Id 0 is again the root, as in the hidden case above, but of a folder other than the startup
    // disk, so here the source decides and not the depth.
    ASSERT_EQ(held->folderID(), 0);
    EXPECT_TRUE(breadcrumbs->isVisible());
}

TEST_F(ToolbarTest, PictureWithTheSearchFieldOpen)
{
    held->refreshVolumes();
    ASSERT_TRUE(held.listings->waitForCalls(1));
    held.listings->answer(0, {volume(u"Backup"_s)});
    Tree tree;
    held.publish(dataFolder, [&] { return makeTree(tree); });
    openSearch();
    QTest::keyClicks(field(), u"report"_s);
    settle();
    window.resize(520, 120);
    QCoreApplication::processEvents();
    // Puts the pointer over the field before the picture is taken.
    QTest::mouseMove(field());

    // Twice the toolbar's size at a pixel ratio of 2 draws at double resolution: a toolbar 500
    // wide gives 1000 pixels. The size is read after the window was resized.
    QImage image(toolbar->size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    // A new QImage holds undefined pixels, so it is filled before the toolbar is drawn on it.
    image.fill(Qt::black);
    toolbar->render(&image);
    // The test checks that the picture was written, not how it looks; that is left to whoever
    // opens it.
    ASSERT_TRUE(image.save(outputPath(u"toolbar-search-open.png"_s)));

    QImage empty(toolbar->size() * 2, QImage::Format_ARGB32_Premultiplied);
    empty.setDevicePixelRatio(2);
    empty.fill(Qt::black);
    QTest::mouseClick(searchToggle(), Qt::LeftButton);
    settle();
    toolbar->render(&empty);
    ASSERT_TRUE(empty.save(outputPath(u"toolbar-search-closed.png"_s)));
}

} // namespace
