// Putting items back from the Trash, on real files in a scratch Trash.

#include "TrashFixture.h"

#include "platform/TrashRestore.h"

#include <QFile>

#include <cstdlib>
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
        if (const auto *failure = std::get_if<TrashFailure>(&result)) {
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

ino_t inodeOf(const std::string &path)
{
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0 ? status.st_ino : 0;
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
        EXPECT_EQ(failure->problem, c.problem);
        EXPECT_EQ(failure->isFinal(), c.problem == TrashRestoreProblem::notInTrash);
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
