// Refreshing the list of mounted volumes in the background.

#include "ModelTestSupport.h"

#include "workspace/MountedVolumes.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

ScanSource volume(const QString &name)
{
    return {u"/media/"_s + name, name, u"外接磁盘"_s, u"externaldrive"_s};
}

} // namespace

TEST(VolumeRefresh, TheListingReplacesMountedWhenItChanges)
{
    HeldModel held;
    QSignalSpy mountedChanged(held.model.get(), &WorkspaceModel::mountedChanged);
    held->refreshVolumes();
    ASSERT_TRUE(held.listings->waitForCalls(1));
    EXPECT_TRUE(held->mounted().isEmpty()) << "empty until the first listing arrives";
    held.listings->answer(0, {volume(u"Backup"_s), volume(u"disk 2"_s)});
    ASSERT_TRUE(waitUntil([&] { return held->mounted().size() == 2; }));
    EXPECT_EQ(mountedChanged.count(), 1);

    // The same list again notifies nobody.
    held->refreshVolumes();
    ASSERT_TRUE(held.listings->waitForCalls(2));
    held.listings->answer(1, {volume(u"Backup"_s), volume(u"disk 2"_s)});
    ASSERT_TRUE(held.settle());
    EXPECT_EQ(mountedChanged.count(), 1);
}

TEST(VolumeRefresh, OnlyTheLatestListingCounts)
{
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
            ASSERT_TRUE(waitUntil([&] { return held->backgroundTaskCount() == 1; }));
            held.listings->answer(1, newer);
        } else {
            held.listings->answer(1, newer);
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
    errno = 0;
    const int mainNiceness = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
    ASSERT_EQ(errno, 0);
    if (mainNiceness >= 19)
        GTEST_SKIP() << "the test runs at the lowest priority already";
    EXPECT_GT(held.listings->request(0), mainNiceness);
}

TEST(VolumeRefresh, TheRealListingReachesTheModel)
{
    WorkspaceModel model(ScanSource{u"/"_s, u"Root"_s, u"启动磁盘"_s, u"internaldrive"_s});
    model.refreshVolumes();
    ASSERT_TRUE(waitUntil([&] { return model.backgroundTaskCount() == 0; }));
    QCoreApplication::processEvents();
    // Nothing is mounted or unmounted while the test runs.
    EXPECT_EQ(model.mounted(), listMountedVolumes());
}
