#include "TrashFixture.h"

#include "trash/FreedesktopTrash.h"

#include "support/TestPaths.h"

#include <QFile>

#include <cstdlib>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each test runs on a tmpfs of its own mounted at "volume" in the scratch
// folder, in a child process; the home Trash stays on the scratch folder's
// volume. Checks in the child are collected with ChildChecks.
class VolumeTrash : public TrashScratch
{
protected:
    void SetUp() override
    {
        TrashScratch::SetUp();
        // A skip in the base SetUp returns only from that function, so this one has to stop by
        // itself before it uses the tree.
        if (IsSkipped())
            return;
        // The mount point has to exist before onScratchVolume can mount on it.
        tree->folder("volume");
        volume = path("volume");
        // The expected folder names carry the effective user id in decimal: 1000 gives
        // ".Trash-1000".
        uid = std::to_string(::geteuid());
    }

    std::string volume;
    std::string uid;
};

// Moves a real item; where it went, or "failed: " and the reason.
std::string moved(const std::string &item)
{
    const auto result = moveToTrash(candidateFor(item));
    if (const auto *failure = std::get_if<MoveToTrashFailure>(&result))
        return "failed: " + failure->message.toStdString();
    const std::optional<TrashedItem> &trashed = std::get<std::optional<TrashedItem>>(result);
    return trashed ? QFile::encodeName(trashed->location).toStdString() : std::string();
}

std::string recordedPathLine(const std::string &record)
{
    // The leading newline makes the key match only at the start of a line, not inside another
    // value.
    const auto start = record.find("\nPath=");
    if (start == std::string::npos)
        return {};
    // For "[Trash Info]\nPath=docs/drafts\n" start is 12 and the next newline is at 29, so 16
    // characters are taken from 13. With no closing newline the length is huge and substr stops at
    // the end.
    return record.substr(start + 1, record.find('\n', start + 1) - start - 1);
}

void checkEqual(ChildChecks &checks, const std::string &actual, const std::string &expected, const std::string &what)
{
    // The message carries both values, since text is what the child hands back.
    checks.check(actual == expected, what + ": \"" + actual + "\", expected \"" + expected + "\"");
}

} // namespace

TEST_F(VolumeTrash, ItemGoesToItsOwnVolumesTrash)
{
    EXPECT_CHILD_PASSED(onScratchVolume(volume, [&]() -> std::string {
        ChildChecks checks;
        tree->folder("volume/docs");
        tree->file("volume/docs/plan 1.txt", 100);
        tree->folder("volume/docs/drafts");
        tree->file("volume/docs/drafts/a.txt", 100);

        const std::string trash = volume + "/.Trash-" + uid;
        checkEqual(checks, moved(volume + "/docs/plan 1.txt"), trash + "/files/plan 1.txt", "file");
        checkEqual(checks, moved(volume + "/docs/drafts"), trash + "/files/drafts", "folder");
        // The folder moves whole: its file keeps its place below it.
        checks.check(exists(trash + "/files/drafts/a.txt"), "the folder's contents did not go with it");
        checks.check(!exists(volume + "/docs/plan 1.txt") && !exists(volume + "/docs/drafts"), "originals remain");
        // Paths are recorded relative to the volume's top.
        checkEqual(checks, recordedPathLine(readFile(trash + "/info/plan 1.txt.trashinfo")), "Path=docs/plan%201.txt",
                   "file record");
        // Only the Path value is percent-encoded, as in plan%201.txt above; the names under files/
        // and info/ keep their space.
        checkEqual(checks, recordedPathLine(readFile(trash + "/info/drafts.trashinfo")), "Path=docs/drafts",
                   "folder record");
        for (const std::string &made : {trash, trash + "/files", trash + "/info"})
            checks.check(modeOf(made) == 0700, made + " is not private");
        // Not even an empty home Trash may appear when the volume's own is used.
        checks.check(!exists(homeTrash()), "the home Trash was made");
        return checks.failures();
    }));
}

TEST_F(VolumeTrash, SharedStickyTrashHoldsAFolderPerUser)
{
    EXPECT_CHILD_PASSED(onScratchVolume(volume, [&]() -> std::string {
        ChildChecks checks;
        // Mode 01777 lets everyone write, while the sticky bit keeps users from removing or
        // renaming each other's entries.
        tree->folder("volume/.Trash", 01777);
        tree->file("volume/plan.txt", 100);
        const std::string trash = volume + "/.Trash/" + uid;
        checkEqual(checks, moved(volume + "/plan.txt"), trash + "/files/plan.txt", "file");
        // The record is relative to the volume's top here too, not to .Trash.
        checkEqual(checks, recordedPathLine(readFile(trash + "/info/plan.txt.trashinfo")), "Path=plan.txt", "record");
        checks.check(modeOf(trash) == 0700, "the user's folder in .Trash is not private");
        checks.check(!exists(volume + "/.Trash-" + uid), ".Trash-$uid was made as well");
        return checks.failures();
    }));
}

TEST_F(VolumeTrash, TrashFoldersThatCannotBeTrusted)
{
    struct Case {
        const char *what;
        std::function<void()> setUp;
        std::string expected; // where the item goes; empty when the move must be refused
    };
    const std::string own = ".Trash-" + uid;
    const std::string fallback = volume + "/" + own + "/files/plan.txt";
    const Case cases[] = {
        {"shared .Trash without the sticky bit is passed over", [&] { tree->folder("volume/.Trash", 0777); }, fallback},
        {"shared .Trash that is a link is passed over",
         [&] {
             tree->folder("volume/sticky", 01777);
             tree->symlink("sticky", "volume/.Trash");
         },
         fallback},
        {"a user's folder in .Trash that is a link is passed over",
         [&] {
             tree->folder("volume/.Trash", 01777);
             tree->folder("volume/elsewhere", 0700);
             tree->symlink(volume + "/elsewhere", "volume/.Trash/" + uid);
         },
         fallback},
        {"a user's folder in .Trash made by someone else is passed over",
         [&] {
             tree->folder("volume/.Trash", 01777);
             tree->folder("volume/.Trash/" + uid, 0777);
             if (::chown((volume + "/.Trash/" + uid).c_str(), nobodyId, nobodyId) != 0)
                 throw std::runtime_error("chown");
         },
         fallback},
        {".Trash-$uid that is a link is refused",
         [&] {
             tree->folder("volume/elsewhere", 0700);
             tree->symlink(volume + "/elsewhere", "volume/" + own);
         },
         {}},
        {".Trash-$uid that is a dangling link is refused", [&] { tree->symlink("/nowhere", "volume/" + own); }, {}},
        {".Trash-$uid owned by someone else is refused",
         [&] {
             tree->folder("volume/" + own, 0777);
             if (::chown((volume + "/" + own).c_str(), nobodyId, nobodyId) != 0)
                 throw std::runtime_error("chown");
         },
         {}},
        {".Trash-$uid that is a file is refused", [&] { tree->file("volume/" + own, 10); }, {}},
        {"files/ that is a link is refused",
         [&] {
             tree->folder("volume/" + own, 0700);
             tree->folder("volume/elsewhere", 0700);
             tree->symlink(volume + "/elsewhere", "volume/" + own + "/files");
         },
         {}},
        {"info/ owned by someone else is refused",
         [&] {
             tree->folder("volume/" + own, 0700);
             tree->folder("volume/" + own + "/info", 0777);
             if (::chown((volume + "/" + own + "/info").c_str(), nobodyId, nobodyId) != 0)
                 throw std::runtime_error("chown");
         },
         {}},
    };
    const QString unsafe = TrashFolderFailure{TrashFolderProblem::unsafeTrash}.message();
    for (const Case &sample : cases) {
        SCOPED_TRACE(sample.what);
        EXPECT_CHILD_PASSED(onScratchVolume(volume, [&]() -> std::string {
            ChildChecks checks;
            sample.setUp();
            tree->file("volume/plan.txt", 100);
            if (!sample.expected.empty()) {
                checkEqual(checks, moved(volume + "/plan.txt"), sample.expected, "moved");
                return checks.failures();
            }
            const TrashCandidate candidate = candidateFor(volume + "/plan.txt");
            const TreeSnapshot before = snapshotOf(volume);
            const auto result = moveToTrash(candidate);
            checks.check(std::holds_alternative<MoveToTrashFailure>(result)
                             && std::get<MoveToTrashFailure>(result) == MoveToTrashFailure{std::nullopt, unsafe},
                         "not refused as an unsafe Trash");
            checks.check(snapshotOf(volume) == before, "the volume changed");
            checks.check(!exists(homeTrash()), "the home Trash was made");
            return checks.failures();
        }));
    }
}

TEST_F(VolumeTrash, TheVolumesTopIsProtected)
{
    EXPECT_CHILD_PASSED(onScratchVolume(volume, [&]() -> std::string {
        ChildChecks checks;
        tree->file("volume/plan.txt", 100);
        checks.check(isProtectedLocation(location(volume)), "the mount point is not protected");
        const TrashCandidate top = candidateFor(volume);
        const TreeSnapshot before = snapshotOf(tree->root());
        checks.check(validateForTrash(top) == TrashError::protectedLocation, "validation did not refuse");
        const auto result = moveToTrash(top);
        checks.check(std::holds_alternative<MoveToTrashFailure>(result)
                         && std::get<MoveToTrashFailure>(result).refusal == TrashError::protectedLocation,
                     "the move was not refused");
        checks.check(snapshotOf(tree->root()) == before, "the scratch folder changed");
        return checks.failures();
    }));
}

TEST_F(VolumeTrash, ReadOnlyVolumeWithoutTrash)
{
    EXPECT_CHILD_PASSED(onScratchVolume(volume, [&]() -> std::string {
        ChildChecks checks;
        tree->file("volume/plan.txt", 100);
        if (::mount(nullptr, volume.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return "skip: cannot make the volume read-only";
        const TrashCandidate candidate = candidateFor(volume + "/plan.txt");
        const TreeSnapshot before = snapshotOf(tree->root());
        const auto result = moveToTrash(candidate);
        const QString expected = TrashFolderFailure{TrashFolderProblem::noTrash, EROFS}.message();
        checks.check(std::holds_alternative<MoveToTrashFailure>(result)
                         && std::get<MoveToTrashFailure>(result) == MoveToTrashFailure{std::nullopt, expected},
                     "not refused for a missing Trash");
        checks.check(snapshotOf(tree->root()) == before, "the scratch folder changed");
        return checks.failures();
    }));
}

TEST_F(VolumeTrash, HomeTrashServesEveryItemOnItsDevice)
{
    EXPECT_CHILD_PASSED(onScratchVolume(volume, [&]() -> std::string {
        ChildChecks checks;
        // Set in the child, so other tests keep their environment. The folder is not created here;
        // the move has to make it and the Trash in it.
        const std::string data = volume + "/data";
        ::setenv("XDG_DATA_HOME", data.c_str(), 1);
        tree->folder("volume/docs");
        tree->file("volume/docs/plan.txt", 100);
        checkEqual(checks, moved(volume + "/docs/plan.txt"), data + "/Trash/files/plan.txt", "file");
        // The home Trash records absolute paths. The expected text is not encoded, so the scratch
        // path must hold only characters that need no escaping.
        checkEqual(checks, recordedPathLine(readFile(data + "/Trash/info/plan.txt.trashinfo")),
                   "Path=" + volume + "/docs/plan.txt", "record");
        // The item lies on the mounted volume, but the home Trash is on the same device and comes
        // first.
        checks.check(!exists(volume + "/.Trash-" + uid), "the volume's Trash was made");
        return checks.failures();
    }));
}
