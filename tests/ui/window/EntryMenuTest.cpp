// The menu of an item as a person opens and uses it: on a row, a band and a
// crumb, with the pointer and the keyboard; what each of its actions offers
// and why one is disabled; the path on the clipboard, the desktop opening the
// item, and the file manager on a session bus of the test's own.

#include "ui/browser/SpectrumList.h"
#include "ui/browser/SpectrumRow.h"
#include "ui/browser/SpectrumWorkspace.h"
#include "ui/shared/EntryMenu.h"
#include "ui/plot/VitrelPlot.h"
#include "ui/window/WorkspaceWindow.h"

#include "WindowTestSupport.h"

#include "support/SessionBusFixture.h"
#include "support/TemporaryTree.h"
#include "workspace/ModelTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QMessageBox>
#include <QMimeData>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const ScanSource place = makeFolderSource(u"/data/root"_s);

// root ─ A ─ big.mov
//      ├ report.pdf, notes.txt, tty0 (a device)
//      └ f1 … f6, small enough that the last of them share the remainder band
DiskScan menuTree()
{
    ScanMaker scan;
    const EntryId a = scan.folder(0, "A");
    scan.file(a, "big.mov", 50000, FileSpectrum::video);
    scan.file(0, "report.pdf", 20000, FileSpectrum::document);
    scan.file(0, "notes.txt", 9000, FileSpectrum::document);
    scan.special(0, "tty0");
    for (int i = 1; i <= 6; ++i)
        scan.file(0, "f" + std::to_string(i), 1000 - i * 100, FileSpectrum::document);
    return scan.take();
}

// Stands in for the desktop's opener: notes each URL it is asked to open.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    UrlRecorder() { QDesktopServices::setUrlHandler(u"file"_s, this, "open"); }
    ~UrlRecorder() override { QDesktopServices::unsetUrlHandler(u"file"_s); }

    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened.append(url); }
};

void closeMenu()
{
    if (EntryMenu *menu = openMenu())
        menu->close();
}

class EntryMenuTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(bus.failure(), QString());
        held.publish(place, menuTree);
        ASSERT_TRUE(waitUntil([&] { return held->scan() != nullptr; }));
        shown.emplace(*held);
        ASSERT_TRUE(window().workspace());
    }
    void TearDown() override { closeMenu(); }

    WorkspaceWindow &window() { return shown->window; }
    SpectrumRow *row(const QString &name) { return shownChild<SpectrumRow>(window(), u"spectrum-row-"_s + name); }

    PrivateSessionBus bus;
    HeldModel held;
    std::optional<ShownWindow> shown;
};

TEST_F(EntryMenuTest, EachActionSaysWhyItCannotAct)
{
    const QString remainderReason = u"这一项汇总了后面几页的项目，不是单个项目。翻到那些页，即可对其中的项目操作。"_s;
    struct Case {
        const char *item; // an entry's name, or nothing for the remainder band
        bool open, show, copy, move;
        QString openReason, moveReason;
        bool largestFiles = false; // offered: the item is a folder
    };
    const Case cases[] = {
        {"report.pdf", true, true, true, true, {}, {}},
        {"A", true, true, true, true, {}, {}, true},
        {"tty0", false, true, true, false, u"设备、套接字和管道不能用应用程序打开。"_s,
         u"此位置受保护，不能移到回收站。"_s},
        {"root", true, true, true, false, {}, u"不能将扫描的文件夹本身移到回收站。"_s, true},
        {nullptr, false, false, false, false, remainderReason, remainderReason},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item ? c.item : "remainder");
        const std::optional<EntryId> entry = c.item ? std::optional(idOf(*held, QString::fromUtf8(c.item)))
                                                    : std::nullopt;
        EntryMenu menu(*held, entry);
        const QList<QAction *> actions = menu.actions();
        QStringList texts;
        for (const QAction *action : actions)
            texts << action->text();
        EXPECT_EQ(texts, (QStringList{u"打开(&O)"_s, u"在文件管理器中显示(&S)"_s, u"复制路径(&C)"_s,
                                      u"显示其中最大的文件(&L)"_s, QString(), u"移到回收站(&T)"_s}));
        EXPECT_EQ(actions[3]->isVisible(), c.largestFiles);
        EXPECT_EQ(menu.openAction()->isEnabled(), c.open);
        EXPECT_EQ(menu.showAction()->isEnabled(), c.show);
        EXPECT_EQ(menu.copyPathAction()->isEnabled(), c.copy);
        EXPECT_EQ(menu.moveToTrashAction()->isEnabled(), c.move);
        // A disabled action's tooltip says why.
        const auto reason = [](const QAction *action) { return action->isEnabled() ? QString() : action->toolTip(); };
        EXPECT_EQ(reason(menu.openAction()), c.openReason);
        EXPECT_EQ(reason(menu.moveToTrashAction()), c.moveReason);
        if (!c.item) {
            EXPECT_EQ(reason(menu.copyPathAction()), remainderReason);
        }
    }

    // While a move runs, no other may start.
    const EntryId report = idOf(*held, u"report.pdf"_s);
    EntryMenu later(*held, idOf(*held, u"notes.txt"_s));
    held->moveEntryToTrash(report);
    ASSERT_TRUE(held->movingItem());
    EXPECT_FALSE(later.moveToTrashAction()->isEnabled());
    EXPECT_EQ(later.moveToTrashAction()->toolTip(), u"请等待当前的扫描或移动完成。"_s);
    ASSERT_TRUE(held.moves->waitForCalls(1));
    EXPECT_EQ(held.moves->request(0).url, u"/data/root/report.pdf"_s);
}

// The right button, the Menu key and Shift+F10 open the menu of the item they
// were used on, which becomes the selection.
TEST_F(EntryMenuTest, OpensOnRowsBandsAndCrumbs)
{
    const EntryId report = idOf(*held, u"report.pdf"_s);
    const EntryId notes = idOf(*held, u"notes.txt"_s);
    const EntryId a = idOf(*held, u"A"_s);
    VitrelPlot *plot = window().workspace()->findChild<VitrelPlot *>();
    ASSERT_TRUE(plot);

    // The pointer's right button, through the window as the platform delivers it.
    const auto rightClick = [&](QWidget *widget, QPoint point) {
        QTest::mouseClick(window().windowHandle(), Qt::RightButton, {}, widget->mapTo(&window(), point));
    };
    const auto pressKeys = [](QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers) {
        widget->setFocus(Qt::TabFocusReason);
        QTest::keyClick(widget, key, modifiers);
    };
    const auto rayPoint = [&](EntryId id) {
        for (const SpectrumRay &ray : plot->spectrumLayout().rays) {
            if (ray.band.id == id)
                return plot->camera().toScreen(ray.anchor).toPoint();
        }
        ADD_FAILURE() << "no ray for " << id;
        return QPoint();
    };

    struct Case {
        const char *how;
        std::function<void()> open;
        std::optional<EntryId> item;
        const char *shot = nullptr;
    };
    const Case cases[] = {
        {"row, Shift+F10", [&] { pressKeys(row(u"report.pdf"_s), Qt::Key_F10, Qt::ShiftModifier); }, report,
         "entry-menu-row.png"},
        {"row, Menu key", [&] { pressKeys(row(u"notes.txt"_s), Qt::Key_Menu, Qt::NoModifier); }, notes},
        {"row, right button", [&] { rightClick(row(u"A"_s), row(u"A"_s)->rect().center()); }, a},
        {"remainder row, Menu key",
         [&] { pressKeys(row(window().workspace()->list()->rows().last()->band().name), Qt::Key_Menu, {}); },
         std::nullopt, "entry-menu-remainder.png"},
        {"band, Shift+F10",
         [&] {
             pressKeys(shownChild<QAbstractButton>(*plot, u"spectrum-band-notes.txt"_s), Qt::Key_F10,
                       Qt::ShiftModifier);
         },
         notes},
        {"ray, right button", [&] { rightClick(plot, rayPoint(report)); }, report},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        held->selectEntry(idOf(*held, u"f1"_s));
        c.open();
        ASSERT_TRUE(waitUntil([] { return openMenu() != nullptr; }));
        EXPECT_EQ(held->selection(), c.item);
        EXPECT_EQ(openMenu()->copyPathAction()->isEnabled(), c.item.has_value());
        if (c.shot)
            saveShotWithPopup(window(), QString::fromUtf8(c.shot));
        closeMenu();
        ASSERT_TRUE(waitUntil([] { return openMenu() == nullptr; }));
    }

    // The crumbs: the scanned folder from inside A, by the pointer and the keys.
    held->openFolder(a);
    QWidget *rootCrumb = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (rootCrumb = shownChild<QWidget>(window(), u"spectrum-crumb-root"_s)); }));
    rightClick(rootCrumb, rootCrumb->rect().center());
    ASSERT_TRUE(waitUntil([] { return openMenu() != nullptr; }));
    EXPECT_EQ(held->selection(), std::optional<EntryId>(0));
    EXPECT_FALSE(openMenu()->moveToTrashAction()->isEnabled());
    saveShotWithPopup(window(), u"entry-menu-crumb.png"_s);
    closeMenu();
    ASSERT_TRUE(waitUntil([] { return openMenu() == nullptr; }));
    pressKeys(rootCrumb, Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_TRUE(waitUntil([] { return openMenu() != nullptr; }));
    QWidget *current = shownChild<QWidget>(window(), u"spectrum-current-folder"_s);
    ASSERT_TRUE(current);
    closeMenu();
    ASSERT_TRUE(waitUntil([] { return openMenu() == nullptr; }));
    rightClick(current, current->rect().center());
    ASSERT_TRUE(waitUntil([] { return openMenu() != nullptr; }));
    EXPECT_EQ(held->selection(), std::optional(a));
}

TEST_F(EntryMenuTest, CopiesThePathAsTextAndAsAUri)
{
    QGuiApplication::clipboard()->clear();
    EntryMenu menu(*held, idOf(*held, u"report.pdf"_s));
    menu.copyPathAction()->trigger();
    const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->text(), u"/data/root/report.pdf"_s);
    EXPECT_EQ(copied->urls(), QList<QUrl>{QUrl(u"file:///data/root/report.pdf"_s)});
    EXPECT_TRUE(copied->hasFormat(u"text/uri-list"_s));
}

TEST_F(EntryMenuTest, OpensTheItemAndShowsItInTheFileManager)
{
    UrlRecorder desktop;
    EntryMenu menu(*held, idOf(*held, u"report.pdf"_s));

    menu.openAction()->trigger();
    EXPECT_EQ(desktop.opened, QList<QUrl>{QUrl(u"file:///data/root/report.pdf"_s)});

    // A file manager on the bus shows the item itself.
    {
        TestFileManager fileManager;
        ASSERT_TRUE(fileManager.isRegistered());
        menu.showAction()->trigger();
        ASSERT_TRUE(waitUntil([&] { return !fileManager.shown().isEmpty(); }));
        EXPECT_EQ(fileManager.shown(), QList<QStringList>{{u"file:///data/root/report.pdf"_s}});
        QTest::qWait(50);
        EXPECT_EQ(desktop.opened.size(), 1);
    }

    // Without one, the folder that holds it opens.
    menu.showAction()->trigger();
    ASSERT_TRUE(waitUntil([&] { return desktop.opened.size() == 2; }));
    EXPECT_EQ(desktop.opened.last(), QUrl(u"file:///data/root"_s));
}

// A desktop where nothing opens files or shows folders: no launcher on the
// path, no file manager on the bus. The user learns why nothing happened.
TEST_F(EntryMenuTest, WithNothingOnTheDesktopToOpenItTheNoticeSaysWhy)
{
    QTemporaryDir emptyPath;
    ASSERT_TRUE(emptyPath.isValid());
    const QByteArray savedPath = qgetenv("PATH");
    qputenv("PATH", emptyPath.path().toUtf8());
    const auto restorePath = qScopeGuard([&] { qputenv("PATH", savedPath); });

    struct Case {
        const char *action;
        QString title;
        QString reason;
    };
    const Case cases[] = {
        {"open", u"无法打开“report.pdf”"_s, u"没有找到可以打开它的应用程序。"_s},
        {"show-in-file-manager", u"无法在文件管理器中显示“report.pdf”"_s,
         u"没有文件管理器应答，也没有找到可以打开它所在文件夹的应用程序。"_s},
    };
    for (const Case &c : cases) {
        EntryMenu menu(*held, idOf(*held, u"report.pdf"_s));
        QAction *action = menu.findChild<QAction *>(QString::fromLatin1(c.action));
        ASSERT_TRUE(action) << c.action;
        ASSERT_TRUE(action->isEnabled()) << c.action;
        action->trigger();
        ASSERT_TRUE(waitUntil([&] { return held->notice().has_value(); })) << c.action << ": no notice";
        EXPECT_EQ(held->notice()->title, c.title);
        EXPECT_EQ(held->notice()->message, c.reason);
        // The window shows it as an alert.
        ASSERT_TRUE(waitUntil([&] { return shownChild<QMessageBox>(window(), u"notice-alert"_s) != nullptr; }))
            << c.action;
        saveShot(window(), u"entry-menu-nothing-to-"_s + QString::fromLatin1(c.action) + u".png"_s);
        held->dismissNotice(held->notice()->id);
        ASSERT_TRUE(waitUntil([&] { return shownChild<QMessageBox>(window(), u"notice-alert"_s) == nullptr; }));
    }
}

// A menu outlives nothing it was opened on: another scan closes it.
TEST_F(EntryMenuTest, ClosesWhenAnotherScanIsPublished)
{
    EntryMenu::popUpFor(*held, idOf(*held, u"report.pdf"_s), window().mapToGlobal(QPoint(200, 200)), &window());
    ASSERT_TRUE(waitUntil([] { return openMenu() != nullptr; }));
    held.publish(place, menuTree);
    EXPECT_TRUE(waitUntil([] { return openMenu() == nullptr; }));
}

// 打开 judges a link by what it points to, on real files: a link to a pipe
// or a device is refused as the pipe or device itself is, and one that was
// pointed at a pipe after the menu opened opens nothing.
TEST(EntryMenuOnDisk, OpenJudgesALinkByWhatItPointsTo)
{
    TemporaryTree tree;
    tree.folder("place");
    tree.file("place/report.pdf", 2000);
    tree.folder("place/folder");
    tree.fifo("place/pipe");
    tree.symlink("report.pdf", "place/to-file");
    tree.symlink("folder", "place/to-folder");
    tree.symlink("pipe", "place/to-pipe");
    tree.symlink("/dev/null", "place/to-device");
    tree.symlink("missing", "place/to-nothing");
    WorkspaceModel model(makeStartupSource(u"Test"_s));
    model.startScan(makeFolderSource(QString::fromStdString(tree.path("place"))));
    ASSERT_TRUE(waitUntil([&] { return model.scan() && !model.pendingSource(); }));
    UrlRecorder desktop;

    const QString refusal = u"设备、套接字和管道不能用应用程序打开。"_s;
    const struct {
        const char *item;
        bool opens;
    } cases[] = {
        {"report.pdf", true},
        {"folder", true},
        {"pipe", false},
        {"to-file", true},
        {"to-folder", true},
        {"to-pipe", false},
        {"to-device", false},
        // Nothing there to read from: the opener says what it can.
        {"to-nothing", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        EntryMenu menu(model, idOf(model, QString::fromUtf8(c.item)));
        EXPECT_EQ(menu.openAction()->isEnabled(), c.opens);
        if (!c.opens) {
            EXPECT_EQ(menu.openAction()->toolTip(), refusal);
        }
    }

    // Pointed at the pipe while the menu was open: nothing is opened.
    EntryMenu menu(model, idOf(model, u"to-file"_s));
    ASSERT_TRUE(menu.openAction()->isEnabled());
    ASSERT_EQ(::unlink(tree.path("place/to-file").c_str()), 0);
    tree.symlink("pipe", "place/to-file");
    menu.openAction()->trigger();
    QTest::qWait(50);
    EXPECT_TRUE(desktop.opened.isEmpty());
}

} // namespace

#include "EntryMenuTest.moc"
