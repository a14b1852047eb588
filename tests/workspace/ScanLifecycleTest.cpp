// Starting, cancelling and publishing scans, with the walk held by the test.

#include "ModelTestSupport.h"

#include "workspace/EntryLookup.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// Both sources have distinct roots, so publishing one after the other counts as another place,
// while publishing the same one twice counts as a rescan. The model treats folder, selection and
// query differently in the two cases.
const ScanSource photos = makeFolderSource(u"/data/root"_s);
const ScanSource music = makeFolderSource(u"/data/music"_s);

// root ─ A ─ B ─ photo.jpg, notes.txt
//      │   └ big.mov
//      └ many ─ file00 … file19 (file00 largest)
//      └ report.pdf
// `manyFiles` files in "many", `keepB` whether A/B survives.
DiskScan photosScan(int manyFiles = 20, bool keepB = true)
{
    // Sizes fall from file00 (1000) to file19 (981), so the order by size is also the order by
    // name. A smaller `manyFiles` drops names from the end: 10 leaves file00 to file09.
    ScanMaker scan;
    const EntryId a = scan.folder(0, "A");
    if (keepB) {
        const EntryId b = scan.folder(a, "B");
        scan.file(b, "photo.jpg", 3000, FileSpectrum::image);
        scan.file(b, "notes.txt", 1000, FileSpectrum::document);
    }
    scan.file(a, "big.mov", 50000, FileSpectrum::video);
    const EntryId many = scan.folder(0, "many");
    for (int i = 0; i < manyFiles; ++i)
        scan.file(many, "file" + std::string(i < 10 ? "0" : "") + std::to_string(i), 1000 - i);
    scan.file(0, "report.pdf", 20000, FileSpectrum::document);
    return scan.take();
}

// Taking no arguments, it can be handed to the held walk as it is. photosScan has default
// arguments, which a function loses when passed as a callable, so the tests wrap that one in a
// lambda.
DiskScan musicScan()
{
    ScanMaker scan("/data/music");
    scan.file(0, "song.flac", 9000, FileSpectrum::audio);
    return scan.take();
}

// Needs a published scan, since it dereferences scan(). A missing path is recorded with EXPECT,
// because ASSERT cannot be used in a function that returns a value, and -1 stands in for the id.
// Ids belong to one scan, so the tests look a path up again after a rescan.
EntryId idAt(const WorkspaceModel &model, const QString &path)
{
    const std::optional<EntryId> id = findEntry(path, *model.scan());
    EXPECT_TRUE(id) << "no entry at " << path.toStdString();
    return id.value_or(-1);
}

// The parameters are not in the order of the struct: bytes comes second in ScanProgress but last
// here, as few reports set it. The volume usage is left unset.
ScanProgress report(std::int64_t items, double fraction, bool organizing = false, std::int64_t bytes = 0)
{
    return {items, bytes, fraction, organizing, std::nullopt};
}

} // namespace

TEST(ScanLifecycle, StartingAScanMakesTheModelBusyUntilItIsPublished)
{
    HeldModel held;
    // Created before the scan starts, so that it sees both changes of Busy: one when the scan
    // begins and one when it is published.
    const ChangeSpy changes(held.model.get());
    held->startScan(photos);

    EXPECT_EQ(held->pendingSource(), photos);
    EXPECT_TRUE(held->scanID());
    EXPECT_FALSE(held->refreshingAfterMove());
    EXPECT_TRUE(held->isBusy());
    EXPECT_EQ(changes.count(WorkspaceModel::Change::Busy), 1);
    // The walk is called from a background task, so its recorded arguments may only be read once
    // the call has arrived. Calls are numbered from 0 in order of arrival.
    ASSERT_TRUE(held.walk.waitForCalls(1));
    EXPECT_EQ(held.walk.location(0), u"/data/root"_s);
    EXPECT_TRUE(held.walk.hasProgressHandler(0));

    const QUuid revisionBefore = held->revision();
    held.walk.finish(0, [] { return photosScan(); });
    // The table returned by the walk becomes visible only after the main thread has handled it,
    // hence the wait before the state is checked.
    ASSERT_TRUE(waitUntil([&] { return held->scan() != nullptr; }));
    EXPECT_EQ(held->source(), photos);
    EXPECT_FALSE(held->pendingSource());
    EXPECT_FALSE(held->scanID());
    EXPECT_FALSE(held->isBusy());
    EXPECT_EQ(changes.count(WorkspaceModel::Change::Busy), 2);
    EXPECT_NE(held->revision(), revisionBefore);
    EXPECT_EQ(held->folderID(), 0);
    EXPECT_EQ(held->breadcrumbPath(), std::vector<EntryId>{0});
    // The root's direct items are A, many and report.pdf; what lies deeper is not counted.
    EXPECT_EQ(held->visibleIDs().size(), 3u);
}

TEST(ScanLifecycle, ProgressNeverGoesBack)
{
    HeldModel held;
    held->startScan(photos);
    ASSERT_TRUE(held.walk.waitForCalls(1));

    const ScanVolumeUsage volume{500, 1000};
    // Items and fraction must both be at least what is shown. After 10 items at 0.10, 20 items at
    // 0.05 fails on the fraction and 5 items at 0.20 fails on the items. The report of 50 items at
    // 0.97 grows in both and is dropped only because organizing would turn false again. Bytes are
    // under no such rule: 7777 is followed by 0.
    const struct {
        ScanProgress report;
        bool shown;
    } steps[] = {
        {report(10, 0.10), true},
        {report(20, 0.05), false}, // fraction back
        {report(5, 0.20), false},  // items back
        {{30, 7777, 0.30, false, volume}, true},
        {report(30, 0.30), true}, // equal counts pass; bytes and volume come from it
        {report(40, 0.95, true), true},
        {report(50, 0.97, false), false}, // organising, once shown, stays
        {report(60, 1.0, true), true},
    };
    // Holds the last report that should have passed. A dropped step leaves it unchanged, so the
    // model is then expected to keep showing the earlier values.
    ScanProgress shown;
    for (const auto &step : steps) {
        held.walk.report(0, step.report);
        if (step.shown)
            shown = step.report;
        // The next report is only sent once this one was handled, and a
        // report that passes always changes what is shown, so waiting for the
        // expected value checks dropped reports too.
        ASSERT_TRUE(waitUntil([&] { return held->progress() == shown; }))
            << "after the report of " << step.report.items << " items";
    }
}

TEST(ScanLifecycle, ASupersededScanIsStoppedAndItsLateReportsAndResultIgnored)
{
    HeldModel held;
    held->startScan(photos);
    ASSERT_TRUE(held.walk.waitForCalls(1));
    // The first walk is still held here, so two walks are open at once: call 0 for photos and call
    // 1 for music.
    held->startScan(music);
    ASSERT_TRUE(held.walk.waitForCalls(2));
    EXPECT_TRUE(held.walk.wasStopped(0));
    EXPECT_FALSE(held.walk.wasStopped(1));
    EXPECT_EQ(held->pendingSource(), music);

    // Steps reach the main thread in the order they were posted: once the
    // current scan's report is shown, the stale one was handled before it.
    held.walk.report(0, report(900, 0.9));
    // Lower than the stale report in both items and fraction. Had 900 items at 0.9 been accepted,
    // the rule that progress never goes back would drop this one and the wait below would time
    // out.
    held.walk.report(1, report(3, 0.1));
    ASSERT_TRUE(waitUntil([&] { return held->progress() == report(3, 0.1); }));

    // The superseded walk still returns a table, which is dropped.
    held.walk.finish(0, [] { return photosScan(); });
    // A stopped walk counts as a background task until it returns. Falling from two tasks to one
    // shows that the photos walk has ended while the music walk is still held.
    ASSERT_TRUE(waitUntil([&] { return held->backgroundTaskCount() == 1; }));
    EXPECT_FALSE(held->scan());
    EXPECT_EQ(held->pendingSource(), music);

    held.walk.finish(1, musicScan);
    ASSERT_TRUE(waitUntil([&] { return held->scan() != nullptr; }));
    EXPECT_EQ(held->source(), music);
    EXPECT_EQ(held->scan()->rootURL(), u"/data/music"_s);
}

TEST(ScanLifecycle, AResultAlreadyOnItsWayIsDroppedWhenAnotherScanStarts)
{
    HeldModel held;
    held->startScan(photos);
    ASSERT_TRUE(held.walk.waitForCalls(1));
    held.walk.finish(0, [] { return photosScan(); });
    // The walk's thread has posted its result, but the main thread has not
    // looked at it yet when the user starts another scan.
    ASSERT_TRUE(waitWithoutEvents([&] { return held->backgroundTaskCount() == 0; }));
    held->startScan(music);
    ASSERT_TRUE(held.walk.waitForCalls(2));
    // Serves as a marker: it is posted after the photos result, so once its 2 items are shown that
    // result has been handled, and the checks below prove it was dropped.
    held.walk.report(1, report(2, 0.1));
    ASSERT_TRUE(waitUntil([&] { return held->progress().items == 2; }));
    EXPECT_FALSE(held->scan());
    EXPECT_EQ(held->pendingSource(), music);
    EXPECT_TRUE(held->isBusy());
}

TEST(ScanLifecycle, CancelStopsTheWalkAndKeepsWhatIsShown)
{
    HeldModel held;
    held.publish(photos, [] { return photosScan(); });
    // Kept to compare by identity later: the model must still show this very scan, not an equal
    // one.
    const auto shownScan = held->scan();
    // Leaves the root, so that a position wrongly reset to folder 0 would be noticed.
    held->openFolder(1);

    held->startScan(music);
    // Publishing photos used call 0, so the music walk is call 1.
    ASSERT_TRUE(held.walk.waitForCalls(2));
    held.walk.report(1, report(7, 0.5));
    ASSERT_TRUE(waitUntil([&] { return held->progress().items == 7; }));

    held->cancelScan();
    // Checked without a wait: cancelScan must have asked the walk to stop, and cleared the pending
    // state, by the time it returns.
    EXPECT_TRUE(held.walk.wasStopped(1));
    EXPECT_FALSE(held->pendingSource());
    EXPECT_FALSE(held->scanID());
    EXPECT_FALSE(held->isBusy());
    EXPECT_EQ(held->progress().items, 7) << "progress keeps its last value";

    // Even a walk that ignores the stop and returns a table is not published.
    held.walk.finish(1, musicScan);
    // No change is expected, so there is none to wait for. The remaining work is left to finish
    // first, otherwise the checks could run before the late table arrives.
    ASSERT_TRUE(held.settle());
    EXPECT_EQ(held->scan(), shownScan);
    EXPECT_EQ(held->source(), photos);
    EXPECT_EQ(held->folderID(), 1);
}

TEST(ScanLifecycle, AFailedScanRaisesANoticeAndLeavesTheOldScanShown)
{
    HeldModel held;
    held.publish(photos, [] { return photosScan(); });
    const auto shownScan = held->scan();
    const QUuid revision = held->revision();
    // Folder and selection are set so that the failure has something to disturb; all of it is
    // compared again after the notice.
    held->openFolder(1);
    held->activateEntry(idAt(*held, u"/data/root/A/big.mov"_s));
    const auto selection = held->selection();
    ASSERT_TRUE(selection);

    held->startScan(music);
    ASSERT_TRUE(held.walk.waitForCalls(2));
    held.walk.fail(1, EACCES);
    ASSERT_TRUE(waitUntil([&] { return held->notice().has_value(); }));

    EXPECT_EQ(held->notice()->title, u"无法扫描“music”"_s);
    // The system's description of the error, in the language of the texts:
    // Qt's own translation names the common errors.
    EXPECT_EQ(held->notice()->message, qt_error_string(EACCES));
    EXPECT_FALSE(held->notice()->id.isNull());
    EXPECT_FALSE(held->pendingSource());
    EXPECT_FALSE(held->isBusy());
    EXPECT_EQ(held->scan(), shownScan);
    EXPECT_EQ(held->source(), photos);
    // The revision changes when a scan is published, so an equal value shows that nothing was
    // replaced.
    EXPECT_EQ(held->revision(), revision);
    EXPECT_EQ(held->folderID(), 1);
    EXPECT_EQ(held->selection(), selection);

    // A second failure brings a new notice, even with the same text.
    const QUuid firstNotice = held->notice()->id;
    held->startScan(music);
    ASSERT_TRUE(held.walk.waitForCalls(3));
    held.walk.fail(2, EACCES);
    // Title and message are the same both times, so only a new id can tell that the second failure
    // arrived.
    ASSERT_TRUE(waitUntil([&] { return held->notice()->id != firstNotice; }));
}

TEST(ScanLifecycle, AFailedFirstScanLeavesTheModelEmpty)
{
    HeldModel held;
    held->startScan(photos);
    ASSERT_TRUE(held.walk.waitForCalls(1));
    held.walk.fail(0, ENOTDIR);
    ASSERT_TRUE(waitUntil([&] { return held->notice().has_value(); }));
    // strerror gives text in the encoding of the locale, hence fromLocal8Bit.
    EXPECT_EQ(held->notice()->message, QString::fromLocal8Bit(std::strerror(ENOTDIR)));
    EXPECT_FALSE(held->scan());
    EXPECT_FALSE(held->source());
    EXPECT_FALSE(held->isBusy());
}

TEST(ScanLifecycle, RescanningThePlaceKeepsFolderSelectionAndClampedPage)
{
    HeldModel held;
    held.publish(photos, [] { return photosScan(20); });
    const EntryId many = idAt(*held, u"/data/root/many"_s);
    held->openFolder(many);
    held->turnPage(2);
    ASSERT_EQ(held->page(), 2);
    held->activateEntry(idAt(*held, u"/data/root/many/file15"_s));

    // The folder now holds ten files: page 2 no longer exists, file15 does not
    // either. Then a rescan in which the file is back.
    held.publish(photos, [] { return photosScan(10); });
    // Looked up again instead of reusing `many`, because that id belongs to the earlier scan.
    EXPECT_EQ(held->folderID(), idAt(*held, u"/data/root/many"_s));
    EXPECT_FALSE(held->selection()) << "nothing lies at the selected path any more";
    EXPECT_EQ(held->page(), 1);

    held->activateEntry(idAt(*held, u"/data/root/many/file08"_s));
    // Twelve files are file00 to file11, so file08 is still there and page 1 still exists;
    // selection and page both stay.
    held.publish(photos, [] { return photosScan(12); });
    EXPECT_EQ(held->selection(), idAt(*held, u"/data/root/many/file08"_s));
    EXPECT_EQ(held->page(), 1);
}

TEST(ScanLifecycle, RescanningMovesToTheDeepestSurvivingFolder)
{
    HeldModel held;
    held.publish(photos, [] { return photosScan(); });
    held->openFolder(idAt(*held, u"/data/root/A/B"_s));
    held.publish(photos, [] { return photosScan(20, false); });
    // With B gone, its parent A is the nearest folder on the old path that still exists.
    EXPECT_EQ(held->folderID(), idAt(*held, u"/data/root/A"_s));

    // The new scan holds only the root, so A is missing as well and the position falls back to id
    // 0.
    held.publish(photos, [] {
        ScanMaker bare;
        return bare.take();
    });
    EXPECT_EQ(held->folderID(), 0);
}

TEST(ScanLifecycle, RescanningKeepsTheQueryAndSearchesTheNewScan)
{
    HeldModel held;
    held.publish(photos, [] { return photosScan(); });
    held->setQuery(u"photo"_s);
    ASSERT_TRUE(held.searches->waitForCalls(1));
    // The matches are made up by the test; the model shows what the search returns without
    // checking it against the names.
    held.searches->answer(0, SearchMatches{{3}, 1});
    ASSERT_TRUE(waitUntil([&] { return held->matches().has_value(); }));

    held.publish(photos, [] { return photosScan(); });
    EXPECT_EQ(held->query(), u"photo"_s);
    EXPECT_FALSE(held->matches()) << "the old matches belong to the old scan";
    ASSERT_TRUE(held.searches->waitForCalls(2));
    // Compares addresses: the repeated search must run on the scan just published, not on the one
    // it replaced.
    EXPECT_EQ(held.searches->request(1).scan, held->scan().get());
    EXPECT_EQ(held.searches->request(1).query, u"photo"_s);
}

TEST(ScanLifecycle, ScanningAnotherPlaceResetsThePosition)
{
    HeldModel held;
    held.publish(photos, [] { return photosScan(); });
    held->openFolder(idAt(*held, u"/data/root/many"_s));
    held->turnPage(1);
    held->activateEntry(idAt(*held, u"/data/root/many/file10"_s));
    // Asking for the payload is what makes the drag pending, which gives the check after startScan
    // something to detect.
    ASSERT_TRUE(held->dragPayload(idAt(*held, u"/data/root/many/file10"_s)));
    held->setQuery(u"file"_s);

    held->startScan(music);
    EXPECT_FALSE(held->drag()) << "a user scan drops the pending drag at once";
    ASSERT_TRUE(held.walk.waitForCalls(2));
    held.walk.finish(1, musicScan);
    // Waits for the source, because scan() is already set from photos and would end the wait too
    // early.
    ASSERT_TRUE(waitUntil([&] { return held->source() == music; }));
    EXPECT_EQ(held->folderID(), 0);
    EXPECT_FALSE(held->selection());
    EXPECT_EQ(held->page(), 0);
    EXPECT_EQ(held->query(), QString());
    EXPECT_FALSE(held->lastMove());
}

TEST(ScanLifecycle, TheFirstScanKeepsAQueryTypedBeforeIt)
{
    HeldModel held;
    held->setQuery(u"song"_s);
    EXPECT_TRUE(held->hasQuery());
    EXPECT_EQ(held.searches->count(), 0) << "nothing to search yet";

    // No place was shown before, so there is no position or query to reset, unlike a change from
    // one place to another. Publishing also starts the search that had to wait for a scan.
    held.publish(music, musicScan);
    EXPECT_EQ(held->query(), u"song"_s);
    ASSERT_TRUE(held.searches->waitForCalls(1));
    EXPECT_EQ(held.searches->request(0).query, u"song"_s);
}

TEST(ScanLifecycle, TheQuietRefreshShowsNoProgressAndKeepsTheModelFree)
{
    HeldModel held;
    held.publish(photos, [] { return photosScan(); });
    // Created after the first publish, whose own Busy changes would otherwise be counted.
    const ChangeSpy changes(held.model.get());

    // The second argument asks for the quiet refresh: the scan is pending, yet the model does not
    // count as busy.
    held->startScan(photos, true);
    EXPECT_TRUE(held->refreshingAfterMove());
    EXPECT_EQ(held->pendingSource(), photos);
    EXPECT_FALSE(held->isBusy());
    ASSERT_TRUE(held.walk.waitForCalls(2));
    EXPECT_FALSE(held.walk.hasProgressHandler(1));
    EXPECT_EQ(held->progress(), ScanProgress());

    held.walk.finish(1, [] { return photosScan(); });
    // The old scan stays shown during the refresh, so the end is recognised by the pending source
    // being cleared.
    ASSERT_TRUE(waitUntil([&] { return !held->pendingSource(); }));
    EXPECT_FALSE(held->refreshingAfterMove());
    EXPECT_EQ(changes.count(WorkspaceModel::Change::Busy), 0);
    EXPECT_EQ(changes.count(WorkspaceModel::Change::Progress), 0);
}

TEST(ScanLifecycle, TheQuietRefreshStartsFromNoProgress)
{
    HeldModel held;
    held->startScan(photos);
    ASSERT_TRUE(held.walk.waitForCalls(1));
    held.walk.report(0, report(40, 0.8, true, 90000));
    held.walk.finish(0, [] { return photosScan(); });
    ASSERT_TRUE(waitUntil([&] { return held->scan() != nullptr; }));
    ASSERT_EQ(held->progress(), report(40, 0.8, true, 90000)) << "the last report outlives its scan";

    const ChangeSpy changes(held.model.get());
    held->startScan(photos, true);
    EXPECT_EQ(held->progress(), ScanProgress());
    // Going from 40 items back to the empty progress is the one change; the count must still be 1
    // after the refresh is published.
    EXPECT_EQ(changes.count(WorkspaceModel::Change::Progress), 1);
    ASSERT_TRUE(held.walk.waitForCalls(2));
    held.walk.finish(1, [] { return photosScan(); });
    ASSERT_TRUE(waitUntil([&] { return !held->pendingSource(); }));
    EXPECT_EQ(held->progress(), ScanProgress());
    EXPECT_EQ(changes.count(WorkspaceModel::Change::Progress), 1);
}

TEST(ScanLifecycle, AUserScanReplacesTheQuietRefresh)
{
    HeldModel held;
    held.publish(photos, [] { return photosScan(); });
    held->startScan(photos, true);
    ASSERT_TRUE(held.walk.waitForCalls(2));
    // The quiet refresh is call 1 and is still held. The user's scan must stop it and turn the
    // model from free to busy.
    held->startScan(music);
    EXPECT_TRUE(held.walk.wasStopped(1));
    EXPECT_FALSE(held->refreshingAfterMove());
    EXPECT_TRUE(held->isBusy());
}

TEST(ScanLifecycle, ChosenFoldersReuseKnownSources)
{
    HeldModel held;
    const ScanSource volume{u"/media/ann/Backup"_s, u"Backup"_s, u"外接磁盘"_s, u"externaldrive"_s};
    // The volume has to be in mounted() before the cases run; otherwise its path would be taken
    // for an ordinary folder.
    held->refreshVolumes();
    ASSERT_TRUE(held.listings->waitForCalls(1));
    held.listings->answer(0, {volume});
    ASSERT_TRUE(waitUntil([&] { return !held->mounted().isEmpty(); }));

    // Paths are normalised before they are compared: a trailing slash is dropped and ".." is
    // resolved. A path that matches no known source gets a new folder source named after its last
    // part, so "/srv/photos/2024/" becomes "2024".
    const struct {
        QString chosen;
        ScanSource expected;
    } cases[] = {
        {held->home().url, held->home()},
        {held->home().url + u"/"_s, held->home()},
        {u"/"_s, held->startup()},
        {u"/media/ann/Backup/"_s, volume},
        {u"/media/ann/../ann/Backup"_s, volume},
        {u"/srv/photos/2024/"_s, {u"/srv/photos/2024"_s, u"2024"_s, u"文件夹"_s, u"folder"_s}},
    };
    // Each choice replaces the scan started by the one before, so no walk has to finish between
    // the cases.
    for (const auto &[chosen, expected] : cases) {
        held->scanChosenFolder(chosen);
        EXPECT_EQ(held->pendingSource(), expected) << chosen.toStdString();
    }

    // Clears the source left pending by the last case, without which the check for the empty
    // choice could not pass.
    held->cancelScan();
    held->scanChosenFolder(QString());
    EXPECT_FALSE(held->pendingSource()) << "a chooser confirmed without a location changes nothing";
}

TEST(ScanLifecycle, ChoosingAFolderAsksTheWindowForTheChooser)
{
    HeldModel held;
    QSignalSpy requested(held.model.get(), &WorkspaceModel::folderChooserRequested);
    held->chooseFolder();
    EXPECT_EQ(requested.count(), 1);
    // Allowed while a scan the user started runs; confirming replaces it.
    held->startScan(photos);
    held->chooseFolder();
    EXPECT_EQ(requested.count(), 2);
    // The photos scan is still running here; its place as pending source is taken at once.
    held->scanChosenFolder(u"/data/music"_s);
    EXPECT_EQ(held->pendingSource()->url, u"/data/music"_s);
}
