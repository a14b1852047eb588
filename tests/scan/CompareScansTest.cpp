// Two scans of one place compared item by item: the table of changes on a
// real tree changed between its scans, with the earlier scan held in memory
// or read back from a scan file (ours, and ncdu's where it is installed);
// the largest changes below a folder; what cannot be told apart.

#include "support/ChangingTree.h"

#include "scan/compare/CompareScans.h"
#include "scan/compare/LargestChanges.h"
#include "scan/scanfile/ScanFileReader.h"
#include "scan/scanfile/ScanFileWriter.h"
#include "scan/walk/FolderWalk.h"

#include "support/ChildProcess.h"
#include "support/ReadingAsNobody.h"
#include "support/ScanLookup.h"
#include "support/TemporaryTree.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using ScanPointer = std::shared_ptr<const DiskScan>;

ScanPointer held(ScanResult result, const std::string &what)
{
    if (const auto *failure = std::get_if<ScanFailure>(&result)) {
        ADD_FAILURE() << what << ": " << failure->localizedDescription().toStdString();
        return nullptr;
    }
    return std::make_shared<const DiskScan>(std::move(std::get<DiskScan>(result)));
}

ScanPointer walked(const std::string &path)
{
    return held(scanFolder(location(path), {}), "walking " + path);
}

ScanPointer fromJson(std::string_view json)
{
    return held(readScanFile(ScanFileSource::inMemory(json)), "reading a scan file");
}

// How the test holds the earlier scan of the place.
enum class EarlierScan { inMemory, ourScanFile, peerScanFile };

std::string nameOf(const testing::TestParamInfo<EarlierScan> &info)
{
    switch (info.param) {
    case EarlierScan::inMemory:
        return "InMemory";
    case EarlierScan::ourScanFile:
        return "FromOurScanFile";
    case EarlierScan::peerScanFile:
        return "FromNcduScanFile";
    }
    return "Unnamed";
}

// The earlier scan of `place`, as `how` says; a scan file is written to `file`.
ScanPointer earlierScan(EarlierScan how, const std::string &place, const std::string &file)
{
    switch (how) {
    case EarlierScan::inMemory:
        return walked(place);
    case EarlierScan::ourScanFile: {
        const ScanPointer scan = walked(place);
        if (!scan)
            return nullptr;
        if (const std::optional<QString> error = saveScanFile(*scan, location(file))) {
            ADD_FAILURE() << "saving the scan file: " << error->toStdString();
            return nullptr;
        }
        break;
    }
    case EarlierScan::peerScanFile: {
        const ProgramRun run = ncduExport(installedProgram("ncdu"), place, file);
        if (run.status != 0) {
            ADD_FAILURE() << "ncdu -o: " << run.errors;
            return nullptr;
        }
        break;
    }
    }
    return held(readScanFile(location(file)), "reading " + file);
}

// The row of a path below the root: of the earlier scan's item, when `gone`,
// else of the later scan's.
std::optional<ChangeRow> rowAt(const ScanComparison &comparison, std::string_view relative, bool gone = false)
{
    ChangeRow row = 0;
    while (!relative.empty()) {
        const std::size_t slash = relative.find('/');
        const std::string_view component = relative.substr(0, slash);
        relative.remove_prefix(slash == std::string_view::npos ? relative.size() : slash + 1);
        const bool last = relative.empty();
        std::optional<ChangeRow> next;
        for (const ChangeRow child : comparison.children(row)) {
            const bool childGone = !comparison.newEntry(child).has_value();
            if (comparison.name(child) == component && childGone == (last && gone))
                next = child;
        }
        if (!next)
            return std::nullopt;
        row = *next;
    }
    return row;
}

std::string relativePath(const ScanComparison &comparison, ChangeRow row)
{
    const QString root = comparison.newScan().entryURL(0);
    return comparison.path(row).mid(root.size() + 1).toStdString();
}

void expectRow(const ScanComparison &comparison, const ExpectedChange &change)
{
    SCOPED_TRACE(change.path + " " + change.kind);
    const std::optional<ChangeRow> row = rowAt(comparison, change.path, change.kind == "gone");
    ASSERT_TRUE(row);
    EXPECT_STREQ(changeKindWord(comparison.kind(*row)), change.kind.c_str());
    EXPECT_EQ(comparison.oldBytes(*row), change.oldBytes);
    EXPECT_EQ(comparison.newBytes(*row), change.newBytes);
    EXPECT_EQ(comparison.path(*row).toStdString(), comparison.newScan().rootPath() + "/" + change.path);
}

class CompareScans : public testing::TestWithParam<EarlierScan>
{
protected:
    void SetUp() override
    {
        if (GetParam() == EarlierScan::peerScanFile && installedProgram("ncdu").empty())
            GTEST_SKIP() << "ncdu is not installed";
    }
};

} // namespace

// Every kind of change on a real tree, whichever way the earlier scan is
// held: each item's row with its bytes then and now, the totals, and the
// largest changes below the root.
TEST_P(CompareScans, TellsEachItemsChangeOnARealTree)
{
    TemporaryTree tree;
    ChangingTree place(tree);
    const ScanPointer before = earlierScan(GetParam(), place.place(), tree.path("earlier.json"));
    ASSERT_TRUE(before);
    place.change();
    const ScanPointer after = walked(place.place());
    ASSERT_TRUE(after);

    CompareResult result = compareScans(before, after);
    ASSERT_TRUE(std::holds_alternative<ScanComparison>(result));
    const ScanComparison &comparison = std::get<ScanComparison>(result);

    const EntryId copy = entryAt(*after, ChangingTree::newName);
    ASSERT_GE(copy, 0);
    std::vector<ExpectedChange> expected = place.changes();
    for (const ExpectedChange &linked : place.linkedChanges(after->bytes(copy) > 0))
        expected.push_back(linked);
    for (const ExpectedChange &change : expected)
        expectRow(comparison, change);
    struct stat notes;
    ASSERT_EQ(::lstat((place.place() + "/notes.txt").c_str(), &notes), 0);
    const std::int64_t notesBytes = std::int64_t(notes.st_blocks) * 512;
    expectRow(comparison, {"notes.txt", "same", notesBytes, notesBytes});
    EXPECT_EQ(comparison.oldBytes(0), place.oldTotal());
    EXPECT_EQ(comparison.newBytes(0), place.newTotal());
    EXPECT_EQ(comparison.kind(0), ChangeKind::shrunk);

    // Every entry of the later scan has its row, and finds it again.
    for (EntryId id = 0; id < after->entryCount(); ++id) {
        const std::optional<ChangeRow> row = comparison.rowOf(id);
        ASSERT_TRUE(row) << id;
        EXPECT_EQ(comparison.newEntry(*row), id);
    }

    // The largest changes: the items above, none of the folders that hold
    // them; growth first, then losses, each largest first.
    const std::optional<LargestChanges> largest = findLargestChanges(comparison, 0, 100);
    ASSERT_TRUE(largest);
    std::vector<std::pair<std::int64_t, std::string>> growth;
    std::vector<std::pair<std::int64_t, std::string>> losses;
    ChangeTotals totals;
    for (const ExpectedChange &change : expected) {
        if (change.kind == "unknown") {
            ++totals.unknownItems;
        } else if (change.difference() > 0) {
            growth.push_back({-change.difference(), change.path});
            totals.grownBytes += change.difference();
            ++totals.grownItems;
        } else if (change.difference() < 0) {
            losses.push_back({change.difference(), change.path});
            totals.lostBytes -= change.difference();
            ++totals.lostItems;
        }
    }
    std::sort(growth.begin(), growth.end());
    std::sort(losses.begin(), losses.end());
    const auto listed = [&](const std::vector<ChangeRow> &rows) {
        std::vector<std::pair<std::int64_t, std::string>> items;
        for (const ChangeRow row : rows) {
            const std::int64_t difference = comparison.difference(row);
            items.push_back({difference > 0 ? -difference : difference, relativePath(comparison, row)});
        }
        return items;
    };
    EXPECT_EQ(listed(largest->growth), growth);
    EXPECT_EQ(listed(largest->losses), losses);
    ASSERT_EQ(largest->unknown.size(), 1u);
    EXPECT_EQ(relativePath(comparison, largest->unknown.front()), "odd");
    EXPECT_EQ(largest->totals, totals);

    // A limit keeps the largest differences, whichever their sign.
    const std::optional<LargestChanges> three = findLargestChanges(comparison, 0, 3);
    ASSERT_TRUE(three);
    std::vector<std::pair<std::int64_t, std::string>> largestThree = growth;
    largestThree.insert(largestThree.end(), losses.begin(), losses.end());
    std::sort(largestThree.begin(), largestThree.end());
    largestThree.resize(3);
    std::vector<std::pair<std::int64_t, std::string>> threeListed = listed(three->growth);
    for (const auto &item : listed(three->losses))
        threeListed.push_back(item);
    std::sort(threeListed.begin(), threeListed.end());
    EXPECT_EQ(threeListed, largestThree);
    EXPECT_EQ(three->totals, totals) << "the totals count what is not kept too";
    // Below one folder, only its own items.
    const std::optional<LargestChanges> downloads = findLargestChanges(comparison, entryAt(*after, "downloads"), 10);
    ASSERT_TRUE(downloads);
    EXPECT_TRUE(downloads->growth.empty());
    ASSERT_EQ(downloads->losses.size(), 1u);
    EXPECT_EQ(relativePath(comparison, downloads->losses.front()), "downloads/setup.iso");
}

// A folder one of the scans could not read: what it held in the other scan
// is unknown, never gone or added, and no loss is listed for it.
TEST_P(CompareScans, AFolderUnreadableInOneScanIsUnknownNotLost)
{
    for (const bool unreadableEarlier : {false, true}) {
        SCOPED_TRACE(unreadableEarlier ? "unreadable in the earlier scan" : "unreadable in the later scan");
        TemporaryTree tree;
        tree.setMode("", 0755);
        tree.folder("place");
        tree.file("place/free.txt", 4'000);
        tree.folder("place/secret");
        tree.folder("out", 0777); // where the scan file is written by whoever reads
        tree.file("place/secret/diary.txt", 50'000);
        tree.file("place/secret/letters.txt", 20'000);
        const std::string place = tree.path("place");
        const auto scanOfPlace = [&](bool unreadable, bool earlier) {
            tree.setMode("place/secret", unreadable ? 0000 : 0755);
            const ReadingAsNobody nobody;
            if (unreadable && ::faccessat(AT_FDCWD, tree.path("place/secret").c_str(), R_OK, AT_EACCESS) == 0)
                return ScanPointer();
            return earlier ? earlierScan(GetParam(), place, tree.path("out/earlier.json")) : walked(place);
        };
        const ScanPointer before = scanOfPlace(unreadableEarlier, true);
        if (!before)
            GTEST_SKIP() << "a folder of mode 000 is readable to this user";
        tree.file("place/new.txt", 8'000);
        const ScanPointer after = scanOfPlace(!unreadableEarlier, false);
        ASSERT_TRUE(after);

        CompareResult result = compareScans(before, after);
        ASSERT_TRUE(std::holds_alternative<ScanComparison>(result));
        const ScanComparison &comparison = std::get<ScanComparison>(result);
        const std::optional<ChangeRow> secret = rowAt(comparison, "secret");
        ASSERT_TRUE(secret);
        EXPECT_EQ(comparison.kind(*secret), ChangeKind::unknown);
        const std::vector<ChangeRow> inside = comparison.children(*secret);
        ASSERT_EQ(inside.size(), 2u);
        for (const ChangeRow row : inside)
            EXPECT_EQ(comparison.kind(row), ChangeKind::unknown) << comparison.name(row);

        const std::optional<LargestChanges> largest = findLargestChanges(comparison, 0, 20);
        ASSERT_TRUE(largest);
        EXPECT_TRUE(largest->losses.empty());
        ASSERT_EQ(largest->growth.size(), 1u);
        EXPECT_EQ(relativePath(comparison, largest->growth.front()), "new.txt");
        EXPECT_EQ(largest->totals.lostBytes, 0);
        EXPECT_EQ(largest->totals.unknownItems, 3); // the folder and both its files
    }
}

INSTANTIATE_TEST_SUITE_P(EarlierScans, CompareScans,
                         testing::Values(EarlierScan::inMemory, EarlierScan::ourScanFile, EarlierScan::peerScanFile),
                         nameOf);

namespace {

// The frame of a scan file of /srv around the items given.
std::string scanOfSrv(const std::string &items, const std::string &root = "/srv")
{
    return R"([1,2,{"progname":"test"},[{"name":")" + root + R"(","dsize":4096})" + items + "]]";
}

} // namespace

// Scans of different places are compared only when the caller says so, and
// then only when their top folders have one name.
TEST(CompareScansRoots, ComparesOtherPlacesOnlyWhenAskedAndOfOneName)
{
    const std::string items = R"(,{"name":"a","dsize":8192})";
    const ScanPointer srv = fromJson(scanOfSrv(items));
    const ScanPointer copy = fromJson(scanOfSrv(items, "/backup/srv"));
    const ScanPointer other = fromJson(scanOfSrv(items, "/backup/var"));
    ASSERT_TRUE(srv && copy && other);

    const struct {
        const char *what;
        ScanPointer later;
        bool acceptOtherRoot;
        std::optional<CompareFailure::Kind> refusal;
    } cases[] = {
        {"one place", srv, false, std::nullopt},
        {"a copy, not asked for", copy, false, CompareFailure::Kind::otherRoot},
        {"a copy, asked for", copy, true, std::nullopt},
        {"another top folder, asked for", other, true, CompareFailure::Kind::otherTopFolder},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const CompareResult result = compareScans(srv, c.later, {.acceptOtherRoot = c.acceptOtherRoot});
        if (!c.refusal) {
            ASSERT_TRUE(std::holds_alternative<ScanComparison>(result));
            const ScanComparison &comparison = std::get<ScanComparison>(result);
            EXPECT_EQ(comparison.kind(0), ChangeKind::same);
            EXPECT_EQ(comparison.path(1), c.later->rootURL() + QStringLiteral("/a"));
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<CompareFailure>(result));
        const CompareFailure &failure = std::get<CompareFailure>(result);
        EXPECT_EQ(failure.kind, *c.refusal);
        const QString why = failure.localizedDescription(*srv, *c.later);
        EXPECT_TRUE(why.contains(c.later->rootURL())) << why.toStdString();
    }
}

// What a scan file marks as excluded or on another volume is unknown in
// either direction; a name twice in one folder of a bad file pairs once;
// names match byte for byte, so one written anew in another normal form of
// Unicode is another item.
TEST(CompareScansRoots, ExcludedItemsAreUnknownAndDuplicateNamesPairOnce)
{
    const ScanPointer before = fromJson(scanOfSrv(R"(,{"name":"mnt","excluded":"otherfs"})"
                                                  R"(,{"name":"cache","excluded":"pattern"})"
                                                  R"(,{"name":"twice","dsize":4096},{"name":"twice","dsize":8192})"
                                                  R"(,{"name":"caf\u00e9","dsize":4096})"));
    const ScanPointer after = fromJson(scanOfSrv(R"(,[{"name":"mnt","dsize":4096},{"name":"disk.img","dsize":81920}])"
                                                 R"(,{"name":"tmp","excluded":"pattern"})"
                                                 R"(,{"name":"twice","dsize":4096})"
                                                 R"(,{"name":"cafe\u0301","dsize":4096})"));
    ASSERT_TRUE(before && after);
    CompareResult result = compareScans(before, after);
    ASSERT_TRUE(std::holds_alternative<ScanComparison>(result));
    const ScanComparison &comparison = std::get<ScanComparison>(result);

    std::multiset<std::string> kinds;
    for (ChangeRow row = 1; row < comparison.rowCount(); ++row)
        kinds.insert(std::string(comparison.name(row)) + " " + changeKindWord(comparison.kind(row)));
    EXPECT_EQ(kinds, (std::multiset<std::string>{"mnt unknown", "disk.img unknown", "tmp unknown", "cache unknown",
                                                 "twice same", "twice gone", "caf\u00e9 gone", "cafe\u0301 added"}));
    const std::optional<LargestChanges> largest = findLargestChanges(comparison, 0, 20);
    ASSERT_TRUE(largest);
    ASSERT_EQ(largest->growth.size(), 1u);
    EXPECT_EQ(comparison.name(largest->growth.front()), "cafe\u0301");
    ASSERT_EQ(largest->losses.size(), 2u);
    EXPECT_EQ(largest->unknown.size(), 3u) << "mnt, with what it holds, tmp and cache";
}

// A stop requested ends the comparison without a table; progress runs from 0 to 1.
TEST(CompareScansRoots, StopsWhenAskedAndReportsProgress)
{
    std::string items;
    for (int i = 0; i < 70'000; ++i)
        items += R"(,{"name":"f)" + std::to_string(i) + R"(","dsize":4096})";
    const ScanPointer scan = fromJson(scanOfSrv(items));
    ASSERT_TRUE(scan);

    std::stop_source stop;
    stop.request_stop();
    const CompareResult stopped = compareScans(scan, scan, {}, stop.get_token());
    ASSERT_TRUE(std::holds_alternative<CompareFailure>(stopped));
    EXPECT_EQ(std::get<CompareFailure>(stopped).kind, CompareFailure::Kind::cancelled);

    std::vector<double> fractions;
    const CompareResult done = compareScans(scan, scan, {}, {},
                                            [&](double fraction) { fractions.push_back(fraction); });
    ASSERT_TRUE(std::holds_alternative<ScanComparison>(done));
    ASSERT_GE(fractions.size(), 2u);
    EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
    EXPECT_EQ(fractions.front(), 0.0);
    EXPECT_EQ(fractions.back(), 1.0);
    const std::optional<LargestChanges> none = findLargestChanges(std::get<ScanComparison>(done), 0, 20);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->growth.empty() && none->losses.empty() && none->unknown.empty());
}
