/*
 * Tests the reading of scan files, the JSON array format of ncdu, into a DiskScan, and the writing
 * of a scan back into that format. Many tests build a text, pass it to readScanFile and compare
 * the scan by path with a table of expected entries, or the fault with an expected kind and byte
 * offset. The helpers carry this path: gzipped makes compressed input, read and scanOf unwrap a
 * success, faultOf unwraps a failure, and exported turns a scan into text again. Other tests cover
 * a walked tree that is saved and read back, stop requests, progress, a memory budget and a full
 * disk. The tests share no state, and their files on disk live in a TemporaryTree.
 */
#include "ScanByPath.h"

#include "scan/scanfile/ScanFileReader.h"
#include "scan/scanfile/ScanFileWriter.h"
#include "scan/walk/FolderWalk.h"

#include "support/ChildProcess.h"
#include "support/TemporaryTree.h"
#include "support/TestPaths.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <stop_token>
#include <zlib.h>

#include <sys/mount.h>

using Kind = ScanFileFault::Kind;

namespace {

// Takes the result by value so that the scan can be moved out of it. A failure becomes an
// exception, which GoogleTest by default reports as a failure of the running test, so callers use
// the scan without a check of their own.
DiskScan scanOf(ScanResult result)
{
    if (auto *failure = std::get_if<ScanFailure>(&result))
        throw std::runtime_error("failed: " + failure->localizedDescription().toStdString());
    return std::move(std::get<DiskScan>(result));
}

// Serves plain and compressed text alike, as the reader tells gzip by its first bytes. A text that
// is meant to fail goes through faultOf instead, since scanOf throws.
DiskScan read(std::string_view text)
{
    return scanOf(readScanFile(ScanFileSource::inMemory(text)));
}

// Collects the pieces that writeScanFile hands to the sink into one string. The sink answers true
// for each piece, and with the default leaveOut the whole scan is written.
std::string exported(const DiskScan &scan, const ScanFileLeaveOut &leaveOut = {})
{
    std::string text;
    writeScanFile(
        scan,
        [&text](std::string_view piece) {
            text.append(piece);
            return true;
        },
        leaveOut);
    return text;
}

// A result without a fault comes back as malformed at offset -1. No expected offset is negative,
// so where offsets are compared a text that was read after all cannot pass for a malformed one.
// The tests that compare only the kind expect other kinds.
ScanFileFault faultOf(const ScanResult &result)
{
    const auto *failure = std::get_if<ScanFailure>(&result);
    if (!failure || !failure->fault)
        return {Kind::malformed, -1, false}; // read, or failed otherwise
    return *failure->fault;
}

// Packs the text as one complete gzip member with a single call of deflate. That works because the
// buffer is sized by deflateBound, so Z_FINISH has room for everything at once.
std::string gzipped(std::string_view text)
{
    // The zeroed zalloc, zfree and opaque make zlib use its default allocator.
    z_stream z{};
    // 15 window bits plus 16 ask for a gzip header and trailer in place of the zlib ones.
    deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, static_cast<uLong>(text.size())) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    // Cuts the unused end of the buffer; its zero bytes would otherwise follow the member as if
    // they were more input.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Builds one row of an expected table. For a folder, bytes and skipped include everything beneath
// it.
EntrySummary entry(EntryKind kind, std::int64_t bytes, FileSpectrum spectrum = FileSpectrum::unknown,
                   std::int64_t skipped = 0)
{
    return {kind, bytes, spectrum, skipped};
}

} // namespace

TEST(ScanFileReader, ReadsWhatTheToolsWrite)
{
    // Every field of the format, as the tools write them: a hard link met
    // twice, items excluded or unreadable, special files with and without a
    // mode, escaped names, a folder without sizes, and fields unknown to us
    // that hold any JSON.
    const DiskScan scan = read(
        R"([1,2,{"progname":"ncdu","progver":"1.18","timestamp":1797447225,"extra":[1,{"a":null}]},
[{"name":"/srv/","asize":4096,"dsize":4096,"dev":65024},
{"name":"b.bin","asize":10000,"dsize":12288},
{"name":"h","asize":3,"dsize":4096,"ino":10961216,"hlnkc":true,"nlink":2},
[{"name":"a","asize":4096,"dsize":4096,"uid":0,"gid":0,"mode":16877,"mtime":1797489187},
{"name":"f.txt","asize":3,"dsize":4096,"ino":10961216,"hlnkc":true,"nlink":2},
{"name":"other-volume.txt","dsize":4096,"dev":7,"ino":10961216,"hlnkc":true}],
[{"name":"locked","asize":4096,"dsize":4096,"read_error":true}],
[{"name":"proc","excluded":"kernfs"},{"name":"never-counted","dsize":4096}],
{"name":"mnt","excluded":"otherfs"},
{"name":"gone.mp3","dsize":8192,"read_error":true},
{"name":"link","asize":5,"notreg":true,"mode":41471},
{"name":"fifo","notreg":true},
{"name":"caf\u00e9 \"\\\n\ud83d\ude00.JPG","dsize":512,"future":{"nested":[[],{}]},"unknown":"x"},
[{"name":"gdu-folder","mtime":1797489187},{"name":"song.flac","dsize":4096,"mtime":1797489187}]]])");

    // The slash at the end of the root's name in the text is dropped.
    EXPECT_EQ(scan.rootPath(), "/srv");
    EXPECT_EQ(scan.rootURL(), QStringLiteral("/srv"));
    EXPECT_FALSE(scan.volume()) << "a scan file tells nothing of the volume";
    // The root's total is 4096 each for the root, h, a, other-volume.txt, locked and song.flac,
    // plus 12288 and 512, 37376 in all. f.txt adds nothing because h already has its inode on
    // device 65024, while other-volume.txt has the same inode on device 7 and counts in full.
    // gone.mp3 and the item inside the excluded proc add nothing either. The four skipped are
    // locked, proc, mnt and gone.mp3.
    const ScanByPath expected = {
        {"", entry(EntryKind::directory, 4096 * 6 + 12288 + 512, FileSpectrum::unknown, 4)},
        {"b.bin", entry(EntryKind::file, 12288, scan.spectrum(scan.children(0)[0]) /* by the type database */)},
        {"h", entry(EntryKind::file, 4096)},
        {"a", entry(EntryKind::directory, 4096 + 4096)},
        {"a/f.txt", entry(EntryKind::file, 0, FileSpectrum::document)},
        {"a/other-volume.txt", entry(EntryKind::file, 4096, FileSpectrum::document)},
        {"locked", entry(EntryKind::directory, 4096, FileSpectrum::unknown, 1)},
        {"proc", entry(EntryKind::unavailable, 0, FileSpectrum::unknown, 1)},
        {"mnt", entry(EntryKind::unavailable, 0, FileSpectrum::unknown, 1)},
        {"gone.mp3", entry(EntryKind::unavailable, 0, FileSpectrum::unknown, 1)},
        {"link", entry(EntryKind::other, 0)},
        {"fifo", entry(EntryKind::other, 0)},
        {"caf\xc3\xa9 \"\\\n\xf0\x9f\x98\x80.JPG", entry(EntryKind::file, 512, FileSpectrum::image)},
        {"gdu-folder", entry(EntryKind::directory, 4096, FileSpectrum::unknown)},
        {"gdu-folder/song.flac", entry(EntryKind::file, 4096, FileSpectrum::audio)},
    };
    ScanByPath actual = summarizeByPath(scan);
    // The type database of the machine decides the spectrum of a .bin file, so it is copied here,
    // and only the kind, the bytes and the skipped count of this entry are compared.
    actual.at("b.bin").spectrum = expected.at("b.bin").spectrum;
    EXPECT_EQ(differencesByPath(expected, actual), "");
    // The mode tells a link from other special files.
    for (const std::uint32_t child : scan.children(0)) {
        if (scan.name(child) == "link") {
            // The comparison by path takes a link as other, so the exact kind is asked of the scan
            // itself. Mode 41471 is octal 120777, whose type bits mean a symbolic link.
            EXPECT_EQ(scan.kind(child), EntryKind::link);
        } else if (scan.name(child) == "fifo") {
            EXPECT_EQ(scan.kind(child), EntryKind::other);
        }
    }
}

TEST(ScanFileReader, NamesThatAreNotTextAreTroubleAsInAWalk)
{
    // A name of bytes that are not UTF-8 (raw, or an unpaired surrogate)
    // gets no row, counts as trouble in its folder, and nothing below it is read.
    const DiskScan scan = read("[1,2,{},[{\"name\":\"/r\"},{\"name\":\"bad\xff\",\"dsize\":4096},"
                               "[{\"name\":\"lone\\ud800\",\"dsize\":4096},{\"name\":\"inside\",\"dsize\":4096}],"
                               "{\"name\":\"good\",\"dsize\":1024}]]");
    // Both bad names carry 4096 bytes, yet the root totals only the 1024 of good. The folder with
    // the lone surrogate counts once, whatever it holds, so the skipped count is 2 and not 3.
    const ScanByPath expected = {
        {"", entry(EntryKind::directory, 1024, FileSpectrum::unknown, 2)},
        {"good", entry(EntryKind::file, 1024)},
    };
    EXPECT_EQ(differencesByPath(expected, summarizeByPath(scan)), "");
}

TEST(ScanFileReader, AWalkedTreeComesBackAsItWasWritten)
{
    TemporaryTree tree;
    tree.folder("photos");
    tree.file("photos/beach.JPG", 20000);
    // JSON allows neither a bare quote, backslash, line feed nor control byte in a string, so this
    // name tests the writer's escapes together with the reader's.
    tree.file("photos/a\"quote\\and\nline\x01.png", 5000);
    tree.hardLink("photos/beach.JPG", "beach-again.jpg");
    tree.folder("\xe6\x96\x87\xe6\xa1\xa3 docs");
    tree.file("\xe6\x96\x87\xe6\xa1\xa3 docs/report.pdf", 9000);
    // The length of this file and the space it takes on disk differ widely, so a mix-up of the two
    // sizes would show in the comparison.
    tree.sparseFile("disk.img", 50'000'000);
    tree.symlink("photos", "shortcut");
    tree.fifo("pipe");
    tree.folder("empty");
    const DiskScan walked = scanOf(scanFolder(location(tree.root()), {}));
    // The walk itself supplies the expected values, because the space a file takes depends on the
    // file system under the temporary folder.
    const ScanByPath expected = summarizeByPath(walked);

    const std::string text = exported(walked);
    EXPECT_TRUE(text.starts_with("[1,2,{\"progname\":\"orvella\"")) << text.substr(0, 60);
    const DiskScan plain = read(text);
    EXPECT_EQ(plain.rootPath(), walked.rootPath());
    EXPECT_EQ(differencesByPath(expected, summarizeByPath(plain)), "");

    // Saved to a file, compressed by its name, and read back from it.
    TemporaryTree out;
    for (const char *name : {"scan.json", "scan.json.gz", "scan.json.zst"}) {
        SCOPED_TRACE(name);
        const QString path = location(out.path(name));
        // The result is empty on success and holds the text of the error otherwise.
        ASSERT_EQ(saveScanFile(walked, path), std::nullopt);
        EXPECT_TRUE(looksLikeScanFile(path));
        EXPECT_EQ(differencesByPath(expected, summarizeByPath(scanOf(readScanFile(path, {})))), "");
    }
    EXPECT_FALSE(looksLikeScanFile(location(tree.path("photos/beach.JPG"))));
    EXPECT_FALSE(looksLikeScanFile(location(tree.path("photos"))));
    // What is not a file, or not there, is refused without reading.
    EXPECT_EQ(std::get<ScanFailure>(readScanFile(location(tree.path("photos")), {})), ScanFailure::posix(EISDIR));
    EXPECT_EQ(std::get<ScanFailure>(readScanFile(location(tree.path("missing")), {})), ScanFailure::posix(ENOENT));
    // Nothing has the fifo open for writing, so a plain blocking open for reading would hang here;
    // the call must come back with a fault.
    EXPECT_EQ(faultOf(readScanFile(location(tree.path("pipe")), {})).kind, Kind::notAnExport);
}

TEST(ScanFileReader, LeavesOutWhatItIsToldWithEverythingBelow)
{
    TemporaryTree tree;
    tree.folder("keep");
    tree.file("keep/a.txt", 4000);
    tree.folder("drop");
    tree.folder("drop/deeper");
    tree.file("drop/deeper/b.txt", 4000);
    tree.file("drop.txt", 4000);
    const DiskScan walked = scanOf(scanFolder(location(tree.root()), {}));
    const auto named = [&walked](std::string_view name) {
        return [&walked, name](EntryId id) { return walked.name(id) == name; };
    };

    ScanByPath expected = summarizeByPath(walked);
    // The total of drop already includes deeper and b.txt, so these two rows are all that the root
    // loses. They must be read before the next line erases them.
    const std::int64_t dropped = expected.at("drop").bytes + expected.at("drop.txt").bytes;
    // The prefix matches drop, everything below it, and drop.txt.
    std::erase_if(expected, [](const auto &item) { return item.first.starts_with("drop"); });
    expected.at("").bytes -= dropped;
    // The predicate names only the two items at the top. That deeper and b.txt vanish as well
    // shows that leaving out a folder takes its contents along.
    const ScanFileLeaveOut leaveOut = [&](EntryId id) { return named("drop")(id) || named("drop.txt")(id); };
    EXPECT_EQ(differencesByPath(expected, summarizeByPath(read(exported(walked, leaveOut)))), "");
    // The root is never left out: the file always holds a scan.
    EXPECT_EQ(read(exported(walked, [](EntryId) { return true; })).entryCount(), 1);
}

TEST(ScanFileReader, BrokenFilesSayWhatAndWhere)
{
    const std::string head = R"([1,2,{},[{"name":"/r"},)";
    // Turns a place in the text after head into an offset from the start of the file. head is 23
    // bytes long, and the 20 bytes of {"name":"a","dsize": lead to 43, the first byte of the
    // number.
    const auto at = [&head](std::string_view before) { return static_cast<std::int64_t>(head.size() + before.size()); };
    const std::string deepFolder = R"([{"name":"d"},)";
    std::string tooDeep = head;
    // 65535 of these folders are accepted below the root and the last of the 65536 is refused.
    // Each is 14 bytes long, so the fault lies at 23 + 65535 * 14 = 917513.
    for (int level = 0; level < 65536; ++level)
        tooDeep += deepFolder;
    // The value of an unknown field has a nesting limit of its own: the 513th bracket, 512 bytes
    // after the first, is the fault. The brackets can stay open because the reading ends there.
    std::string deepUnknown = head + R"({"name":"f","x":)" + std::string(600, '[');
    // This size is valid by itself. Two of them overflow the sum, so that case expects the fault
    // at the second number.
    const std::string huge = std::to_string(std::numeric_limits<std::int64_t>::max());

    struct Case {
        const char *what;
        std::string text;
        Kind kind;
        std::int64_t offset;
    };
    // A bad value is reported where it begins, a bad escape at its backslash and a cut text at its
    // end. A name that is missing or has forbidden content is reported at the start of its info
    // object, but one that is too long at its opening quote.
    const Case cases[] = {
        {"empty", "", Kind::notAnExport, 0},
        {"other text", "hello", Kind::notAnExport, 0},
        {"an object", R"({"name":"/r"})", Kind::notAnExport, 0},
        {"an array of text", R"( ["x"])", Kind::notAnExport, 2},
        {"major version 2", R"([2,0,{},[{"name":"/r"}]])", Kind::unsupportedVersion, 1},
        {"minor version out of range", R"([1,10001,{},[{"name":"/r"}]])", Kind::unsupportedVersion, 3},
        {"metadata not an object", R"([1,2,[],[{"name":"/r"}]])", Kind::malformed, 5},
        {"root not a folder", R"([1,2,{},{"name":"/r"}])", Kind::malformed, 8},
        {"folder without info", head + R"([[]]]])", Kind::malformed, at("[")},
        {"negative size", head + R"({"name":"a","dsize":-4096}]])", Kind::impossibleSize,
         at(R"({"name":"a","dsize":)")},
        {"fractional size", head + R"({"name":"a","dsize":1.5}]])", Kind::impossibleSize,
         at(R"({"name":"a","dsize":)")},
        {"size with exponent", head + R"({"name":"a","dsize":4e3}]])", Kind::impossibleSize,
         at(R"({"name":"a","dsize":)")},
        {"size beyond 64 bits", head + R"({"name":"a","dsize":99999999999999999999}]])", Kind::impossibleSize,
         at(R"({"name":"a","dsize":)")},
        {"sizes that overflow the total",
         head + R"({"name":"a","dsize":)" + huge + R"(},{"name":"b","dsize":)" + huge + "}]]", Kind::impossibleSize,
         at(R"({"name":"a","dsize":)" + huge + "},")},
        {"negative inode", head + R"({"name":"a","ino":-1}]])", Kind::impossibleSize, at(R"({"name":"a","ino":)")},
        {"no name", head + R"({"dsize":4096}]])", Kind::badName, at("")},
        {"name with a slash", head + R"({"name":"a/b"}]])", Kind::badName, at("")},
        {"name ..", head + R"({"name":".."}]])", Kind::badName, at("")},
        {"name with NUL", head + R"({"name":"a\u0000b"}]])", Kind::badName, at("")},
        {"name too long", head + R"({"name":")" + std::string(70000, 'n') + R"("}]])", Kind::badName,
         at(R"({"name":)")},
        {"name not a string", head + R"({"name":5}]])", Kind::malformed, at(R"({"name":)")},
        {"bad escape", head + R"({"name":"a\qb"}]])", Kind::malformed, at(R"({"name":"a)")},
        {"bad literal", head + R"({"name":"a","hlnkc":tru}]])", Kind::malformed, at(R"({"name":"a","hlnkc":)")},
        {"missing comma", head + R"({"name":"a"} {"name":"b"}]])", Kind::malformed, at(R"({"name":"a"} )")},
        {"text after the end", head + R"({"name":"a"}]] x)", Kind::malformed, at(R"({"name":"a"}]] )")},
        {"cut in a name", head + R"({"name":"a)", Kind::cutShort, at(R"({"name":"a)")},
        {"cut after an item", head + R"({"name":"a"},)", Kind::cutShort, at(R"({"name":"a"},)")},
        {"cut in a number", head + R"({"name":"a","dsize":40)", Kind::cutShort, at(R"({"name":"a","dsize":40)")},
        {"cut before the end", head + R"({"name":"a"}])", Kind::cutShort, at(R"({"name":"a"}])")},
        {"folders nested too deep", tooDeep, Kind::tooDeep,
         at("") + 65535 * static_cast<std::int64_t>(deepFolder.size())},
        {"unknown value nested too deep", deepUnknown, Kind::tooDeep, at(R"({"name":"f","x":)") + 512},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.what);
        const ScanFileFault fault = faultOf(readScanFile(ScanFileSource::inMemory(test.text)));
        EXPECT_EQ(fault.kind, test.kind);
        EXPECT_EQ(fault.offset, test.offset);
        EXPECT_FALSE(fault.compressed);
        // The notice says where, in bytes.
        EXPECT_TRUE(fault.localizedDescription().contains(QLocale().toString(static_cast<qlonglong>(test.offset))))
            << fault.localizedDescription().toStdString();
    }
}

TEST(ScanFileReader, ItemsReadAlikeHoweverTheTextSpellsOrSplitsThem)
{
    // A file of two names with its folder, spelled as writers of the format
    // do and as JSON allows otherwise; read from memory, and from files in
    // which the pieces the reading takes in split the first name's info
    // object at every byte.
    struct Spelling {
        const char *what;
        std::string first;  // the info object of a.mp3, inode 12
        std::string second; // of b.mp3, the same file
    };
    // All spellings must give the same tree. b.mp3 shares inode 12 with a.mp3 and so takes 0
    // bytes, which would fail if ino or hlnkc got lost. Some spellings lack asize and nlink, which
    // changes nothing, and of two names in one object the last one counts.
    const Spelling spellings[] = {
        {"as written", R"({"name":"a.mp3","asize":4000,"dsize":4096,"ino":12,"hlnkc":true,"nlink":2})",
         R"({"name":"b.mp3","asize":4000,"dsize":4096,"ino":12,"hlnkc":true,"nlink":2})"},
        {"spaced", "{ \"name\" : \"a.mp3\" ,\n\t\"dsize\" : 4096 , \"ino\" : 12 , \"hlnkc\" : true }",
         R"({"name" :"b.mp3", "dsize":4096,"ino":12,"hlnkc":true})"},
        {"escaped", R"({"name":"\u0061.mp3","dsize":4096,"ino":12,"hlnkc":true})",
         R"({"n\u0061me":"b.mp3","dsize":4096,"ino":12,"hlnkc":true})"},
        {"reordered, with values skipped",
         R"({"x":{"y":[1,-2.5e3,"z"]},"hlnkc":true,"ino":12,"dsize":4096,"name":"a.mp3","mode":null})",
         R"({"t":-1,"dsize":4096,"name":"x","name":"b.mp3","ino":12,"hlnkc":true,"notreg":false})"},
    };
    const std::string head = R"([1,2,{"progname":"test"},[{"name":"/r","dsize":4096},[{"name":"music","dsize":4096},)";
    // music has 4096 bytes of its own and 4096 from a.mp3; the root adds its own 4096 to reach
    // 12288.
    const ScanByPath expected = {
        {"", entry(EntryKind::directory, 12288)},
        {"music", entry(EntryKind::directory, 8192)},
        {"music/a.mp3", entry(EntryKind::file, 4096, FileSpectrum::audio)},
        {"music/b.mp3", entry(EntryKind::file, 0, FileSpectrum::audio)},
    };
    // Must equal the reader's piece size. With another value the comparisons could still pass, but
    // the splits would no longer fall inside the object.
    constexpr std::size_t pieceBytes = 256 * 1024; // what the reading of a file takes in at a time
    TemporaryTree out;
    for (const Spelling &spelling : spellings) {
        SCOPED_TRACE(spelling.what);
        const std::string tree = spelling.first + ",\n" + spelling.second + "]]]";
        EXPECT_EQ(differencesByPath(expected, summarizeByPath(read(head + tree))), "");
        // The comma of head moves behind the spaces, so tree begins at pieceBytes - split. In the
        // first spelling a split of 3 puts it at 262144 - 3 = 262141, and the first piece ends
        // after {"n. The range includes the full size, where the piece ends between the object and
        // the comma after it.
        for (std::size_t split = 0; split <= spelling.first.size(); ++split) {
            // White space before the tree puts the end of the first piece `split` bytes into the object.
            const std::string text = head.substr(0, head.size() - 1)
                                   + std::string(pieceBytes - head.size() - split, ' ') + "," + tree;
            const std::string path = out.path("split.json");
            FILE *file = std::fopen(path.c_str(), "wb");
            ASSERT_NE(file, nullptr);
            std::fwrite(text.data(), 1, text.size(), file);
            // Closing flushes the buffered text, which has to be in the file before the reader
            // opens it by path.
            std::fclose(file);
            EXPECT_EQ(differencesByPath(expected, summarizeByPath(scanOf(readScanFile(location(path), {})))), "")
                << "split " << split << " bytes into the object";
        }
    }
}

TEST(ScanFileReader, CompressedFilesAreToldByTheirFirstBytes)
{
    const std::string text = R"([1,2,{},[{"name":"/r"},{"name":"a.txt","dsize":4096}]])";
    const std::string compressed = gzipped(text);
    EXPECT_EQ(read(compressed).bytes(0), 4096);
    // Two members one after the other are one text.
    const std::string split = gzipped(text.substr(0, 20)) + gzipped(text.substr(20));
    EXPECT_EQ(read(split).bytes(0), 4096);

    // Damage in the stream, or a stream cut short, is told as such.
    std::string damaged = compressed;
    // The first 10 bytes are the gzip header and the last 8 the checksum and length. They stay
    // intact, so the input is still recognised as gzip and the damage lies in the deflate data.
    for (std::size_t i = 12; i < damaged.size() - 8; ++i)
        damaged[i] = static_cast<char>(~damaged[i]);
    EXPECT_EQ(faultOf(readScanFile(ScanFileSource::inMemory(damaged))).kind, Kind::corruptCompression);
    // The compressed stream ends early here, which is a different fault from cutShort, the one for
    // JSON text that ends early.
    const ScanFileFault cut = faultOf(
        readScanFile(ScanFileSource::inMemory(std::string_view(compressed).substr(0, compressed.size() / 2))));
    EXPECT_EQ(cut.kind, Kind::corruptCompression);
    // A fault in the text inside counts the decompressed bytes.
    const ScanFileFault inside = faultOf(
        readScanFile(ScanFileSource::inMemory(gzipped(R"([1,2,{},[{"name":"/r"},{"name":"a","dsize":-1}]])"))));
    EXPECT_EQ(inside.kind, Kind::impossibleSize);
    // 23 bytes lead up to the item and 20 more up to its negative number, counted in the text
    // before compression.
    EXPECT_EQ(inside.offset, 43);
    EXPECT_TRUE(inside.compressed);
}

TEST(ScanFileReader, ReportsProgressAndStopsWhenAsked)
{
    std::string text = R"([1,2,{},[{"name":"/r"})";
    for (int i = 0; i < 5000; ++i)
        text += ",{\"name\":\"f" + std::to_string(i) + ".txt\",\"dsize\":512}";
    text += "]]";

    std::vector<ScanProgress> reports;
    const DiskScan scan = scanOf(readScanFile(ScanFileSource::inMemory(text), {},
                                              [&](const ScanProgress &report) { reports.push_back(report); }));
    // The scan counts the root as an entry, while the progress checked below counts only the 5000
    // items under it.
    EXPECT_EQ(scan.entryCount(), 5001);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().items, 5000);
    EXPECT_EQ(reports.back().bytes, 5000 * 512);
    // The last report must come with the reading complete, so its fraction is exactly 1 and its
    // totals are those of the whole text.
    EXPECT_DOUBLE_EQ(reports.back().fraction, 1.0);

    std::stop_source stop;
    // The stop is requested before the reading starts, so even this text, which was read without a
    // fault above, must end as cancelled.
    stop.request_stop();
    const auto result = readScanFile(ScanFileSource::inMemory(text), stop.get_token());
    ASSERT_TRUE(std::holds_alternative<ScanFailure>(result));
    EXPECT_TRUE(std::get<ScanFailure>(result).cancelled);
}

TEST(ScanFileReader, AnEscapedSurrogatePairsOnlyWithAnEscapedOne)
{
    // Each name stands alone in a folder: a name that is not UTF-8 after its
    // escapes are resolved gets no row and counts as trouble, as in a walk;
    // one that is keeps exactly these bytes.
    struct Case {
        const char *what;
        std::string jsonName; // as it stands between the quotes
        std::string expected; // the name read, or empty when it is not text
    };
    const std::string smiley = "\xf0\x9f\x98\x80";
    // UTF-8 forbids encoded surrogates, so these three bytes are not text. A reader that joined
    // them with an escaped half would make a valid character out of an invalid name.
    const std::string rawHigh = "\xed\xa0\xbd"; // U+D83D as CESU-8
    const std::string rawLow = "\xed\xb8\x80";  // U+DE00 as CESU-8
    // One unpaired half spoils the whole name: with two highs and one low, the second high pairs
    // with the low, but the first is left alone.
    const Case cases[] = {
        {"two escapes", R"(\ud83d\ude00)", smiley},
        {"raw UTF-8", smiley, smiley},
        {"raw high bytes, escaped low", rawHigh + R"(\ude00)", ""},
        {"escaped high, raw low bytes", R"(\ud83d)" + rawLow, ""},
        {"raw high and low bytes", rawHigh + rawLow, ""},
        {"an escaped high alone", R"(a\ud83d)", ""},
        {"an escaped low alone", R"(\ude00b)", ""},
        {"a high, a letter, a low", R"(\ud83dx\ude00)", ""},
        {"two highs, one low", R"(\ud83d\ud83d\ude00)", ""},
        {"a pair after raw high bytes", rawHigh + R"(\ud83d\ude00)", ""},
        {"a pair, then text", R"(\ud83d\ude00.txt)", smiley + ".txt"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // jsonName goes in unchanged, so its escapes reach the reader unresolved.
        const DiskScan scan = read("[1,2,{},[{\"name\":\"/r\"},{\"name\":\"" + c.jsonName + "\",\"dsize\":512}]]");
        if (c.expected.empty()) {
            EXPECT_EQ(scan.entryCount(), 1) << "a name that is not text has no row";
            EXPECT_EQ(scan.skipped(0), 1);
        } else {
            // Has to end the test on failure, because name(1) below needs a second row.
            ASSERT_EQ(scan.entryCount(), 2);
            EXPECT_EQ(scan.name(1), c.expected);
            EXPECT_EQ(scan.skipped(0), 0);
        }
    }
}

namespace {

// `text` compressed `count` times over as gzip members one after the other,
// which read as one text: gigabytes of it in a few kilobytes, made at once.
std::string gzipRepeated(std::string_view text, int count)
{
    // The text is compressed once and the member copied, so 512 MiB of text cost the compression
    // of a single MiB.
    const std::string member = gzipped(text);
    std::string out;
    out.reserve(member.size() * static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        out += member;
    return out;
}

} // namespace

TEST(ScanFileReader, AStopEndsTheReadingWhateverTheTextHolds)
{
    // Hundreds of megabytes in which the reader finds no entry: white space
    // before, inside and after the tree, and a long value of a field it skips.
    // The first progress report, which the reading owes by the bytes it has
    // read, asks it to stop. Each text ends in a fault, which a reading that
    // heard of the stop only at the next entry or at the end would give.
    const std::string spaces(1 << 20, ' ');
    const std::string letters(1 << 20, 'x');
    constexpr int megabytes = 512;
    struct Case {
        const char *what;
        std::string before;
        std::string filler;
        std::string after;
    };
    // Each filler is legal where it stands, so a reader must pass through all of it to meet the
    // fault: a question mark begins no JSON value, and after a backslash it is no JSON escape.
    const Case cases[] = {
        {"white space before the tree", "[1,2,{},", spaces, "?"},
        {"white space between entries", R"([1,2,{},[{"name":"/r"},)", spaces, "?"},
        {"white space after the tree", R"([1,2,{},[{"name":"/r"}])", spaces, "?"},
        {"a long skipped string", R"([1,2,{"comment":")", letters, "\\?"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The members read as one text, so the filler continues whatever the part before it left
        // open, even a string.
        const std::string file = gzipped(c.before) + gzipRepeated(c.filler, megabytes) + gzipped(c.after);
        std::stop_source stop;
        std::vector<ScanProgress> reports;
        const auto started = std::chrono::steady_clock::now();
        std::chrono::steady_clock::time_point stopAsked;
        const ScanResult result = readScanFile(ScanFileSource::inMemory(file), stop.get_token(),
                                               [&](const ScanProgress &report) {
                                                   reports.push_back(report);
                                                   // More reports may follow before the stop takes
                                                   // effect; only the first may set the time, or the
                                                   // measured delay would come out too short.
                                                   if (!stop.stop_requested()) {
                                                       stopAsked = std::chrono::steady_clock::now();
                                                       stop.request_stop();
                                                   }
                                               });
        const auto ended = std::chrono::steady_clock::now();
        ASSERT_TRUE(std::holds_alternative<ScanFailure>(result)) << "read to its end without a report";
        // The fault at the end of the text is a ScanFailure as well, so only this flag shows that
        // the stop ended the reading.
        EXPECT_TRUE(std::get<ScanFailure>(result).cancelled);
        ASSERT_FALSE(reports.empty());
        EXPECT_GT(reports.front().fraction, 0.0) << "progress counts the bytes read";
        // A first report at 1 would mean that the whole text was read before anything was told.
        EXPECT_LT(reports.front().fraction, 1.0);
        // Told, not asserted: a test on a loaded machine is no place for timing.
        std::printf("%s: stop after %.3f s took effect in %.4f s\n", c.what,
                    std::chrono::duration<double>(stopAsked - started).count(),
                    std::chrono::duration<double>(ended - stopAsked).count());
    }
}

TEST(ScanFileReader, LongNamesCountAgainstTheMemoryATableMayTake)
{
    // The same number of entries fits in a table of 32 MiB with short names
    // and not with names of 4000 bytes, which a few kilobytes of gzip make.
    constexpr std::int64_t budget = 32 << 20;
    // Names of 8 bytes come to 160000 bytes in all, far below the budget of 33554432; names of
    // 4000 bytes come to 80000000, well above it.
    constexpr int count = 20000;
    for (const std::size_t nameLength : {std::size_t(8), std::size_t(4000)}) {
        SCOPED_TRACE(nameLength);
        // The six digits added below fill the name up to nameLength and make each one distinct. A
        // nameLength under 6 would wrap the unsigned subtraction.
        const std::string filler(nameLength - 6, 'n');
        std::string entries;
        for (int i = 0; i < count; ++i) {
            char number[16];
            std::snprintf(number, sizeof number, "%06d", i);
            entries += ",{\"name\":\"" + filler + number + "\"}";
        }
        const std::string file = gzipped(R"([1,2,{},[{"name":"/r"})" + entries + "]]");
        if (nameLength > 100) {
            EXPECT_LT(file.size(), 2000000u) << "a small file";
        }
        const ScanResult result = readScanFile(ScanFileSource::inMemory(file), {}, {}, {budget});
        if (nameLength < 100) {
            ASSERT_TRUE(std::holds_alternative<DiskScan>(result));
            EXPECT_EQ(std::get<DiskScan>(result).entryCount(), count + 1);
            continue;
        }
        const ScanFileFault fault = faultOf(result);
        EXPECT_EQ(fault.kind, Kind::tooManyEntries);
        EXPECT_TRUE(fault.compressed);
        EXPECT_GT(fault.offset, 0);
        // The offset counts decompressed bytes. An entry takes 4012 of them, so at most 8363 whole
        // entries come before this limit, and their names hold 33452000 bytes, less than the
        // budget. The memory counted must therefore include more than the names.
        EXPECT_LT(fault.offset, static_cast<std::int64_t>(budget)) << "refused before the names alone fill the budget";
        EXPECT_EQ(std::get<ScanFailure>(result).localizedDescription(), fault.localizedDescription());
    }
}

TEST(ScanFileReader, AFullDiskIsToldInTheSystemsWords)
{
    std::string text = R"([1,2,{},[{"name":"/r"})";
    // The names alone come to 98890 bytes, more than the 64 KiB of the file system mounted below,
    // so saving them uncompressed must run out of space.
    for (int i = 0; i < 5000; ++i)
        text += ",{\"name\":\"file number " + std::to_string(i) + ".txt\",\"dsize\":512}";
    text += "]]";
    const DiskScan scan = read(text);

    TemporaryTree tree;
    tree.folder("small");
    // The mount is made in a child process with its own mount namespace, so neither this process
    // nor the rest of the system sees it. Where the system refuses the namespace or the mount, the
    // child returns a reason beginning with "skip:" before any check is made.
    EXPECT_CHILD_PASSED(runInChild([&]() -> std::string {
        if (const std::string error = enterPrivateMountNamespace(); !error.empty())
            return "skip: no private mount namespace here: " + error;
        if (::mount("orvella-test", tree.path("small").c_str(), "tmpfs", 0, "size=64k") != 0)
            return "skip: " + systemError("mounting a small tmpfs");
        ChildChecks checks;
        const std::optional<QString> failure = saveScanFile(scan, location(tree.path("small/scan.json")));
        // A save that succeeds gives an empty optional, which is unequal to the expected text too;
        // value_or lets the message be built in that case.
        checks.check(failure == qt_error_string(ENOSPC),
                     "said \"" + failure.value_or(QString()).toStdString() + "\", not the system's words for ENOSPC");
        // The failed save must also remove what it had written, or a truncated scan.json would
        // stay under the chosen name.
        checks.check(::access(tree.path("small/scan.json").c_str(), F_OK) != 0, "half a file was left");
        return checks.failures();
    }));
}
