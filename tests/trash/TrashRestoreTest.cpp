// Putting items back from the Trash, on real files in a scratch Trash.

#include "TrashFixture.h"

#include "trash/TrashRestore.h"

#include <QFile>

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class TrashRestore : public TrashScratch
{
protected:
    // Moves a real item into the Trash, expecting success.
    TrashedItem trashed(const std::string &relative)
    {
        const auto result = moveToTrash(candidateFor(path(relative)));
        if (const auto *failure = std::get_if<MoveToTrashFailure>(&result)) {
            ADD_FAILURE() << relative << ": " << failure->message.toStdString();
            return {};
        }
        const std::optional<TrashedItem> &item = std::get<std::optional<TrashedItem>>(result);
        EXPECT_TRUE(item) << relative << ": the move told nothing of what it did";
        return item.value_or(TrashedItem{});
    }

    static std::string inTrash(const TrashedItem &item) { return QFile::encodeName(item.location).toStdString(); }
    std::string recordOf(const TrashedItem &item) const
    {
        return homeTrash() + "/info/" + item.trashedName.toStdString() + ".trashinfo";
    }
};

// Every item's inode, size, mode and modification time, without the change
// times: both renames renew the moved item's.
TreeSnapshot withoutChangeTimes(TreeSnapshot snapshot)
{
    for (auto &[name, status] : snapshot) {
        const std::size_t start = status.find(" ctime");
        status.erase(start, status.find(" mtime") - start);
    }
    return snapshot;
}

void write(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs `change` between the last check of a restore and its rename, for as
// long as it lives.
class RestoreGap
{
public:
    explicit RestoreGap(std::function<void()> change) { setRestoreRenameGapHookForTesting(std::move(change)); }
    ~RestoreGap() { setRestoreRenameGapHookForTesting({}); }
    RestoreGap(const RestoreGap &) = delete;
    RestoreGap &operator=(const RestoreGap &) = delete;
};

} // namespace

TEST_F(TrashRestore, PutsAFileAndAFolderBackAsTheyWere)
{
    tree->folder("items");
    write(path("items/report.pdf"), "the quarterly figures\n");
    tree->folder("items/album");
    write(path("items/album/cover.jpg"), std::string(5000, 'j'));
    tree->hardLink("items/album/cover.jpg", "items/album/again.jpg");

    for (const std::string relative : {"items/report.pdf", "items/album"}) {
        SCOPED_TRACE(relative);
        const TreeSnapshot before = snapshotOf(path(relative));
        const ino_t inode = inodeOf(path(relative));
        const TrashedItem item = trashed(relative);
        ASSERT_TRUE(exists(inTrash(item)));
        ASSERT_TRUE(exists(recordOf(item)));
        ASSERT_FALSE(exists(path(relative)));

        EXPECT_EQ(restoreFromTrash(item), std::nullopt);
        EXPECT_EQ(inodeOf(path(relative)), inode);
        EXPECT_FALSE(exists(inTrash(item)));
        EXPECT_FALSE(exists(recordOf(item))) << "the record outlived its item";
        EXPECT_EQ(withoutChangeTimes(snapshotOf(path(relative))), withoutChangeTimes(before));
    }
    EXPECT_EQ(readFile(path("items/report.pdf")), "the quarterly figures\n");
    EXPECT_EQ(readFile(path("items/album/again.jpg")), std::string(5000, 'j'));
}

// Each refusal leaves everything where it is: the item in the Trash with its
// record, and whatever the user put in its way.
TEST_F(TrashRestore, RefusesWhenTheTrashOrTheFolderChanged)
{
    struct Case {
        const char *what;
        std::function<void(TemporaryTree &tree, const std::string &inTrash)> change;
        TrashRestoreProblem problem;
    };
    const Case cases[] = {
        {"the original name was taken meanwhile",
         [](TemporaryTree &tree, const std::string &) { tree.file("items/report.pdf", 3); },
         TrashRestoreProblem::nameTaken},
        {"a link now has the original name",
         [](TemporaryTree &tree, const std::string &) { tree.symlink("elsewhere", "items/report.pdf"); },
         TrashRestoreProblem::nameTaken},
        {"the Trash entry was replaced",
         [](TemporaryTree &, const std::string &inTrash) {
             // Made before the item goes, so that it cannot get its inode number.
             write(inTrash + ".new", "an impostor\n");
             ::rename((inTrash + ".new").c_str(), inTrash.c_str());
         },
         TrashRestoreProblem::notInTrash},
        {"the Trash was emptied", [](TemporaryTree &, const std::string &inTrash) { ::unlink(inTrash.c_str()); },
         TrashRestoreProblem::notInTrash},
        {"the Trash was emptied and another item of the name trashed",
         [](TemporaryTree &, const std::string &inTrash) {
             // The file system may well give the new item the freed inode number.
             ::unlink(inTrash.c_str());
             write(inTrash, "another report\n");
         },
         TrashRestoreProblem::notInTrash},
        {"the parent folder was replaced",
         [](TemporaryTree &tree, const std::string &) {
             ::rename(tree.path("items").c_str(), tree.path("items-old").c_str());
             tree.folder("items");
         },
         TrashRestoreProblem::folderChanged},
        {"the parent folder was replaced by a link to it",
         [](TemporaryTree &tree, const std::string &) {
             ::rename(tree.path("items").c_str(), tree.path("items-old").c_str());
             tree.symlink("items-old", "items");
         },
         TrashRestoreProblem::folderChanged},
        {"the parent folder is gone",
         [](TemporaryTree &tree, const std::string &) { ::rmdir(tree.path("items").c_str()); },
         TrashRestoreProblem::folderChanged},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        tree = std::make_unique<TemporaryTree>(std::getenv("HOME"));
        ::setenv("XDG_DATA_HOME", dataHome().c_str(), 1);
        tree->folder("items");
        write(path("items/report.pdf"), "the quarterly figures\n");
        const TrashedItem item = trashed("items/report.pdf");
        c.change(*tree, inTrash(item));

        const TreeSnapshot before = snapshotOf(tree->root());
        const std::optional<TrashRestoreFailure> failure = restoreFromTrash(item);
        ASSERT_TRUE(failure);
        // A new item that got the freed inode number is the same item as far
        // as device and inode tell: only its change time gives it away, and
        // the user is asked before it is taken.
        struct stat now;
        const bool inodeReused = ::lstat(inTrash(item).c_str(), &now) == 0 && now.st_ino == item.inode
                              && now.st_dev == item.device && c.problem == TrashRestoreProblem::notInTrash;
        EXPECT_EQ(failure->problem, inodeReused ? TrashRestoreProblem::changedInTrash : c.problem);
        EXPECT_EQ(failure->isFinal(), !inodeReused && c.problem == TrashRestoreProblem::notInTrash);
        EXPECT_FALSE(failure->message().isEmpty());
        EXPECT_EQ(snapshotOf(tree->root()), before);
        if (c.problem != TrashRestoreProblem::notInTrash) {
            EXPECT_EQ(readFile(inTrash(item)), "the quarterly figures\n");
            EXPECT_TRUE(exists(recordOf(item)));
        }
    }
}

// What changes between the last check and the rename is caught too.
TEST_F(TrashRestore, ChangesInTheLastGapAreCaught)
{
    tree->folder("items");
    write(path("items/report.pdf"), "the quarterly figures\n");
    {
        // Another item takes the name just before the rename: it stays.
        const TrashedItem item = trashed("items/report.pdf");
        const RestoreGap gap([&] { write(path("items/report.pdf"), "newer\n"); });
        const std::optional<TrashRestoreFailure> failure = restoreFromTrash(item);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->problem, TrashRestoreProblem::nameTaken);
        EXPECT_EQ(readFile(path("items/report.pdf")), "newer\n");
        EXPECT_EQ(readFile(inTrash(item)), "the quarterly figures\n");
        EXPECT_TRUE(exists(recordOf(item)));
        ::unlink(path("items/report.pdf").c_str());
        // With the name free again, trying once more succeeds.
        setRestoreRenameGapHookForTesting({});
        EXPECT_EQ(restoreFromTrash(item), std::nullopt);
        EXPECT_EQ(readFile(path("items/report.pdf")), "the quarterly figures\n");
    }
    {
        // The Trash entry is swapped for another item just before the rename:
        // that item arrives, is found out and goes back into the Trash.
        const TrashedItem item = trashed("items/report.pdf");
        const RestoreGap gap([&] {
            ::rename(inTrash(item).c_str(), path("kept-aside").c_str());
            write(inTrash(item), "an impostor\n");
            ::unlink(path("kept-aside").c_str());
        });
        const std::optional<TrashRestoreFailure> failure = restoreFromTrash(item);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->problem, TrashRestoreProblem::notInTrash);
        EXPECT_FALSE(exists(path("items/report.pdf")));
        EXPECT_EQ(readFile(inTrash(item)), "an impostor\n");
        EXPECT_TRUE(exists(recordOf(item)));
    }
}

// The very item (device and inode) still in the Trash is never called gone:
// changed there, it goes back once the user agrees; in a Trash opened up to
// others it waits until the Trash is put right; with the records folder gone
// it goes back at once.
TEST_F(TrashRestore, TellsAChangedItemAndAnUntrustedTrashFromALostItem)
{
    struct Case {
        const char *what;
        const char *item; // below the scratch folder
        std::function<void(const TrashedItem &item, int attempt)> change;
        std::optional<TrashRestoreProblem> problem; // of the first try; none when it succeeds
        std::function<void()> putRight;             // before the second try, unchanged check
    };
    const Case cases[] = {
        {"its mode changed",
         "items/report.pdf",
         [&](const TrashedItem &item, int attempt) { ::chmod(inTrash(item).c_str(), attempt % 2 ? 0644 : 0600); },
         TrashRestoreProblem::changedInTrash,
         {}},
        {"it was touched",
         "items/report.pdf",
         [&](const TrashedItem &item, int) { ::utimensat(AT_FDCWD, inTrash(item).c_str(), nullptr, 0); },
         TrashRestoreProblem::changedInTrash,
         {}},
        {"it was appended to",
         "items/report.pdf",
         [&](const TrashedItem &item, int) {
             std::ofstream(inTrash(item), std::ios::binary | std::ios::app) << "more\n";
         },
         TrashRestoreProblem::changedInTrash,
         {}},
        {"a file was added inside the trashed folder",
         "items/album",
         [&](const TrashedItem &item, int attempt) {
             write(inTrash(item) + "/added-" + std::to_string(attempt), "new\n");
         },
         TrashRestoreProblem::changedInTrash,
         {}},
        {"files/ was made group-writable", "items/report.pdf",
         [this](const TrashedItem &, int) { ::chmod(path("data/Trash/files").c_str(), 0770); },
         TrashRestoreProblem::untrustedTrash, [this] { ::chmod(path("data/Trash/files").c_str(), 0700); }},
        {"info/ is a link", "items/report.pdf",
         [this](const TrashedItem &, int) {
             ::rename(path("data/Trash/info").c_str(), path("data/info-aside").c_str());
             ::symlink("../info-aside", path("data/Trash/info").c_str());
         },
         TrashRestoreProblem::untrustedTrash,
         [this] {
             ::unlink(path("data/Trash/info").c_str());
             ::rename(path("data/info-aside").c_str(), path("data/Trash/info").c_str());
         }},
        {"info/ was removed",
         "items/report.pdf",
         [this](const TrashedItem &item, int) {
             ::unlink(recordOf(item).c_str());
             ::rmdir(path("data/Trash/info").c_str());
         },
         std::nullopt,
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        tree = std::make_unique<TemporaryTree>(std::getenv("HOME"));
        ::setenv("XDG_DATA_HOME", dataHome().c_str(), 1);
        tree->folder("items");
        write(path("items/report.pdf"), "the quarterly figures\n");
        tree->folder("items/album");
        write(path("items/album/cover.jpg"), "a cover\n");
        const ino_t inode = inodeOf(path(c.item));
        const TrashedItem item = trashed(c.item);
        if (c.problem == TrashRestoreProblem::changedInTrash)
            ASSERT_TRUE(changeInTrashUntilNoticed(item, [&](int attempt) { c.change(item, attempt); }));
        else
            c.change(item, 0);

        if (c.problem) {
            const TreeSnapshot before = snapshotOf(tree->root());
            const std::optional<TrashRestoreFailure> failure = restoreFromTrash(item);
            ASSERT_TRUE(failure);
            EXPECT_EQ(failure->problem, *c.problem);
            EXPECT_FALSE(failure->isFinal()) << "the item is still there";
            EXPECT_FALSE(failure->message().isEmpty());
            EXPECT_NE(failure->message(), TrashRestoreFailure{TrashRestoreProblem::notInTrash}.message());
            EXPECT_EQ(snapshotOf(tree->root()), before) << "a refusal touches nothing";
            if (c.putRight)
                c.putRight();
        }
        // Changed: back only when the user agrees, and then as it is now.
        const TrashRestoreCheck check = c.problem == TrashRestoreProblem::changedInTrash ? TrashRestoreCheck::sameItem
                                                                                         : TrashRestoreCheck::unchanged;
        EXPECT_EQ(restoreFromTrash(item, check), std::nullopt);
        EXPECT_EQ(inodeOf(path(c.item)), inode);
        EXPECT_FALSE(exists(inTrash(item)));
        EXPECT_FALSE(exists(recordOf(item)));
    }
}

// Agreeing to take back a changed item never takes another one.
TEST_F(TrashRestore, AgreeingToAChangeStillRefusesAnotherItem)
{
    tree->folder("items");
    write(path("items/report.pdf"), "the quarterly figures\n");
    const TrashedItem item = trashed("items/report.pdf");
    write(inTrash(item) + ".new", "an impostor\n");
    ASSERT_EQ(::rename((inTrash(item) + ".new").c_str(), inTrash(item).c_str()), 0);
    const std::optional<TrashRestoreFailure> failure = restoreFromTrash(item, TrashRestoreCheck::sameItem);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->problem, TrashRestoreProblem::notInTrash);
    EXPECT_FALSE(exists(path("items/report.pdf")));
    EXPECT_EQ(readFile(inTrash(item)), "an impostor\n");
}
