// The largest files below a folder: which entries count as files, the runs
// of ids a folder's subtree takes, and what the search leaves out.

#include "RandomTree.h"

#include "scan/table/DiskScanBuilder.h"
#include "scan/walk/FolderWalk.h"
#include "scan/search/NameMatcher.h"
#include "scan/table/SubtreeEnd.h"
#include "scan/search/TopFiles.h"

#include "support/TemporaryTree.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

const QLocale english(QLocale::English, QLocale::UnitedStates);

// Moves the table out of the walk's result. A failed walk ends the whole test process: ADD_FAILURE
// lets execution go on, a fatal assertion cannot be used in a function that returns a value, and
// there is no table to hand back.
DiskScan walk(const TemporaryTree &tree)
{
    ScanResult walked = scanFolder(QFile::decodeName(QByteArray::fromStdString(tree.root())), {});
    if (const auto *failure = std::get_if<ScanFailure>(&walked)) {
        ADD_FAILURE() << failure->localizedDescription().toStdString();
        std::abort();
    }
    return std::move(std::get<DiskScan>(walked));
}

// Whether `ancestor` is the entry or lies above it.
bool isWithin(const DiskScan &scan, EntryId id, EntryId ancestor)
{
    // Starts at the entry itself, so an entry is within itself, and climbs until parent() gives
    // nothing, as it does for the root. An ancestor id the scan does not have is merely compared,
    // equals nothing and yields false.
    for (std::optional<EntryId> at = id; at; at = scan.parent(*at)) {
        if (*at == ancestor)
            return true;
    }
    return false;
}

// The paths of a walked scan, relative to its root, and back.
class PathsOf
{
public:
    explicit PathsOf(const DiskScan &scan)
        : m_scan(scan)
    {
    }

    // Cuts off the root's path and the slash behind it, which is the extra 1: below /tmp/t the
    // entry /tmp/t/movies/trip.mp4 becomes movies/trip.mp4.
    std::string of(EntryId id) const { return m_scan.entryURL(id).mid(m_scan.rootURL().size() + 1).toStdString(); }

    // Looks through the entries one by one, leaving out 0, the root. When no path fits, the test
    // is marked as failed and the caller runs on with the root's id.
    EntryId id(const std::string &path) const
    {
        for (EntryId id = 1; id < m_scan.entryCount(); ++id) {
            if (of(id) == path)
                return id;
        }
        ADD_FAILURE() << "no entry at " << path;
        return 0;
    }

    std::vector<std::string> of(const std::vector<EntryId> &ids) const
    {
        std::vector<std::string> paths;
        for (EntryId id : ids)
            paths.push_back(of(id));
        return paths;
    }

private:
    const DiskScan &m_scan;
};

// What the search must find, worked out the slow way: every entry looked at
// with its whole ancestry, every name asked of a matcher of its own, every
// find fully sorted.
SearchMatches expectedFiles(const DiskScan &scan, const TopFilesQuery &query)
{
    // An entry is gone when it or a folder above it is in the removed set. Ids outside the scan
    // equal no entry's id and so remove nothing.
    const auto isRemoved = [&](EntryId id) {
        return std::any_of(query.removed.begin(), query.removed.end(),
                           [&](EntryId gone) { return isWithin(scan, id, gone); });
    };
    if (isRemoved(query.folder))
        return {};
    NameMatcher matcher(query.name, english);
    std::vector<EntryId> all;
    for (EntryId id = 0; id < scan.entryCount(); ++id) {
        // The folder itself is left out although isWithin counts it, so a query on a file finds
        // nothing. The bytes test drops empty files, sparse files without blocks and the further
        // links of a file whose blocks are counted elsewhere.
        if (id == query.folder || !isWithin(scan, id, query.folder) || scan.kind(id) != EntryKind::file
            || scan.bytes(id) <= 0 || (query.spectrum && scan.spectrum(id) != *query.spectrum) || isRemoved(id))
            continue;
        if (query.name.isEmpty() || matcher.matches(scan.name(id)))
            all.push_back(id);
    }
    // Ties go to the smaller id. Without that second key std::sort could leave equal sizes in any
    // order, and the comparison with the search could fail.
    std::sort(all.begin(), all.end(), [&](EntryId a, EntryId b) {
        return scan.bytes(a) != scan.bytes(b) ? scan.bytes(a) > scan.bytes(b) : a < b;
    });
    SearchMatches expected;
    expected.total = std::int64_t(all.size());
    // Runs after total is taken, so total includes the finds the limit cuts off. With 5 finds a
    // limit of 12 keeps 5, a limit of 2 keeps 2, and 0 or less keeps none; the clamp also stops
    // resize from padding the list.
    all.resize(std::size_t(std::clamp<std::int64_t>(query.limit, 0, std::int64_t(all.size()))));
    expected.ids = all;
    return expected;
}

} // namespace

// Checks subtreeEnd against the parent chain: ids from the entry up to, but not including, the end
// must be inside the subtree, and the entry at the end must be outside.
TEST(SubtreeEnd, EveryEntryBelowAFolderLiesInOneRunOfIds)
{
    TemporaryTree tree;
    growRandomTree(tree, 7, {.items = 400, .chainDepth = 12});
    const DiskScan scan = walk(tree);
    ASSERT_GT(scan.entryCount(), 300);

    for (EntryId id = 0; id < scan.entryCount(); ++id) {
        const EntryId end = subtreeEnd(scan, id);
        ASSERT_GT(end, id);
        ASSERT_LE(end, scan.entryCount());
        for (EntryId below = id + 1; below < end; ++below)
            ASSERT_TRUE(isWithin(scan, below, id)) << below << " in the run of " << id;
        // A run that reaches the end of the table has no entry behind it to look at.
        if (end < scan.entryCount()) {
            ASSERT_FALSE(isWithin(scan, end, id)) << "the run of " << id << " ends early";
        }
        if (scan.kind(id) != EntryKind::directory) {
            ASSERT_EQ(end, id + 1);
        }
    }
    EXPECT_EQ(subtreeEnd(scan, 0), scan.entryCount());
}

// Runs a table of queries over one real walk. The files that can be found have clearly different
// sizes, so their order rests on size alone and not on the ids the walk gives out.
TEST(TopFiles, FindsTheLargestFilesOfAWalkedTree)
{
    TemporaryTree tree;
    tree.folder("movies");
    tree.file("movies/trip.mp4", 900'000);
    tree.file("movies/clip.mkv", 300'000);
    tree.folder("movies/Tool.app");
    tree.file("movies/Tool.app/engine.so", 500'000);
    tree.folder("photos");
    tree.file("photos/beach.jpg", 200'000);
    tree.hardLink("photos/beach.jpg", "photos/beach again.jpg");
    tree.file("photos/empty.png", 0);
    // Long but without data, so it occupies no blocks. By length it would lead the whole list; by
    // blocks it must not appear.
    tree.sparseFile("photos/hollow.png", 50'000'000);
    tree.folder("photos/old");
    tree.file("photos/old/scan.tiff", 100'000);
    tree.file("notes.txt", 60'000);
    tree.file("README", 30'000);
    tree.file("Report Notes.pdf", 120'000);
    // A target long enough to take a block of its own.
    tree.symlink(std::string(300, 'x') + ".mp4", "dangling.mp4");
    tree.fifo("pipe.mp4");
    const DiskScan scan = walk(tree);
    const PathsOf paths(scan);

    // The walk counts the blocks of a hard-linked file at the path it met
    // first, which the directory's order decides.
    const std::string firstLink = scan.bytes(paths.id("photos/beach.jpg")) > 0 ? "photos/beach.jpg"
                                                                               : "photos/beach again.jpg";
    const EntryId movies = paths.id("movies");
    const EntryId photos = paths.id("photos");

    struct Case {
        const char *what;
        TopFilesQuery query;
        std::vector<std::string> files; // largest first
        std::int64_t total;
    };
    // Names are matched against the entry's own name, not its path, and without regard to case:
    // notes finds Report Notes.pdf and CLIP finds clip.mkv, while movies finds none of the files
    // inside that folder. Fields a query leaves out keep their defaults.
    const Case cases[] = {
        {"every class: no folder, package, link, pipe, empty file or second link",
         {},
         {"movies/trip.mp4", "movies/Tool.app/engine.so", "movies/clip.mkv", firstLink, "Report Notes.pdf",
          "photos/old/scan.tiff", "notes.txt", "README"},
         8},
        {"the limit keeps the largest and counts them all",
         {.limit = 2},
         {"movies/trip.mp4", "movies/Tool.app/engine.so"},
         8},
        {"a limit of 0 only counts", {.limit = 0}, {}, 8},
        {"one class", {.spectrum = FileSpectrum::video}, {"movies/trip.mp4", "movies/clip.mkv"}, 2},
        {"the files of a package, never the package",
         {.spectrum = FileSpectrum::application},
         {"movies/Tool.app/engine.so"},
         1},
        {"a hard-linked file once", {.spectrum = FileSpectrum::image}, {firstLink, "photos/old/scan.tiff"}, 2},
        {"a whole name of its class",
         {.spectrum = FileSpectrum::document},
         {"Report Notes.pdf", "notes.txt", "README"},
         3},
        {"an empty class", {.spectrum = FileSpectrum::audio}, {}, 0},
        {"a subfolder", {.folder = photos}, {firstLink, "photos/old/scan.tiff"}, 2},
        {"a subfolder and a class", {.folder = movies, .spectrum = FileSpectrum::archive}, {}, 0},
        {"a file is no folder to look in", {.folder = paths.id("notes.txt")}, {}, 0},
        {"a name narrows every class", {.name = u"notes"_s}, {"Report Notes.pdf", "notes.txt"}, 2},
        {"a class narrows a name", {.spectrum = FileSpectrum::source, .name = u"notes"_s}, {}, 0},
        {"a name that only folders have", {.name = u"movies"_s}, {}, 0},
        {"a name and a class below a subfolder",
         {.folder = movies, .spectrum = FileSpectrum::video, .name = u"CLIP"_s},
         {"movies/clip.mkv"},
         1},
        {"a removed folder leaves its files out",
         {.removed = {movies}},
         {firstLink, "Report Notes.pdf", "photos/old/scan.tiff", "notes.txt", "README"},
         5},
        {"removed files, one inside a removed folder",
         {.spectrum = FileSpectrum::image,
          .removed = {paths.id(firstLink), paths.id("photos/old"), paths.id("photos/old/scan.tiff")}},
         {},
         0},
        {"a removed file beside one kept",
         {.folder = movies, .removed = {paths.id("movies/Tool.app/engine.so")}},
         {"movies/trip.mp4", "movies/clip.mkv"},
         2},
        {"below a removed folder nothing is left", {.folder = paths.id("photos/old"), .removed = {photos}}, {}, 0},
        {"ids the scan does not have are passed over",
         {.spectrum = FileSpectrum::video, .removed = {-5, scan.entryCount(), scan.entryCount() + 40}},
         {"movies/trip.mp4", "movies/clip.mkv"},
         2},
        {"a folder the scan does not have", {.folder = scan.entryCount()}, {}, 0},
        {"a negative folder", {.folder = -1}, {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<SearchMatches> found = findTopFiles(scan, c.query, english);
        // A folder the scan does not have still gives a result, an empty one; no value at all
        // means a stopped search. The test must end here without one, as the next lines read
        // through the optional.
        ASSERT_TRUE(found);
        EXPECT_EQ(paths.of(found->ids), c.files);
        EXPECT_EQ(found->total, c.total);
    }
}

TEST(TopFiles, OnlyRegularFilesCountAndEqualSizesKeepTheSmallerIds)
{
    // Items of every kind, all of one class and larger than the files, which
    // a walk never makes: the kind alone must keep them out.
    DiskScanBuilder builder("/data/root");
    builder.append({"root", std::nullopt, EntryKind::directory, 4096});
    const EntryId folder = builder.append({"box", EntryId(0), EntryKind::directory, 4096});
    const auto add = [&](const char *name, EntryId parent, EntryKind kind, std::int64_t bytes) {
        return builder.append({name, parent, kind, bytes, nullptr, FileSpectrum::video});
    };
    // The three files have equal sizes, so their order in the results comes from their ids alone.
    // The ids returned here are compared with the search's after organize(), which must therefore
    // leave them unchanged. Appending the contents of box before the root's other files keeps its
    // subtree one run of ids.
    const EntryId first = add("first.mp4", folder, EntryKind::file, 8192);
    add("link.mp4", folder, EntryKind::link, 65536);
    add("device.mp4", folder, EntryKind::other, 65536);
    add("lost.mp4", folder, EntryKind::unavailable, 65536);
    add("Film.fcpbundle", folder, EntryKind::directory, 65536);
    const EntryId second = add("second.mp4", EntryId(0), EntryKind::file, 8192);
    const EntryId third = add("third.mp4", EntryId(0), EntryKind::file, 8192);
    const DiskScan scan = *builder.organize();

    // The same finds must come back with and without a class filter, so the other kinds cannot be
    // kept out by their class.
    for (const auto spectrum : {std::optional<FileSpectrum>(), std::optional(FileSpectrum::video)}) {
        TopFilesQuery query{.spectrum = spectrum};
        EXPECT_EQ(findTopFiles(scan, query, english), (SearchMatches{{first, second, third}, 3}));
        query.limit = 2;
        EXPECT_EQ(findTopFiles(scan, query, english), (SearchMatches{{first, second}, 3}));
    }
    EXPECT_EQ(findTopFiles(scan, {.spectrum = FileSpectrum::unknown}, english), SearchMatches());
}

// Every directory of a random tree is searched once with a random query, and the result must equal
// that of expectedFiles in ids, order and total.
TEST(TopFiles, AgreesWithASlowSearchOnRandomTrees)
{
    TemporaryTree tree;
    growRandomTree(tree, 11, {.items = 500, .chainDepth = 10});
    const DiskScan scan = walk(tree);
    std::mt19937 random(5);

    const QString names[] = {QString(), u"a"_s, u"file"_s};
    for (EntryId folder = 0; folder < scan.entryCount(); ++folder) {
        if (scan.kind(folder) != EntryKind::directory)
            continue;
        TopFilesQuery query{.folder = folder, .limit = std::int64_t(random() % 12)};
        const auto spectrum = fileSpectrumFromRawValue(std::int64_t(random() % (fileSpectrumCount + 1)));
        query.spectrum = spectrum;
        query.name = names[random() % std::size(names)];
        // Removed entries, now and then one below another.
        for (int i = 0, count = int(random() % 4); i < count; ++i) {
            // The draw covers the entire table. It may hit the searched folder, a folder above it
            // or the root, and then nothing may be found.
            const EntryId removed = EntryId(random() % std::uint32_t(scan.entryCount()));
            query.removed.insert(removed);
            // The root has no parent, so the optional is tested before it is read. With both in
            // the set, the entry is removed twice over.
            if (const std::optional<EntryId> parent = scan.parent(removed); parent && random() % 2)
                query.removed.insert(*parent);
        }
        const auto found = findTopFiles(scan, query, english);
        ASSERT_TRUE(found);
        const SearchMatches expected = expectedFiles(scan, query);
        EXPECT_EQ(*found, expected) << "folder " << folder;
    }
}

// A stop requested beforehand must win even for the queries with nothing to search, a file as the
// folder and a negative id. Without a stop the same queries must give a result, if an empty one.
TEST(TopFiles, StoppedSearchGivesNothing)
{
    DiskScanBuilder builder("/data/root");
    builder.append({"root", std::nullopt, EntryKind::directory, 4096});
    for (int i = 0; i < 3000; ++i)
        builder.append({"file-" + std::to_string(i) + ".mp4", EntryId(0), EntryKind::file, 512 * (i + 1), nullptr,
                        FileSpectrum::video});
    const DiskScan scan = *builder.organize();

    std::stop_source stopped;
    stopped.request_stop();
    for (const TopFilesQuery &query : {TopFilesQuery{}, TopFilesQuery{.name = u"file-1"_s}, TopFilesQuery{.folder = 7},
                                       TopFilesQuery{.folder = -1}}) {
        EXPECT_FALSE(findTopFiles(scan, query, english, stopped.get_token()).has_value());
        EXPECT_TRUE(findTopFiles(scan, query, english, std::stop_source().get_token()).has_value());
    }
}

TEST(TopFiles, RunsOnSeveralThreadsOverOneScan)
{
    DiskScanBuilder builder("/data/root");
    builder.append({"root", std::nullopt, EntryKind::directory, 4096});
    for (int i = 0; i < 4000; ++i)
        builder.append({"Café " + std::to_string(i) + ".jpg", EntryId(0), EntryKind::file, 512 * (i % 100 + 1), nullptr,
                        FileSpectrum(i % fileSpectrumCount)});
    const DiskScan scan = *builder.organize();
    const TopFilesQuery queries[] = {{}, {.spectrum = FileSpectrum::image}, {.name = u"cafe 1"_s}, {.limit = 5}};

    // Sized before the threads start: each thread writes its own element, and the vector does not
    // grow under them.
    std::vector<std::optional<SearchMatches>> results(std::size(queries));
    std::vector<std::thread> threads;
    // The index is captured by value, since the loop changes i while earlier threads may still
    // read it.
    for (std::size_t i = 0; i < results.size(); ++i)
        threads.emplace_back([&, i] { results[i] = findTopFiles(scan, queries[i], english); });
    for (std::thread &thread : threads)
        thread.join();
    for (std::size_t i = 0; i < results.size(); ++i) {
        ASSERT_TRUE(results[i]) << i;
        EXPECT_EQ(results[i], findTopFiles(scan, queries[i], english)) << i;
    }
    EXPECT_EQ(results[0]->total, 4000);
    // Classes are dealt out in turn, so image gets its even share of the 4000 files; 500 holds for
    // eight classes and changes when one is added.
    EXPECT_EQ(results[1]->total, 500);
}
