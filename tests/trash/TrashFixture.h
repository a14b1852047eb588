#pragma once

#include "support/ChildProcess.h"
#include "support/TemporaryTree.h"
#include "trash/TrashCandidate.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>

// Tests that touch the disk work in a scratch folder in the user's home, a
// place no rule protects ("/tmp" and "/var" are), with the home Trash pointed
// into the scratch folder so that nothing ever reaches the user's own Trash.
class TrashScratch : public testing::Test
{
protected:
    void SetUp() override;
    // Gives XDG_DATA_HOME back the value it had before.
    void TearDown() override;

    std::string path(const std::string &relative) const { return tree->path(relative); }
    std::string dataHome() const { return tree->path("data"); }
    std::string homeTrash() const { return tree->path("data/Trash"); }

    std::unique_ptr<TemporaryTree> tree;

private:
    std::optional<std::string> m_oldDataHome;
};

// The candidate for a real item, with the identity lstat() gives it now.
TrashCandidate candidateFor(const std::string &path);

// Every item below a folder (the folder included) with everything lstat()
// tells about it and a link's target, by relative path. Two equal snapshots
// mean nothing was added, removed, renamed, written or changed.
using TreeSnapshot = std::map<std::string, std::string>;
TreeSnapshot snapshotOf(const std::string &root);

bool exists(const std::string &path);
// The permission bits of an item, or 0 when it is not there.
mode_t modeOf(const std::string &path);
// The inode number of an item, or 0 when it is not there.
ino_t inodeOf(const std::string &path);
std::string readFile(const std::string &path);

// Changes an item's status (by `change`, repeated) until its change time
// differs from the candidate's: the clock the file system stamps with can be
// coarser than the time between two steps of a test. False if it never did.
bool changeUntilNoticed(const std::string &path, const TrashCandidate &candidate, const std::function<void()> &change);

// The same for an item in the Trash, against the change time its move
// recorded; `change` is told how many times it ran before.
bool changeInTrashUntilNoticed(const TrashedItem &item, const std::function<void(int attempt)> &change);

// Runs `body` in a child process (see runInChild) with a mount namespace of
// its own and a small tmpfs mounted at `mountPoint`, so that a test can have
// a second volume. Skips when the kernel refuses either.
ChildOutcome onScratchVolume(const std::string &mountPoint, const std::function<std::string()> &body);
