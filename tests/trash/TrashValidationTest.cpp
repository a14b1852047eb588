#include "TrashFixture.h"

#include "platform/RunningExecutable.h"

#include "support/TestPaths.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class TrashValidation : public TrashScratch
{
protected:
    // Expects the move to be refused with `refusal`, leaving every item of
    // the scratch folder (the Trash there included) exactly as it was.
    void expectRefusedUntouched(const TrashCandidate &candidate, TrashError refusal)
    {
        const TreeSnapshot before = snapshotOf(tree->root());
        EXPECT_EQ(validateForTrash(candidate), refusal);
        const auto moved = moveToTrash(candidate);
        ASSERT_TRUE(std::holds_alternative<MoveToTrashFailure>(moved));
        EXPECT_EQ(std::get<MoveToTrashFailure>(moved), (MoveToTrashFailure{refusal, localizedDescription(refusal)}));
        EXPECT_EQ(snapshotOf(tree->root()), before);
        EXPECT_FALSE(exists(homeTrash()));
    }
};

} // namespace

TEST_F(TrashValidation, AcceptsTheScannedItemAndTouchesNothing)
{
    tree->folder("items");
    tree->file("items/report.pdf", 5000);
    tree->folder("items/Photos");
    tree->file("items/Photos/beach.jpg", 100);
    const TreeSnapshot before = snapshotOf(tree->root());
    // Only validation is asked here: a move that succeeded would take the items away, and the
    // snapshots would differ.
    EXPECT_EQ(validateForTrash(candidateFor(path("items/report.pdf"))), std::nullopt);
    EXPECT_EQ(validateForTrash(candidateFor(path("items/Photos"))), std::nullopt);
    EXPECT_EQ(snapshotOf(tree->root()), before);
}

TEST_F(TrashValidation, ItemChangedSinceTheScan)
{
    tree->folder("items");

    // Renamed: nothing is left at the old location, which the model then
    // stops showing.
    tree->file("items/renamed.txt", 100);
    const TrashCandidate renamed = candidateFor(path("items/renamed.txt"));
    // If the rename failed unnoticed, the item would still be in place and the next check would
    // blame the validation.
    ASSERT_EQ(::rename(path("items/renamed.txt").c_str(), path("items/renamed-later.txt").c_str()), 0);
    expectRefusedUntouched(renamed, TrashError::gone);

    // Its folder renamed: gone as well.
    tree->folder("items/inner");
    tree->file("items/inner/moved.txt", 100);
    const TrashCandidate movedAway = candidateFor(path("items/inner/moved.txt"));
    // Here the path already breaks at items/inner, one step before the item's own name, and the
    // answer is still the same.
    ASSERT_EQ(::rename(path("items/inner").c_str(), path("items/inner-later").c_str()), 0);
    expectRefusedUntouched(movedAway, TrashError::gone);

    // Removed, then another item made under the same name (the old one is
    // kept elsewhere so that its inode number cannot be handed out again):
    // something is there, but not the item.
    tree->file("items/replaced.txt", 100);
    const TrashCandidate replaced = candidateFor(path("items/replaced.txt"));
    ASSERT_EQ(::rename(path("items/replaced.txt").c_str(), path("replaced-original.txt").c_str()), 0);
    expectRefusedUntouched(replaced, TrashError::gone);
    // Made by the same call as the first file, so neither name nor size tells the two apart. The
    // same candidate that was gone a moment ago is now changed, because the name is occupied
    // again.
    tree->file("items/replaced.txt", 100);
    expectRefusedUntouched(replaced, TrashError::changed);

    // Replaced by a link to itself under another name.
    tree->file("items/linked.txt", 100);
    const TrashCandidate linked = candidateFor(path("items/linked.txt"));
    ASSERT_EQ(::rename(path("items/linked.txt").c_str(), path("items/real.txt").c_str()), 0);
    // Following this link leads to the very inode the candidate was taken of, while the name
    // itself now belongs to another one, the link's.
    tree->symlink("real.txt", "items/linked.txt");
    expectRefusedUntouched(linked, TrashError::changed);
}

TEST_F(TrashValidation, ItemRewrittenOrChangedInPlace)
{
    tree->folder("items");
    const struct {
        const char *name;
        // Returns void because ASSERT macros leave their function with a plain return. A failure
        // inside ends only this function, not the test around it.
        void (*change)(const std::string &path);
    } changes[] = {
        {"rewritten.txt",
         [](const std::string &path) {
             // Opened without O_TRUNC: three bytes are overwritten at offset 0 and the file keeps
             // its length, so its size gives nothing away.
             const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
             ASSERT_GE(fd, 0);
             ASSERT_EQ(::pwrite(fd, "new", 3, 0), 3);
             ::close(fd);
         }},
        {"chmodded.txt", [](const std::string &path) { ASSERT_EQ(::chmod(path.c_str(), 0600), 0); }},
        {"grown.txt", [](const std::string &path) { ASSERT_EQ(::truncate(path.c_str(), 1 << 20), 0); }},
    };
    for (const auto &sample : changes) {
        SCOPED_TRACE(sample.name);
        const std::string item = path(std::string("items/") + sample.name);
        tree->file(std::string("items/") + sample.name, 100);
        const TrashCandidate candidate = candidateFor(item);
        // Time stamps can advance in coarse steps, so a change made right after the candidate was
        // taken may carry the same change time. A single run of the change is therefore not enough
        // to rely on.
        ASSERT_TRUE(changeUntilNoticed(item, candidate, [&] { sample.change(item); }))
            << "the item's change time never moved";
        expectRefusedUntouched(candidate, TrashError::changed);
    }

    // A folder whose contents changed has a new change time too.
    tree->folder("items/Folder");
    const TrashCandidate folder = candidateFor(path("items/Folder"));
    int added = 0;
    // The counter gives new-0, new-1 and so on. Each run must add an entry, since rewriting an
    // existing file would not renew the folder's own times.
    ASSERT_TRUE(changeUntilNoticed(path("items/Folder"), folder,
                                   [&] { tree->file("items/Folder/new-" + std::to_string(added++)); }));
    expectRefusedUntouched(folder, TrashError::changed);
}

TEST_F(TrashValidation, ParentReplacedByALink)
{
    // The item is still reachable through the link, with its identity
    // unchanged: only the refusal to follow links on the way catches it.
    tree->folder("items");
    tree->folder("items/project");
    tree->file("items/project/notes.txt", 100);
    const TrashCandidate sameItem = candidateFor(path("items/project/notes.txt"));
    ASSERT_EQ(::rename(path("items/project").c_str(), path("items/project-moved").c_str()), 0);
    tree->symlink(path("items/project-moved"), "items/project");
    expectRefusedUntouched(sameItem, TrashError::changed);

    // A grandparent swapped for a link to a lookalike elsewhere.
    tree->folder("deep");
    tree->folder("deep/a");
    tree->folder("deep/a/b");
    tree->file("deep/a/b/data.bin", 100);
    const TrashCandidate deepItem = candidateFor(path("deep/a/b/data.bin"));
    ASSERT_EQ(::rename(path("deep/a").c_str(), path("deep/a-old").c_str()), 0);
    tree->folder("lookalike");
    tree->folder("lookalike/b");
    // A hard link rather than a copy: the lookalike has the candidate's own inode, so device and
    // inode agree on this way too.
    tree->hardLink("deep/a-old/b/data.bin", "lookalike/b/data.bin");
    // The link sits two levels above the item, and b below it is a real folder. Looking at the
    // item's direct parent alone would find nothing.
    tree->symlink(path("lookalike"), "deep/a");
    expectRefusedUntouched(deepItem, TrashError::changed);
}

TEST_F(TrashValidation, CandidatesThatDoNotSpellTheirItem)
{
    tree->folder("items");
    tree->folder("items/sub");
    tree->file("items/sub/file.txt", 100);
    const TrashCandidate real = candidateFor(path("items/sub/file.txt"));

    TrashCandidate otherName = real;
    otherName.name = QStringLiteral("other.txt");
    expectRefusedUntouched(otherName, TrashError::changed);

    TrashCandidate dotted = real;
    dotted.url = location(path("items/sub/../sub/file.txt"));
    expectRefusedUntouched(dotted, TrashError::changed);

    TrashCandidate parentOfParent = candidateFor(path("items"));
    parentOfParent.url = location(path("items/sub/.."));
    parentOfParent.name = QStringLiteral("..");
    expectRefusedUntouched(parentOfParent, TrashError::changed);

    TrashCandidate relative = real;
    relative.url = QStringLiteral("items/sub/file.txt");
    expectRefusedUntouched(relative, TrashError::changed);

    TrashCandidate withNul = real;
    withNul.url += QChar(0) + QStringLiteral("x");
    withNul.name += QChar(0) + QStringLiteral("x");
    expectRefusedUntouched(withNul, TrashError::changed);

    TrashCandidate root = real;
    root.url = QStringLiteral("/");
    root.name = QStringLiteral("/");
    expectRefusedUntouched(root, TrashError::protectedLocation);
}

TEST_F(TrashValidation, ProtectedPlacesOnDisk)
{
    tree->folder(".Trashes");
    tree->file(".Trashes/old.txt", 100);
    expectRefusedUntouched(candidateFor(path(".Trashes/old.txt")), TrashError::protectedLocation);
    tree->folder(".Trash-1000");
    expectRefusedUntouched(candidateFor(path(".Trash-1000")), TrashError::protectedLocation);

    // The home Trash and what is in it.
    tree->folder("data");
    tree->folder("data/Trash");
    tree->folder("data/Trash/files");
    tree->file("data/Trash/files/gone.txt", 100);
    const TreeSnapshot before = snapshotOf(tree->root());
    for (const char *item : {"data/Trash", "data/Trash/files", "data/Trash/files/gone.txt"}) {
        const TrashCandidate candidate = candidateFor(path(item));
        EXPECT_EQ(validateForTrash(candidate), TrashError::protectedLocation) << item;
        const auto moved = moveToTrash(candidate);
        ASSERT_TRUE(std::holds_alternative<MoveToTrashFailure>(moved)) << item;
        EXPECT_EQ(std::get<MoveToTrashFailure>(moved).refusal, TrashError::protectedLocation) << item;
    }
    EXPECT_EQ(snapshotOf(tree->root()), before);

    // The running program's folder: only validated, never offered to a move.
    const QString programFolder = QFileInfo(runningExecutablePath()).path();
    EXPECT_EQ(validateForTrash(candidateFor(QFile::encodeName(programFolder).toStdString())),
              TrashError::protectedLocation);
}

TEST_F(TrashValidation, FolderWithAVolumeMountedSinceTheScan)
{
    // Mounting changes neither the folder's status nor (for a bind mount of
    // the same file system) the device of anything in it. Each case mounts in
    // a mount namespace of its own, after the candidate was taken.
    struct Case {
        const char *what;
        const char *source; // relative to the case's folder; nullptr for a tmpfs
        const char *target;
        std::optional<TrashError> expected;
    };
    const Case cases[] = {
        {"a tmpfs deep inside", nullptr, "box/a/b", TrashError::protectedLocation},
        {"the same file system bound inside", "spare", "box/a", TrashError::protectedLocation},
        {"a file bound over a file inside", "spare.txt", "box/notes.txt", TrashError::protectedLocation},
        {"the folder bound onto itself", "box", "box", TrashError::protectedLocation},
        {"a volume beside it whose name begins alike", nullptr, "box2", std::nullopt},
    };
    int number = 0;
    for (const Case &sample : cases) {
        SCOPED_TRACE(sample.what);
        const std::string folder = "case-" + std::to_string(++number);
        tree->folder(folder);
        tree->folder(folder + "/box");
        tree->folder(folder + "/box/a");
        tree->folder(folder + "/box/a/b");
        tree->file(folder + "/box/notes.txt", 100);
        tree->folder(folder + "/box2");
        tree->folder(folder + "/spare");
        tree->file(folder + "/spare.txt", 100);
        const TrashCandidate candidate = candidateFor(path(folder + "/box"));
        const std::string target = path(folder + "/" + sample.target);
        EXPECT_CHILD_PASSED(runInChild([&]() -> std::string {
            if (const std::string error = enterPrivateMountNamespace(); !error.empty())
                return "skip: " + error;
            const std::string error = sample.source ? bindMount(path(folder + "/" + sample.source), target)
                                                    : mountScratchVolume(target);
            if (!error.empty())
                return "skip: " + error;
            ChildChecks checks;
            checks.check(candidateFor(path(folder + "/box")).identity == candidate.identity,
                         "the folder's identity changed, so this case shows nothing");
            checks.check(validateForTrash(candidate) == sample.expected, "validation did not answer as expected");
            if (sample.expected) {
                const auto result = moveToTrash(candidate);
                checks.check(std::holds_alternative<MoveToTrashFailure>(result)
                                 && std::get<MoveToTrashFailure>(result).refusal == sample.expected,
                             "the move was not refused");
                checks.check(exists(path(folder + "/box/notes.txt")), "the folder is gone");
                checks.check(!exists(homeTrash()), "the Trash was made");
            }
            return checks.failures();
        }));
    }
}
