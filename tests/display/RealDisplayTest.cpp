// The built application on a real X display: launched on a folder, driven
// by real X11 pointer and key events from xdotool, watched through pictures
// of the screen. The test starts its own Xvfb server.

#include "VirtualDisplay.h"
#include "support/TemporaryTree.h"
#include "support/TestPaths.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMargins>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int longWaitMs = 60'000; // sanitizers make the application's start slow
const QSize windowSize(1120, 720);

// Where the list shows its first and third rows, in the window at its
// default size, and a point on the glass.
const QPoint firstRow(900, 120);
const QPoint secondRow(900, 158);
const QRect thirdRowText(826, 186, 160, 24);
const QPoint onTheGlass(100, 175);

QString runXdotool(const QStringList &arguments)
{
    QProcess xdotool;
    xdotool.start(u"xdotool"_s, arguments);
    if (!xdotool.waitForFinished(longWaitMs) || xdotool.exitCode() != 0)
        return {};
    return QString::fromUtf8(xdotool.readAllStandardOutput()).trimmed();
}

bool waitUntil(const std::function<bool()> &condition, int timeoutMs = longWaitMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QThread::msleep(50);
    }
    return true;
}

// Whether anything is drawn in `area` of the screen: the window's surface is black.
bool hasInk(const QImage &screen, QRect area)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qGray(screen.pixel(x, y)) > 96)
                return true;
        }
    }
    return false;
}

// How much of `area` is light: an open menu is, the window's surface is not.
double lightShare(const QImage &screen, QRect area)
{
    int light = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            light += qGray(screen.pixel(x, y)) > 200 ? 1 : 0;
    }
    return double(light) / double(area.width() * area.height());
}

// A window manager on the test's display while it lives, as on a desktop:
// windows get a frame with a title bar, and its tray at the foot of the
// screen takes room from what windows may use.
class RunningWindowManager
{
public:
    RunningWindowManager()
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(u"jwm"_s, {});
        m_started = m_process.waitForStarted(longWaitMs);
    }
    ~RunningWindowManager()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    bool started() const { return m_started; }

private:
    QProcess m_process;
    bool m_started = false;
};

// The room the window manager leaves to windows (_NET_WORKAREA), and the
// frame it draws around one (_NET_FRAME_EXTENTS: left, right, top, bottom).
QList<int> rootProperty(const QString &window, const QString &property)
{
    QProcess xprop;
    xprop.start(u"xprop"_s,
                window.isEmpty() ? QStringList{u"-root"_s, property} : QStringList{u"-id"_s, window, property});
    if (!xprop.waitForFinished(longWaitMs))
        return {};
    const QString answer = QString::fromUtf8(xprop.readAllStandardOutput()).section(u'=', 1);
    QList<int> values;
    for (const QString &value : answer.split(u',', Qt::SkipEmptyParts))
        values.append(value.trimmed().toInt());
    return values;
}

// Where a window's contents are on the screen, as the X server tells:
// xdotool's answer counts the frame twice under some window managers.
QRect clientRect(const QString &window)
{
    QProcess xwininfo;
    xwininfo.start(u"xwininfo"_s, {u"-id"_s, window});
    if (!xwininfo.waitForFinished(longWaitMs))
        return {};
    QMap<QString, int> values;
    for (const QString &line : QString::fromUtf8(xwininfo.readAllStandardOutput()).split(u'\n'))
        values.insert(line.section(u':', 0, 0).trimmed(), line.section(u':', 1).trimmed().toInt());
    return QRect(values.value(u"Absolute upper-left X"_s), values.value(u"Absolute upper-left Y"_s),
                 values.value(u"Width"_s), values.value(u"Height"_s));
}

// A copy of `file` at `copy` that every user may read and run.
QString copyForEveryone(const QString &file, const QString &copy)
{
    QFile::remove(copy);
    if (!QFile::copy(file, copy))
        return file;
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                    | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    return copy;
}

class LaunchedApplication
{
public:
    // As whom the application runs: the test's own user, or "nobody", for
    // whom a folder of mode 000 cannot be read (root reads every folder).
    enum class User { tester, nobody };

    // `settings` are NAME=VALUE pairs put into the application's environment.
    LaunchedApplication(const QString &folder, const QString &dataHome, User user = User::tester,
                        const QStringList &settings = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString &setting : settings)
            environment.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
        environment.insert(u"XDG_DATA_HOME"_s, dataHome);
        environment.insert(u"LSAN_OPTIONS"_s, u"suppressions="_s + QStringLiteral(ORVELLA_LSAN_SUPPRESSIONS));
        // As on a desktop: a session bus of its own, with the accessibility
        // bus started on it and Qt's bridge to it switched on, as a screen
        // reader would have it.
        environment.remove(u"DBUS_SESSION_BUS_ADDRESS"_s);
        environment.insert(u"QT_LINUX_ACCESSIBILITY_ALWAYS_ON"_s, u"1"_s);
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        // dbus-run-session ends the bus with the program and passes on its
        // exit code.
        QString program = QStringLiteral(ORVELLA_APP_PATH);
        if (user == User::nobody) {
            // The build may lie in a folder that only its owner may enter (a
            // clone in a folder of mktemp -d): nobody runs copies in dataHome.
            program = copyForEveryone(program, dataHome + u"/orvella"_s);
            // The sanitizers' suppression files likewise.
            for (const QString &sanitizer : {u"LSAN_OPTIONS"_s, u"TSAN_OPTIONS"_s}) {
                QStringList options = environment.value(sanitizer).split(u':', Qt::SkipEmptyParts);
                for (QString &option : options) {
                    if (option.startsWith(u"suppressions="_s))
                        option = u"suppressions="_s
                               + copyForEveryone(option.section(u'=', 1), dataHome + u'/' + sanitizer + u".supp"_s);
                }
                if (!options.isEmpty())
                    environment.insert(sanitizer, options.join(u':'));
            }
        }
        QStringList command{u"dbus-run-session"_s, u"--"_s, program, folder};
        if (user == User::nobody) {
            environment.insert(u"HOME"_s, dataHome);
            environment.remove(u"XDG_RUNTIME_DIR"_s);
            m_process.setProcessEnvironment(environment);
            command = QStringList{u"setpriv"_s, u"--reuid=65534"_s, u"--regid=65534"_s, u"--clear-groups"_s, u"--"_s}
                    + command;
        }
        m_process.start(command.takeFirst(), command);
    }
    ~LaunchedApplication()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    QProcess &process() { return m_process; }

private:
    QProcess m_process;
};

// Every journey runs as on a desktop: under a window manager, which frames
// the window and keeps the foot of the screen for its tray.
class RealDisplay : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(windowManager.started()) << "jwm did not start (is the jwm package installed?)";
        // Its tray claims its room at the foot of the screen once it is up.
        ASSERT_TRUE(waitUntil([&] {
            const QList<int> area = rootProperty(QString(), u"_NET_WORKAREA"_s);
            if (area.size() < 4 || area[3] >= 1000)
                return false;
            workArea = QRect(area[0], area[1], area[2], area[3]);
            return true;
        })) << "the window manager tells no work area";
    }

    // The window's picture as on the screen.
    QImage windowPicture() const
    {
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, m_windowRect.x(), m_windowRect.y(), m_windowRect.width(), m_windowRect.height())
            .toImage();
    }
    void savePicture(const QImage &picture, const QString &name) const { picture.save(outputPath(name)); }
    void click(QPoint inWindow, int button = 1) const
    {
        runXdotool({u"mousemove"_s, u"--window"_s, m_window, QString::number(inWindow.x()),
                    QString::number(inWindow.y()), u"click"_s, QString::number(button)});
    }
    void pressKey(const QString &key) const { runXdotool({u"key"_s, u"--window"_s, m_window, key}); }
    // Whether a menu shows below and right of a point of the window, where menus open.
    bool menuShowsAt(QPoint inWindow) const
    {
        return lightShare(windowPicture(), QRect(inWindow + QPoint(8, 8), QSize(100, 40))) > 0.5;
    }
    // Finds the window once the window manager has framed it, and where its
    // contents are.
    bool findWindow()
    {
        m_window = runXdotool({u"search"_s, u"--sync"_s, u"--onlyvisible"_s, u"--name"_s, u"^Orvella$"_s});
        if (m_window.isEmpty())
            return false;
        waitUntil([&] { return rootProperty(m_window, u"_NET_FRAME_EXTENTS"_s).size() >= 4; }, 10'000);
        m_windowRect = clientRect(m_window);
        return true;
    }

    // Waits until the application is up, its window framed and found, and
    // its list shows its first row.
    void waitForTheWindowAndItsList(LaunchedApplication &application)
    {
        ASSERT_TRUE(application.process().waitForStarted(longWaitMs));
        ASSERT_TRUE(findWindow()) << "no window named Orvella appeared";
        ASSERT_NO_FATAL_FAILURE(waitForTheList());
    }
    // Waits until the list shows its first row.
    void waitForTheList() const
    {
        ASSERT_TRUE(waitUntil([&] { return hasInk(windowPicture(), QRect(firstRow - QPoint(60, 8), QSize(120, 16))); }))
            << "the folder's list never appeared";
    }
    // Ctrl+Q ends the application, with no error.
    void quitWithCtrlQ(LaunchedApplication &application) const
    {
        pressKey(u"ctrl+q"_s);
        ASSERT_TRUE(application.process().waitForFinished(longWaitMs)) << "Ctrl+Q did not quit";
        EXPECT_EQ(application.process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(application.process().exitCode(), 0);
    }

    // place/ with the folder Albums of three files, first in the list, and
    // an empty notes.txt; data/ for the application's own files.
    void makeAlbumsPlace() const
    {
        tree.folder("place");
        tree.folder("place/Albums");
        tree.file("place/Albums/cover.jpg", 300'000);
        tree.file("place/Albums/song.mp3", 200'000);
        tree.file("place/Albums/booklet.pdf", 100'000);
        tree.file("place/notes.txt");
        tree.folder("data");
    }

    RunningWindowManager windowManager;
    QRect workArea; // what the window manager leaves to windows
    TemporaryTree tree;
    QString m_window;
    QRect m_windowRect;
};

TEST_F(RealDisplay, LaunchOnAFolderClickARowAndTheGlassThenQuit)
{
    makeAlbumsPlace();

    LaunchedApplication application(QString::fromStdString(tree.path("place")),
                                    QString::fromStdString(tree.path("data")));
    ASSERT_TRUE(application.process().waitForStarted(longWaitMs));
    ASSERT_TRUE(findWindow()) << "no window named Orvella appeared";
    EXPECT_EQ(m_windowRect.size(), windowSize);
    // Centred in the room the window manager leaves, give or take the frame,
    // which the window gets only once it is placed.
    // Centred in the room the window manager leaves, frame and all, once the
    // window knows its frame.
    QRect frame;
    const bool centred = waitUntil(
        [&] {
            const QList<int> extents = rootProperty(m_window, u"_NET_FRAME_EXTENTS"_s);
            if (extents.size() < 4)
                return false;
            frame = clientRect(m_window).marginsAdded(QMargins(extents[0], extents[2], extents[1], extents[3]));
            const QPoint offCentre = frame.center() - workArea.center();
            return std::abs(offCentre.x()) <= 1 && std::abs(offCentre.y()) <= 1;
        },
        10'000);
    EXPECT_TRUE(centred) << "frame at " << frame.x() << ',' << frame.y() << " in a work area of " << workArea.width()
                         << 'x' << workArea.height();
    m_windowRect = clientRect(m_window);

    // The scan of the folder shows its two rows: the folder first, as the larger.
    ASSERT_NO_FATAL_FAILURE(waitForTheList());
    QImage picture = windowPicture();
    savePicture(picture, u"real-display-folder.png"_s);
    EXPECT_FALSE(hasInk(picture, thirdRowText)) << "the folder has two rows";

    // A real click on the first row opens "Albums", which has three.
    click(firstRow);
    EXPECT_TRUE(waitUntil([&] { return hasInk(windowPicture(), thirdRowText); })) << "the row did not open its folder";
    savePicture(windowPicture(), u"real-display-albums.png"_s);

    // A click on the glass goes back up.
    click(onTheGlass);
    EXPECT_TRUE(waitUntil([&] { return !hasInk(windowPicture(), thirdRowText); })) << "the glass did not go up";
    savePicture(windowPicture(), u"real-display-back-up.png"_s);

    // The right button on a row opens the menu of its item; Escape closes it.
    click(secondRow, 3);
    ASSERT_TRUE(waitUntil([&] { return menuShowsAt(secondRow); })) << "the right button opened no menu";
    savePicture(windowPicture(), u"real-display-menu.png"_s);
    pressKey(u"Escape"_s);
    ASSERT_TRUE(waitUntil([&] { return !menuShowsAt(secondRow); })) << "Escape did not close the menu";

    // The Menu key opens one menu for the focused row, which one Escape closes.
    click(secondRow);
    pressKey(u"Menu"_s);
    ASSERT_TRUE(waitUntil([&] { return lightShare(windowPicture(), QRect(760, 100, 360, 200)) > 0.1; }))
        << "the Menu key opened no menu";
    pressKey(u"Escape"_s);
    EXPECT_TRUE(waitUntil([&] { return lightShare(windowPicture(), QRect(760, 100, 360, 200)) < 0.05; }))
        << "a menu stayed open after Escape";

    quitWithCtrlQ(application);
}

// The keyboard works from the launch on and keeps working as the user goes
// in and out of a folder with it: after Ctrl+Up the folder left has the
// focus, and Down, Up and Return act on the rows.
TEST_F(RealDisplay, KeysActOnTheRowsAfterGoingInAndOut)
{
    makeAlbumsPlace();

    LaunchedApplication application(QString::fromStdString(tree.path("place")),
                                    QString::fromStdString(tree.path("data")));
    ASSERT_NO_FATAL_FAILURE(waitForTheWindowAndItsList(application));
    const auto albumsShown = [&] { return hasInk(windowPicture(), thirdRowText); };

    // Right after the launch, before any click: Down selects the first row,
    // the folder, and Return opens it.
    pressKey(u"Down"_s);
    pressKey(u"Return"_s);
    ASSERT_TRUE(waitUntil(albumsShown)) << "the keys did nothing before a first click";
    // Ctrl+Up comes back, with the folder left selected and focused.
    pressKey(u"ctrl+Up"_s);
    ASSERT_TRUE(waitUntil([&] { return !albumsShown(); })) << "Ctrl+Up did not go up";
    savePicture(windowPicture(), u"real-display-keys-after-going-up.png"_s);
    // Return opens it again: the keys reach the row.
    pressKey(u"Return"_s);
    EXPECT_TRUE(waitUntil(albumsShown)) << "Return did nothing after Ctrl+Up";
    pressKey(u"ctrl+Up"_s);
    ASSERT_TRUE(waitUntil([&] { return !albumsShown(); })) << "Ctrl+Up did not go up";
    // Down to the file, Up back to the folder, Return opens it.
    pressKey(u"Down"_s);
    pressKey(u"Up"_s);
    pressKey(u"Return"_s);
    EXPECT_TRUE(waitUntil(albumsShown)) << "Down, Up and Return did not reach the rows";
    savePicture(windowPicture(), u"real-display-keys-after-down-up-return.png"_s);

    quitWithCtrlQ(application);
}

// The legend under the plot: a click on its first chip, the class that
// holds the most, lists the files of that class alone, from anywhere below.
TEST_F(RealDisplay, AClassOfTheLegendListsItsFilesAlone)
{
    makeAlbumsPlace();
    LaunchedApplication application(QString::fromStdString(tree.path("place")),
                                    QString::fromStdString(tree.path("data")));
    ASSERT_NO_FATAL_FAILURE(waitForTheWindowAndItsList(application));

    // The chips' coloured dots stand at the left of the plot's foot; the
    // first one found from the top is the first chip's: the images of cover.jpg.
    QPoint dot;
    ASSERT_TRUE(waitUntil([&] {
        const QImage picture = windowPicture();
        for (int y = picture.height() - 140; y < picture.height() - 10; ++y) {
            for (int x = 14; x < 40; ++x) {
                if (QColor(picture.pixel(x, y)).hsvSaturation() > 100 && qGray(picture.pixel(x, y)) > 60) {
                    dot = QPoint(x, y);
                    return true;
                }
            }
        }
        return false;
    })) << "no legend under the plot";
    savePicture(windowPicture(), u"real-display-legend.png"_s);
    click(dot + QPoint(30, 2));

    // One row: cover.jpg, with its folder; the song and the booklet are gone.
    const QRect secondRowText(826, 148, 160, 24);
    EXPECT_TRUE(waitUntil([&] {
        const QImage picture = windowPicture();
        return hasInk(picture, QRect(firstRow - QPoint(60, 8), QSize(120, 16))) && !hasInk(picture, secondRowText);
    })) << "the class's list did not show its one file alone";
    savePicture(windowPicture(), u"real-display-legend-class.png"_s);

    // Escape comes back to the folder's two rows.
    pressKey(u"Escape"_s);
    EXPECT_TRUE(waitUntil([&] { return hasInk(windowPicture(), secondRowText); })) << "Escape did not come back";

    quitWithCtrlQ(application);
}

// A user who cannot read a folder opens it: the list says so, never that
// the folder is empty.
TEST_F(RealDisplay, AnUnreadableFolderSaysSo)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "running the application as another user takes root";
    tree.setMode("", 0755);
    tree.folder("place");
    tree.folder("place/secret");
    tree.file("place/secret/diary.txt", 500'000);
    tree.file("place/notes.txt", 12'000);
    tree.setMode("place/secret", 0000);
    tree.folder("data");
    tree.setMode("data", 0777);

    LaunchedApplication application(QString::fromStdString(tree.path("place")),
                                    QString::fromStdString(tree.path("data")), LaunchedApplication::User::nobody);
    ASSERT_NO_FATAL_FAILURE(waitForTheWindowAndItsList(application));
    savePicture(windowPicture(), u"real-display-unreadable-row.png"_s);

    // notes.txt (12 KB) comes before secret's own 4 KB: the second row,
    // which a click opens.
    click(secondRow);
    // The message stands in the middle of the list, where rows would be.
    const QRect middleOfTheList(790, 330, 320, 70);
    EXPECT_TRUE(waitUntil([&] { return hasInk(windowPicture(), middleOfTheList); }))
        << "no message in the unreadable folder";
    savePicture(windowPicture(), u"real-display-unreadable-open.png"_s);

    quitWithCtrlQ(application);
}

// Three rows marked with real Ctrl+clicks, Delete moves all three to the
// Trash, which XDG_DATA_HOME puts in the test's folder, and one Ctrl+Z puts
// all three back with the same bytes.
TEST_F(RealDisplay, CtrlClickThreeRowsDeleteThemAndUndo)
{
    // Below the home folder: elsewhere, as in /tmp, nothing may go to the Trash.
    const char *home = std::getenv("HOME");
    if (!home || std::strlen(home) < 2)
        GTEST_SKIP() << "no home folder to make a scratch folder in";
    TemporaryTree scratch(home);
    scratch.folder("place");
    const std::vector<std::string> files = {"first.bin", "second.bin", "third.bin"};
    for (std::size_t index = 0; index < files.size(); ++index)
        scratch.file("place/" + files[index], 300'000 - std::int64_t(index) * 100'000);
    scratch.file("place/notes.txt", 4'000);
    scratch.folder("data");
    const auto contentsOf = [&](const std::string &path) {
        QFile file(QString::fromStdString(path));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    std::vector<QByteArray> contents;
    for (const std::string &file : files)
        contents.push_back(contentsOf(scratch.path("place/" + file)));
    const auto allIn = [&](const std::string &folder) {
        return std::all_of(files.cbegin(), files.cend(), [&](const std::string &file) {
            return ::access(scratch.path(folder + file).c_str(), F_OK) == 0;
        });
    };

    LaunchedApplication application(QString::fromStdString(scratch.path("place")),
                                    QString::fromStdString(scratch.path("data")));
    ASSERT_TRUE(application.process().waitForStarted(longWaitMs));
    ASSERT_TRUE(findWindow()) << "no window named Orvella appeared";
    ASSERT_TRUE(waitUntil([&] { return hasInk(windowPicture(), QRect(firstRow - QPoint(60, 8), QSize(120, 16))); }))
        << "the folder's list never appeared";

    const int rowStep = secondRow.y() - firstRow.y();
    runXdotool({u"keydown"_s, u"ctrl"_s});
    for (int index = 0; index < 3; ++index)
        click(firstRow + QPoint(0, index * rowStep));
    runXdotool({u"keyup"_s, u"ctrl"_s});
    QThread::msleep(200);
    savePicture(windowPicture(), u"real-display-three-marked.png"_s);

    pressKey(u"Delete"_s);
    ASSERT_TRUE(waitUntil([&] { return allIn("data/Trash/files/"); })) << "Delete did not move the three";
    EXPECT_TRUE(waitUntil([&] {
        return std::none_of(files.cbegin(), files.cend(), [&](const std::string &file) {
            return ::access(scratch.path("place/" + file).c_str(), F_OK) == 0;
        });
    }));
    EXPECT_EQ(::access(scratch.path("place/notes.txt").c_str(), F_OK), 0) << "the unmarked row stays";
    // notes.txt alone is left, in the first row.
    EXPECT_TRUE(waitUntil([&] { return !hasInk(windowPicture(), QRect(secondRow - QPoint(60, 8), QSize(120, 16))); }))
        << "the moved rows stayed in the list";
    savePicture(windowPicture(), u"real-display-three-moved.png"_s);

    pressKey(u"ctrl+z"_s);
    ASSERT_TRUE(waitUntil([&] { return allIn("place/"); })) << "Ctrl+Z did not put the three back";
    for (std::size_t index = 0; index < files.size(); ++index) {
        EXPECT_EQ(contentsOf(scratch.path("place/" + files[index])), contents[index]) << files[index];
        EXPECT_NE(::access(scratch.path("data/Trash/files/" + files[index]).c_str(), F_OK), 0) << files[index];
    }

    pressKey(u"ctrl+q"_s);
    ASSERT_TRUE(application.process().waitForFinished(longWaitMs)) << "Ctrl+Q did not quit";
    EXPECT_EQ(application.process().exitCode(), 0);
}

TEST_F(RealDisplay, LaunchOnAScanFileOfAnotherMachine)
{
    // What a command-line tool wrote on a server: the items are not here.
    tree.folder("data");
    tree.folder("files");
    const std::string scanFile = tree.path("files/web-01.json");
    {
        QFile file(QString::fromStdString(scanFile));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"([1,2,{"progname":"ncdu","progver":"1.18","timestamp":1797447225},
[{"name":"/srv/www","asize":4096,"dsize":4096,"dev":65024},
[{"name":"media","asize":4096,"dsize":4096},{"name":"intro.mp4","dsize":52428800},
{"name":"poster.png","dsize":3145728}],
{"name":"access.log","dsize":7340032},
{"name":"backup.tar","dsize":18874368}]])");
    }

    LaunchedApplication application(QString::fromStdString(scanFile), QString::fromStdString(tree.path("data")));
    ASSERT_TRUE(application.process().waitForStarted(longWaitMs));
    ASSERT_TRUE(findWindow()) << "no window named Orvella appeared";
    // Its three items show, the folder first as the largest.
    ASSERT_TRUE(waitUntil([&] { return hasInk(windowPicture(), thirdRowText); }))
        << "the scan file's items never appeared";
    savePicture(windowPicture(), u"real-display-scan-file.png"_s);

    // The menu of an item opens as for a scan of this computer.
    click(firstRow, 3);
    ASSERT_TRUE(waitUntil([&] { return menuShowsAt(firstRow); })) << "the right button opened no menu";
    savePicture(windowPicture(), u"real-display-scan-file-menu.png"_s);
    pressKey(u"Escape"_s);
    ASSERT_TRUE(waitUntil([&] { return !menuShowsAt(firstRow); })) << "Escape did not close the menu";

    quitWithCtrlQ(application);
}

namespace {

// Where the name line of the list's row `index` (from 0) is drawn.
QRect nameLineOfRow(int index)
{
    return QRect(826, firstRow.y() - 11 + index * (secondRow.y() - firstRow.y()), 175, 9);
}

// The lightest grey drawn in `area`.
int brightest(const QImage &screen, QRect area)
{
    int light = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            light = std::max(light, qGray(screen.pixel(x, y)));
    }
    return light;
}

} // namespace

// What changed since the last scan: scan a folder, change it on disk, F5,
// then View > Compare with Previous Scan from the keyboard. The log that grew
// comes first, the archive that was deleted is listed after it, dimmed, and
// what did not change comes last; Escape gives the plain scan back.
TEST_F(RealDisplay, ARescanComparedWithTheScanBeforeIt)
{
    tree.folder("data");
    tree.folder("place");
    tree.file("place/a.log", 100'000);
    tree.file("place/installer-for-the-old-release.iso", 2'000'000);
    tree.file("place/old.zip", 1'000'000);
    LaunchedApplication application(QString::fromStdString(tree.path("place")),
                                    QString::fromStdString(tree.path("data")));
    ASSERT_NO_FATAL_FAILURE(waitForTheWindowAndItsList(application));
    ASSERT_TRUE(waitUntil([&] { return hasInk(windowPicture(), thirdRowText); }));

    std::filesystem::remove(tree.path("place/a.log"));
    tree.file("place/a.log", 900'000);
    std::filesystem::remove(tree.path("place/old.zip"));
    pressKey(u"F5"_s);
    // Two items now: the installer, then the log.
    const bool rescanned = waitUntil([&] { return !hasInk(windowPicture(), thirdRowText); });
    savePicture(windowPicture(), u"real-display-comparison-rescanned.png"_s);
    ASSERT_TRUE(rescanned) << "F5 did not scan again";
    ASSERT_TRUE(waitUntil([&] { return hasInk(windowPicture(), nameLineOfRow(1)); }));
    // The start of each name, which no shortening of a long name changes.
    const auto nameStart = [](const QImage &picture, int row) {
        return picture.copy(nameLineOfRow(row).adjusted(0, 0, -115, 0));
    };
    const QImage plain = windowPicture();
    const QImage installer = nameStart(plain, 0);
    const QImage log = nameStart(plain, 1);

    // The View menu by its mnemonic, and the comparison by its own.
    pressKey(u"alt+v"_s);
    const bool menuShown = waitUntil([&] { return menuShowsAt(QPoint(90, 20)); }, 10'000);
    savePicture(windowPicture(), u"real-display-comparison-menu.png"_s);
    ASSERT_TRUE(menuShown) << "Alt+V opened no menu";
    pressKey(u"p"_s);
    ASSERT_TRUE(waitUntil([&] { return hasInk(windowPicture(), thirdRowText); }))
        << "the comparison did not list the deleted archive";
    QImage compared;
    // The grown log leads, what did not change comes last, and between them
    // the deleted archive, dimmed.
    EXPECT_TRUE(waitUntil(
        [&] {
            compared = windowPicture();
            return nameStart(compared, 0) == log && nameStart(compared, 2) == installer;
        },
        10'000))
        << "the grown log is not first, or what did not change not last";
    savePicture(compared, u"real-display-comparison.png"_s);
    EXPECT_LT(brightest(compared, nameLineOfRow(1)), brightest(compared, nameLineOfRow(0)) - 40)
        << "the deleted archive is not dimmed";

    pressKey(u"Escape"_s);
    EXPECT_TRUE(waitUntil([&] { return !hasInk(windowPicture(), thirdRowText); }))
        << "Escape did not give the plain scan back";
    quitWithCtrlQ(application);
}

// At twice the scale on a 1600 × 1000 screen, under a window manager with a
// tray: the window, its title bar and its frame are on the screen, and the
// trash well shows in its corner.
TEST_F(RealDisplay, FitsTheScreenAtTwiceTheScaleUnderAWindowManager)
{
    tree.folder("place");
    for (int index = 1; index <= 9; ++index)
        tree.file("place/file" + std::to_string(index) + ".bin", 100'000 * index);
    tree.folder("data");

    const QRect available = workArea;

    LaunchedApplication application(QString::fromStdString(tree.path("place")),
                                    QString::fromStdString(tree.path("data")), LaunchedApplication::User::tester,
                                    {u"QT_SCALE_FACTOR=2"_s});
    ASSERT_TRUE(application.process().waitForStarted(longWaitMs));
    ASSERT_TRUE(findWindow()) << "no window named Orvella appeared";
    // The window settles once the frame is known.
    QRect client;
    QRect frame;
    const bool inside = waitUntil(
        [&] {
            findWindow();
            const QList<int> extents = rootProperty(m_window, u"_NET_FRAME_EXTENTS"_s);
            if (extents.size() < 4)
                return false;
            client = clientRect(m_window);
            frame = client.marginsAdded(QMargins(extents[0], extents[2], extents[1], extents[3]));
            return available.contains(frame);
        },
        10'000);
    EXPECT_TRUE(inside) << "frame " << frame.x() << ',' << frame.y() << ' ' << frame.width() << 'x' << frame.height()
                        << " beyond the work area " << available.width() << 'x' << available.height();
    EXPECT_LT(frame.top(), client.top() - 10) << "a title bar above the contents";
    EXPECT_EQ(frame.bottom(), available.bottom()) << "as tall as the screen allows";
    m_windowRect = client;

    // The well's dashed outline and its words, at the foot of the list.
    const QRect well(client.width() - 440, client.height() - 150, 420, 130);
    ASSERT_TRUE(waitUntil([&] { return hasInk(windowPicture(), well); })) << "the well is not on the screen";
    savePicture(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), u"real-display-scale-2.png"_s);

    quitWithCtrlQ(application);
}

// Under the GTK desktop's own theme with a larger font (Sans 15, as a user
// sets it in the desktop's settings): the window grows to hold a whole page
// of rows, the pager and the well, within the room on the screen.
TEST_F(RealDisplay, HoldsAPageOfRowsUnderTheDesktopThemeWithALargerFont)
{
#ifdef ORVELLA_UNDER_THREAD_SANITIZER
    GTEST_SKIP() << "GTK, which the desktop theme brings in, is not built for the thread checker";
#endif
    tree.folder("place");
    for (int index = 1; index <= 10; ++index)
        tree.file("place/file" + std::to_string(index) + ".bin", 20'000 * index);
    tree.folder("data");
    tree.folder("config");
    tree.folder("config/gtk-3.0");
    {
        QFile settings(QString::fromStdString(tree.path("config/gtk-3.0/settings.ini")));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("[Settings]\ngtk-font-name=Sans 15\n");
    }

    LaunchedApplication application(QString::fromStdString(tree.path("place")),
                                    QString::fromStdString(tree.path("data")), LaunchedApplication::User::tester,
                                    {u"QT_QPA_PLATFORMTHEME=gtk3"_s,
                                     u"XDG_CONFIG_HOME="_s + QString::fromStdString(tree.path("config"))});
    ASSERT_TRUE(application.process().waitForStarted(longWaitMs));
    ASSERT_TRUE(findWindow()) << "no window named Orvella appeared";
    // The rows are taller at the larger font: the window grows for them, as
    // far as the work area allows.
    const bool grown = waitUntil(
        [&] {
            findWindow();
            return m_windowRect.height() > windowSize.height();
        },
        10'000);
    EXPECT_TRUE(grown) << "the window kept " << m_windowRect.height()
                       << " points of height: was the desktop's theme or its font not taken?";
    EXPECT_TRUE(workArea.contains(m_windowRect)) << "the window leaves the work area";

    // The pager's counter and the well, in the list's foot, are drawn.
    const QRect foot(m_windowRect.width() - 420, m_windowRect.height() - 130, 400, 110);
    ASSERT_TRUE(waitUntil([&] { return hasInk(windowPicture(), foot); })) << "the well is not on the screen";
    savePicture(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), u"real-display-desktop-font.png"_s);

    quitWithCtrlQ(application);
}

} // namespace

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();

    VirtualDisplay display("1600x1000x24");
    if (!display.isRunning()) {
        std::fprintf(stderr, "no X display for the test: %s\n", qPrintable(display.failure()));
        return EXIT_FAILURE;
    }
    qputenv("DISPLAY", display.name());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
