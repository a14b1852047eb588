// Refreshing the list of mounted volumes in the background.

#include "ModelTestSupport.h"

#include "platform/FileSystemTypes.h"
#include "platform/MountTable.h"
#include "support/PrivateMountNamespace.h"
#include "support/TemporaryTree.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Two calls with the same name give equal sources, which lets the tests build a list a second time
// and compare it by value.
ScanSource volume(const QString &name)
{
    return {u"/media/"_s + name, name, u"外接磁盘"_s, u"externaldrive"_s};
}

} // namespace

TEST(VolumeRefresh, TheListingReplacesMountedWhenItChanges)
{
    HeldModel held;
    const ChangeSpy changes(held.model.get());
    held->refreshVolumes();
    ASSERT_TRUE(held.listings->waitForCalls(1));
    EXPECT_TRUE(held->mounted().isEmpty()) << "empty until the first listing arrives";
    held.listings->answer(0, {volume(u"Backup"_s), volume(u"disk 2"_s)});
    ASSERT_TRUE(waitUntil([&] { return held->mounted().size() == 2; }));
    // Two volumes arrive in one notification, because the list is replaced as a whole.
    EXPECT_EQ(changes.count(WorkspaceModel::Change::Mounted), 1);

    // The same list again notifies nobody.
    held->refreshVolumes();
    ASSERT_TRUE(held.listings->waitForCalls(2));
    held.listings->answer(1, {volume(u"Backup"_s), volume(u"disk 2"_s)});
    // An unchanged list gives no signal to wait for, so the background work is left to finish
    // before the count is read again.
    ASSERT_TRUE(held.settle());
    EXPECT_EQ(changes.count(WorkspaceModel::Change::Mounted), 1);
}

TEST(VolumeRefresh, OnlyTheLatestListingCounts)
{
    // Runs both finishing orders, each on a fresh model so that the calls are numbered from 0
    // again. Which listing was requested last must decide, not which one ended last.
    for (const bool olderFinishesFirst : {true, false}) {
        HeldModel held;
        held->refreshVolumes();
        ASSERT_TRUE(held.listings->waitForCalls(1));
        held->refreshVolumes();
        ASSERT_TRUE(held.listings->waitForCalls(2));
        const QList<ScanSource> older{volume(u"Old"_s)};
        const QList<ScanSource> newer{volume(u"New"_s)};
        if (olderFinishesFirst) {
            held.listings->answer(0, older);
            // Waits for the older task to end, without asking whether its list was shown in
            // between; only the final state is checked.
            ASSERT_TRUE(waitUntil([&] { return held->backgroundTaskCount() == 1; }));
            held.listings->answer(1, newer);
        } else {
            held.listings->answer(1, newer);
            // The newer list must be in place before the older one is answered, otherwise the
            // order of arrival would be left to chance.
            ASSERT_TRUE(waitUntil([&] { return held->mounted() == newer; }));
            held.listings->answer(0, older);
        }
        ASSERT_TRUE(held.settle());
        EXPECT_EQ(held->mounted(), newer) << "older finishes first: " << olderFinishesFirst;
    }
}

TEST(VolumeRefresh, AFinishedListingArrivesWhenOtherWorkStartsFirst)
{
    HeldModel held;
    held->refreshVolumes();
    ASSERT_TRUE(held.listings->waitForCalls(1));
    held.listings->answer(0, {volume(u"Backup"_s)});
    // The listing has ended and posted its list, but the main thread has not
    // looked at it yet when the user starts a scan.
    ASSERT_TRUE(waitWithoutEvents([&] { return held->backgroundTaskCount() == 0; }));
    held->startScan(makeFolderSource(u"/data/root"_s));
    ASSERT_TRUE(held.walk.waitForCalls(1));
    EXPECT_TRUE(waitUntil([&] { return held->mounted() == QList<ScanSource>{volume(u"Backup"_s)}; }));
}

TEST(VolumeRefresh, TheListingYieldsToOtherWork)
{
    HeldModel held;
    held->refreshVolumes();
    ASSERT_TRUE(held.listings->waitForCalls(1));
    // getpriority may return -1 as a valid niceness, so an error can only be told by errno, which
    // has to be cleared first.
    errno = 0;
    // On Linux niceness belongs to the thread, so the thread id is passed to read the value of
    // this thread.
    const int mainNiceness = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
    ASSERT_EQ(errno, 0);
    // 19 is the highest niceness, so no background thread could exceed it and the comparison below
    // could not hold.
    if (mainNiceness >= 19)
        GTEST_SKIP() << "the test runs at the lowest priority already";
    // The held listing records the niceness it was called with. A larger number means a lower
    // priority.
    EXPECT_GT(held.listings->request(0), mainNiceness);
}

// The whole road on the running system: a folder mounted in a private
// namespace reaches the model's list through the real listing.
TEST(VolumeRefresh, TheRealListingReachesTheModel)
{
    TemporaryTree tree;
    tree.folder("content");
    // The space is deliberate: the kernel's mount table writes it as \040, so the path only
    // matches if it was decoded.
    tree.folder("Volume 7");
    const std::string content = tree.path("content");
    const std::string point = tree.path("Volume 7");

    EXPECT_PASSED_IN_NAMESPACE(runInPrivateMountNamespace([&] {
        // Bind mounts need privileges that a system may refuse, so a failure here skips the test.
        // The file system type is null because MS_BIND ignores it.
        if (::mount(content.c_str(), point.c_str(), nullptr, MS_BIND, nullptr) != 0)
            return NamespaceOutcome::skip(std::string("bind mount: ") + std::strerror(errno));
        const QString url = location(point);
        // A bind mount keeps the file system type of the folder behind it, so the type has to be
        // read from the mount table before the volume can be expected in the list.
        for (const MountEntry &mount : readMountTable()) {
            // Temporary folders on a memory or container file system are hidden by design.
            if (mount.mountPointPath() == url && isPseudoFileSystem(mount.fileSystemType))
                return NamespaceOutcome::skip("the temporary folder is on " + mount.fileSystemType.toStdString());
        }

        // Built directly instead of through HeldModel, so that refreshVolumes runs the real
        // listing.
        WorkspaceModel model(ScanSource{u"/"_s, u"Root"_s, u"启动磁盘"_s, u"internaldrive"_s});
        model.refreshVolumes();
        const auto listed = [&] {
            return std::any_of(model.mounted().begin(), model.mounted().end(),
                               [&](const ScanSource &volume) { return volume.url == url; });
        };
        if (!waitUntil(listed))
            return NamespaceOutcome::fail("the mounted folder never reached the model");
        // Checked only after the mounted folder has appeared, since an empty list would pass
        // without proving anything.
        if (std::any_of(model.mounted().begin(), model.mounted().end(),
                        [](const ScanSource &volume) { return volume.url == "/"_L1; }))
            return NamespaceOutcome::fail("the startup disk is listed");
        return NamespaceOutcome::pass();
    }));
}
