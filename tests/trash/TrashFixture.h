#pragma once

#include "support/TemporaryTree.h"
#include "trash/TrashCandidate.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

// Tests that touch the disk work in a scratch folder in the user's home, a
// place no rule protects ("/tmp" and "/var" are), with the home Trash pointed
// into the scratch folder so that nothing ever reaches the user's own Trash.
class TrashScratch : public testing::Test
{
protected:
    void SetUp() override;

    std::string path(const std::string &relative) const { return tree->path(relative); }
    std::string dataHome() const { return tree->path("data"); }
    std::string homeTrash() const { return tree->path("data/Trash"); }

    std::unique_ptr<TemporaryTree> tree;
};

// The candidate for a real item, with the identity lstat() gives it now.
TrashCandidate candidateFor(const std::string &path);

// Every item below a folder (the folder included) with everything lstat()
// tells about it and a link's target, by relative path. Two equal snapshots
// mean nothing was added, removed, renamed, written or changed.
using TreeSnapshot = std::map<std::string, std::string>;
TreeSnapshot snapshotOf(const std::string &root);

bool exists(const std::string &path);
std::string readFile(const std::string &path);

// Changes an item's status (by `change`, repeated) until its change time
// differs from the candidate's: the clock the file system stamps with can be
// coarser than the time between two steps of a test. False if it never did.
bool changeUntilNoticed(const std::string &path, const TrashCandidate &candidate, const std::function<void()> &change);

// Runs `body` in a child process with a mount namespace of its own and a
// small tmpfs mounted at `mountPoint`, so a test can have a second volume.
// The body uses the usual assertions; the child reports whether any failed.
struct VolumeOutcome {
    enum Result { passed, failed, unavailable } result = failed;
    std::string reason;
};
VolumeOutcome onPrivateVolume(const std::string &mountPoint, const std::function<void()> &body);

// For tests built on onPrivateVolume: skips when the kernel refuses a
// private mount, fails when the body failed.
#define EXPECT_PASSED_ON_PRIVATE_VOLUME(outcome)                                                                       \
    do {                                                                                                               \
        const VolumeOutcome orvellaOutcome = (outcome);                                                                \
        if (orvellaOutcome.result == VolumeOutcome::unavailable)                                                       \
            GTEST_SKIP() << "no private tmpfs volume: " << orvellaOutcome.reason;                                      \
        EXPECT_EQ(orvellaOutcome.result, VolumeOutcome::passed) << orvellaOutcome.reason;                              \
    } while (false)
