// A scan file in the window, as a person meets it: opened, it shows under its
// file name with the volume's usage unknown; nothing of it can be opened,
// shown in the file manager, moved to the Trash or scanned again, and each
// refusal says why; its paths copy as the file records them.

#include "ui/browser/SpectrumWorkspace.h"
#include "ui/browser/TrashWell.h"
#include "ui/shared/EntryMenu.h"
#include "ui/plot/VitrelPlot.h"
#include "ui/progress/ScanOverlay.h"
#include "ui/progress/ScanProgressPanel.h"
#include "ui/window/ScanFileChooser.h"
#include "ui/window/WorkspaceCommands.h"
#include "ui/window/WorkspaceWindow.h"

#include "WindowTestSupport.h"

#include "workspace/ModelTestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString filePath = u"/home/ops/scans/web-01.json.gz"_s;
const QString trashRefusal = u"扫描文件中的项目不能移到回收站。"_s;

// What the file of a web server records, under /srv/www.
DiskScan webScan()
{
    ScanMaker scan("/srv/www");
    scan.file(0, "a.log", 7'000'000, FileSpectrum::document);
    const EntryId media = scan.folder(0, "media");
    scan.file(media, "intro.mp4", 42'000'000, FileSpectrum::video);
    scan.file(media, "hero.jpg", 3'000'000, FileSpectrum::image);
    const EntryId site = scan.folder(0, "site");
    scan.file(site, "index.html", 40'000, FileSpectrum::document);
    scan.file(site, "app.js", 900'000, FileSpectrum::source);
    scan.file(0, "backup.tar", 18'000'000, FileSpectrum::archive);
    return scan.take();
}

QAction *actionNamed(const QList<QAction *> &actions, const QString &name)
{
    for (QAction *action : actions) {
        if (action->objectName() == name)
            return action;
    }
    ADD_FAILURE() << "no action " << name.toStdString();
    return nullptr;
}

} // namespace

TEST(ScanFileJourney, AScanFileShowsReadOnlyAndEachRefusalSaysWhy)
{
    HeldModel held;
    ShownWindow shown(*held);
    WorkspaceWindow &window = shown.window;

    // Opened, the file is read behind the progress panel, as a walk would be.
    held->openScanFile(filePath);
    ASSERT_TRUE(held.walk.waitForCalls(1));
    EXPECT_EQ(held.walk.location(0), filePath);
    ASSERT_TRUE(waitUntil([&] { return window.scanOverlay()->isVisible(); }));
    auto *heading = window.findChild<ScanProgressHeading *>(u"scan-progress-heading"_s);
    ASSERT_TRUE(heading);
    EXPECT_EQ(heading->heading(), u"正在读取“web-01.json.gz”"_s);
    held.walk.finish(0, webScan);
    ASSERT_TRUE(waitUntil([&] { return window.workspace() && !window.scanOverlay()->isVisible(); }));
    // The new workspace lays itself out before it is looked at.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);

    // The plot is headed by the file's name; the volume's usage is unknown.
    auto *title = shownChild<QLabel>(window, u"spectrum-scope-title"_s);
    ASSERT_TRUE(title);
    EXPECT_EQ(title->accessibleName(), u"web-01.json.gz"_s);
    auto *note = shownChild<QLabel>(window, u"spectrum-caption-note"_s);
    ASSERT_TRUE(note);
    EXPECT_EQ(note->text(), u"扫描文件 · 卷的用量未知"_s);

    // The well takes nothing, and says why to the eye, the pointer and the ear.
    auto *well = shownChild<TrashWell>(window, u"trash-drop"_s);
    ASSERT_TRUE(well);
    EXPECT_FALSE(well->isEnabled());
    EXPECT_TRUE(well->isRefusing());
    EXPECT_EQ(well->toolTip(), trashRefusal);
    EXPECT_EQ(well->accessibleDescription(), trashRefusal);
    saveShot(window, u"scan-file-window.png"_s);

    // The commands: nothing to scan again or move; another file may be
    // opened and the scan exported.
    WorkspaceCommands &commands = *window.commands();
    held->selectEntry(idOf(*held, u"a.log"_s));
    EXPECT_FALSE(commands.rescan()->isEnabled());
    EXPECT_EQ(commands.rescan()->toolTip(), u"扫描文件记录的是另一台电脑或另一时刻的磁盘，不能重新扫描。"_s);
    EXPECT_FALSE(commands.moveToTrash()->isEnabled());
    EXPECT_EQ(commands.moveToTrash()->toolTip(), trashRefusal);
    EXPECT_TRUE(commands.openScanFile()->isEnabled());
    EXPECT_EQ(commands.openScanFile()->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    EXPECT_TRUE(commands.exportScan()->isEnabled());
    QTest::keyClick(&window, Qt::Key_F5);
    QTest::keyClick(&window, Qt::Key_Delete);
    EXPECT_EQ(held.walk.count(), 1);
    EXPECT_EQ(held.moves->count(), 0);

    // The scan menu names the file shown, and why it cannot be scanned again.
    auto *scanMenu = window.findChild<QToolButton *>(u"scan-menu"_s);
    ASSERT_TRUE(scanMenu && scanMenu->menu());
    QAction *rescanFile = actionNamed(scanMenu->menu()->actions(), u"rescan-scan-file"_s);
    ASSERT_TRUE(rescanFile);
    EXPECT_EQ(rescanFile->text(), u"重新扫描“web-01.json.gz”(&R)"_s);
    EXPECT_FALSE(rescanFile->isEnabled());
    EXPECT_FALSE(rescanFile->icon().isNull());
    EXPECT_EQ(rescanFile->toolTip(), commands.rescan()->toolTip());

    // The menu of a band: only copying the path can act.
    VitrelPlot *plot = window.workspace()->plot();
    auto *band = shownChild<QAbstractButton>(*plot, u"spectrum-band-a.log"_s);
    ASSERT_TRUE(band);
    band->setFocus(Qt::TabFocusReason);
    QTest::keyClick(band, Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_TRUE(waitUntil([] { return openMenu() != nullptr; }));
    EntryMenu *menu = openMenu();
    EXPECT_FALSE(menu->openAction()->isEnabled());
    EXPECT_EQ(menu->openAction()->toolTip(), u"扫描文件中的项目不能用应用程序打开。"_s);
    EXPECT_FALSE(menu->showAction()->isEnabled());
    EXPECT_EQ(menu->showAction()->toolTip(), u"扫描文件中的项目不能在文件管理器中显示。"_s);
    EXPECT_FALSE(menu->moveToTrashAction()->isEnabled());
    EXPECT_EQ(menu->moveToTrashAction()->toolTip(), trashRefusal);
    EXPECT_TRUE(menu->copyPathAction()->isEnabled());
    saveShotWithPopup(window, u"scan-file-entry-menu.png"_s);

    QGuiApplication::clipboard()->clear();
    bool clicked = false;
    clickMenuItemOnceOpen(menu, u"复制路径(&C)"_s, clicked);
    ASSERT_TRUE(waitUntil([&] { return clicked && openMenu() == nullptr; }));
    ASSERT_TRUE(QGuiApplication::clipboard()->mimeData());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"/srv/www/a.log"_s);

    // Inside a folder the root crumb carries the file's name.
    held->openFolder(idOf(*held, u"site"_s));
    QWidget *rootCrumb = nullptr;
    ASSERT_TRUE(
        waitUntil([&] { return (rootCrumb = shownChild<QWidget>(window, u"spectrum-crumb-web-01.json.gz"_s)); }));
    EXPECT_EQ(rootCrumb->accessibleName(), u"web-01.json.gz"_s);
    saveShot(window, u"scan-file-folder.png"_s);
}

TEST(ScanFileJourney, OpenScanFileAsksForAFileOnTheWindow)
{
    HeldModel held;
    ShownWindow shown(*held);
    WorkspaceWindow &window = shown.window;
    window.commands()->openScanFile()->trigger();
    // The model asks, the window answers with its chooser, attached to it.
    QFileDialog *dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        dialog = window.findChild<QFileDialog *>();
        return dialog && dialog->isVisible();
    }));
    EXPECT_EQ(dialog->windowTitle(), u"打开扫描文件"_s);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    dialog->reject();
}

TEST(ScanFileJourney, TheExportSuggestsTheSourcesNameAsJson)
{
    struct Case {
        ScanSource source;
        QString name;
    };
    const Case cases[] = {
        {makeFolderSource(u"/srv/photos"_s), u"photos.json"_s},
        {makeStartupSource(u"Debian 12"_s), u"Debian 12.json"_s},
        {makeScanFileSource(u"/home/ops/web-01.json.gz"_s), u"web-01.json"_s},
        {makeScanFileSource(u"/home/ops/db.JSON.zst"_s), u"db.json"_s},
        {makeScanFileSource(u"/home/ops/.json"_s), u".json.json"_s},
        {makeScanFileSource(u"/home/ops/old.ncdu"_s), u"old.ncdu.json"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(suggestedExportName(c.source), c.name) << c.source.url.toStdString();
}

TEST(ScanFileJourney, AnExportWrittenIsConfirmedInTheStatusLine)
{
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    HeldModel held;
    ShownWindow shown(*held);
    WorkspaceWindow &window = shown.window;
    held.publish(makeFolderSource(u"/srv/www"_s), webScan);
    ASSERT_TRUE(waitUntil([&] { return window.workspace() != nullptr; }));

    const QString path = dir.filePath(u"www.json"_s);
    held->exportScan(path);
    QWidget *confirmation = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (confirmation = shownChild<QWidget>(window, u"trash-result"_s)); }));
    ASSERT_FALSE(held->notice());
    EXPECT_EQ(confirmation->accessibleName(), u"已将扫描导出到“www.json”"_s);
    EXPECT_TRUE(QFile::exists(path));
    auto *undo = window.findChild<QWidget *>(u"undo-move"_s);
    ASSERT_TRUE(undo);
    EXPECT_FALSE(undo->isVisible()) << "an export is not undone";
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QLabel *words = nullptr;
    for (QLabel *label : confirmation->findChildren<QLabel *>()) {
        if (!label->text().isEmpty())
            words = label;
    }
    ASSERT_TRUE(words);
    EXPECT_EQ(words->text(), u"已将扫描导出到“www.json”"_s);
    EXPECT_GT(words->width(), 0);
    saveShot(window, u"export-confirmed.png"_s);
}
