// Orvella: where the space of a disk goes.
//
// Builds the one workspace model of the process and the main window around
// it. Given a folder on the command line, scans it at once.

#include "FolderArgument.h"
#include "InterfaceLanguage.h"
#include "LaunchScreenshot.h"
#include "ui/common/Accessibility.h"
#include "ui/window/WorkspaceWindow.h"
#include "workspace/BackgroundThreads.h"
#include "workspace/PlaceSources.h"
#include "workspace/WorkspaceModel.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QLocale>
#include <QScreen>
#include <QStyle>

#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

constexpr QSize defaultWindowSize(1120, 720);

// The window at its default size, centred on the screen it opens on.
void placeWindow(QWidget &window)
{
    window.resize(defaultWindowSize.expandedTo(window.minimumSize()));
    if (const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        window.resize(window.size().boundedTo(available.size()).expandedTo(window.minimumSize()));
        window.move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window.size(), available).topLeft());
    }
}

void nameApplication()
{
    QCoreApplication::setApplicationName(u"Orvella"_s);
    QCoreApplication::setOrganizationName(u"Orvella"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(ORVELLA_VERSION));
}

struct LaunchRequest {
    QString folder;     // scanned at launch when given
    QString screenshot; // where to save the settled window before quitting, when given
};

// What the command line asks for. --help and --version answer here and end
// the process; they need no display, so the arguments are read before the
// graphical application starts.
LaunchRequest readCommandLine(int argc, char **argv)
{
    const QCoreApplication terminal(argc, argv);
    nameApplication();
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Shows where the space of a disk goes."_s);
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(u"folder"_s, u"A folder to scan at launch: a path, or a file:// URL."_s, u"[FOLDER]"_s);
    const QCommandLineOption screenshot(u"screenshot"_s,
                                        u"Save a picture of the window to <file> once it has settled (with FOLDER, "
                                        "once its scan is shown), then quit."_s,
                                        u"file"_s);
    parser.addOption(screenshot);
    parser.process(terminal);
    const QStringList folders = parser.positionalArguments();
    if (folders.size() > 1) {
        fputs("orvella: give at most one folder to scan\n", stderr);
        std::exit(2);
    }
    if (folders.isEmpty())
        return {{}, parser.value(screenshot)};
    const std::optional<QString> folder = folderFromArgument(folders.first());
    if (!folder) {
        fputs("orvella: only folders on this computer can be scanned\n", stderr);
        std::exit(2);
    }
    return {*folder, parser.value(screenshot)};
}

int runApplication(int &argc, char **argv, const LaunchRequest &request)
{
    QApplication application(argc, argv);
    nameApplication();
    QApplication::setApplicationDisplayName(u"Orvella"_s);
    // The texts follow the desktop's preferred languages; the layout
    // direction and the numbers follow its locale, as Qt sets them.
    installInterfaceLanguage(interfaceLanguageFor(QLocale::system().uiLanguages()));
    // The installed desktop entry and icon carry the application's id; the
    // desktop matches the window to the entry by it.
    QGuiApplication::setDesktopFileName(u"org.orvella.Orvella"_s);
    if (QIcon::hasThemeIcon(u"org.orvella.Orvella"_s))
        QApplication::setWindowIcon(QIcon::fromTheme(u"org.orvella.Orvella"_s));
    installAccessibility();

    WorkspaceModel model(makeStartupSource());
    WorkspaceWindow window(model);
    placeWindow(window);
    if (!request.screenshot.isEmpty())
        new LaunchScreenshot(window, model, request.screenshot); // owned by the window
    window.show();
    // A folder that cannot be scanned ends as the model's notice in the window.
    if (!request.folder.isEmpty())
        model.scanChosenFolder(request.folder);
    return QApplication::exec();
}

} // namespace

int main(int argc, char **argv)
{
    const LaunchRequest request = readCommandLine(argc, argv);
    const int status = runApplication(argc, argv, request);
    // A walk stuck in the kernel (a dead network share) may still be running:
    // the exit-time destructors would pull the type database and the rest
    // from under it. Everything of ours is saved and closed by now.
    if (BackgroundThreads::leftBehindCount() > 0) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
