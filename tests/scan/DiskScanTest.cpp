/*
 * Checks how a DiskScanBuilder turns entries appended one at a time into a DiskScan that answers
 * for sizes, trouble counts, usage per class, names, locations and identities. Data flows one way:
 * entries go in with parents before children, addSkipped adds extra trouble to a folder already
 * there, and organize rolls up, sorts and hands back the scan that the expectations read. Ids
 * follow the order of appending, with the root at 0, and many expectations rely on that by
 * reaching an entry as its position plus one. Small trees go through the Scan helper, while tests
 * that need their own path, identities or checkpoint drive the builder directly. The last two
 * tests grow random trees from fixed seeds and compare two independent ways to the same answer.
 */
#include "scan/table/DiskScanBuilder.h"
#include "scan/table/NameOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

namespace {

// Derives the times from the inode, so entries with different inodes differ in more than one field
// and a mixed-up identity shows.
FileIdentity identityOf(std::uint64_t inode, std::uint64_t device = 2049)
{
    // The remainder keeps the nanoseconds below 1'000'000 whatever the inode: inode 1234 gives
    // 1'700'001'234 seconds and 234'000 nanoseconds.
    return FileIdentity{device, inode, 0, 1'700'000'000 + std::int64_t(inode), std::int64_t(inode % 1000) * 1000};
}

// Gathers a small tree under the fixed path /data/root. Call add for the root first, then for each
// entry after its parent, and done at the end.
struct Scan {
    DiskScanBuilder builder{"/data/root"};
    // Sized once and never grown, so the addresses passed to append stay valid as long as the
    // fixture does. This also limits a fixture to 1024 entries, since add indexes without a check.
    std::vector<FileIdentity> identities = std::vector<FileIdentity>(1024);

    EntryId add(std::optional<EntryId> parent, std::string_view name, EntryKind kind, std::int64_t bytes,
                FileSpectrum spectrum = FileSpectrum::unknown)
    {
        // Read before appending, when the count still equals the id the new entry is about to get.
        const auto id = builder.entryCount();
        identities[std::size_t(id)] = identityOf(std::uint64_t(id) + 100);
        // An unavailable entry is passed without an identity, as for an item that could not be
        // examined; its slot in the vector is filled but not used.
        return builder.append({name, parent, kind, bytes,
                               kind == EntryKind::unavailable ? nullptr : &identities[std::size_t(id)], spectrum});
    }
    // Dereferences without a check because organize comes back empty when a checkpoint stops it,
    // and none is passed here.
    DiskScan done() { return *builder.organize(); }
};

// Keeps the order in which the scan lists the children, so comparing the result tests the sorting
// as well as the membership.
std::vector<std::string> childNames(const DiskScan &scan, EntryId id)
{
    std::vector<std::string> names;
    for (std::uint32_t child : scan.children(id))
        names.emplace_back(scan.name(child));
    return names;
}

} // namespace

TEST(DiskScan, EmptyFolderHasOnlyItsRoot)
{
    Scan fixture;
    fixture.add(std::nullopt, "root", EntryKind::directory, 4096);
    const DiskScan scan = fixture.done();
    ASSERT_EQ(scan.entryCount(), 1);
    EXPECT_EQ(scan.kind(0), EntryKind::directory);
    // The root is the one entry without a parent, which reads as an empty optional and not as some
    // reserved id.
    EXPECT_FALSE(scan.parent(0));
    EXPECT_EQ(scan.bytes(0), 4096);
    EXPECT_EQ(scan.skipped(0), 0);
    EXPECT_TRUE(scan.children(0).empty());
    // A folder without children has no directory usage at all, which is different from a usage of
    // zero. Its own 4096 bytes still appear in the entry usage below.
    EXPECT_FALSE(scan.directoryUsage(0));
    EXPECT_EQ(scan.entryUsage(0), FileSpectrumUsage::single(FileSpectrum::unknown, 4096));
    EXPECT_EQ(scan.entryURL(0), QStringLiteral("/data/root"));
    // The ancestry includes the entry itself, so even the root yields a list of one.
    EXPECT_EQ(scan.ancestry(0), std::vector<EntryId>{0});
}

TEST(DiskScan, RollsUpSizesTroubleAndUsage)
{
    Scan fixture;
    const EntryId root = fixture.add(std::nullopt, "root", EntryKind::directory, 4096);
    const EntryId photos = fixture.add(root, "Photos", EntryKind::directory, 4096);
    fixture.add(photos, "a.jpg", EntryKind::file, 10000, FileSpectrum::image);
    const EntryId tool = fixture.add(root, "Tool.app", EntryKind::directory, 4096, FileSpectrum::application);
    fixture.add(tool, "binary", EntryKind::file, 8192);
    fixture.add(tool, "icon.png", EntryKind::file, 2048, FileSpectrum::image);
    const EntryId broken = fixture.add(root, "broken", EntryKind::directory, 4096);
    // The unavailable child adds one to the trouble of its folder without any call to addSkipped.
    fixture.add(broken, "elsewhere", EntryKind::unavailable, 0);
    fixture.builder.addSkipped(broken); // e.g. a child whose name is not valid text
    fixture.add(root, "link", EntryKind::link, 512);
    const DiskScan scan = fixture.done();

    // The folder's own 4096 bytes plus the 10000 of its one file.
    EXPECT_EQ(scan.bytes(photos), 14096);
    EXPECT_EQ(scan.bytes(tool), 14336);
    EXPECT_EQ(scan.bytes(broken), 4096);
    EXPECT_EQ(scan.bytes(root), 4096 + 14096 + 14336 + 4096 + 512);
    // One for the unavailable child and one from addSkipped; the root shows the same 2 because
    // nothing else in the tree had trouble.
    EXPECT_EQ(scan.skipped(broken), 2);
    EXPECT_EQ(scan.skipped(photos), 0);
    EXPECT_EQ(scan.skipped(root), 2);
    // The id after the folder is its unavailable child, which counts itself as one. The addSkipped
    // call went to the folder, so it doesn't show here.
    EXPECT_EQ(scan.skipped(broken + 1), 1);

    // A folder's own allocation counts as unknown; a package counts whole in its class.
    FileSpectrumUsage photosUsage = FileSpectrumUsage::single(FileSpectrum::image, 10000);
    // Directory usage covers only what lies below the folder. The entry usage checked next adds
    // the folder's own 4096 bytes as unknown.
    EXPECT_EQ(scan.directoryUsage(photos), photosUsage);
    photosUsage[FileSpectrum::unknown] = 4096;
    EXPECT_EQ(scan.entryUsage(photos), photosUsage);
    // The 2048 bytes of the image inside and the 8192 of unknown class are absorbed: 4096 + 8192 +
    // 2048 = 14336, all under the package's class.
    EXPECT_EQ(scan.entryUsage(tool), FileSpectrumUsage::single(FileSpectrum::application, 14336));

    FileSpectrumUsage rootUsage;
    rootUsage[FileSpectrum::image] = 10000;
    rootUsage[FileSpectrum::application] = 14336;
    // The own allocations of Photos and broken, then the link. The root's own 4096 bytes are left
    // out, which is why the next check but one adds them back.
    rootUsage[FileSpectrum::unknown] = 4096 + 4096 + 512;
    EXPECT_EQ(scan.directoryUsage(root), rootUsage);
    EXPECT_EQ(scan.directoryUsage(root)->total() + 4096, scan.bytes(root));
    EXPECT_EQ(scan.directoryUsage(broken), FileSpectrumUsage{}); // one child of zero bytes still makes a key
    // Largest first: 14336, 14096, 4096 and 512 bytes, which differs from the order of adding.
    EXPECT_EQ(childNames(scan, root), (std::vector<std::string>{"Tool.app", "Photos", "broken", "link"}));
}

TEST(DiskScan, KeepsSizesBeyondTheCompactColumnsExactly)
{
    // Sizes and per-class sums that are no multiple of 512 or need more than
    // 32 bits of such units, on files and on the folders that sum them.
    constexpr std::int64_t huge = std::int64_t(1) << 45;
    Scan fixture;
    const EntryId root = fixture.add(std::nullopt, "root", EntryKind::directory, 4096);
    const EntryId big = fixture.add(root, "big", EntryKind::directory, 512);
    // 2^45 bytes make 2^36 units of 512, which no 32-bit count can hold.
    const EntryId video = fixture.add(big, "film.mkv", EntryKind::file, huge, FileSpectrum::video);
    // One byte more than a whole unit, so rounding in either direction would change the sum.
    const EntryId odd = fixture.add(big, "odd.txt", EntryKind::file, 513, FileSpectrum::document);
    const EntryId small = fixture.add(root, "small", EntryKind::directory, 0);
    fixture.add(small, "a.txt", EntryKind::file, 1024, FileSpectrum::document);
    fixture.add(small, "gone", EntryKind::unavailable, 0);
    // Trouble counts likewise: the largest of 32 bits, and beyond them on
    // the folder itself and by rolling up.
    constexpr std::int64_t largestCompact = 0xFFFFFFFE;
    // The unavailable child already counts one, so the total of this folder comes to 0xFFFFFFFF,
    // one past the largest compact value.
    fixture.builder.addSkipped(small, largestCompact);
    // Two calls on the same folder must add up; the second may not replace the first.
    fixture.builder.addSkipped(big, largestCompact + 1);
    fixture.builder.addSkipped(big, huge);
    // Folders whose own size is no multiple of 512, summing to one and to none.
    const EntryId evens = fixture.add(root, "evens", EntryKind::directory, 513);
    // 513 + 511 = 1024: neither part is a multiple of 512, yet the folder's total is exactly two
    // units.
    fixture.add(evens, "rest", EntryKind::file, 511);
    const EntryId odds = fixture.add(root, "odds", EntryKind::directory, 513);
    // 513 + 2^45 is too large for the compact form and also no multiple of 512.
    fixture.add(odds, "huge", EntryKind::file, huge);
    const DiskScan scan = fixture.done();

    EXPECT_EQ(scan.skipped(small), largestCompact + 1);
    EXPECT_EQ(scan.skipped(big), largestCompact + 1 + huge);
    // The sum of small and big, each of which contributes largestCompact + 1, with huge on top
    // from big.
    EXPECT_EQ(scan.skipped(root), 2 * (largestCompact + 1) + huge);
    EXPECT_EQ(scan.skipped(evens), 0);

    EXPECT_EQ(scan.bytes(video), huge);
    EXPECT_EQ(scan.bytes(odd), 513);
    EXPECT_EQ(scan.bytes(big), 512 + huge + 513);
    EXPECT_EQ(scan.bytes(small), 1024);
    EXPECT_EQ(scan.bytes(evens), 1024);
    EXPECT_EQ(scan.bytes(odds), 513 + huge);
    EXPECT_EQ(scan.bytes(root), 4096 + 512 + huge + 513 + 1024 + 1024 + 513 + huge);
    FileSpectrumUsage rootUsage;
    rootUsage[FileSpectrum::video] = huge;
    rootUsage[FileSpectrum::document] = 513 + 1024;
    // In order: big's own bytes, evens' own, its file rest, odds' own and its huge file. The
    // folder small has no bytes of its own, and the root's 4096 don't belong to its directory
    // usage.
    rootUsage[FileSpectrum::unknown] = 512 + 513 + 511 + 513 + huge;
    EXPECT_EQ(scan.directoryUsage(root), rootUsage);
    EXPECT_EQ(scan.directoryUsage(small), FileSpectrumUsage::single(FileSpectrum::document, 1024));
    // big exceeds odds by 512 bytes (2^45 + 1025 against 2^45 + 513). evens and small tie at 1024,
    // so the name decides, although small was added first.
    EXPECT_EQ(childNames(scan, root), (std::vector<std::string>{"big", "odds", "evens", "small"}));
}

TEST(DiskScan, OrdersChildrenByBytesThenCanonicalName)
{
    Scan fixture;
    const EntryId root = fixture.add(std::nullopt, "", EntryKind::directory, 0);
    fixture.add(root, "b", EntryKind::file, 0);
    fixture.add(root, "caf\xc3\xa9", EntryKind::file, 0);  // é precomposed
    fixture.add(root, "cafe\xcc\x81", EntryKind::file, 0); // e + combining acute: the same name in NFC
    fixture.add(root, "a", EntryKind::file, 0);
    fixture.add(root, "Z", EntryKind::file, 0);
    fixture.add(root, "big", EntryKind::file, 4096);
    fixture.add(root, "\xe6\x96\x87\xe6\xa1\xa3", EntryKind::file, 0); // 文档
    fixture.add(root, "caf", EntryKind::file, 0);
    const DiskScan scan = fixture.done();
    // Only big has any bytes, so names alone order the rest. Uppercase Z comes before a as its
    // byte is lower, a prefix comes before the longer name, and names beyond ASCII come last.
    EXPECT_EQ(childNames(scan, root), (std::vector<std::string>{"big", "Z", "a", "b", "caf", "caf\xc3\xa9",
                                                                "cafe\xcc\x81", "\xe6\x96\x87\xe6\xa1\xa3"}));
    // Names equal after normalisation keep walk order.
    EXPECT_LT(scan.children(root)[5], scan.children(root)[6]);
    EXPECT_EQ(compareNames("caf\xc3\xa9", "cafe\xcc\x81"), 0);
    EXPECT_LT(compareNames("Z", "a"), 0);
    // The first byte of é is 0xC3, above the 0x7A of z, so the comparison follows encoded values
    // and not a dictionary order that would file é near e.
    EXPECT_LT(compareNames("zz", "\xc3\xa9"), 0);
}

TEST(DiskScan, LocationsAndAncestry)
{
    Scan fixture;
    const EntryId root = fixture.add(std::nullopt, "root", EntryKind::directory, 0);
    const EntryId one = fixture.add(root, "one", EntryKind::directory, 0);
    const EntryId two = fixture.add(one, "two words", EntryKind::directory, 0);
    const EntryId file = fixture.add(two, "\xe6\x96\x87.txt", EntryKind::file, 0);
    const DiskScan scan = fixture.done();
    EXPECT_EQ(scan.ancestry(file), (std::vector<EntryId>{root, one, two, file}));
    // Locations start from the path given to the builder, not from the root entry's name, and the
    // space stays unescaped.
    EXPECT_EQ(scan.entryURL(file), QStringLiteral("/data/root/one/two words/") + QString::fromUtf8("\xe6\x96\x87.txt"));
    EXPECT_EQ(scan.entryURL(one), QStringLiteral("/data/root/one"));

    // With a root path that already ends in a slash, joining must not add a second one: the child
    // is /etc, not //etc.
    DiskScanBuilder atSystemRoot("/");
    atSystemRoot.append({"/", std::nullopt, EntryKind::directory, 0, nullptr, FileSpectrum::unknown});
    atSystemRoot.append({"etc", 0, EntryKind::directory, 0, nullptr, FileSpectrum::unknown});
    const DiskScan systemScan = *atSystemRoot.organize();
    EXPECT_EQ(systemScan.entryURL(0), QStringLiteral("/"));
    EXPECT_EQ(systemScan.entryURL(1), QStringLiteral("/etc"));
    EXPECT_EQ(systemScan.name(0), "/");
}

TEST(DiskScan, KeepsNamesOfAnyLength)
{
    // exFAT, NTFS and FUSE give UTF-8 names longer than the 255 bytes ext4 allows.
    DiskScanBuilder builder("/r");
    builder.append({"r", std::nullopt, EntryKind::directory, 0, nullptr, FileSpectrum::unknown});
    std::vector<std::string> names;
    for (int index = 0; index < 40; ++index) {
        // Lengths on both sides of 255 and far beyond it. Letter and length cycle with periods 26
        // and 6, which repeat together only after 78, so all 40 names differ and a misplaced one
        // is noticed.
        const std::size_t lengths[] = {1, 254, 255, 256, 300, 765};
        names.push_back(std::string(lengths[index % std::size(lengths)], char('a' + index % 26)));
        builder.append({names.back(), 0, EntryKind::file, 512 * (index + 1), nullptr, FileSpectrum::unknown});
    }
    const DiskScan scan = *builder.organize();
    for (std::size_t index = 0; index < names.size(); ++index)
        EXPECT_EQ(scan.name(EntryId(index) + 1), names[index]) << index;
    std::size_t visited = 0;
    // Starting at id 1 leaves out the root. The callback returns true every time, and the count
    // proves that the visit then reaches the last name.
    scan.forEachName(1, [&](EntryId id, std::string_view name) {
        EXPECT_EQ(name, names[std::size_t(id) - 1]);
        ++visited;
        return true;
    });
    EXPECT_EQ(visited, names.size());
    // Id 6 is names[5], the first of the 765-byte names, so locations are checked with a long name
    // too.
    EXPECT_EQ(scan.entryURL(6), QStringLiteral("/r/") + QString::fromStdString(names[5]));
}

TEST(DiskScan, IdentityRoundTripsExactly)
{
    // Each case has to come back equal in every field, whether its values fit the compact columns
    // or have to be kept aside.
    const FileIdentity cases[] = {
        {2049, 12, 0, 1'700'000'000, 123'456'789},
        {0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFFFull, 0, 0, 0},
        {7, 1, 0, -1, 999'999'999},    // just before 1970
        {7, 2, 0, -10'000'000'000, 5}, // far before the packed range
        {7, 3, 0, 400'000'000'000, 1}, // far after it
        {7, 4, 0, INT64_MIN, 0},
        {7, 0xFFFFFFFEull, 0, 5, 5}, // the largest inode of the compact column
        {7, 0xFFFFFFFFull, 0, 5, 5}, // the first one kept aside
        {7, 0x100000000ull, 0, 5, 5},
    };
    DiskScanBuilder builder("/r");
    builder.append({"r", std::nullopt, EntryKind::directory, 0, &cases[0], FileSpectrum::unknown});
    for (const FileIdentity &identity : cases)
        builder.append({"f", 0, EntryKind::file, 0, &identity, FileSpectrum::unknown});
    // With no identity given, the last entry must report none, and not a zeroed one or that of its
    // neighbour.
    builder.append({"gone", 0, EntryKind::unavailable, 0, nullptr, FileSpectrum::unknown});
    const DiskScan scan = *builder.organize();
    for (std::size_t index = 0; index < std::size(cases); ++index)
        EXPECT_EQ(scan.identity(EntryId(index) + 1), cases[index]) << index;
    // The root takes id 0 and the nine cases ids 1 to 9, so this is id 10, the unavailable entry.
    EXPECT_FALSE(scan.identity(EntryId(std::size(cases)) + 1));
}

TEST(DiskScan, ManyDevicesStayDistinct)
{
    // More devices than the compact column has slots for.
    constexpr int devices = 70000;
    std::vector<FileIdentity> identities(devices + 1);
    DiskScanBuilder builder("/r");
    identities[0] = identityOf(1, 1);
    builder.append({"r", std::nullopt, EntryKind::directory, 0, &identities[0], FileSpectrum::unknown});
    for (int device = 1; device <= devices; ++device) {
        // All share inode 5, so only the device tells them apart. The shift leaves the low 32 bits
        // zero, and cutting a device down to 32 bits would make them all equal.
        identities[std::size_t(device)] = identityOf(5, std::uint64_t(device) << 32);
        // An identity passed along with an unavailable entry is kept, unlike in the tests that
        // pass null for that kind.
        builder.append({"m", 0, EntryKind::unavailable, 0, &identities[std::size_t(device)], FileSpectrum::unknown});
    }
    const DiskScan scan = *builder.organize();
    for (int device = 1; device <= devices; device += 997)
        EXPECT_EQ(scan.identity(device)->device, std::uint64_t(device) << 32);
    // Steps of 997 from 1 end at 69791, so the last device needs its own check.
    EXPECT_EQ(scan.identity(devices)->device, std::uint64_t(devices) << 32);
    EXPECT_EQ(scan.skipped(0), devices);
}

TEST(DiskScan, OrganizingStopsWhenACheckpointSaysSo)
{
    DiskScanBuilder builder("/r");
    builder.append({"r", std::nullopt, EntryKind::directory, 0, nullptr, FileSpectrum::unknown});
    for (int index = 0; index < 3000; ++index)
        builder.append({"f", 0, EntryKind::file, 512, nullptr, FileSpectrum::unknown});
    std::vector<EntryId> seen;
    // The checkpoint returns true to go on and false to stop. Ids run downwards here, as children
    // roll up into parents that have lower ids, and the checkpoint is asked at multiples of 1024:
    // 2048 passes, 1024 stops, and 0 is never reached.
    const auto result = builder.organize([&](EntryId id) {
        seen.push_back(id);
        return id > 1024;
    });
    EXPECT_FALSE(result);
    EXPECT_EQ(seen, (std::vector<EntryId>{2048, 1024}));
}

TEST(DiskScan, SortsOnTwoThreadsAsOnOne)
{
    // Enough children for the second thread, folders of every width, sizes
    // and names that tie, and totals beyond the compact column.
    const auto build = [](bool twoThreads, const DiskScanBuilder::OrganizeCheckpoint &checkpoint = {}) {
        // The same seed gives both builds the same tree. Plain remainders are used because the
        // engine's output is fixed by the standard, while that of the library's distributions is
        // not.
        std::mt19937_64 random(20270103);
        const char *names[] = {"a", "b", "caf\xc3\xa9", "cafe\xcc\x81", "Z", "\xe6\x96\x87", "x.jpg"};
        DiskScanBuilder builder("/t");
        builder.append({"t", std::nullopt, EntryKind::directory, 0, nullptr, FileSpectrum::unknown});
        // The path of folders from the root to the one being filled. New entries go into its last
        // folder, which keeps parents before children.
        std::vector<EntryId> open{0};
        std::string name;
        for (int id = 1; id < 200'000; ++id) {
            // The size check keeps the root open, so open.back() below always has a folder to
            // return.
            if (open.size() > 1 && random() % 8 == 0)
                open.pop_back();
            name = names[random() % std::size(names)];
            const bool folder = random() % 6 == 0;
            // Half of all sizes are zero on average, which makes many ties for the names to
            // settle. The others are 1 to 3 times 4096 or 2^40 bytes; 2 times 2^40 already makes
            // 2^32 units of 512.
            const std::int64_t bytes = random() % 3 == 0 ? 0 : std::int64_t(random() % 4) << (random() % 2 ? 12 : 40);
            builder.append({name, open.back(), folder ? EntryKind::directory : EntryKind::file, bytes, nullptr,
                            FileSpectrum::unknown});
            if (folder)
                open.push_back(id);
        }
        // Has to be chosen before organize, which does the sorting.
        if (twoThreads)
            builder.sortOnTwoThreads();
        return builder.organize(checkpoint);
    };
    const std::optional<DiskScan> one = build(false);
    const std::optional<DiskScan> two = build(true);
    ASSERT_TRUE(one && two);
    for (EntryId id = 0; id < one->entryCount(); ++id) {
        ASSERT_EQ(one->bytes(id), two->bytes(id)) << id;
        const auto expected = one->children(id);
        const auto actual = two->children(id);
        // The four-iterator form also fails when the lengths differ, so a lost or extra child is
        // caught.
        ASSERT_TRUE(std::equal(expected.begin(), expected.end(), actual.begin(), actual.end())) << id;
    }
    // A stop asked for while sorting is heard there: rolling up ends with id
    // 0, sorting checks with id 0 from its first folder on.
    int zeros = 0;
    // The first id 0 makes zeros 1 and lets the work go on; the second makes it 2 and stops. Other
    // ids pass without being counted.
    EXPECT_TRUE(build(true, [&](EntryId id) { return id != 0 || ++zeros < 2; }) == std::nullopt);
    // Exactly 2 shows that no further checkpoint with id 0 came after the refusal.
    EXPECT_EQ(zeros, 2);
}

// A random tree, organised by the builder and by a plain recursive reference,
// must agree on every field: this covers the packed columns, the name
// samples and the folder index across block boundaries.
TEST(DiskScan, MatchesAPlainReferenceOnRandomTrees)
{
    std::mt19937_64 random(20261216);
    // The second and third é spellings are equal after normalisation, so random names can tie
    // without having the same bytes.
    const char *syllables[] = {"a",     "b",     "\xc3\xa9", "e\xcc\x81", "Z", "\xe6\x96\x87",
                               "x.app", "q.jpg", "7",        "long-name-"};
    for (int round = 0; round < 8; ++round) {
        struct Node {
            std::string name;
            EntryId parent;
            EntryKind kind;
            std::int64_t own;
            FileSpectrum spectrum;
            std::int64_t ownTrouble;
            std::vector<EntryId> children;
        };
        std::vector<Node> nodes;
        const int count = 1 + int(random() % 3000);
        std::vector<EntryId> openFolders; // the path from the root to the last folder
        const auto size = std::size_t(count);
        // Sized before the loop, so the pointers passed to append are not moved by growth.
        std::vector<FileIdentity> identities(size);
        DiskScanBuilder builder("/t");
        for (int id = 0; id < count; ++id) {
            Node node;
            std::string name;
            for (int piece = int(random() % 4); piece >= 0; --piece)
                name += syllables[random() % std::size(syllables)];
            node.name = id == 0 ? std::string("t") : name;
            // Pre-order: the parent is on the path to the last folder; staying
            // near its end makes the tree deep as well as wide.
            if (id > 0)
                openFolders.resize(openFolders.size() - random() % std::min<std::size_t>(openFolders.size(), 3));
            // The cut above removes at most two folders and always fewer than there are: with two
            // open, the remainder is 0 or 1. The root therefore stays, and back() is valid.
            node.parent = id == 0 ? -1 : openFolders.back();
            // Of ten values, 0 to 2 make a folder, 3 to 7 a file, 8 a link and 9 an unavailable
            // entry. Id 0 is always a folder, as later entries need a parent.
            const int pick = int(random() % 10);
            node.kind = id == 0 || pick < 3 ? EntryKind::directory
                      : pick < 8            ? EntryKind::file
                      : pick < 9            ? EntryKind::link
                                            : EntryKind::unavailable;
            // Only four sizes are possible, so equal totals among siblings are common and the name
            // order gets exercised.
            node.own = node.kind == EntryKind::unavailable ? 0 : std::int64_t(random() % 4) * 4096;
            // Folders may draw a class as well, which covers packages that count whole.
            node.spectrum = node.kind == EntryKind::link || node.kind == EntryKind::unavailable
                              ? FileSpectrum::unknown
                              : allFileSpectra[random() % fileSpectrumCount];
            node.ownTrouble = node.kind == EntryKind::directory && random() % 5 == 0 ? 1 : 0;
            identities[std::size_t(id)] = identityOf(random(), random() % 3);
            builder.append({node.name, node.parent < 0 ? std::nullopt : std::optional<EntryId>(node.parent), node.kind,
                            node.own, node.kind == EntryKind::unavailable ? nullptr : &identities[std::size_t(id)],
                            node.spectrum});
            if (node.ownTrouble)
                builder.addSkipped(id);
            // The parent has a lower id and is already in nodes, while the current node is not
            // added until the end of the loop.
            if (node.parent >= 0)
                nodes[std::size_t(node.parent)].children.push_back(id);
            if (node.kind == EntryKind::directory)
                openFolders.push_back(id);
            // Must stay last, since moving the node empties the name that the steps above still
            // read.
            nodes.push_back(std::move(node));
        }
        const DiskScan scan = *builder.organize();
        ASSERT_EQ(scan.entryCount(), count);

        std::vector<std::int64_t> bytes(size), skipped(size);
        std::vector<FileSpectrumUsage> usage(size), childUsage(size);
        // Children have higher ids than their parent, so going backwards means their totals are
        // complete when the parent adds them up, with no recursion.
        for (EntryId id = count - 1; id >= 0; --id) {
            const Node &node = nodes[std::size_t(id)];
            bytes[std::size_t(id)] = node.own;
            skipped[std::size_t(id)] = node.ownTrouble + (node.kind == EntryKind::unavailable);
            for (EntryId child : node.children) {
                bytes[std::size_t(id)] += bytes[std::size_t(child)];
                skipped[std::size_t(id)] += skipped[std::size_t(child)];
                childUsage[std::size_t(id)].add(usage[std::size_t(child)]);
            }
            if (node.kind == EntryKind::directory && node.spectrum == FileSpectrum::unknown) {
                usage[std::size_t(id)] = childUsage[std::size_t(id)];
                // What the children don't account for is the folder's own allocation. A folder of
                // 4096 with an 8192-byte image below has 12288 in all, so 4096 goes to unknown.
                usage[std::size_t(id)][FileSpectrum::unknown] += bytes[std::size_t(id)]
                                                               - childUsage[std::size_t(id)].total();
            } else {
                // Files, links and packages count whole in one class. For a package, childUsage
                // still holds the breakdown of its contents, which directoryUsage is expected to
                // report.
                usage[std::size_t(id)] = FileSpectrumUsage::single(node.spectrum, bytes[std::size_t(id)]);
            }
        }

        for (EntryId id = 0; id < count; ++id) {
            const Node &node = nodes[std::size_t(id)];
            SCOPED_TRACE(id);
            ASSERT_EQ(scan.name(id), node.name);
            ASSERT_EQ(scan.parent(id), node.parent < 0 ? std::nullopt : std::optional<EntryId>(node.parent));
            ASSERT_EQ(scan.kind(id), node.kind);
            ASSERT_EQ(scan.spectrum(id), node.spectrum);
            ASSERT_EQ(scan.bytes(id), bytes[std::size_t(id)]);
            ASSERT_EQ(scan.skipped(id), skipped[std::size_t(id)]);
            ASSERT_EQ(scan.entryUsage(id), usage[std::size_t(id)]);
            // Usage per class is a complete split of the bytes: nothing is lost or counted twice,
            // for any kind of entry.
            ASSERT_EQ(scan.entryUsage(id).total(), scan.bytes(id));
            ASSERT_EQ(scan.directoryUsage(id).has_value(), !node.children.empty());
            if (!node.children.empty()) {
                ASSERT_EQ(*scan.directoryUsage(id), childUsage[std::size_t(id)]);
            }
            if (node.kind == EntryKind::unavailable) {
                ASSERT_FALSE(scan.identity(id));
            } else {
                ASSERT_EQ(scan.identity(id), identities[std::size_t(id)]);
            }

            std::vector<EntryId> expected = node.children;
            // The children start in walk order and the sort is stable, so entries with equal bytes
            // and equal normalised names keep ascending ids, as the scan must.
            std::stable_sort(expected.begin(), expected.end(), [&](EntryId a, EntryId b) {
                if (bytes[std::size_t(a)] != bytes[std::size_t(b)])
                    return bytes[std::size_t(a)] > bytes[std::size_t(b)];
                return compareNames(nodes[std::size_t(a)].name, nodes[std::size_t(b)].name) < 0;
            });
            const auto children = scan.children(id);
            ASSERT_EQ(std::vector<EntryId>(children.begin(), children.end()), expected);
        }
    }
}
