/*
 * Checks which entries of a finished scan trashCandidate() turns into candidates and which error
 * it gives for the others. The scans are made in memory: ScanFixture appends rows with made-up
 * identities to a DiskScanBuilder, parents before children, and organize() turns them into the
 * DiskScan that is asked. The ids returned while adding rows name the same entries in the finished
 * scan. No test here moves anything or needs the named paths on the disk.
 */
#include "scan/table/DiskScanBuilder.h"
#include "trash/TrashCandidate.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

// Builds scans row by row; every row gets an identity unless told otherwise.
struct ScanFixture {
    // The root is the path in front of the entries. With "/data/scan", the row beach.jpg in Photos
    // becomes /data/scan/Photos/beach.jpg, so the root row's own name is not repeated.
    explicit ScanFixture(std::string root)
        : builder(std::move(root))
    {
    }

    // Adds one row and returns its id, which serves as the parent of later rows. Only the root row
    // passes no parent. Without an identity the builder gets a null pointer, as for an item whose
    // status could not be read.
    EntryId add(std::optional<EntryId> parent, std::string_view name, EntryKind kind, std::int64_t bytes = 4096,
                bool withIdentity = true)
    {
        // Taken from the row count before the append, so the first row gets 100, the second 101,
        // and no two rows of a scan share an inode.
        const std::uint64_t inode = std::uint64_t(builder.entryCount()) + 100;
        identities.push_back(FileIdentity{2049, inode, 0, 1'700'000'000, std::int64_t(inode)});
        return builder.append({name, parent, kind, bytes, withIdentity ? &identities.back() : nullptr});
    }

    DiskScanBuilder builder;
    // A deque, because push_back() leaves its existing elements where they are. The pointers add()
    // passed for earlier rows stay valid as more rows come, which a vector would not promise.
    std::deque<FileIdentity> identities;
};

// Takes the error out of a result. If there is a candidate instead, it records a failure and
// returns a value no case expects, so the caller's comparison fails as well and std::get does not
// throw.
TrashError refusalOf(const std::variant<TrashCandidate, TrashError> &result)
{
    EXPECT_TRUE(std::holds_alternative<TrashError>(result));
    return std::holds_alternative<TrashError>(result) ? std::get<TrashError>(result) : static_cast<TrashError>(-1);
}

} // namespace

TEST(TrashError, FixedTexts)
{
    // The texts are compared word for word, which works because the test main sets the interface
    // language to simplified Chinese before the tests run.
    EXPECT_EQ(localizedDescription(TrashError::protectedLocation), QStringLiteral("此位置受保护，不能移到回收站。"));
    EXPECT_EQ(localizedDescription(TrashError::changed), QStringLiteral("项目已被移动或修改。请重新扫描后再移动。"));
    EXPECT_EQ(localizedDescription(TrashError::incomplete),
              QStringLiteral("此文件夹扫描不完整。可以单独检查能读取的项目。"));
}

TEST(TrashCandidate, OrdinaryFilesAndFoldersBecomeCandidates)
{
    ScanFixture fixture("/data/scan");
    const EntryId root = fixture.add(std::nullopt, "scan", EntryKind::directory);
    const EntryId photos = fixture.add(root, "Photos", EntryKind::directory, 4096);
    const EntryId picture = fixture.add(photos, "beach.jpg", EntryKind::file, 81920);
    const DiskScan scan = *fixture.builder.organize();

    const auto file = trashCandidate(scan, picture);
    ASSERT_TRUE(std::holds_alternative<TrashCandidate>(file));
    // Compares the whole candidate, so its identity has to be the one stored in the scan for that
    // row. A mover can later compare it with the item on the disk.
    EXPECT_EQ(std::get<TrashCandidate>(file),
              (TrashCandidate{QStringLiteral("/data/scan/Photos/beach.jpg"), QStringLiteral("beach.jpg"), 81920,
                              EntryKind::file, *scan.identity(picture)}));

    const auto folder = trashCandidate(scan, photos);
    ASSERT_TRUE(std::holds_alternative<TrashCandidate>(folder));
    EXPECT_EQ(std::get<TrashCandidate>(folder).url, QStringLiteral("/data/scan/Photos"));
    // A folder counts with what it holds: its own 4096 bytes and the picture's 81920 make 86016.
    EXPECT_EQ(std::get<TrashCandidate>(folder).bytes, 4096 + 81920);
    EXPECT_EQ(std::get<TrashCandidate>(folder).kind, EntryKind::directory);
}

TEST(TrashCandidate, Refusals)
{
    ScanFixture fixture("/data/scan");
    const EntryId root = fixture.add(std::nullopt, "scan", EntryKind::directory);
    const EntryId link = fixture.add(root, "shortcut", EntryKind::link, 0);
    const EntryId pipe = fixture.add(root, "pipe", EntryKind::other, 0);
    const EntryId otherVolume = fixture.add(root, "backup", EntryKind::unavailable, 0);
    // A plain file in a free place, refused for its missing identity alone: nothing could tell
    // later whether the item is still the one scanned.
    const EntryId noStatus = fixture.add(root, "vanished", EntryKind::file, 0, false);
    const EntryId box = fixture.add(root, "box", EntryKind::directory);
    const EntryId inner = fixture.add(box, "inner", EntryKind::directory);
    // Two levels below box, so that the cases can check that the trouble reaches box through
    // inner.
    fixture.add(inner, "locked", EntryKind::unavailable, 0);
    const EntryId readable = fixture.add(inner, "notes.txt", EntryKind::file, 8192);
    const EntryId badNames = fixture.add(root, "odd", EntryKind::directory);
    fixture.builder.addSkipped(badNames); // a child whose name is not valid text
    // An ordinary folder to the scan. Its name is what marks it as a Trash, and the file in it is
    // refused on account of the folder above it.
    const EntryId trash = fixture.add(root, ".Trash-1000", EntryKind::directory);
    const EntryId trashed = fixture.add(trash, "old.txt", EntryKind::file);
    const DiskScan scan = *fixture.builder.organize();

    // The root has the locked entry below it too, yet it expects protectedLocation, as that answer
    // comes before incomplete.
    const std::pair<EntryId, TrashError> cases[] = {
        {root, TrashError::protectedLocation},
        {link, TrashError::protectedLocation},
        {pipe, TrashError::protectedLocation},
        {otherVolume, TrashError::protectedLocation},
        {noStatus, TrashError::protectedLocation},
        {trashed, TrashError::protectedLocation},
        // Trouble anywhere below a folder refuses the folder and each folder above it.
        {inner, TrashError::incomplete},
        {box, TrashError::incomplete},
        {badNames, TrashError::incomplete},
    };
    for (const auto &[id, expected] : cases)
        EXPECT_EQ(refusalOf(trashCandidate(scan, id)), expected) << scan.entryURL(id).toStdString();

    // What could be read inside an incomplete folder may still go on its own.
    EXPECT_TRUE(std::holds_alternative<TrashCandidate>(trashCandidate(scan, readable)));
}

TEST(TrashCandidate, ProtectedPlaceWinsOverIncompleteScan)
{
    // The scan starts at a home folder, so Documents is a standard folder and protected. It is
    // incomplete as well, and the refusal must name the reason that a new scan cannot remove.
    ScanFixture fixture("/home/ann");
    const EntryId root = fixture.add(std::nullopt, "ann", EntryKind::directory);
    const EntryId documents = fixture.add(root, "Documents", EntryKind::directory);
    fixture.add(documents, "locked", EntryKind::unavailable, 0);
    const EntryId projects = fixture.add(root, "Projects", EntryKind::directory);
    const DiskScan scan = *fixture.builder.organize();

    EXPECT_EQ(refusalOf(trashCandidate(scan, documents)), TrashError::protectedLocation);
    // The gap is inside Documents, so its sibling Projects is not held back by it.
    EXPECT_TRUE(std::holds_alternative<TrashCandidate>(trashCandidate(scan, projects)));
}

TEST(TrashCandidate, ScanOfTheWholeDisk)
{
    // A root that already ends in a slash. Joining names to it must give /srv/site and not
    // //srv/site, which the last check compares.
    ScanFixture fixture("/");
    const EntryId root = fixture.add(std::nullopt, "/", EntryKind::directory);
    const EntryId etc = fixture.add(root, "etc", EntryKind::directory);
    const EntryId srv = fixture.add(root, "srv", EntryKind::directory);
    const EntryId site = fixture.add(srv, "site", EntryKind::directory);
    const DiskScan scan = *fixture.builder.organize();

    EXPECT_EQ(refusalOf(trashCandidate(scan, root)), TrashError::protectedLocation);
    EXPECT_EQ(refusalOf(trashCandidate(scan, etc)), TrashError::protectedLocation);
    const auto candidate = trashCandidate(scan, site);
    ASSERT_TRUE(std::holds_alternative<TrashCandidate>(candidate));
    EXPECT_EQ(std::get<TrashCandidate>(candidate).url, QStringLiteral("/srv/site"));
}
