// The model's fields, its fixed places and how it notifies views.

#include "ModelTestSupport.h"

#include "workspace/PlaceSources.h"

#include <QDir>
#include <QSignalSpy>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// root ─ A ─ B ─ deep
DiskScan deepScan()
{
    // Ids follow the order of creation: the root is 0, A is 1, B is 2 and deep is 3. Tests below
    // open folder 3 by number, so adding an entry ahead of deep would break them.
    ScanMaker scan;
    const EntryId a = scan.folder(0, "A");
    const EntryId b = scan.folder(a, "B");
    scan.folder(b, "deep");
    return scan.take();
}

DiskScan flatScan()
{
    // The root path matches the source this scan is published under. With one file the ids stop at
    // 1, so folder 3 of the deep scan has no counterpart here.
    ScanMaker scan("/data/other");
    scan.file(0, "only.txt", 100, FileSpectrum::document);
    return scan.take();
}

} // namespace

TEST(WorkspaceState, NewModelStartsEmpty)
{
    HeldModel held;
    // Reading through a const reference makes the compiler check that these queries are const
    // members.
    const WorkspaceModel &model = *held;
    EXPECT_FALSE(model.isBusy());
    EXPECT_TRUE(model.visibleIDs().empty());
    EXPECT_TRUE(model.breadcrumbPath().empty());
    EXPECT_FALSE(model.hasQuery());
    EXPECT_TRUE(model.mounted().isEmpty());
    EXPECT_FALSE(model.source());
    EXPECT_FALSE(model.scan());
    // The folder id is a plain number, not an optional: before any scan it already holds 0, the id
    // the root will have.
    EXPECT_EQ(model.folderID(), 0);
    EXPECT_FALSE(model.selection());
    EXPECT_EQ(model.page(), 0);
    EXPECT_FALSE(model.revision().isNull());
    EXPECT_EQ(model.query(), QString());
    EXPECT_FALSE(model.matches());
    EXPECT_FALSE(model.pendingSource());
    EXPECT_FALSE(model.scanID());
    EXPECT_FALSE(model.refreshingAfterMove());
    EXPECT_EQ(model.progress(), ScanProgress());
    EXPECT_FALSE(model.movingItem());
    EXPECT_FALSE(model.lastMove());
    EXPECT_FALSE(model.notice());
    EXPECT_TRUE(model.removed().empty());
    EXPECT_TRUE(model.removedUsage().empty());
    EXPECT_FALSE(model.drag());
    // Without a scan the figures are all zero.
    EXPECT_EQ(model.adjustedBytes(0), 0);
    // Id 0 names no entry yet, so these calls must answer without looking it up in a scan.
    EXPECT_EQ(model.displayUsage(0), FileSpectrumUsage());
    EXPECT_FALSE(model.canMoveToTrash(0));
}

TEST(WorkspaceState, RevisionsAreRandomPerModel)
{
    HeldModel first;
    HeldModel second;
    EXPECT_NE(first->revision(), second->revision());
    // Version 4 marks an id made from random bits, which is why two models can be expected never
    // to share one.
    EXPECT_EQ(first->revision().version(), QUuid::Random);
}

TEST(WorkspaceState, HomeIsTheUsersHomeFolder)
{
    HeldModel held;
    const ScanSource &home = held->home();
    EXPECT_EQ(home.url, QDir::cleanPath(QDir::homePath()));
    EXPECT_EQ(home.name, u"个人文件夹"_s);
    EXPECT_EQ(home.subtitle, lastPathComponent(QDir::homePath()));
    EXPECT_EQ(home.icon, u"house"_s);
    EXPECT_EQ(held->startup().name, u"Root"_s);
}

TEST(WorkspaceState, StartupSourceIsTheRootNamedAfterItsLabel)
{
    const ScanSource labelled = makeStartupSource(u"Debian 12"_s);
    // The fields run url, name, subtitle, icon. The label replaces only the name; the subtitle
    // stays the same with or without one.
    EXPECT_EQ(labelled, (ScanSource{u"/"_s, u"Debian 12"_s, u"系统磁盘"_s, u"internaldrive"_s}));
    // No label: the disk is called by what it is, never by another system's name.
    const ScanSource unlabelled = makeStartupSource(QString());
    EXPECT_EQ(unlabelled, (ScanSource{u"/"_s, u"系统磁盘"_s, u"系统磁盘"_s, u"internaldrive"_s}));
}

TEST(WorkspaceState, PlaceNamesAndLocations)
{
    // The root has no last component and yields itself instead of an empty name. The other rows
    // cover a trailing slash, a doubled slash and non-ASCII text.
    const struct {
        QString path;
        QString last;
    } lastComponents[] = {
        {u"/"_s, u"/"_s},
        {u"/home/ann"_s, u"ann"_s},
        {u"/home/ann/"_s, u"ann"_s},
        {u"/media//USB Stick"_s, u"USB Stick"_s},
        {u"/srv/数据"_s, u"数据"_s},
    };
    for (const auto &[path, last] : lastComponents)
        EXPECT_EQ(lastPathComponent(path), last) << path.toStdString();

    // The ".." removes ann, the "." vanishes and the closing slash is dropped, which leaves
    // /home/bob/x.
    EXPECT_EQ(standardizedLocation(u"/home/ann/../bob/./x/"_s), u"/home/bob/x"_s);
    EXPECT_EQ(standardizedLocation(u"/"_s), u"/"_s);
    // A relative path is resolved against the current directory, so the expected value is computed
    // at run time.
    EXPECT_EQ(standardizedLocation(u"relative/part"_s), QDir::current().absoluteFilePath(u"relative/part"_s));

    // The trailing slash checks that the location is standardized before it is stored: the url
    // loses it and the name is still photos.
    const ScanSource chosen = makeFolderSource(u"/srv/photos/"_s);
    EXPECT_EQ(chosen, (ScanSource{u"/srv/photos"_s, u"photos"_s, u"文件夹"_s, u"folder"_s}));
    EXPECT_EQ(makeFolderSource(u"/"_s).name, u"/"_s);
}

TEST(WorkspaceState, WritingTheSameQueryNotifiesNobodyAndKeepsTheSearch)
{
    HeldModel held;
    held.publish(makeFolderSource(u"/data/root"_s), deepScan);
    held->setQuery(u"abc"_s);
    // The search for abc has to be running before the same text is written again; otherwise the
    // checks on its stop request and on the number of searches would prove nothing.
    ASSERT_TRUE(held.searches->waitForCalls(1));

    // Every signal of the model, counted at once.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    const QMetaObject &meta = WorkspaceModel::staticMetaObject;
    // Starting at methodOffset() skips what QObject declares, such as destroyed(), and leaves the
    // methods WorkspaceModel adds itself.
    for (int index = meta.methodOffset(); index < meta.methodCount(); ++index) {
        const QMetaMethod method = meta.method(index);
        if (method.methodType() == QMetaMethod::Signal)
            spies.push_back(std::make_unique<QSignalSpy>(held.model.get(), method));
    }
    // Had the loop found no signals, the zero counts below would pass without testing anything.
    ASSERT_GE(spies.size(), 3u) << "changed() and the two chooser requests at least";

    held->setQuery(u"abc"_s);
    // Delivers whatever was posted to the event loop, so that a notification sent late is counted
    // too.
    QCoreApplication::processEvents();
    for (const auto &spy : spies)
        EXPECT_EQ(spy->count(), 0) << spy->signal().constData();
    EXPECT_FALSE(held.searches->wasStopped(0)) << "the running search was restarted";
    EXPECT_EQ(held.searches->count(), 1);
}

TEST(WorkspaceState, ViewsAreNotifiedOnlyOnceTheModelIsWhole)
{
    HeldModel held;
    held.publish(makeFolderSource(u"/data/root"_s), deepScan);
    held->openFolder(3); // root/A/B/deep
    ASSERT_EQ(held->folderID(), 3);

    // Another place with fewer entries than the current folder's id. A view
    // woken by any signal must find a folder that exists in the new scan.
    int checks = 0;
    // The two queries are run for the lookups they make with the current folder id; their results
    // are not looked at. A failed ASSERT here leaves the lambda only, not the test.
    const auto check = [&] {
        ++checks;
        ASSERT_TRUE(held->scan()->contains(held->folderID()));
        held->visibleIDs();
        held->breadcrumbPath();
    };
    // One callback per field: a publication that changes all three must run the check three times,
    // which the count below confirms.
    for (const WorkspaceModel::Change field :
         {WorkspaceModel::Change::Scan, WorkspaceModel::Change::Source, WorkspaceModel::Change::FolderID})
        whenChanged(held.model.get(), field, held.model.get(), check);
    held.publish(makeFolderSource(u"/data/other"_s), flatScan);
    EXPECT_EQ(checks, 3);
    EXPECT_EQ(held->folderID(), 0);
}

TEST(WorkspaceState, DismissingClearsOnlyTheNoticeThatWasShown)
{
    HeldModel held;
    const ScanSource gone = makeFolderSource(u"/data/gone"_s);
    held->startScan(gone);
    ASSERT_TRUE(held.walk.waitForCalls(1));
    held.walk.fail(0, ENOENT);
    ASSERT_TRUE(waitUntil([&] { return held->notice().has_value(); }));
    // Kept as a copy because the second failure replaces the notice in the model, while its id is
    // still needed for the dismissal.
    const WorkspaceNotice shown = *held->notice();

    // Another failure with the same text arrives before the view dismisses
    // the alert it showed: the newer one stays to be shown.
    held->startScan(gone);
    ASSERT_TRUE(held.walk.waitForCalls(2));
    held.walk.fail(1, ENOENT);
    ASSERT_TRUE(waitUntil([&] { return held->notice()->id != shown.id; }));
    const WorkspaceNotice newer = *held->notice();
    // The titles are equal, so the id is what tells the two notices apart.
    EXPECT_EQ(newer.title, shown.title);

    // Created after both failures, so that it counts changes caused by the dismissals alone.
    const ChangeSpy changes(held.model.get());
    held->dismissNotice(shown.id);
    EXPECT_EQ(held->notice(), newer);
    EXPECT_EQ(changes.count(WorkspaceModel::Change::Notice), 0);

    held->dismissNotice(newer.id);
    EXPECT_FALSE(held->notice());
    // Repeats a dismissal that has already taken effect. The total stays at 1: neither the stale
    // id nor this repeat sends a change.
    held->dismissNotice(newer.id);
    EXPECT_EQ(changes.count(WorkspaceModel::Change::Notice), 1);
}

TEST(WorkspaceState, QuittingLeavesTasksStuckInTheKernelBehind)
{
    // A walk and a volume listing that never look at their stop request, as
    // on a dead network share. The walk still reports progress and returns a
    // table once it is let go, long after the model is gone.
    auto stuck = std::make_shared<StuckTask>();
    // Both service lambdas hold stuck by value, and services itself ends with this function or
    // moves into the model. A use count of 1 at the end therefore means that the tasks and their
    // callables have been destroyed.
    auto model = [&stuck] {
        WorkspaceServices services = defaultWorkspaceServices();
        services.walk = [stuck](const QString &, std::stop_token, const ScanProgressHandler &progress) -> ScanResult {
            stuck->work();
            // Runs after the model has been destroyed, so the progress handler must not touch it.
            progress(ScanProgress{});
            return ScanMaker().take();
        };
        services.listVolumes = [stuck] {
            stuck->work();
            return QList<ScanSource>{makeFolderSource(u"/media/late"_s)};
        };
        return std::make_unique<WorkspaceModel>(makeFolderSource(u"/"_s), std::move(services));
    }();
    model->startScan(makeFolderSource(u"/net/share"_s));
    model->refreshVolumes();
    // Both tasks must be blocked before the model is destroyed; a task not yet started would not
    // show whether the destructor waits.
    ASSERT_TRUE(stuck->waitUntilWaiting(2));

    {
        const Watchdog watchdog(stuck);
        model.reset();
        EXPECT_FALSE(watchdog.fired()) << "the model waited for tasks that never end";
        // Released only after the destructor has returned and the watchdog was asked, so that the
        // tasks were blocked throughout the destruction.
        stuck->release();
    }
    // Both tasks run to their end and let go of everything they held; what
    // they post for the model that is gone is dropped.
    EXPECT_TRUE(waitUntil([&] { return stuck.use_count() == 1; }));
}

namespace {

// root ─ A ─ B, and eight files: two pages.
DiskScan pagedScan()
{
    ScanMaker scan;
    const EntryId a = scan.folder(0, "A");
    scan.folder(a, "B");
    // With A the root has nine direct children, enough to spill onto a second page, so turning the
    // page once has somewhere to go.
    for (int index = 0; index < 8; ++index)
        scan.file(0, "file" + std::to_string(index), 1000 + index, FileSpectrum::document);
    return scan.take();
}

EntryId childNamed(WorkspaceModel &model, EntryId folder, const QString &name)
{
    for (const EntryId id : model.scan()->children(folder)) {
        if (model.scan()->entry(id).nameString() == name)
            return id;
    }
    // Records a failure without stopping, then falls back to the root's id so the caller goes on
    // with an entry that exists.
    ADD_FAILURE() << "no entry " << name.toStdString();
    return 0;
}

} // namespace

TEST(WorkspaceState, EachOperationSendsOneChangeNamingWhatItChanged)
{
    using Change = WorkspaceModel::Change;
    using Changes = WorkspaceModel::Changes;
    // before prepares the state unobserved, operation is measured, and an empty expected means
    // that no signal may be sent at all.
    struct Case {
        const char *name;
        std::function<void(HeldModel &)> before;
        std::function<void(HeldModel &)> operation;
        Changes expected;
    };
    const auto nothing = [](HeldModel &) {};
    const auto inA = [](HeldModel &held) { held->openFolder(childNamed(*held, 0, u"A"_s)); };
    const auto fileSelected = [](HeldModel &held) { held->selectEntry(childNamed(*held, 0, u"file3"_s)); };
    // Some rows show side effects. Turning the page or typing a query drops the selection; going
    // up selects the folder just left, whereas going back does not; going up during a search
    // clears the query and stays in the folder.
    const Case cases[] = {
        {"open a folder", nothing, inA, Change::FolderID | Change::History},
        {"open the folder already open", inA, inA, {}},
        {"select an item", nothing, fileSelected, Change::Selection},
        {"select the selected item", fileSelected, fileSelected, {}},
        {"turn the page", fileSelected, [](HeldModel &held) { held->turnPage(1); }, Change::Page | Change::Selection},
        {"turn back from the first page", nothing, [](HeldModel &held) { held->turnPage(-1); }, {}},
        {"go up to the folder left", inA, [](HeldModel &held) { held->goUp(); },
         Change::FolderID | Change::Selection | Change::History},
        {"go back", inA, [](HeldModel &held) { held->goBack(); }, Change::FolderID | Change::History},
        {"go back with nothing visited", nothing, [](HeldModel &held) { held->goBack(); }, {}},
        {"type a query", fileSelected, [](HeldModel &held) { held->setQuery(u"file"_s); },
         Change::Query | Change::Selection},
        {"leave the search", [](HeldModel &held) { held->setQuery(u"file"_s); }, [](HeldModel &held) { held->goUp(); },
         Change::Query},
        {"start a scan", nothing, [](HeldModel &held) { held->startScan(makeFolderSource(u"/data/other"_s)); },
         Change::PendingSource | Change::Busy},
        {"cancel the scan", [](HeldModel &held) { held->startScan(makeFolderSource(u"/data/other"_s)); },
         [](HeldModel &held) { held->cancelScan(); }, Change::PendingSource | Change::Busy},
        {"cancel with no scan running", nothing, [](HeldModel &held) { held->cancelScan(); }, {}},
        {"dismiss a notice never shown",
         nothing,
         [](HeldModel &held) { held->dismissNotice(QUuid::createUuid()); },
         {}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        HeldModel held;
        held.publish(makeFolderSource(u"/data/root"_s), pagedScan);
        test.before(held);
        // Attached after the preparation, so its changes are not counted. No event loop runs
        // before the count is read, so the change must be emitted before the operation returns.
        QSignalSpy changed(held.model.get(), &WorkspaceModel::changed);
        test.operation(held);
        if (!test.expected) {
            EXPECT_EQ(changed.count(), 0);
            continue;
        }
        // Must stop the test on a mismatch, because front() on an empty list is undefined. The
        // comparison after it is exact: an extra field fails as well as a missing one.
        ASSERT_EQ(changed.count(), 1);
        EXPECT_EQ(changed.front().front().value<Changes>(), test.expected);
    }
}

TEST(WorkspaceState, APublishedScanIsOneChange)
{
    using Change = WorkspaceModel::Change;
    using Changes = WorkspaceModel::Changes;
    HeldModel held;
    held.publish(makeFolderSource(u"/data/root"_s), deepScan);
    // Leaves the root so that publishing the other scan has to move the folder from 3 to 0;
    // otherwise FolderID would not be among the changes.
    held->openFolder(3); // root/A/B/deep

    const ScanSource other = makeFolderSource(u"/data/other"_s);
    held->startScan(other);
    // The first walk belonged to the publish above. This scan's walk is the second call, index 1
    // when it is finished below.
    ASSERT_TRUE(held.walk.waitForCalls(2));

    // changed() names every field the publication changed, once.
    std::vector<Changes> changes;
    // Connected once the scan has started, so the change that announced the pending source is not
    // recorded.
    QObject::connect(held.model.get(), &WorkspaceModel::changed, held.model.get(), [&](Changes what) {
        changes.push_back(what);
        // What it names is already in place.
        EXPECT_EQ(held->source(), other);
        EXPECT_TRUE(held->scan()->contains(held->folderID()));
    });
    held.walk.finish(1, flatScan);
    ASSERT_TRUE(waitUntil([&] { return !held->scanID(); }));

    ASSERT_EQ(changes.size(), 1u);
    const Changes expected = Change::Source | Change::Scan | Change::FolderID | Change::Revision | Change::PendingSource
                           | Change::Busy;
    // Masking requires these six fields but tolerates others, unlike the exact comparison in the
    // table test above.
    EXPECT_EQ(changes.front() & expected, expected);
    EXPECT_FALSE(changes.front().testFlag(Change::Query)) << "the query did not change";
}
