// The built program run from a terminal with no display: orvella --export
// writes scan files, and paths it cannot open are refused in plain words.

#include "scan/ScanByPath.h"

#include "scan/ExportReader.h"
#include "scan/FolderWalk.h"

#include "support/ChildProcess.h"
#include "support/TemporaryTree.h"

#include <QFile>

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

extern char **environ;

namespace {

QString location(const std::string &path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// The program as a terminal starts it: this process's environment without
// any display, so that a window or a platform plugin would fail to start.
ProgramRun orvella(const std::vector<std::string> &arguments)
{
    std::vector<std::string> environment;
    for (char **variable = environ; *variable; ++variable) {
        const std::string_view text(*variable);
        if (!text.starts_with("DISPLAY=") && !text.starts_with("WAYLAND_DISPLAY=")
            && !text.starts_with("QT_QPA_PLATFORM="))
            environment.emplace_back(text);
    }
    std::vector<std::string> command = {ORVELLA_APP_PATH};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return runProgram(command, environment);
}

std::string said(const ProgramRun &run)
{
    return "exit status " + std::to_string(run.status) + ", output \"" + run.output + "\", errors \"" + run.errors
            + "\"";
}

ScanByPath summaryOf(ScanResult result)
{
    if (const auto *failure = std::get_if<ScanFailure>(&result)) {
        ADD_FAILURE() << failure->localizedDescription().toStdString();
        return {};
    }
    return summarizeByPath(std::get<DiskScan>(result));
}

void writeText(const std::string &path, std::string_view text)
{
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace

TEST(ExportCommand, WritesTheScanOfAFolderOrAScanFileWithoutADisplay)
{
    TemporaryTree tree;
    tree.folder("photos");
    tree.file("photos/beach.JPG", 40000);
    tree.hardLink("photos/beach.JPG", "beach again.jpg");
    tree.file("notes \xe6\x96\x87.txt", 3000);
    tree.sparseFile("disk.img", 10'000'000);
    tree.symlink("photos", "shortcut");
    const ScanByPath walked = summaryOf(scanFolder(location(tree.root()), {}));

    TemporaryTree out;
    const std::string plain = out.path("tree.json");
    const ProgramRun fromFolder = orvella({"--export", plain, tree.root()});
    EXPECT_EQ(fromFolder.status, 0) << said(fromFolder);
    EXPECT_EQ(fromFolder.output + fromFolder.errors, "") << "success is quiet";
    EXPECT_EQ(differencesByPath(walked, summaryOf(readScanExport(location(plain), {}))), "");

    // A scan file, whatever its name, is read and written again, here
    // compressed as the target's suffix asks.
    const std::string renamed = out.path("scan of the tree.data");
    ASSERT_EQ(::rename(plain.c_str(), renamed.c_str()), 0);
    const std::string compressed = out.path("again.json.zst");
    const ProgramRun fromFile = orvella({"--export", compressed, renamed});
    EXPECT_EQ(fromFile.status, 0) << said(fromFile);
    EXPECT_EQ(fromFile.output + fromFile.errors, "");
    EXPECT_TRUE(looksLikeScanExport(location(compressed)));
    EXPECT_EQ(differencesByPath(walked, summaryOf(readScanExport(location(compressed), {}))), "");
}

TEST(ExportCommand, RefusesWhatItCannotReadOrWriteInPlainWords)
{
    TemporaryTree tree;
    tree.folder("folder");
    tree.file("folder/a.txt", 100);
    writeText(tree.path("plain.txt"), "not a scan\n");
    writeText(tree.path("broken.json"), R"([1,2,{},[{"name":"/x"},{"name":"a","dsize":)");
    tree.fifo("pipe");

    struct Case {
        const char *what;
        std::vector<std::string> arguments;
        int status;
        std::string message; // a part of what it says on standard error
    };
    const std::string target = tree.path("out.json");
    const Case cases[] = {
        {"a missing source", {"--export", target, tree.path("missing")}, 1, "cannot read " + tree.path("missing")},
        {"a plain file", {"--export", target, tree.path("plain.txt")}, 2, "neither a folder nor a scan file"},
        {"a pipe", {"--export", target, tree.path("pipe")}, 2, "neither a folder nor a scan file"},
        {"a broken scan file", {"--export", target, tree.path("broken.json")}, 1,
         "cannot read " + tree.path("broken.json")},
        {"a target in no folder", {"--export", tree.path("missing/out.json"), tree.path("folder")}, 1, "cannot write"},
        {"no source", {"--export", target}, 2, "needs a folder or a scan file"},
        {"two sources", {"--export", target, tree.path("folder"), tree.path("folder")}, 2, "at most one"},
        {"a remote source", {"--export", target, "sftp://host/srv"}, 2, "on this computer"},
        // Launched on a path it cannot open, the program says so before any window.
        {"a launch on a plain file", {tree.path("plain.txt")}, 2, "neither a folder nor a scan file"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun run = orvella(c.arguments);
        EXPECT_EQ(run.status, c.status) << said(run);
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << said(run);
        EXPECT_TRUE(run.errors.starts_with("orvella: ")) << said(run);
        EXPECT_EQ(run.output, "");
        EXPECT_NE(::access(target.c_str(), F_OK), 0) << "nothing is written when the export fails";
    }
}
