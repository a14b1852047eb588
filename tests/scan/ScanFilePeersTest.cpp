// Round trips with the command-line disk-usage tools that read and write the
// same scan files, where they are installed: ncdu's export opens as our own
// walk of the tree, and the tools read our export with the same totals.

#include "ScanByPath.h"

#include "scan/scanfile/ScanFileReader.h"
#include "scan/scanfile/ScanFileWriter.h"
#include "scan/walk/FolderWalk.h"

#include "support/ChildProcess.h"
#include "support/TemporaryTree.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <functional>
#include <unistd.h>
#include <vector>

namespace {

// Runs a tool as the calling process's user with a bare environment. HOME
// is left out: ncdu then reads no configuration, where one in a home this
// user cannot read would stop it.
ProgramRun runPeer(const std::vector<std::string> &arguments)
{
    return runProgram(arguments, {"PATH=/usr/bin:/bin", "LC_ALL=C.UTF-8"});
}

std::string describe(const ProgramRun &run)
{
    return "exit status " + std::to_string(run.status) + ", said: " + run.errors;
}

// The odd names a tree of a real disk holds, each as a file of some bytes.
const std::vector<std::string> oddNames = {
    "double \"quoted\"",
    "back\\slash",
    "new\nline",
    "tab\there",
    "control\x01"
    "byte",
    "\x7f"
    "delete",
    "\xe6\x96\x87\xe6\xa1\xa3 report.pdf", // CJK
    "\xf0\x9f\x98\x80 smile.png",          // an emoji, outside the basic plane
    " leading space.txt",
    std::string(251, 'l') + ".mp3", // 255 bytes, the longest name there is
};

// Paths of one file with three names, all in one folder.
const std::vector<std::string> hardLinked = {"links/first.iso", "links/second.iso", "links/third.iso"};

// A tree with what makes scans disagree: odd names, one that is not UTF-8,
// hard links, a sparse file, a folder its walker cannot read, special items.
void makeTree(const TemporaryTree &tree)
{
    tree.setMode("", 0755); // let the unprivileged tools in
    tree.folder("names");
    std::int64_t size = 1000;
    for (const std::string &name : oddNames)
        tree.file("names/" + name, size += 3000);
    tree.file("names/not text \xff\xfe.txt", 9000);
    tree.folder("links");
    tree.file(hardLinked[0], 70000);
    tree.hardLink(hardLinked[0], hardLinked[1]);
    tree.hardLink(hardLinked[0], hardLinked[2]);
    tree.folder("media");
    tree.folder("media/photos");
    tree.file("media/photos/beach.JPG", 40000);
    tree.file("media/song.flac", 120000);
    tree.sparseFile("media/disk.img", 64 * 1024 * 1024);
    tree.folder("media/empty");
    tree.symlink("media/photos", "shortcut");
    tree.fifo("pipe");
    tree.folder("locked");
    tree.file("locked/secret.txt", 5000);
    tree.setMode("locked", 0000);
}

// Which of a file's names carries its bytes depends on the order each tool
// reads a folder in; both count it once. With all the names in one folder,
// every folder's total agrees; each name is compared by the set's sum.
void poolHardLinks(ScanByPath &byPath)
{
    std::int64_t sum = 0;
    for (const std::string &path : hardLinked)
        sum += byPath.count(path) ? byPath.at(path).bytes : 0;
    for (const std::string &path : hardLinked) {
        if (byPath.count(path))
            byPath.at(path).bytes = sum;
    }
}

DiskScan *scanIn(ScanResult &result, ChildChecks &checks, const std::string &what)
{
    auto *scan = std::get_if<DiskScan>(&result);
    if (!scan)
        checks.check(false, what + " failed: " + std::get<ScanFailure>(result).localizedDescription().toStdString());
    return scan;
}

// Sets the test up for a tool: the tree, and a folder for the files the
// tool and we write, open to the unprivileged user every case runs as.
struct PeerFixture {
    TemporaryTree tree;
    TemporaryTree out;
    PeerFixture()
    {
        makeTree(tree);
        out.setMode("", 0777);
    }
};

// In a child: becomes an unprivileged user, to whom "locked" is closed as
// root's folders never are; returns why not when it cannot.
std::string enterAsNobody(const PeerFixture &fixture)
{
    if (const std::string error = dropToNobody(); !error.empty())
        return "skip: cannot become an unprivileged user: " + error;
    if (::access(fixture.tree.path("locked").c_str(), R_OK) == 0)
        return "skip: the locked folder is still readable to this user";
    return {};
}

// gdu's total for a scan file, in bytes, or nothing when it printed no number.
std::optional<std::int64_t> firstNumber(const std::string &text)
{
    const std::size_t start = text.find_first_of("0123456789");
    if (start == std::string::npos)
        return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), value);
    return error == std::errc() ? std::optional(value) : std::nullopt;
}

// In a child as nobody: walks the tree, saves our export of it and hands
// both to `check`, which returns its failures.
using ExportCheck = std::function<std::string(const DiskScan &walked, const std::string &file)>;
std::string checkOurExport(const PeerFixture &fixture, const ExportCheck &check)
{
    if (std::string refused = enterAsNobody(fixture); !refused.empty())
        return refused;
    ChildChecks checks;
    ScanResult walkedResult = scanFolder(location(fixture.tree.root()), {});
    const DiskScan *walked = scanIn(walkedResult, checks, "our walk");
    if (!walked)
        return checks.failures();
    const std::string file = fixture.out.path("orvella.json");
    if (const std::optional<QString> error = saveScanFile(*walked, location(file)))
        return "cannot save our export: " + error->toStdString();
    return check(*walked, file);
}

} // namespace

TEST(ScanFilePeers, NcduExportOpensAsOurWalkOfTheTree)
{
    const std::string ncdu = installedProgram("ncdu");
    if (ncdu.empty())
        GTEST_SKIP() << "ncdu is not installed";
    const PeerFixture fixture;

    EXPECT_CHILD_PASSED(runInChild([&]() -> std::string {
        if (std::string refused = enterAsNobody(fixture); !refused.empty())
            return refused;
        ChildChecks checks;
        ScanResult walkedResult = scanFolder(location(fixture.tree.root()), {});
        const DiskScan *walked = scanIn(walkedResult, checks, "our walk");
        if (!walked)
            return checks.failures();

        // -0: no interface; -x: stay on the volume, as our walk does.
        const std::string file = fixture.out.path("ncdu.json");
        const ProgramRun run = ncduExport(ncdu, fixture.tree.root(), file);
        checks.check(run.status == 0, "ncdu -o: " + describe(run));
        ScanResult readResult = readScanFile(location(file), {});
        const DiskScan *read = scanIn(readResult, checks, "reading ncdu's export");
        if (!read)
            return checks.failures();

        checks.check(read->rootPath() == walked->rootPath(),
                     "root " + read->rootPath() + " is not " + walked->rootPath());
        ScanByPath expected = summarizeByPath(*walked);
        ScanByPath actual = summarizeByPath(*read);
        // The fixture is what it is meant to be: the locked folder and the
        // name that is not UTF-8 are the trouble, and nothing else is.
        checks.check(expected.at("locked").skipped == 1 && expected.at("names").skipped == 1
                         && expected.at("").skipped == 2,
                     "our walk did not meet the trouble the tree was made with");
        checks.check(expected.at("links").bytes >= 70000, "the hard-linked file is not counted");
        for (const std::string &name : oddNames)
            checks.check(expected.count("names/" + name) == 1, "our walk has no entry for \"" + name + "\"");
        poolHardLinks(expected);
        poolHardLinks(actual);
        // Everything else, the name that is not UTF-8 too, which both leave
        // out as trouble in its folder, is the same.
        checks.check(differencesByPath(expected, actual).empty(),
                     "ncdu's export differs from our walk:\n" + differencesByPath(expected, actual));
        return checks.failures();
    }));
}

TEST(ScanFilePeers, NcduReadsOurExportAndWritesItAgainAsItWas)
{
    const std::string ncdu = installedProgram("ncdu");
    if (ncdu.empty())
        GTEST_SKIP() << "ncdu is not installed";
    const PeerFixture fixture;

    EXPECT_CHILD_PASSED(runInChild([&]() -> std::string {
        return checkOurExport(fixture, [&](const DiskScan &walked, const std::string &file) {
            ChildChecks checks;
            // ncdu ends with status 0 on a file it cannot read: what it says
            // on its errors tells.
            const ProgramRun run = runPeer({ncdu, "--ignore-config", "-0", "-f", file, "-o", "-"});
            checks.check(run.status == 0 && run.errors.empty(), "ncdu -f: " + describe(run));
            ScanResult again = readScanFile(ScanFileSource::inMemory(run.output));
            if (const DiskScan *rewritten = scanIn(again, checks, "reading ncdu's re-export")) {
                checks.check(rewritten->bytes(0) == walked.bytes(0),
                             "ncdu's total " + std::to_string(rewritten->bytes(0)) + " is not "
                                 + std::to_string(walked.bytes(0)));
                // Every entry survives as it was, the trouble of the folders too.
                const std::string differences = differencesByPath(summarizeByPath(walked), summarizeByPath(*rewritten));
                checks.check(differences.empty(), "ncdu's re-export differs from our scan:\n" + differences);
            }
            return checks.failures();
        });
    }));
}

TEST(ScanFilePeers, GduReadsOurExportWithTheSameTotal)
{
    const std::string gdu = installedProgram("gdu");
    if (gdu.empty())
        GTEST_SKIP() << "gdu is not installed";
    const PeerFixture fixture;

    EXPECT_CHILD_PASSED(runInChild([&]() -> std::string {
        return checkOurExport(fixture, [&](const DiskScan &walked, const std::string &file) {
            ChildChecks checks;
            // gdu prints the disk usage of the whole scan in bytes.
            const ProgramRun run = runPeer({gdu, "-n", "-p", "-s", "--no-prefix", "-f", file});
            checks.check(run.status == 0, "gdu -f: " + describe(run));
            const std::optional<std::int64_t> total = firstNumber(run.output);
            checks.check(total == walked.bytes(0),
                         "gdu's total \"" + run.output + "\" is not " + std::to_string(walked.bytes(0)));
            return checks.failures();
        });
    }));
}
