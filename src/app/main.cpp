// Orvella: where the space of a disk goes.
//
// Builds the one workspace model of the process and the main window around
// it. Given a folder on the command line, scans it at once; given a scan
// file, opens it. With --export, writes a scan file instead and shows nothing;
// with --top, prints the largest files and shows nothing; with --compare,
// prints the largest changes between two scans and shows nothing.

#include "CompareCommand.h"
#include "ExportCommand.h"
#include "LaunchArgument.h"
#include "InterfaceLanguage.h"
#include "LaunchComparison.h"
#include "LaunchScreenshot.h"
#include "TerminalCommand.h"
#include "TopCommand.h"
#include "scan/scanfile/ScanFileReader.h"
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

// The window at its default size, centred on the screen it opens on, and no
// larger than the room there.
void placeWindow(WorkspaceWindow &window)
{
    window.resize(defaultWindowSize);
    window.fitToScreen();
    window.centreOnScreen();
}

void nameApplication()
{
    QCoreApplication::setApplicationName(u"Orvella"_s);
    QCoreApplication::setOrganizationName(u"Orvella"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(ORVELLA_VERSION));
}

struct LaunchRequest {
    QString folder;     // scanned at launch when given
    QString scanFile;   // opened at launch when given
    QString screenshot; // where to save the settled window before quitting, when given
    QString exportTo;   // with --export: where the scan of exportFrom is written, showing no window
    QString exportFrom; // with --export: the folder or scan file read
    // With --top: how many files to print, of which type (every type when
    // absent), from which folder or scan file (none given when empty).
    std::optional<QString> topCount;
    std::optional<QString> topType;
    QString topFrom;
    std::optional<CompareRequest> compare; // with --compare
    QString compareWith;                   // with --compare-with: the scan file the first scan is compared with
};

// Whether a window can be shown: a display to show it on, or a platform
// chosen by hand (offscreen, say).
bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

[[noreturn]] void refuse(const char *why)
{
    std::fprintf(stderr, "orvella: %s\n", why);
    std::exit(2);
}

// A local path given as a command's SOURCE; "-", no URL, stays standard input.
QString commandSourceArgument(const QString &argument)
{
    const std::optional<QString> path = launchPathFromArgument(argument);
    if (!path)
        refuse("only folders and scan files on this computer can be opened");
    return *path;
}

CompareRequest compareRequest(const QCommandLineParser &parser, const QCommandLineOption &top,
                              const QCommandLineOption &json, const QCommandLineOption &otherRoot)
{
    const QStringList paths = parser.positionalArguments();
    if (paths.size() != 2)
        refuse("--compare needs two scans to compare: OLD and NEW, each a folder, a scan file or -");
    CompareRequest request{.oldSource = commandSourceArgument(paths[0]), .newSource = commandSourceArgument(paths[1])};
    if (parser.isSet(top))
        request.count = parser.value(top);
    request.json = parser.isSet(json);
    request.acceptOtherRoot = parser.isSet(otherRoot);
    return request;
}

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
    parser.addPositionalArgument(u"folder | file"_s,
                                 u"A folder to scan at launch, or a scan file to open (JSON, plain or compressed "
                                 "with gzip or zstd): a path, a file:// URL, or - for a scan file on standard input."_s,
                                 u"[FOLDER | FILE]"_s);
    const QCommandLineOption screenshot(u"screenshot"_s,
                                        u"Save a picture of the window to <file> once it has settled (with FOLDER, "
                                        "once its scan is shown), then quit."_s,
                                        u"file"_s);
    parser.addOption(screenshot);
    const QCommandLineOption exportTo(u"export"_s,
                                      u"Write the scan of FOLDER, or the scan in FILE, to the scan file <file> "
                                      "(compressed when it ends in .gz or .zst; - for standard output) and quit, "
                                      "showing no window."_s,
                                      u"file"_s);
    parser.addOption(exportTo);
    const QCommandLineOption top(u"top"_s,
                                 u"Print the <count> largest files below FOLDER, or in FILE, largest first, and quit, "
                                 "showing no window. One file a line: its allocated size in bytes, a tab, its path. "
                                 "A file with several hard links is listed once."_s,
                                 u"count"_s);
    parser.addOption(top);
    const QCommandLineOption type(u"type"_s,
                                  u"With --top, only files of the type <type>: video, image, audio, document, source, "
                                  "application, archive or unknown, or a type's name as the window shows it."_s,
                                  u"type"_s);
    parser.addOption(type);
    const QCommandLineOption compare(
        u"compare"_s,
        u"Given OLD and NEW in place of FOLDER (each a folder, a scan file, or - for a scan file on standard "
        "input), compare their scans, print the largest changes and quit, showing no window: growth first, then "
        "losses, then what "
        "could not be read. One change a line: the change in bytes, a tab, the bytes then, a tab, the bytes now, "
        "a tab, the path. With --top, the <count> largest (20 when not given)."_s);
    parser.addOption(compare);
    const QCommandLineOption json(u"json"_s, u"With --compare, print the changes as one JSON document."_s);
    parser.addOption(json);
    const QCommandLineOption otherRoot(
        u"other-root"_s, u"With --compare, compare scans of different places whose top folders have the same name."_s);
    parser.addOption(otherRoot);
    const QCommandLineOption compareWith(u"compare-with"_s,
                                         u"Show the scan of FOLDER, or of the startup disk, compared with the earlier "
                                         "scan in the scan file <old>: what grew, what shrank, what is new and what "
                                         "is gone."_s,
                                         u"old"_s);
    parser.addOption(compareWith);
    parser.process(terminal);

    LaunchRequest request;
    if (parser.isSet(compare)) {
        request.compare = compareRequest(parser, top, json, otherRoot);
        if (parser.isSet(exportTo) || parser.isSet(screenshot) || parser.isSet(type))
            refuse("--compare shows no window and writes no scan file: it takes no --export, --screenshot or --type");
        return request;
    }
    if (parser.isSet(json) || parser.isSet(otherRoot))
        refuse("--json and --other-root go with --compare");
    if (parser.isSet(compareWith)) {
        if (parser.isSet(exportTo) || parser.isSet(top))
            refuse("--compare-with shows the comparison in the window: it takes no --export or --top");
        const std::optional<QString> earlier = launchPathFromArgument(parser.value(compareWith));
        if (!earlier || isStandardInput(*earlier))
            refuse("--compare-with needs a scan file on this computer");
        request.compareWith = *earlier;
    }
    request.screenshot = parser.value(screenshot);
    request.exportTo = parser.value(exportTo);
    if (parser.isSet(exportTo) && request.exportTo.isEmpty())
        refuse("--export needs the name of the file to write");
    if (!request.exportTo.isEmpty() && !request.screenshot.isEmpty())
        refuse("--export shows no window, so it takes no --screenshot");
    if (parser.isSet(top)) {
        if (parser.isSet(exportTo) || parser.isSet(screenshot))
            refuse("--top shows no window and writes no scan file: it takes no --export or --screenshot");
        request.topCount = parser.value(top);
        if (parser.isSet(type))
            request.topType = parser.value(type);
    } else if (parser.isSet(type)) {
        refuse("--type chooses the files of --top");
    }
    const QStringList paths = parser.positionalArguments();
    if (paths.size() > 1)
        refuse("give at most one folder or scan file");
    if (paths.isEmpty()) {
        if (!request.exportTo.isEmpty())
            refuse("--export needs a folder or a scan file to read");
        return request;
    }
    const std::optional<QString> path = launchPathFromArgument(paths.first());
    if (!path)
        refuse("only folders and scan files on this computer can be opened");
    // The list reads its source itself, as the export does.
    if (request.topCount) {
        request.topFrom = *path;
        return request;
    }
    // The export reads its source itself and says why one cannot be read.
    if (!request.exportTo.isEmpty()) {
        request.exportFrom = *path;
        return request;
    }
    // A scan file through a pipe: read where the window reads every scan file.
    if (isStandardInput(*path)) {
        // Its refusal is a text of the commands, in the desktop's language.
        installInterfaceLanguage(interfaceLanguageFor(QLocale::system().uiLanguages()));
        if (const std::optional<QString> refusal = standardInputRefusal(*path)) {
            complainOnTerminal(*refusal);
            std::exit(2);
        }
        request.scanFile = QString::fromLatin1(ScanFileSource::standardInputPath);
        return request;
    }
    switch (launchPathKind(*path)) {
    case LaunchPathKind::folder:
        request.folder = *path;
        break;
    case LaunchPathKind::scanFile:
        request.scanFile = *path;
        break;
    case LaunchPathKind::neither:
        std::fprintf(stderr, "orvella: %s is neither a folder nor a scan file\n", qPrintable(*path));
        // Launched from the desktop, nobody reads standard error: the window
        // opens and its reading says why, as when the file is chosen there.
        if (!hasDisplay())
            std::exit(2);
        request.scanFile = *path;
        break;
    }
    return request;
}

// orvella --export: the scan written to a file, with no display at all.
int runExport(int &argc, char **argv, const LaunchRequest &request)
{
    const QCoreApplication terminal(argc, argv);
    nameApplication();
    // A scan file that cannot be read is described in the desktop's language.
    installInterfaceLanguage(interfaceLanguageFor(QLocale::system().uiLanguages()));
    return exportScan(request.exportFrom, request.exportTo);
}

// orvella --compare: the largest changes printed, with no display at all.
int runCompare(int &argc, char **argv, const LaunchRequest &request)
{
    const QCoreApplication terminal(argc, argv);
    nameApplication();
    installInterfaceLanguage(interfaceLanguageFor(QLocale::system().uiLanguages()));
    return printComparison(*request.compare);
}

// orvella --top: the largest files printed, with no display at all.
int runTop(int &argc, char **argv, const LaunchRequest &request)
{
    const QCoreApplication terminal(argc, argv);
    nameApplication();
    // Its messages in the desktop's language; it takes the types' names in either.
    installInterfaceLanguage(interfaceLanguageFor(QLocale::system().uiLanguages()));
    return printTopFiles(*request.topCount, request.topType, request.topFrom);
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
    if (!request.compareWith.isEmpty())
        new LaunchComparison(model, request.compareWith); // owned by the model
    WorkspaceWindow window(model);
    placeWindow(window);
    if (!request.screenshot.isEmpty())
        new LaunchScreenshot(window, model, request.screenshot); // owned by the window
    window.show();
    // A folder that cannot be scanned, or a scan file that cannot be read,
    // ends as the model's notice in the window.
    if (!request.folder.isEmpty()) {
        model.scanChosenFolder(request.folder);
    } else if (!request.scanFile.isEmpty()) {
        model.openScanFile(request.scanFile);
    } else if (!request.compareWith.isEmpty()) {
        // Something to compare with: the startup disk, as the welcome offers it.
        model.startScan(model.startup());
    }
    return QApplication::exec();
}

} // namespace

int main(int argc, char **argv)
{
    const LaunchRequest request = readCommandLine(argc, argv);
    if (request.compare)
        return runCompare(argc, argv, request);
    if (!request.exportTo.isEmpty())
        return runExport(argc, argv, request);
    if (request.topCount)
        return runTop(argc, argv, request);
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
