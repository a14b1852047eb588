// The built program run from a terminal with no display: orvella --top
// prints the largest files of a folder or a scan file, one a line, and
// refuses what it cannot do in the language of the desktop.

#include "TerminalProgram.h"

#include <gtest/gtest.h>

#include <fstream>

#include <sys/stat.h>

namespace {

// Fixes the language, whatever the desktop running the tests uses, because the expected messages
// are compared as English text. The last test changes LANGUAGE alone and gets Chinese.
const std::vector<std::string> inEnglish = {"LANGUAGE=en", "LC_ALL=C.UTF-8"};

ProgramRun orvella(const std::vector<std::string> &arguments, const std::vector<std::string> &environment = inEnglish)
{
    return orvellaOnTerminal(arguments, environment);
}

// A line of the list as the system itself sizes the file: its blocks.
std::string lineOf(const std::string &path)
{
    // lstat does not follow a link, so a link would be sized as itself. st_blocks counts units of
    // 512 bytes whatever the block size of the file system: 8 blocks give 4096.
    struct stat status;
    // This text has no size and no line end, so it matches no line of the list, and the failed
    // comparison names the path.
    if (::lstat(path.c_str(), &status) != 0)
        return "missing " + path;
    return std::to_string(std::int64_t(status.st_blocks) * 512) + "\t" + path + "\n";
}

// Files, a folder, two links to one file, a package folder and a link.
const char *const scanFile = R"([1,2,{"progname":"tool"},
[{"name":"/srv","dsize":4096},
 {"name":"movie.mkv","dsize":9000448},
 [{"name":"docs","dsize":4096},{"name":"a.pdf","dsize":40960},{"name":"b.pdf","dsize":40960}],
 {"name":"xfile","dsize":1048576,"ino":7,"hlnkc":true,"nlink":2},
 {"name":"yfile","dsize":1048576,"ino":7,"hlnkc":true,"nlink":2},
 {"name":"shortcut","dsize":4096,"notreg":true},
 [{"name":"Tool.app","dsize":8192000}]
]])";

} // namespace

// The sizes lie far enough apart that rounding up to whole blocks does not change their order:
// 900,000, 500,000, 200,000, then 60,000.
TEST(TopCommand, PrintsTheLargestFilesOfAFolderWithoutADisplay)
{
    TemporaryTree tree;
    tree.folder("films");
    tree.file("films/trip.mp4", 900'000);
    tree.folder("films/Tool.app");
    tree.file("films/Tool.app/engine.so", 500'000);
    tree.file("photo.jpg", 200'000);
    tree.hardLink("photo.jpg", "films/photo again.jpg");
    tree.file("notes 文.txt", 60'000);
    // The largest file by length, but it takes up next to no blocks. It is missing from the
    // expected list, which shows that the order goes by space on disk.
    tree.sparseFile("disk.img", 50'000'000);
    // Some file systems give a target this long a block of its own. The link must stay out of the
    // list all the same, and out of the videos despite its suffix.
    tree.symlink(std::string(300, 'x'), "link.mp4");

    // Ten is more than the tree has to offer, so the whole list is printed and anything listed
    // wrongly would show.
    const ProgramRun all = orvella({"--top", "10", tree.root()});
    EXPECT_EQ(all.status, 0) << said(all);
    EXPECT_EQ(all.errors, "");
    // The walk counts the linked file at the path it met first, which the
    // order of the folder decides.
    const std::string linked = all.output.find("photo again") != std::string::npos ? "films/photo again.jpg"
                                                                                   : "photo.jpg";
    EXPECT_EQ(all.output, lineOf(tree.path("films/trip.mp4")) + lineOf(tree.path("films/Tool.app/engine.so"))
                              + lineOf(tree.path(linked)) + lineOf(tree.path("notes 文.txt")));

    // The same order cut after two lines: a smaller count shortens the list and does not change
    // what leads it.
    const ProgramRun two = orvella({"--top", "2", tree.root()});
    EXPECT_EQ(two.output, lineOf(tree.path("films/trip.mp4")) + lineOf(tree.path("films/Tool.app/engine.so")))
        << said(two);

    struct Case {
        const char *type;
        std::string output;
    };
    // A type is accepted in English or Chinese, in any case and with spaces around it. A type that
    // no file has prints nothing and still succeeds.
    const Case cases[] = {
        {"video", lineOf(tree.path("films/trip.mp4"))},
        {"IMAGE", lineOf(tree.path(linked))},
        {"应用与安装", lineOf(tree.path("films/Tool.app/engine.so"))},
        {"documents and data", lineOf(tree.path("notes 文.txt"))},
        {" Archives and backups ", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        const ProgramRun run = orvella({"--top", "10", "--type", c.type, tree.root()});
        EXPECT_EQ(run.status, 0) << said(run);
        EXPECT_EQ(run.output, c.output);
        EXPECT_EQ(run.errors, "");
    }
}

TEST(TopCommand, ReadsAScanFileAsTheExportDoes)
{
    TemporaryTree tree;
    const std::string source = tree.path("server scan.data");
    // The name has no scan suffix, so the program has to tell the file by its content.
    std::ofstream(source, std::ios::binary) << scanFile;

    struct Case {
        std::vector<std::string> arguments;
        std::string output;
    };
    // xfile and yfile share inode 7, so only the first is listed. The two PDF files of 40960 bytes
    // tie and come out as a.pdf, then b.pdf. Tool.app is a folder with no files in it: its 8192000
    // bytes are never listed, and the application type comes out empty. The shortcut is not a
    // regular file and is left out as well.
    const Case cases[] = {
        {{"--top", "10", source},
         "9000448\t/srv/movie.mkv\n1048576\t/srv/xfile\n40960\t/srv/docs/a.pdf\n40960\t/srv/docs/b.pdf\n"},
        {{"--top", "1", source}, "9000448\t/srv/movie.mkv\n"},
        {{"--top", "3", "--type", "document", source}, "40960\t/srv/docs/a.pdf\n40960\t/srv/docs/b.pdf\n"},
        {{"--top", "3", "--type", "视频", source}, "9000448\t/srv/movie.mkv\n"},
        {{"--type", "Unknown type", "--top", "3", source}, "1048576\t/srv/xfile\n"},
        {{"--top", "3", "--type", "application", source}, ""},
    };
    for (const Case &c : cases) {
        const ProgramRun run = orvella(c.arguments);
        EXPECT_EQ(run.status, 0) << said(run);
        EXPECT_EQ(run.output, c.output) << said(run);
        EXPECT_EQ(run.errors, "");
    }
}

TEST(TopCommand, RefusesWhatItCannotDoInPlainWords)
{
    TemporaryTree tree;
    makeSourcesToRefuse(tree);
    const std::string folder = tree.path("folder");

    struct Case {
        const char *what;
        std::vector<std::string> arguments;
        int status;
        std::string message; // a part of what it says on standard error
    };
    // Status 2 stands for arguments the command does not accept, status 1 for a source that fails
    // when it is read. 99999999999999999999 is beyond even an unsigned 64-bit number, and must be
    // refused like the other bad counts instead of wrapping to a usable one.
    const Case cases[] = {
        {"a count that is no number", {"--top", "many", folder}, 2, "whole number of at least 1, not “many”"},
        {"no count", {"--top", "", folder}, 2, "not “”"},
        {"a count of 0", {"--top", "0", folder}, 2, "at least 1"},
        {"a negative count", {"--top", "-3", folder}, 2, "at least 1"},
        {"a fraction", {"--top", "1.5", folder}, 2, "at least 1"},
        {"a count beyond any number", {"--top", "99999999999999999999", folder}, 2, "at least 1"},
        {"an unknown type", {"--top", "5", "--type", "movies", folder}, 2, "unknown file type “movies”: use video"},
        {"an empty type", {"--top", "5", "--type", "", folder}, 2, "unknown file type “”"},
        {"a type without --top", {"--type", "video", folder}, 2, "--type chooses the files of --top"},
        {"no source", {"--top", "5"}, 2, "--top needs a folder or a scan file to read"},
        {"two sources", {"--top", "5", folder, folder}, 2, "at most one"},
        {"a plain file", {"--top", "5", tree.path("plain.txt")}, 2, "is neither a folder nor a scan file"},
        {"with --export", {"--top", "5", "--export", tree.path("out.json"), folder}, 2, "takes no --export"},
        {"a missing source", {"--top", "5", tree.path("missing")}, 1, "cannot read " + tree.path("missing")},
        {"a broken scan file", {"--top", "5", tree.path("broken.json")}, 1, "cannot read " + tree.path("broken.json")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        expectRefusal(orvella(c.arguments), c.status, c.message);
    }

    // A list that cannot be written is a failure too, in the system's words.
    const ProgramRun full = runProgram({"/bin/sh", "-c", std::string("exec \"$0\" --top 5 \"$1\" > /dev/full"),
                                        ORVELLA_APP_PATH, folder},
                                       inEnglish);
    // In the script, $0 is the program and $1 the folder. exec puts the program in the shell's
    // place, so this status is the program's own.
    EXPECT_EQ(full.status, 1) << said(full);
    EXPECT_NE(full.errors.find("cannot write the list: No space left on device"), std::string::npos) << said(full);
}

TEST(TopCommand, SpeaksTheDesktopsLanguage)
{
    TemporaryTree tree;
    // The root exists and the count is valid, which leaves the unknown type as the one reason to
    // refuse. The status is 2 as in English; only the words change.
    const ProgramRun run = orvella({"--top", "5", "--type", "films", tree.root()},
                                   {"LANGUAGE=zh_CN", "LC_ALL=C.UTF-8"});
    EXPECT_EQ(run.status, 2) << said(run);
    EXPECT_NE(run.errors.find("未知的文件类型“films”"), std::string::npos) << said(run);
}
