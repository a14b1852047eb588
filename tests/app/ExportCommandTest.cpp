// The built program run from a terminal with no display: orvella --export
// writes scan files, and paths it cannot open are refused in plain words.

#include "TerminalProgram.h"

#include "scan/ScanByPath.h"

#include "scan/scanfile/ScanFileReader.h"
#include "scan/walk/FolderWalk.h"

#include "support/ChildProcess.h"
#include "support/TemporaryTree.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

extern char **environ;

namespace {

// The program as a terminal starts it: this process's environment without
// any display, so that a window or a platform plugin would fail to start.
ProgramRun orvella(const std::vector<std::string> &arguments)
{
    return orvellaOnTerminal(arguments);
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

std::string readText(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool isFifo(const std::string &path)
{
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode);
}

// Everything written into a named pipe while it is open: a reader waiting
// at the pipe, as a shell's `cat < pipe` would be.
class PipeReader
{
public:
    explicit PipeReader(const std::string &path)
        // Read and write: the opening never blocks, and the pipe stays open
        // between writers, so the reader sees whatever any of them writes.
        : m_fd(::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC))
        , m_thread([this] { drain(); })
    {
    }
    ~PipeReader() { finish(); }

    // Stops reading once the pipe is empty, and gives what was read.
    std::string finish()
    {
        m_done = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            ::close(std::exchange(m_fd, -1));
        return m_text;
    }

private:
    void drain()
    {
        char buffer[65536];
        for (;;) {
            pollfd end{m_fd, POLLIN, 0};
            const bool ready = ::poll(&end, 1, 50) > 0;
            const ssize_t got = ready ? ::read(m_fd, buffer, sizeof buffer) : 0;
            if (got > 0)
                m_text.append(buffer, static_cast<std::size_t>(got));
            else if (m_done)
                return;
        }
    }

    int m_fd;
    std::string m_text;
    std::atomic<bool> m_done = false;
    std::thread m_thread;
};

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
    EXPECT_EQ(differencesByPath(walked, summaryOf(readScanFile(location(plain), {}))), "");

    // A scan file, whatever its name, is read and written again, here
    // compressed as the target's suffix asks.
    const std::string renamed = out.path("scan of the tree.data");
    ASSERT_EQ(::rename(plain.c_str(), renamed.c_str()), 0);
    const std::string compressed = out.path("again.json.zst");
    const ProgramRun fromFile = orvella({"--export", compressed, renamed});
    EXPECT_EQ(fromFile.status, 0) << said(fromFile);
    EXPECT_EQ(fromFile.output + fromFile.errors, "");
    EXPECT_TRUE(looksLikeScanFile(location(compressed)));
    EXPECT_EQ(differencesByPath(walked, summaryOf(readScanFile(location(compressed), {}))), "");
}

TEST(ExportCommand, RefusesWhatItCannotReadOrWriteInPlainWords)
{
    TemporaryTree tree;
    makeSourcesToRefuse(tree);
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
        {"a broken scan file",
         {"--export", target, tree.path("broken.json")},
         1,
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
        expectRefusal(orvella(c.arguments), c.status, c.message);
        EXPECT_NE(::access(target.c_str(), F_OK), 0) << "nothing is written when the export fails";
    }
}

TEST(ExportCommand, NeverWritesOverTheScanFileItReads)
{
    TemporaryTree tree;
    tree.folder("folder");
    tree.file("folder/a.txt", 100);
    const std::string source = tree.path("scan.json");
    writeText(source, R"([1,2,{"progname":"tool"},
[{"name":"/srv","dsize":4096},{"name":"a","asize":5,"dsize":4096,"ino":7,"hlnkc":true,"nlink":2}]])");
    const std::string before = readText(source);
    tree.symlink("scan.json", "link to the scan.json");
    tree.hardLink("scan.json", "second name.json");
    tree.folder("sub");
    tree.symlink("../scan.json", "sub/link.json");

    struct Case {
        const char *what;
        std::string target;
        std::string source;
    };
    const Case cases[] = {
        {"the same path", source, source},
        {"a link to it", tree.path("link to the scan.json"), source},
        {"a relative link to it, read through the link", tree.path("sub/link.json"),
         tree.path("link to the scan.json")},
        {"another name of it", tree.path("second name.json"), source},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun run = orvella({"--export", c.target, c.source});
        EXPECT_EQ(run.status, 1) << said(run);
        EXPECT_NE(run.errors.find("cannot write " + c.target), std::string::npos) << said(run);
        EXPECT_EQ(readText(source), before) << "the scan file was written over";
    }
    struct stat link;
    ASSERT_EQ(::lstat(tree.path("link to the scan.json").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode)) << "the link stays a link";

    // Another file is written as ever.
    const ProgramRun copy = orvella({"--export", tree.path("copy.json"), source});
    EXPECT_EQ(copy.status, 0) << said(copy);
}

TEST(ExportCommand, WritesIntoAPipeOrStandardOutputAndNeverReplacesThem)
{
    TemporaryTree tree;
    tree.folder("folder");
    tree.file("folder/a.txt", 100);
    tree.fifo("pipe");
    const ScanByPath walked = summaryOf(scanFolder(location(tree.path("folder")), {}));

    {
        // A reader waits at the pipe and gets the scan; the pipe stays a pipe.
        PipeReader reader(tree.path("pipe"));
        const ProgramRun run = orvella({"--export", tree.path("pipe"), tree.path("folder")});
        const std::string text = reader.finish();
        EXPECT_EQ(run.status, 0) << said(run);
        ASSERT_TRUE(isFifo(tree.path("pipe"))) << "the pipe was replaced by a file";
        EXPECT_EQ(differencesByPath(walked, summaryOf(readScanFile(ScanFileSource::inMemory(text)))), "");
    }

    // "-" is standard output, not a file of that name.
    ::unlink("-");
    const ProgramRun toOutput = orvella({"--export", "-", tree.path("folder")});
    EXPECT_EQ(toOutput.status, 0) << said(toOutput);
    EXPECT_EQ(differencesByPath(walked, summaryOf(readScanFile(ScanFileSource::inMemory(toOutput.output)))), "");
    EXPECT_NE(::access("-", F_OK), 0) << "a file named - was written";
    ::unlink("-");

    // A device is written into: /dev/full says why it cannot take the scan,
    // in the system's words, and stays the device it is.
    const ProgramRun full = orvella({"--export", "/dev/full", tree.path("folder")});
    EXPECT_EQ(full.status, 1) << said(full);
    EXPECT_NE(full.errors.find("cannot write /dev/full: No space left on device"), std::string::npos) << said(full);
    struct stat device;
    ASSERT_EQ(::lstat("/dev/full", &device), 0);
    EXPECT_TRUE(S_ISCHR(device.st_mode));

    // A folder is refused.
    const ProgramRun folder = orvella({"--export", tree.path("folder"), tree.path("folder")});
    EXPECT_EQ(folder.status, 1) << said(folder);
    EXPECT_NE(folder.errors.find("cannot write"), std::string::npos) << said(folder);
}

TEST(ExportCommand, AFileThatIsNoScanOpensTheWindowWithTheNoticeWhereThereIsADisplay)
{
    TemporaryTree tree;
    writeText(tree.path("notes.txt"), "not a scan\n");
    const std::string picture = tree.path("window.png");
    const ProgramRun run = orvellaOnADisplay({"--screenshot", picture, tree.path("notes.txt")});
    EXPECT_EQ(run.status, 0) << said(run);
    EXPECT_EQ(::access(picture.c_str(), F_OK), 0) << "no window was shown";
    // From a terminal, the reason is on standard error too.
    EXPECT_NE(run.errors.find("neither a folder nor a scan file"), std::string::npos) << said(run);
}
