// Many quick scans, cancellations and query changes against a real folder
// tree, with the real walk and search. The model must end consistent, with
// every thread gone; the sanitizer builds add the checks for leaks and races.

#include "ModelTestSupport.h"

#include "support/TemporaryTree.h"
#include "workspace/PlaceSources.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <random>

using namespace Qt::StringLiterals;

namespace {

// The invariants that hold between any two operations.
void expectConsistent(const WorkspaceModel &model)
{
    ASSERT_EQ(model.pendingSource().has_value(), model.scanID().has_value());
    ASSERT_FALSE(model.refreshingAfterMove());
    ASSERT_FALSE(model.movingItem());
    ASSERT_EQ(model.isBusy(), model.pendingSource().has_value());
    ASSERT_EQ(model.source().has_value(), model.scan() != nullptr);
    ASSERT_GE(model.page(), 0);
    ASSERT_TRUE(model.removed().empty());
    ASSERT_TRUE(model.removedUsage().empty());
    if (!model.scan())
        return;
    const DiskScan &scan = *model.scan();
    ASSERT_EQ(scan.rootURL(), model.source()->url);
    ASSERT_TRUE(scan.contains(model.folderID()));
    ASSERT_EQ(scan.kind(model.folderID()), EntryKind::directory);
    if (model.selection()) {
        ASSERT_TRUE(scan.contains(*model.selection()));
    }
    if (model.matches()) {
        ASSERT_TRUE(model.hasQuery());
        for (const EntryId id : model.matches()->ids)
            ASSERT_TRUE(scan.contains(id));
    }
    const auto shown = static_cast<std::int64_t>(model.visibleIDs().size());
    if (!model.hasQuery() || model.matches()) {
        ASSERT_LE(model.page(), shown == 0 ? 0 : (shown - 1) / WorkspaceModel::pageSize);
    }
}

} // namespace

TEST(WorkspaceStress, RapidScansCancelsAndQueriesLeaveAConsistentModel)
{
    // 12 folders of 15 files, every third with a subfolder of 8 more.
    TemporaryTree tree;
    for (int f = 0; f < 12; ++f) {
        const std::string folder = "folder" + std::to_string(f);
        tree.folder(folder);
        for (int i = 0; i < 15; ++i)
            tree.file(folder + "/file" + std::to_string(i) + (i % 2 ? ".txt" : ".jpg"), 100 * (i + 1));
        if (f % 3 == 0) {
            tree.folder(folder + "/inner");
            for (int i = 0; i < 8; ++i)
                tree.file(folder + "/inner/part" + std::to_string(i) + ".mp3", 700);
        }
    }
    const ScanSource whole = makeFolderSource(QString::fromStdString(tree.root()));
    const ScanSource part = makeFolderSource(QString::fromStdString(tree.path("folder3")));
    const QString queries[] = {QString(), u"file"_s, u"file1"_s, u"  "_s, u"PART"_s, u"inner"_s, u"不存在"_s, u"jpg"_s};

    WorkspaceModel model(makeStartupSource(u"Test"_s));
    // Published scans and searches, to be sure the run exercised both.
    int published = 0;
    int searched = 0;
    whenChanged(&model, WorkspaceModel::Change::Revision, &model, [&] { ++published; });
    whenChanged(&model, WorkspaceModel::Change::Matches, &model, [&] { searched += model.matches().has_value(); });
    std::mt19937 random(20240611);
    const auto pick = [&random](std::size_t count) { return static_cast<std::size_t>(random() % count); };
    for (int round = 0; round < 1000; ++round) {
        switch (pick(10)) {
        case 0:
        case 1:
            model.startScan(whole);
            break;
        case 2:
            model.startScan(part);
            break;
        case 3:
        case 4:
            model.cancelScan();
            break;
        case 5:
        case 6:
            model.setQuery(queries[pick(std::size(queries))]);
            break;
        case 7:
            if (const std::vector<EntryId> ids = model.visibleIDs(); !ids.empty())
                model.activateEntry(ids[pick(ids.size())]);
            break;
        case 8:
            model.turnPage(static_cast<std::int64_t>(pick(3)) - 1);
            break;
        case 9:
            model.goUp();
            break;
        }
        // Now and then let what has arrived be published, and every so often
        // wait for the scan or the search in flight, so that publications
        // interleave with everything else.
        if (round % 8 == 0)
            QCoreApplication::processEvents();
        if (round % 20 == 10) {
            ASSERT_TRUE(waitUntil([&] { return !model.scanID(); }));
        }
        if (round % 20 == 0) {
            ASSERT_TRUE(waitUntil([&] { return !model.scan() || !model.hasQuery() || model.matches(); }));
        }
        ASSERT_NO_FATAL_FAILURE(expectConsistent(model)) << "after round " << round;
    }

    // A last scan, then let every task end and every step run.
    model.startScan(whole);
    ASSERT_TRUE(waitUntil([&] { return !model.scanID(); }));
    ASSERT_TRUE(waitUntil(
        [&] { return model.backgroundTaskCount() == 0 && (!model.hasQuery() || model.matches().has_value()); }));
    ASSERT_NO_FATAL_FAILURE(expectConsistent(model));
    EXPECT_EQ(model.source(), whole);
    EXPECT_GT(published, 1);
    EXPECT_GT(searched, 0);
    EXPECT_EQ(model.scan()->entryCount(), 1 + 12 + 12 * 15 + 4 + 4 * 8);
    EXPECT_EQ(model.progress().fraction, 1.0);
    if (model.hasQuery()) {
        EXPECT_EQ(model.matches(), searchNames(*model.scan(), model.query().trimmed(), WorkspaceModel::searchLimit));
    }
}
