/*
 * Moves real items with moveToTrash() and looks at what is on the disk afterwards. The tests based
 * on TrashMove work in a scratch folder whose data/Trash serves as the home Trash, and check the
 * item, its record and, after a refusal, that nothing else changed. Cases that need a mount or
 * another user run in a child process, since neither could be undone in the test process. There a
 * text starting with "skip: " means that the system did not allow the set-up, and other text
 * describes a failed check.
 */
#include "TrashFixture.h"

#include "trash/FreedesktopTrash.h"
#include "platform/PinnedFolder.h"
#include "scan/walk/FolderWalk.h"

#include "support/ScanLookup.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QRegularExpression>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <set>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

class TrashMove : public TrashScratch
{
protected:
    // Moves a real item, expecting success; where it went ("" on failure).
    std::string moved(const std::string &relative)
    {
        // The candidate is made right before the move, so its identity is that of the item as it
        // stands.
        const auto result = moveToTrash(candidateFor(path(relative)));
        if (!std::holds_alternative<std::optional<TrashedItem>>(result)) {
            ADD_FAILURE() << relative << ": " << std::get<MoveToTrashFailure>(result).message.toStdString();
            return {};
        }
        // Success comes with an optional, so a move can succeed without telling where the item
        // went. The tests here need the place and count its absence as a failure.
        const std::optional<TrashedItem> &trashed = std::get<std::optional<TrashedItem>>(result);
        EXPECT_TRUE(trashed) << relative;
        return trashed ? QFile::encodeName(trashed->location).toStdString() : std::string();
    }

    // The record has the item's name in the Trash and not its old one: files/report.2.pdf goes
    // with info/report.2.pdf.trashinfo. A missing record reads as an empty text, which
    // recordedPath() then turns into "".
    std::string recordOf(const std::string &trashed) const
    {
        const std::string name = trashed.substr(trashed.rfind('/') + 1);
        return readFile(homeTrash() + "/info/" + name + ".trashinfo");
    }

    // The record's Path line, or "" when the record is not as it should be.
    static std::string recordedPath(const std::string &record)
    {
        // Anchored at both ends, so a record with a further line of text or with its lines in
        // another order does not match. The pattern is compiled once and shared by the calls.
        static const QRegularExpression layout(QStringLiteral(
            "^\\[Trash Info\\]\nPath=([^\n]+)\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n$"));
        const QRegularExpressionMatch match = layout.match(QString::fromUtf8(record));
        return match.hasMatch() ? match.captured(1).toStdString() : std::string();
    }

    // The path as the record should spell it, with slashes kept and other special bytes encoded:
    // "My Files/a" becomes "My%20Files/a".
    static std::string encoded(const std::string &path)
    {
        return QByteArray::fromStdString(path).toPercentEncoding("/").toStdString();
    }

    // Expects moveToTrash to fail with `problem` and every item to stay as it was.
    void expectFailsUntouched(const std::string &relative, TrashFolderProblem problem, int errorNumber = 0)
    {
        // The candidate comes from lstat(), which changes nothing, so the snapshot after it still
        // shows the tree as it was before the move. It takes in the Trash as well, so a record or
        // folder left behind would show.
        const TrashCandidate candidate = candidateFor(path(relative));
        const TreeSnapshot before = snapshotOf(tree->root());
        const auto result = moveToTrash(candidate);
        // In a helper, ASSERT leaves the helper and not the test, so a loop that calls it goes on
        // with the next case.
        ASSERT_TRUE(std::holds_alternative<MoveToTrashFailure>(result));
        // No TrashError is expected here, as the trouble is with the Trash and not with the item.
        // The message is built from the problem and error number, so both are checked through it.
        EXPECT_EQ(std::get<MoveToTrashFailure>(result),
                  (MoveToTrashFailure{std::nullopt, TrashFolderFailure{problem, errorNumber}.message()}));
        EXPECT_EQ(snapshotOf(tree->root()), before);
    }
};

// The names in a folder.
std::set<std::string> namesIn(const std::string &folder)
{
    // Goes through the whole tree and not just one level: for the home Trash it gives "/files" and
    // "/files/report.pdf" alike. The folder itself has the empty path and is left out.
    std::set<std::string> names;
    for (const auto &[relative, status] : snapshotOf(folder)) {
        if (!relative.empty())
            names.insert(relative);
    }
    return names;
}

// The inode of every item below a folder, by relative path: what each name holds.
std::map<std::string, ino_t> inodesIn(const std::string &folder)
{
    // Inodes rather than snapshots, because an item renamed away and back gets a new change time
    // while its inode stays the same.
    std::map<std::string, ino_t> inodes;
    for (const auto &[relative, status] : snapshotOf(folder))
        inodes[relative] = inodeOf(folder + relative);
    return inodes;
}

// Runs `change` between the mover's last check of the item and its rename,
// for as long as it lives.
class RenameGap
{
public:
    // The hook is one setting for the whole process, so two of these must not be alive at once:
    // the end of either takes the hook away.
    explicit RenameGap(std::function<void()> change) { setTrashRenameGapHookForTesting(std::move(change)); }
    ~RenameGap() { setTrashRenameGapHookForTesting({}); }
    // A copy would clear the hook at its end, while the first object is still meant to hold it.
    RenameGap(const RenameGap &) = delete;
    RenameGap &operator=(const RenameGap &) = delete;
};

} // namespace

TEST_F(TrashMove, FileAndFolderLandInTheHomeTrashWithTheirRecords)
{
    tree->folder("items");
    tree->file("items/report.pdf", 5000);
    tree->folder("items/Photos");
    tree->folder("items/Photos/2023");
    tree->file("items/Photos/2023/beach.jpg", 20000);
    // Taken before the move. On one volume a rename keeps the inode, while a copy would get a new
    // one.
    const ino_t fileInode = inodeOf(path("items/report.pdf"));
    const ino_t folderInode = inodeOf(path("items/Photos"));

    const std::string file = moved("items/report.pdf");
    EXPECT_EQ(file, homeTrash() + "/files/report.pdf");
    EXPECT_FALSE(exists(path("items/report.pdf")));
    EXPECT_EQ(inodeOf(file), fileInode) << "renamed, never copied";
    EXPECT_EQ(recordedPath(recordOf(file)), encoded(path("items/report.pdf")));

    const std::string folder = moved("items/Photos");
    EXPECT_EQ(folder, homeTrash() + "/files/Photos");
    EXPECT_FALSE(exists(path("items/Photos")));
    EXPECT_EQ(inodeOf(folder), folderInode);
    EXPECT_TRUE(exists(folder + "/2023/beach.jpg"));
    EXPECT_EQ(recordedPath(recordOf(folder)), encoded(path("items/Photos")));

    // The Trash was made on demand, private to the user.
    for (const std::string &made : {dataHome(), homeTrash(), homeTrash() + "/files", homeTrash() + "/info"})
        EXPECT_EQ(modeOf(made), 0700u) << made;
    // The record tells where the item came from, so others may not read it either.
    EXPECT_EQ(modeOf(homeTrash() + "/info/report.pdf.trashinfo"), 0600u);
}

TEST_F(TrashMove, NameClashesGetDistinctNames)
{
    tree->folder("items");
    for (const char *folder : {"a", "b", "c"}) {
        tree->folder(std::string("items/") + folder);
        tree->file(std::string("items/") + folder + "/report.pdf", 100);
    }
    // The moves must run in this order, as each number shows how many items of that name came
    // before: none, one, then two.
    EXPECT_EQ(moved("items/a/report.pdf"), homeTrash() + "/files/report.pdf");
    EXPECT_EQ(moved("items/b/report.pdf"), homeTrash() + "/files/report.2.pdf");
    EXPECT_EQ(moved("items/c/report.pdf"), homeTrash() + "/files/report.3.pdf");
    // Checked after the third move, to show that the later ones did not write over the earlier
    // records.
    EXPECT_EQ(recordedPath(recordOf(homeTrash() + "/files/report.pdf")), encoded(path("items/a/report.pdf")));
    EXPECT_EQ(recordedPath(recordOf(homeTrash() + "/files/report.2.pdf")), encoded(path("items/b/report.pdf")));
    EXPECT_EQ(recordedPath(recordOf(homeTrash() + "/files/report.3.pdf")), encoded(path("items/c/report.pdf")));

    // An item left in the Trash without a record still holds its name, and
    // the record made for the attempt on that name is taken back.
    tree->file("data/Trash/files/notes.txt", 10);
    tree->file("items/notes.txt", 10);
    // The moves above already made data/Trash/files, which is why a file could be put straight
    // into it. The name is taken there, so the second attempt with its number 2 is the one that
    // lands.
    EXPECT_EQ(moved("items/notes.txt"), homeTrash() + "/files/notes.2.txt");
    EXPECT_FALSE(exists(homeTrash() + "/info/notes.txt.trashinfo"));
    EXPECT_TRUE(exists(homeTrash() + "/info/notes.2.txt.trashinfo"));
}

TEST_F(TrashMove, UnusualNames)
{
    tree->folder("My Files");
    tree->file("My Files/报告 100%.pdf", 100);
    const std::string spaced = moved("My Files/报告 100%.pdf");
    EXPECT_EQ(spaced, homeTrash() + "/files/报告 100%.pdf");
    EXPECT_EQ(recordedPath(recordOf(spaced)), encoded(path("My Files/报告 100%.pdf")));
    // encoded() uses Qt's own encoding, so the comparison above could repeat a mistake made there.
    // This one has the expected bytes written out.
    EXPECT_NE(recordedPath(recordOf(spaced)).find("/My%20Files/%E6%8A%A5%E5%91%8A%20100%25.pdf"), std::string::npos);

    // A name at the length limit leaves no room for ".trashinfo": it is shortened in the Trash.
    const std::string longName = std::string(250, 'n') + ".txt";
    tree->file(longName, 100);
    const std::string shortened = moved(longName);
    EXPECT_EQ(shortened, homeTrash() + "/files/" + std::string(241, 'n') + ".txt");
    // The record keeps the name in full, so the shortening loses nothing needed to put the item
    // back.
    EXPECT_EQ(recordedPath(recordOf(shortened)), encoded(path(longName)));
}

TEST_F(TrashMove, RefusesAFolderThatHoldsTheTrash)
{
    tree->folder("items");
    tree->file("items/first.txt", 10);
    moved("items/first.txt"); // makes the Trash
    // The Trash is data/Trash, so moving data would put a folder inside itself. rename() reports
    // such a move as EINVAL, and the refusal carries the same error number.
    expectFailsUntouched("data", TrashFolderProblem::containsTrash, EINVAL);
}

TEST_F(TrashMove, RefusingAFolderThatHoldsTheTrashMakesNothing)
{
    // The Trash is not made yet; the data folder is spelled plainly or
    // through a link, and lies inside the folder either way.
    struct Case {
        const char *what;
        std::string dataHome;
    };
    tree->folder("box");
    tree->file("box/notes.txt", 10);
    tree->symlink("box", "alias");
    // alias leads to box, so alias/data is box/data although the two paths share no folder by
    // name. Comparing the paths as text would miss the second case.
    const Case cases[] = {
        {"spelled plainly", path("box/data")},
        {"spelled through a link", path("alias/data")},
    };
    for (const Case &sample : cases) {
        SCOPED_TRACE(sample.what);
        ::setenv("XDG_DATA_HOME", sample.dataHome.c_str(), 1);
        // The snapshots before and after also show that no data folder was made inside box on the
        // way to the refusal.
        expectFailsUntouched("box", TrashFolderProblem::containsTrash, EINVAL);
    }
}

TEST_F(TrashMove, AnotherItemTakingTheNameBeforeTheRenameIsPutBack)
{
    struct Case {
        const char *what;
        std::function<void(const std::string &folder)> change; // what happens in the gap, in a relative folder
    };
    // RENAME_EXCHANGE swaps the two names in one step, so there is no moment at which the name is
    // free. Both items have to exist.
    const auto exchange = [this](const std::string &first, const std::string &second) {
        if (::renameat2(AT_FDCWD, path(first).c_str(), AT_FDCWD, path(second).c_str(), RENAME_EXCHANGE) != 0)
            ADD_FAILURE() << "cannot exchange " << first << " and " << second << ": " << std::strerror(errno);
    };
    const Case cases[] = {
        {"swapped with another file of the folder",
         [&](const std::string &folder) { exchange(folder + "/report.pdf", folder + "/other.pdf"); }},
        {"swapped with a folder",
         [&](const std::string &folder) { exchange(folder + "/report.pdf", folder + "/Photos"); }},
        {"renamed away and made anew",
         [&](const std::string &folder) {
             // The old file lives on as old.pdf and keeps its inode in use, so the new report.pdf
             // is certain to get another one.
             if (::rename(path(folder + "/report.pdf").c_str(), path(folder + "/old.pdf").c_str()) != 0)
                 ADD_FAILURE() << "cannot rename " << folder << "/report.pdf";
             tree->file(folder + "/report.pdf", 100);
         }},
    };
    tree->folder("items");
    tree->file("items/first.txt", 10);
    // With the Trash in place beforehand, the list of its names can be compared before and after a
    // case, without its folders showing up as new.
    moved("items/first.txt"); // makes the Trash
    int number = 0;
    for (const Case &sample : cases) {
        SCOPED_TRACE(sample.what);
        // A folder for each case, since a case leaves its items swapped or renamed.
        const std::string folder = "items/" + std::to_string(++number);
        tree->folder(folder);
        tree->file(folder + "/report.pdf", 100);
        tree->file(folder + "/other.pdf", 200);
        tree->folder(folder + "/Photos");
        tree->file(folder + "/Photos/beach.jpg", 300);
        // Describes the first report.pdf. The change in the gap leaves this identity behind, which
        // is how the mover can tell that it took another item.
        const TrashCandidate candidate = candidateFor(path(folder + "/report.pdf"));
        const std::set<std::string> trashedBefore = namesIn(homeTrash());

        std::map<std::string, ino_t> afterTheChange;
        // The inner block ends the gap together with the move, so the hook is gone before the
        // checks and before the next case.
        const auto result = [&] {
            const RenameGap gap([&] {
                sample.change(folder);
                // Noted inside the gap, as this is the state the mover has to bring back: the
                // changed folder and not the one from before the change.
                afterTheChange = inodesIn(path(folder));
            });
            return moveToTrash(candidate);
        }();
        ASSERT_TRUE(std::holds_alternative<MoveToTrashFailure>(result)) << "the move went ahead";
        EXPECT_EQ(std::get<MoveToTrashFailure>(result),
                  (MoveToTrashFailure{TrashError::changed, localizedDescription(TrashError::changed)}));
        // What held the name is back under it, and the Trash holds neither it nor a record.
        EXPECT_EQ(inodesIn(path(folder)), afterTheChange);
        // Makes sure that the change did put another item under the name. Without that, the move
        // would have had nothing to put back.
        EXPECT_NE(afterTheChange.at("/report.pdf"), ino_t(candidate.identity.inode));
        EXPECT_EQ(namesIn(homeTrash()), trashedBefore);
    }
}

TEST_F(TrashMove, RefusesHomeTrashFoldersThatAreLinks)
{
    tree->folder("items");
    tree->file("items/report.pdf", 10);
    tree->folder("elsewhere");
    // The data folder and the Trash are private, so the link at files is left as the one reason to
    // refuse.
    tree->folder("data", 0700);
    tree->folder("data/Trash", 0700);
    tree->symlink(path("elsewhere"), "data/Trash/files");
    expectFailsUntouched("items/report.pdf", TrashFolderProblem::unsafeTrash);
}

TEST_F(TrashMove, RefusesAHomeTrashThatIsNotTheUsersAlone)
{
    // Each case has a data folder of its own; the Trash or a part of it is
    // already there, as someone made or changed it.
    struct Case {
        const char *what;
        std::function<void(const std::string &data)> setUp; // relative data folder, already made
    };
    // Each case has one thing wrong, and the folders around it are made with 0700, so the refusal
    // can be traced to that thing. The link leads to a private folder of the user's own, so being
    // a link must be enough.
    const Case cases[] = {
        {"Trash is a link to a folder of the user's",
         [&](const std::string &data) {
             tree->folder(data + "-elsewhere", 0700);
             tree->symlink(path(data + "-elsewhere"), data + "/Trash");
         }},
        {"Trash is writable by others", [&](const std::string &data) { tree->folder(data + "/Trash", 0777); }},
        {"Trash is writable by the group", [&](const std::string &data) { tree->folder(data + "/Trash", 0770); }},
        {"files/ is writable by others",
         [&](const std::string &data) {
             tree->folder(data + "/Trash", 0700);
             // 0703 lets others write and enter without reading. The write bit by itself has to
             // lead to a refusal, as it does in 0730 for the group below.
             tree->folder(data + "/Trash/files", 0703);
         }},
        {"info/ is writable by the group",
         [&](const std::string &data) {
             tree->folder(data + "/Trash", 0700);
             tree->folder(data + "/Trash/info", 0730);
         }},
    };
    tree->folder("items");
    int number = 0;
    for (const Case &sample : cases) {
        SCOPED_TRACE(sample.what);
        // A new number gives each case its own data folder and file, so nothing that an earlier
        // case set up can cause the refusal.
        const std::string data = "data-" + std::to_string(++number);
        tree->folder(data, 0700);
        sample.setUp(data);
        ::setenv("XDG_DATA_HOME", path(data).c_str(), 1);
        tree->file("items/report-" + std::to_string(number) + ".pdf", 10);
        expectFailsUntouched("items/report-" + std::to_string(number) + ".pdf", TrashFolderProblem::unsafeTrash);
    }
}

TEST_F(TrashMove, RefusesAHomeTrashOwnedBySomeoneElse)
{
    const char *parts[] = {"Trash", "Trash/files", "Trash/info"};
    tree->folder("items");
    int number = 0;
    for (const char *part : parts) {
        SCOPED_TRACE(part);
        const std::string data = "data-" + std::to_string(++number);
        tree->folder(data, 0700);
        tree->folder(data + "/Trash", 0700);
        // The Trash folder was made just above and must not be made twice.
        if (std::string(part) != "Trash")
            tree->folder(data + "/" + part, 0700);
        // Giving a folder away takes privileges an ordinary user lacks. The modes stay 0700, so
        // the owner is the one thing that can cause the refusal.
        if (::chown(path(data + "/" + part).c_str(), nobodyId, nobodyId) != 0)
            GTEST_SKIP() << "cannot give a folder to another user here: " << std::strerror(errno);
        ::setenv("XDG_DATA_HOME", path(data).c_str(), 1);
        tree->file("items/report-" + std::to_string(number) + ".pdf", 10);
        expectFailsUntouched("items/report-" + std::to_string(number) + ".pdf", TrashFolderProblem::unsafeTrash);
    }
}

TEST_F(TrashMove, ConcurrentMovesClaimDistinctNames)
{
    // Twenty files of the same name in twenty folders, so that the threads compete for clash.txt
    // and its numbered forms.
    constexpr int threads = 4;
    constexpr int filesEach = 5;
    tree->folder("items");
    for (int i = 0; i < threads * filesEach; ++i) {
        tree->folder("items/" + std::to_string(i));
        tree->file("items/" + std::to_string(i) + "/clash.txt", 10);
    }
    // Made before a thread starts, which leaves the threads nothing but the moves and makes them
    // overlap more.
    std::vector<TrashCandidate> candidates;
    for (int i = 0; i < threads * filesEach; ++i)
        candidates.push_back(candidateFor(path("items/" + std::to_string(i) + "/clash.txt")));

    // One list for each thread, all there from the start. No thread writes to another's list, so
    // they need no lock.
    std::vector<std::vector<QString>> results(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        // t is captured by value because the loop goes on changing it. The rest can be captured by
        // reference, as the threads are joined before it goes away.
        workers.emplace_back([&, t] {
            for (int i = 0; i < filesEach; ++i) {
                // The files are shared out in blocks of five: thread 2 with i = 3 takes candidate
                // 13.
                const auto result = moveToTrash(candidates[std::size_t(t * filesEach + i)]);
                if (const auto *trashed = std::get_if<std::optional<TrashedItem>>(&result))
                    results[std::size_t(t)].push_back(*trashed ? (*trashed)->location : QString());
            }
        });
    }
    // The lists may be read only after the threads have ended.
    for (std::thread &worker : workers)
        worker.join();

    std::set<QString> locations;
    for (const auto &perThread : results)
        locations.insert(perThread.begin(), perThread.end());
    // The set holds equal places once and a failed move adds none, so twenty different places mean
    // that twenty moves succeeded under names of their own.
    EXPECT_EQ(locations.size(), std::size_t(threads * filesEach));
    for (const QString &location : locations) {
        EXPECT_TRUE(exists(QFile::encodeName(location).toStdString())) << location.toStdString();
        EXPECT_FALSE(recordedPath(recordOf(QFile::encodeName(location).toStdString())).empty());
    }
}

TEST_F(TrashMove, AnItemChangedWhileTheTrashIsPreparedStaysWhereItIs)
{
    // The move checks the item once more right before renaming it; here its
    // status was taken before a change, as if the change came meanwhile.
    tree->folder("items");
    tree->file("items/report.pdf", 10);
    moved("items/report.pdf"); // makes the Trash
    tree->file("items/report.pdf", 10);
    const TrashCandidate candidate = candidateFor(path("items/report.pdf"));
    struct stat taken;
    // Taken together with the candidate, before the change, to play the part of a status that has
    // gone stale.
    ASSERT_EQ(::lstat(path("items/report.pdf").c_str(), &taken), 0);
    // chmod() stamps a new change time even when the contents stay the same. It is repeated
    // because two stamps close together can be equal, and then there would be no change to find.
    ASSERT_TRUE(changeUntilNoticed(path("items/report.pdf"), candidate, [&] {
        ::chmod(path("items/report.pdf").c_str(), 0600);
        ::chmod(path("items/report.pdf").c_str(), 0644);
    }));

    // Calls moveIntoTrash() itself, with the parent folder's descriptor and the old status, so
    // that the check put to the test is the one it makes before its rename.
    auto parent = openFolderWithoutLinks(QByteArray::fromStdString(path("items")));
    ASSERT_TRUE(std::holds_alternative<FileDescriptor>(parent));
    const std::set<std::string> recordsBefore = namesIn(homeTrash() + "/info");
    const TreeSnapshot itemsBefore = snapshotOf(path("items/report.pdf"));
    const auto result = moveIntoTrash(std::get<FileDescriptor>(parent).get(), QByteArray::fromStdString(path("items")),
                                      "report.pdf", taken);
    ASSERT_TRUE(std::holds_alternative<TrashFolderFailure>(result));
    EXPECT_EQ(std::get<TrashFolderFailure>(result).problem, TrashFolderProblem::itemChanged);
    EXPECT_EQ(namesIn(homeTrash() + "/info"), recordsBefore); // its record was taken back
    EXPECT_EQ(snapshotOf(path("items/report.pdf")), itemsBefore);
}

TEST_F(TrashMove, ARenameThatFailsTakesItsRecordBack)
{
    // A folder bind-mounted from the home Trash's own device: the rename
    // crosses mounts and fails, after the record was written.
    tree->folder("items");
    tree->file("items/report.pdf", 10);
    tree->folder("mounted");
    moved("items/report.pdf"); // makes the Trash
    tree->file("items/report.pdf", 10);
    // A mount concerns the whole process, so it is made in a child with a namespace of its own and
    // goes away with it.
    EXPECT_CHILD_PASSED(runInChild([&]() -> std::string {
        if (const std::string error = enterPrivateMountNamespace(); !error.empty())
            return "skip: no private mount namespace here: " + error;
        // Both paths show the same files with the same device number, so comparing devices would
        // not reveal the border. Linux still refuses a rename between two mounts with EXDEV.
        if (::mount(path("items").c_str(), path("mounted").c_str(), nullptr, MS_BIND, nullptr) != 0)
            return "skip: cannot bind-mount a folder here";
        ChildChecks checks;
        const std::set<std::string> recordsBefore = namesIn(homeTrash() + "/info");
        const std::set<std::string> trashedBefore = namesIn(homeTrash() + "/files");
        // The item is named through the mount and not through items, since that is what puts the
        // border between it and the Trash.
        const auto result = moveToTrash(candidateFor(path("mounted/report.pdf")));
        checks.check(std::holds_alternative<MoveToTrashFailure>(result), "the move did not fail");
        // The failed rename has to be reported as another volume. get_if keeps the child from
        // throwing if the move went ahead after all, which the check above has already noted.
        if (const auto *failure = std::get_if<MoveToTrashFailure>(&result))
            checks.check(failure->message == TrashFolderFailure{TrashFolderProblem::otherVolume, 0}.message(),
                         "unexpected failure: " + failure->message.toStdString());
        checks.check(namesIn(homeTrash() + "/info") == recordsBefore, "a record was left behind");
        checks.check(namesIn(homeTrash() + "/files") == trashedBefore, "something reached the Trash");
        checks.check(exists(path("mounted/report.pdf")), "the item is gone");
        return checks.failures();
    }));
}

// The whole road with a real walk: an unprivileged user scans a folder with
// an unreadable part, which makes the folder incomplete, and still moves a
// readable file out of it. Runs on a tmpfs over /mnt in a private mount
// namespace, where an unprivileged user can reach everything it needs.
TEST(TrashAfterScan, ReadableItemOfAnIncompleteFolderGoesOnItsOwn)
{
    EXPECT_CHILD_PASSED(runInChild([]() -> std::string {
        if (const std::string error = enterPrivateMountNamespace(); !error.empty())
            return "skip: " + error;
        if (const std::string error = mountScratchVolume("/mnt"); !error.empty())
            return "skip: " + error;
        TemporaryTree tree("/mnt");
        // Opens the top of the tree, so that the unprivileged user the child turns into can get
        // in.
        tree.setMode("", 0755);
        tree.folder("data", 0700);
        tree.folder("items");
        tree.folder("items/box");
        tree.file("items/box/notes.txt", 3000);
        tree.folder("items/box/locked");
        tree.file("items/box/locked/secret.txt", 3000);
        tree.setMode("items/box/locked", 0000);
        // The user needs to own data to make the Trash there and box to rename a file out of it.
        // The locked folder is left out and stays with its first owner, so the user cannot open it
        // up either.
        for (const char *own : {"data", "items", "items/box", "items/box/notes.txt"}) {
            if (::chown(tree.path(own).c_str(), nobodyId, nobodyId) != 0)
                return std::string("chown failed for ") + own;
        }
        ::setenv("XDG_DATA_HOME", tree.path("data").c_str(), 1);
        // Comes after the mount and the chown calls, as those need the privileges given up here.
        if (const std::string error = dropToNobody(); !error.empty())
            return "skip: cannot become an unprivileged user: " + error;
        // If the user could still read the folder, the scan would be complete and the refusals
        // below would not come.
        if (::access(tree.path("items/box/locked").c_str(), R_OK) == 0)
            return "skip: the locked folder is still readable to this user";

        ChildChecks checks;
        ScanResult result = scanFolder(location(tree.path("items")), {});
        if (!std::holds_alternative<DiskScan>(result))
            return "the scan failed";
        const DiskScan &scan = std::get<DiskScan>(result);
        const EntryId box = entryAt(scan, "box");
        const EntryId locked = entryAt(scan, "box/locked");
        const EntryId notes = entryAt(scan, "box/notes.txt");
        if (box < 0 || locked < 0 || notes < 0)
            return "the scan lacks an entry";
        // Gives the error as a number, or -1 for a candidate, which equals no expected error and
        // so fails the check.
        const auto refusal = [&](EntryId id) {
            const auto candidate = trashCandidate(scan, id);
            return std::holds_alternative<TrashError>(candidate) ? int(std::get<TrashError>(candidate)) : -1;
        };
        // Nothing is wrong with box itself: it is refused because of the folder inside it.
        checks.check(refusal(box) == int(TrashError::incomplete), "the folder is not refused as incomplete");
        checks.check(refusal(locked) == int(TrashError::incomplete), "the unreadable folder is not incomplete");

        const auto candidate = trashCandidate(scan, notes);
        checks.check(std::holds_alternative<TrashCandidate>(candidate), "the readable file is not a candidate");
        // Goes on only with a candidate. Without one the check above has already noted the
        // failure, and there is nothing to move.
        if (const auto *file = std::get_if<TrashCandidate>(&candidate)) {
            const auto moved = moveToTrash(*file);
            const std::string trashed = tree.path("data/Trash/files/notes.txt");
            const QString expected = location(trashed);
            checks.check(std::holds_alternative<std::optional<TrashedItem>>(moved)
                             && std::get<std::optional<TrashedItem>>(moved)
                             && std::get<std::optional<TrashedItem>>(moved)->location == expected,
                         "the readable file did not land in the Trash");
            checks.check(!exists(tree.path("items/box/notes.txt")), "the readable file is still in place");
        }
        return checks.failures();
    }));
}

// A user the user database does not know, with a relative HOME: there is no
// home folder to put the Trash in, and none may be made below the working
// folder. Runs on a tmpfs over /mnt in a private mount namespace.
TEST(TrashWithoutHome, RefusesRatherThanMakeATrashRelativeToTheWorkingFolder)
{
    constexpr uid_t unknownUser = 54321;
    EXPECT_CHILD_PASSED(runInChild([]() -> std::string {
        // The test rests on this number having no entry, as the home folder would otherwise be
        // taken from the database.
        if (::getpwuid(unknownUser))
            return "skip: the user database knows the user " + std::to_string(unknownUser);
        if (const std::string error = enterPrivateMountNamespace(); !error.empty())
            return "skip: " + error;
        if (const std::string error = mountScratchVolume("/mnt"); !error.empty())
            return "skip: " + error;
        TemporaryTree tree("/mnt");
        tree.setMode("", 0755);
        tree.folder("work");
        tree.folder("items");
        tree.file("items/notes.txt", 100);
        // The empty path is the top of the tree. The user owns all these folders and could make a
        // Trash in them, so finding none afterwards means that the move was refused and not merely
        // stopped by permissions.
        for (const char *own : {"", "work", "items", "items/notes.txt"}) {
            if (::chown(tree.path(own).c_str(), unknownUser, unknownUser) != 0)
                return "skip: " + systemError(std::string("giving ") + own + " to another user");
        }
        // A Trash made relative to the working folder would end up under work/home, which is
        // inside the tree and would show in the snapshot.
        if (::chdir(tree.path("work").c_str()) != 0)
            return systemError("chdir");
        ::setenv("HOME", "home", 1);
        ::unsetenv("XDG_DATA_HOME");
        // The groups go first, because without the privileges of the old user they could no longer
        // be changed. Setting the real, effective and saved ids together leaves no way back to
        // that user.
        if (::setgroups(0, nullptr) != 0 || ::setresgid(unknownUser, unknownUser, unknownUser) != 0
            || ::setresuid(unknownUser, unknownUser, unknownUser) != 0)
            return "skip: " + systemError("becoming another user");

        ChildChecks checks;
        // An empty location stands for having no home Trash at all.
        checks.check(homeTrashLocation().isEmpty(), "a home Trash was located");
        const TreeSnapshot before = snapshotOf(tree.root());
        const auto result = moveToTrash(candidateFor(tree.path("items/notes.txt")));
        // The failure must name the missing Trash, with ENOENT in its message, and carry no
        // TrashError, as nothing is wrong with the item.
        checks.check(
            std::holds_alternative<MoveToTrashFailure>(result)
                && std::get<MoveToTrashFailure>(result)
                       == MoveToTrashFailure{std::nullopt,
                                             TrashFolderFailure{TrashFolderProblem::noTrash, ENOENT}.message()},
            "the move was not refused for want of a Trash");
        // Covers work and items together, so it would show a new folder as well as a moved file.
        checks.check(snapshotOf(tree.root()) == before, "something was made or moved");
        return checks.failures();
    }));
}
