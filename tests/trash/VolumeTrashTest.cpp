#include "TrashFixture.h"

#include "platform/FreedesktopTrash.h"

#include <QFile>

#include <cstdlib>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t nobody = 65534;

// Each test runs its body on a tmpfs of its own mounted at "volume" in the
// scratch folder; the home Trash stays on the scratch folder's volume.
class VolumeTrash : public TrashScratch
{
protected:
    void SetUp() override
    {
        TrashScratch::SetUp();
        if (IsSkipped())
            return;
        tree->folder("volume");
        volume = path("volume");
        uid = std::to_string(::geteuid());
    }

    // Moves a real item, expecting success; where it went ("" on failure).
    static std::string moved(const std::string &item)
    {
        const auto result = moveToTrash(candidateFor(item));
        if (!std::holds_alternative<std::optional<QString>>(result)) {
            ADD_FAILURE() << item << ": " << std::get<TrashFailure>(result).message.toStdString();
            return {};
        }
        return QFile::encodeName(std::get<std::optional<QString>>(result).value_or(QString())).toStdString();
    }

    std::string volume;
    std::string uid;
};

std::string recordedPathLine(const std::string &record)
{
    const auto start = record.find("\nPath=");
    if (start == std::string::npos)
        return {};
    return record.substr(start + 1, record.find('\n', start + 1) - start - 1);
}

mode_t modeOf(const std::string &path)
{
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

} // namespace

TEST_F(VolumeTrash, ItemGoesToItsOwnVolumesTrash)
{
    EXPECT_PASSED_ON_PRIVATE_VOLUME(onPrivateVolume(volume, [&] {
        tree->folder("volume/docs");
        tree->file("volume/docs/plan 1.txt", 100);
        tree->folder("volume/docs/drafts");
        tree->file("volume/docs/drafts/a.txt", 100);

        const std::string trash = volume + "/.Trash-" + uid;
        EXPECT_EQ(moved(volume + "/docs/plan 1.txt"), trash + "/files/plan 1.txt");
        EXPECT_EQ(moved(volume + "/docs/drafts"), trash + "/files/drafts");
        EXPECT_TRUE(exists(trash + "/files/drafts/a.txt"));
        EXPECT_FALSE(exists(volume + "/docs/plan 1.txt"));
        EXPECT_FALSE(exists(volume + "/docs/drafts"));
        // Paths are recorded relative to the volume's top.
        EXPECT_EQ(recordedPathLine(readFile(trash + "/info/plan 1.txt.trashinfo")), "Path=docs/plan%201.txt");
        EXPECT_EQ(recordedPathLine(readFile(trash + "/info/drafts.trashinfo")), "Path=docs/drafts");
        for (const std::string &made : {trash, trash + "/files", trash + "/info"})
            EXPECT_EQ(modeOf(made), 0700u) << made;
        EXPECT_FALSE(exists(homeTrash()));
    }));
}

TEST_F(VolumeTrash, SharedStickyTrashHoldsAFolderPerUser)
{
    EXPECT_PASSED_ON_PRIVATE_VOLUME(onPrivateVolume(volume, [&] {
        tree->folder("volume/.Trash", 01777);
        tree->file("volume/plan.txt", 100);
        const std::string trash = volume + "/.Trash/" + uid;
        EXPECT_EQ(moved(volume + "/plan.txt"), trash + "/files/plan.txt");
        EXPECT_EQ(recordedPathLine(readFile(trash + "/info/plan.txt.trashinfo")), "Path=plan.txt");
        EXPECT_EQ(modeOf(trash), 0700u);
        EXPECT_FALSE(exists(volume + "/.Trash-" + uid));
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
    const Case cases[] = {
        {"shared .Trash without the sticky bit is passed over",
         [&] { tree->folder("volume/.Trash", 0777); },
         volume + "/" + own + "/files/plan.txt"},
        {"shared .Trash that is a link is passed over",
         [&] {
             tree->folder("volume/sticky", 01777);
             tree->symlink("sticky", "volume/.Trash");
         },
         volume + "/" + own + "/files/plan.txt"},
        {"a user's folder in .Trash that is a link is passed over",
         [&] {
             tree->folder("volume/.Trash", 01777);
             tree->folder("volume/elsewhere", 0700);
             tree->symlink(volume + "/elsewhere", "volume/.Trash/" + uid);
         },
         volume + "/" + own + "/files/plan.txt"},
        {"a user's folder in .Trash made by someone else is passed over",
         [&] {
             tree->folder("volume/.Trash", 01777);
             tree->folder("volume/.Trash/" + uid, 0777);
             ASSERT_EQ(::chown((volume + "/.Trash/" + uid).c_str(), nobody, nobody), 0);
         },
         volume + "/" + own + "/files/plan.txt"},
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
             ASSERT_EQ(::chown((volume + "/" + own).c_str(), nobody, nobody), 0);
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
             ASSERT_EQ(::chown((volume + "/" + own + "/info").c_str(), nobody, nobody), 0);
         },
         {}},
    };
    for (const Case &sample : cases) {
        SCOPED_TRACE(sample.what);
        EXPECT_PASSED_ON_PRIVATE_VOLUME(onPrivateVolume(volume, [&] {
            sample.setUp();
            tree->file("volume/plan.txt", 100);
            if (!sample.expected.empty()) {
                EXPECT_EQ(moved(volume + "/plan.txt"), sample.expected);
                return;
            }
            const TrashCandidate candidate = candidateFor(volume + "/plan.txt");
            const TreeSnapshot before = snapshotOf(volume);
            const auto result = moveToTrash(candidate);
            ASSERT_TRUE(std::holds_alternative<TrashFailure>(result));
            EXPECT_EQ(std::get<TrashFailure>(result),
                      (TrashFailure{std::nullopt, TrashMoveFailure{TrashMoveProblem::unsafeTrash}.message()}));
            EXPECT_EQ(snapshotOf(volume), before);
            EXPECT_FALSE(exists(homeTrash()));
        }));
    }
}

TEST_F(VolumeTrash, TheVolumesTopIsProtected)
{
    EXPECT_PASSED_ON_PRIVATE_VOLUME(onPrivateVolume(volume, [&] {
        tree->file("volume/plan.txt", 100);
        EXPECT_TRUE(isProtectedLocation(QFile::decodeName(QByteArray::fromStdString(volume))));
        const TrashCandidate top = candidateFor(volume);
        const TreeSnapshot before = snapshotOf(tree->root());
        EXPECT_EQ(validateForTrash(top), TrashError::protectedLocation);
        const auto result = moveToTrash(top);
        ASSERT_TRUE(std::holds_alternative<TrashFailure>(result));
        EXPECT_EQ(std::get<TrashFailure>(result).refusal, TrashError::protectedLocation);
        EXPECT_EQ(snapshotOf(tree->root()), before);
    }));
}

TEST_F(VolumeTrash, ReadOnlyVolumeWithoutTrash)
{
    EXPECT_PASSED_ON_PRIVATE_VOLUME(onPrivateVolume(volume, [&] {
        tree->file("volume/plan.txt", 100);
        ASSERT_EQ(::mount(nullptr, volume.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
        const TrashCandidate candidate = candidateFor(volume + "/plan.txt");
        const TreeSnapshot before = snapshotOf(tree->root());
        const auto result = moveToTrash(candidate);
        ASSERT_TRUE(std::holds_alternative<TrashFailure>(result));
        EXPECT_EQ(std::get<TrashFailure>(result),
                  (TrashFailure{std::nullopt, TrashMoveFailure{TrashMoveProblem::noTrash, EROFS}.message()}));
        EXPECT_EQ(snapshotOf(tree->root()), before);
    }));
}

TEST_F(VolumeTrash, HomeTrashServesEveryItemOnItsDevice)
{
    EXPECT_PASSED_ON_PRIVATE_VOLUME(onPrivateVolume(volume, [&] {
        const std::string data = volume + "/data";
        ::setenv("XDG_DATA_HOME", data.c_str(), 1);
        tree->folder("volume/docs");
        tree->file("volume/docs/plan.txt", 100);
        EXPECT_EQ(moved(volume + "/docs/plan.txt"), data + "/Trash/files/plan.txt");
        const std::string record = readFile(data + "/Trash/info/plan.txt.trashinfo");
        EXPECT_EQ(recordedPathLine(record), "Path=" + volume + "/docs/plan.txt");
        EXPECT_FALSE(exists(volume + "/.Trash-" + uid));
    }));
}
