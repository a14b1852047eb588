// The comparison the window shows: a rescan compared with the scan before
// it, or a scan file of an earlier time, on a real tree.

#include "ModelTestSupport.h"

#include "support/ChangingTree.h"
#include "support/ChildProcess.h"
#include "support/ScanLookup.h"
#include "scan/scanfile/ScanFileWriter.h"
#include "scan/walk/FolderWalk.h"
#include "trash/TrashFixture.h"
#include "workspace/EntryLookup.h"
#include "workspace/PlaceSources.h"
#include "workspace/WorkspaceModel.h"

#include <gtest/gtest.h>

#include <QTest>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace {

// Walks a folder and writes its scan to a scan file, as another machine would have.
void writeScanOf(const std::string &folder, const std::string &file)
{
    ScanResult result = scanFolder(QString::fromStdString(folder), {}, {}, {});
    ASSERT_TRUE(std::holds_alternative<DiskScan>(result));
    const std::optional<QString> error = saveScanFile(std::get<DiskScan>(result), QString::fromStdString(file));
    ASSERT_FALSE(error) << error->toStdString();
}

enum class EarlierScan { previousScan, ncduScanFile };

std::string nameOf(const testing::TestParamInfo<EarlierScan> &info)
{
    return info.param == EarlierScan::previousScan ? "WithThePreviousScan" : "WithAnNcduScanFile";
}

// A real place scanned, changed on disk, then scanned again.
class ComparisonOnDisk : public TrashScratch
{
protected:
    void SetUp() override
    {
        TrashScratch::SetUp();
        if (IsSkipped())
            return;
        tree->folder("data");
        changing = std::make_unique<ChangingTree>(*tree);
        place = makeFolderSource(QString::fromStdString(changing->place()));
        model = std::make_unique<WorkspaceModel>(makeStartupSource(QStringLiteral("Test")));
        model->startScan(place);
        ASSERT_TRUE(waitUntil([&] { return model->scan() != nullptr; }));
    }

    void TearDown() override
    {
        model.reset();
        changing.reset();
        TrashScratch::TearDown();
    }

    // Changes the place and scans it again, as F5 does.
    void changeAndRescan()
    {
        changing->change();
        const QUuid before = model->revision();
        model->startScan(place);
        ASSERT_TRUE(waitUntil([&] { return model->revision() != before && !model->pendingSource(); }));
    }

    void compareWith(EarlierScan earlier, const std::string &scanFile)
    {
        if (earlier == EarlierScan::previousScan)
            model->compareWithPrevious();
        else
            model->compareWithScanFile(QString::fromStdString(scanFile));
        ASSERT_TRUE(waitUntil([&] { return !model->pendingComparison(); }));
        ASSERT_TRUE(model->comparison()) << (model->notice() ? model->notice()->message.toStdString() : "");
    }

    EntryId idAt(const std::string &relative) const
    {
        if (relative.empty())
            return 0;
        const std::optional<EntryId> id = findEntry(QString::fromStdString(changing->place() + "/" + relative),
                                                    *model->scan());
        EXPECT_TRUE(id) << relative;
        return id.value_or(0);
    }

    // The row the list shows for an item, in the folder that holds it: of
    // the item as it was, when `gone`.
    std::optional<ChangeRow> shownRow(const std::string &relative, bool gone)
    {
        const std::size_t slash = relative.rfind('/');
        model->openFolder(idAt(slash == std::string::npos ? std::string() : relative.substr(0, slash)));
        const ScanComparison &table = *model->comparison()->table;
        const QString path = QString::fromStdString(changing->place() + "/" + relative);
        for (const ChangeRow row : model->comparedRows()) {
            if (table.path(row) == path && table.newEntry(row).has_value() != gone)
                return row;
        }
        return std::nullopt;
    }

    // Every folder's list is in the comparison's order: growth by size,
    // then losses by size, then the rest.
    void expectListedInOrderOfChange()
    {
        const auto rank = [](const ItemChange &change) {
            return !change.isKnownChange() ? 2 : change.difference() > 0 ? 0 : 1;
        };
        const std::vector<ChangeRow> rows = model->comparedRows();
        for (std::size_t index = 1; index < rows.size(); ++index) {
            const ItemChange before = model->itemChange(rows[index - 1]);
            const ItemChange after = model->itemChange(rows[index]);
            ASSERT_LE(rank(before), rank(after)) << index;
            if (rank(before) == rank(after) && rank(after) < 2) {
                EXPECT_GE(std::abs(before.difference()), std::abs(after.difference())) << index;
            }
        }
    }

    std::unique_ptr<ChangingTree> changing;
    ScanSource place;
    std::unique_ptr<WorkspaceModel> model;
};

class ComparisonFigures : public ComparisonOnDisk, public testing::WithParamInterface<EarlierScan>
{
};

} // namespace

// Every kind of change, with the figures the file system gives: each item
// listed in its folder with its change, its size then and now, the gone ones
// among them; the same whether the earlier scan is the previous one or ncdu's
// export of the tree as it was.
TEST_P(ComparisonFigures, ListsEveryChangeInItsFolderWithTheFileSystemsFigures)
{
    const std::string scanFile = tree->path("earlier.json");
    if (GetParam() == EarlierScan::ncduScanFile) {
        const std::string ncdu = installedProgram("ncdu");
        if (ncdu.empty())
            GTEST_SKIP() << "ncdu is not installed";
        const ProgramRun run = ncduExport(ncdu, changing->place(), scanFile);
        ASSERT_EQ(run.status, 0) << run.errors;
    }
    EXPECT_FALSE(model->hasPreviousScan());
    ASSERT_NO_FATAL_FAILURE(changeAndRescan());
    EXPECT_TRUE(model->hasPreviousScan());
    ASSERT_NO_FATAL_FAILURE(compareWith(GetParam(), scanFile));
    EXPECT_EQ(model->comparison()->baseline, GetParam() == EarlierScan::previousScan ? ComparisonBaseline::previousScan
                                                                                     : ComparisonBaseline::scanFile);
    EXPECT_FALSE(model->comparison()->comparesOtherRoot());

    std::vector<ExpectedChange> expected = changing->changes();
    for (const ExpectedChange &linked : changing->linkedChanges(model->scan()->bytes(idAt(ChangingTree::newName)) > 0))
        expected.push_back(linked);
    for (const ExpectedChange &change : expected) {
        SCOPED_TRACE(change.path + " " + change.kind);
        const std::optional<ChangeRow> row = shownRow(change.path, change.kind == "gone");
        ASSERT_TRUE(row);
        const ItemChange shown = model->itemChange(*row);
        EXPECT_STREQ(changeKindWord(shown.kind), change.kind.c_str());
        EXPECT_EQ(shown.bytesThen, change.oldBytes.value_or(0));
        EXPECT_EQ(shown.bytesNow, change.newBytes.value_or(0));
        // What grew is drawn as its growth, lane by lane; nothing else is drawn.
        EXPECT_EQ(shown.growth.total(), shown.isKnownChange() ? std::max<std::int64_t>(change.difference(), 0) : 0);
        ASSERT_NO_FATAL_FAILURE(expectListedInOrderOfChange());
        // Only what is here is among the ids the list may select and act on.
        const std::vector<EntryId> ids = model->visibleIDs();
        EXPECT_EQ(std::find(ids.begin(), ids.end(), model->comparison()->table->newEntry(*row).value_or(-1))
                      != ids.end(),
                  change.kind != "gone");
    }

    // At the top: the place's change, and the largest growth first.
    model->openFolder(0);
    const ItemChange top = model->itemChange(0);
    EXPECT_EQ(top.bytesThen, changing->oldTotal());
    EXPECT_EQ(top.bytesNow, changing->newTotal());
    const std::vector<ChangeRow> rows = model->comparedRows();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(model->comparison()->table->path(rows.front()).toStdString(), changing->place() + "/logs");
    EXPECT_EQ(model->shownItemCount(), static_cast<std::int64_t>(rows.size()));
    // The legend's lanes are what grew.
    std::int64_t grown = 0;
    for (const ChangeRow row : rows)
        grown += model->itemChange(row).growth.total();
    EXPECT_EQ(model->shownLanes().total(), grown);

    // Leaving it shows the plain scan at the same folder.
    model->openFolder(idAt("logs"));
    model->leaveComparison();
    EXPECT_FALSE(model->comparison());
    EXPECT_EQ(model->folderID(), idAt("logs"));
    EXPECT_TRUE(model->comparedRows().empty());
}

INSTANTIATE_TEST_SUITE_P(EarlierScans, ComparisonFigures,
                         testing::Values(EarlierScan::previousScan, EarlierScan::ncduScanFile), nameOf);

// A move to the Trash while comparing: the item is gone from the list at
// once, and once the quiet rescan is in, it is listed as gone since the
// earlier scan; a rescan keeps the comparison, a scan of another place ends it.
TEST_F(ComparisonOnDisk, FollowsMovesToTheTrashAndRescansOfThePlace)
{
    ASSERT_NO_FATAL_FAILURE(changeAndRescan());
    ASSERT_NO_FATAL_FAILURE(compareWith(EarlierScan::previousScan, {}));
    const ShownComparison before = *model->comparison();

    model->openFolder(idAt("logs"));
    const EntryId log = idAt("logs/app.log");
    model->moveEntryToTrash(log);
    ASSERT_TRUE(waitUntil([&] { return !model->movingItem() && !model->refreshingAfterMove(); }));
    ASSERT_FALSE(exists(changing->place() + "/logs/app.log"));
    ASSERT_TRUE(model->comparison());
    EXPECT_NE(model->comparison()->table, before.table);
    EXPECT_EQ(model->comparison()->since, before.since);
    const std::optional<ChangeRow> row = shownRow("logs/app.log", true);
    ASSERT_TRUE(row);
    EXPECT_EQ(model->itemChange(*row).kind, ChangeKind::gone);
    EXPECT_GT(model->itemChange(*row).bytesThen, 0);

    // F5 compares the new scan with the same earlier one.
    const QUuid revision = model->revision();
    model->startScan(place);
    ASSERT_TRUE(waitUntil([&] { return model->revision() != revision && !model->pendingSource(); }));
    ASSERT_TRUE(model->comparison());
    EXPECT_EQ(model->comparison()->since, before.since);

    tree->folder("elsewhere");
    model->scanChosenFolder(QString::fromStdString(tree->path("elsewhere")));
    ASSERT_TRUE(waitUntil([&] { return !model->pendingSource(); }));
    EXPECT_FALSE(model->comparison());
    EXPECT_FALSE(model->hasPreviousScan());
}

// What cannot be compared says why and leaves the plain scan; a copy of the
// place under another path compares, saying so.
TEST_F(ComparisonOnDisk, RefusesWhatCannotBeComparedAndTakesACopyOfThePlace)
{
    // Nothing before a rescan.
    model->compareWithPrevious();
    EXPECT_FALSE(model->pendingComparison());
    EXPECT_FALSE(model->comparison());

    const struct {
        const char *name;
        std::string file;
        std::function<void(const std::string &)> write;
        bool compares;
    } cases[] = {
        {"a broken file", tree->path("broken.json"),
         [](const std::string &file) { std::ofstream(file) << "[1,0,{\"progname\":"; }, false},
        {"a file that is not there", tree->path("missing.json"), [](const std::string &) {}, false},
        {"another place", tree->path("other.json"),
         [&](const std::string &file) {
             tree->folder("other");
             tree->file("other/a.txt", 1000);
             writeScanOf(tree->path("other"), file);
         },
         false},
        {"a copy of the place", tree->path("copy.json"),
         [&](const std::string &file) {
             tree->folder("copy");
             tree->folder("copy/place");
             tree->file("copy/place/notes.txt", 20'000);
             writeScanOf(tree->path("copy/place"), file);
         },
         true},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        ASSERT_NO_FATAL_FAILURE(testCase.write(testCase.file));
        model->leaveComparison();
        if (model->notice())
            model->dismissNotice(model->notice()->id);
        model->compareWithScanFile(QString::fromStdString(testCase.file));
        EXPECT_TRUE(model->pendingComparison());
        EXPECT_TRUE(model->isBusy());
        ASSERT_TRUE(waitUntil([&] { return !model->pendingComparison(); }));
        EXPECT_EQ(model->comparison().has_value(), testCase.compares);
        EXPECT_EQ(model->notice().has_value(), !testCase.compares);
        if (testCase.compares) {
            EXPECT_TRUE(model->comparison()->comparesOtherRoot());
        }
    }

    // A comparison being made stops with the scan's cancel.
    model->leaveComparison();
    model->compareWithScanFile(QString::fromStdString(tree->path("copy.json")));
    model->cancelScan();
    EXPECT_FALSE(model->pendingComparison());
    EXPECT_FALSE(model->isBusy());
    QTest::qWait(50);
    EXPECT_FALSE(model->comparison());
}
