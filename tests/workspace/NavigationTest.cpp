// Moving around a published scan: folders, pages, going up, the figures shown.

#include "ModelTestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const ScanSource place = makeFolderSource(u"/data/root"_s);

// root ─ wide ─ f00 … f14 (15 files, f00 largest)
//      ├ parent ─ d00 … d11 (12 folders, d00 largest; d08 is the 9th)
//      ├ pictures (own 4096) ─ a.png 6000, b.png 4000
//      ├ Tool.app (application) ─ icon.png 2000, binary 8000
//      ├ readme.txt
//      └ shortcut (a link)
struct Tree {
    EntryId wide = 0, parent = 0, pictures = 0, tool = 0, readme = 0, shortcut = 0;
    std::vector<EntryId> files, folders;
};

DiskScan makeTree(Tree &tree)
{
    tree = Tree();
    ScanMaker scan;
    tree.wide = scan.folder(0, "wide");
    for (int i = 0; i < 15; ++i)
        tree.files.push_back(scan.file(tree.wide, "f" + std::string(i < 10 ? "0" : "") + std::to_string(i), 900 - i));
    tree.parent = scan.folder(0, "parent");
    for (int i = 0; i < 12; ++i)
        tree.folders.push_back(
            scan.folder(tree.parent, "d" + std::string(i < 10 ? "0" : "") + std::to_string(i), 500 - i));
    tree.pictures = scan.folder(0, "pictures");
    scan.file(tree.pictures, "a.png", 6000, FileSpectrum::image);
    scan.file(tree.pictures, "b.png", 4000, FileSpectrum::image);
    tree.tool = scan.folder(0, "Tool.app", 4096, FileSpectrum::application);
    scan.file(tree.tool, "icon.png", 2000, FileSpectrum::image);
    scan.file(tree.tool, "binary", 8000);
    tree.readme = scan.file(0, "readme.txt", 100, FileSpectrum::document);
    tree.shortcut = scan.link(0, "shortcut");
    return scan.take();
}

class Navigation : public testing::Test
{
protected:
    void SetUp() override
    {
        held.publish(place, [this] { return makeTree(tree); });
    }

    Tree tree;
    HeldModel held;
};

} // namespace

TEST_F(Navigation, PagesAreKeptWithinTheList)
{
    held->openFolder(tree.wide);
    ASSERT_EQ(held->visibleIDs().size(), 15u);

    const struct {
        std::int64_t from;
        std::int64_t step;
        std::int64_t to;
    } turns[] = {
        {0, 1, 1},  {1, 1, 2},  {2, 1, 2}, // the last page of 15 ids is 2
        {1, -5, 0}, {0, -1, 0}, {0, INT64_MAX, 2}, {2, INT64_MIN, 0}, {1, 0, 1},
    };
    for (const auto &turn : turns) {
        // Get to the starting page, then select something for the turn to clear.
        held->turnPage(-2);
        held->turnPage(turn.from);
        ASSERT_EQ(held->page(), turn.from);
        held->activateEntry(tree.files[0]);
        held->turnPage(turn.step);
        EXPECT_EQ(held->page(), turn.to) << turn.from << " by " << turn.step;
        EXPECT_FALSE(held->selection());
    }
}

TEST_F(Navigation, AnEmptyListHasOnlyPageZero)
{
    held->openFolder(tree.folders[0]);
    ASSERT_TRUE(held->visibleIDs().empty());
    held->turnPage(3);
    EXPECT_EQ(held->page(), 0);
}

TEST_F(Navigation, GoingUpShowsTheFolderJustLeftOnItsPage)
{
    held->openFolder(tree.parent);
    held->openFolder(tree.folders[8]); // position 8 of its parent
    EXPECT_EQ(held->breadcrumbPath(), (std::vector<EntryId>{0, tree.parent, tree.folders[8]}));

    held->goUp();
    EXPECT_EQ(held->folderID(), tree.parent);
    EXPECT_EQ(held->page(), 1);
    EXPECT_EQ(held->selection(), tree.folders[8]);

    held->goUp();
    EXPECT_EQ(held->folderID(), 0);
    EXPECT_EQ(held->page(), 0);
    EXPECT_EQ(held->selection(), tree.parent);
}

TEST_F(Navigation, GoingUpAtTheRootOnlyLeavesTheSearch)
{
    const ChangeSpy changes(held.model.get());
    held->goUp();
    EXPECT_EQ(held->folderID(), 0);
    EXPECT_FALSE(held->selection());

    held->openFolder(tree.wide);
    held->setQuery(u"f1"_s);
    held->goUp();
    EXPECT_EQ(held->query(), QString());
    EXPECT_EQ(held->folderID(), tree.wide) << "going up with a query only clears it";
    EXPECT_EQ(changes.count(WorkspaceModel::Change::FolderID), 1);
}

TEST_F(Navigation, NothingMovesWhileAUserScanRuns)
{
    held->openFolder(tree.parent);
    held->startScan(place);
    ASSERT_TRUE(held->isBusy());

    held->goUp();
    held->openFolder(tree.wide);
    held->activateEntry(tree.readme);
    EXPECT_EQ(held->folderID(), tree.parent);
    EXPECT_FALSE(held->selection());
}

TEST_F(Navigation, ActivatingSelectsFilesAndOpensFolders)
{
    held->openFolder(tree.wide);
    held->turnPage(1);
    held->activateEntry(tree.files[9]);
    EXPECT_EQ(held->selection(), tree.files[9]);
    EXPECT_EQ(held->folderID(), tree.wide);
    EXPECT_EQ(held->page(), 1);

    held->goUp();
    held->setQuery(u"d0"_s);
    held->activateEntry(tree.parent);
    EXPECT_EQ(held->folderID(), tree.parent);
    EXPECT_FALSE(held->selection());
    EXPECT_EQ(held->query(), QString());
    EXPECT_EQ(held->page(), 0);

    // A link is selected like a file.
    held->activateEntry(tree.shortcut);
    EXPECT_EQ(held->selection(), tree.shortcut);
}

TEST_F(Navigation, SelectingHighlightsAnyItemWithoutOpeningIt)
{
    held->openFolder(tree.parent);
    held->turnPage(1);
    // A folder is selected, not opened; the place and the page stay.
    held->selectEntry(tree.folders[8]);
    EXPECT_EQ(held->selection(), tree.folders[8]);
    EXPECT_EQ(held->folderID(), tree.parent);
    EXPECT_EQ(held->page(), 1);

    held->selectEntry(std::nullopt);
    EXPECT_FALSE(held->selection());

    // Unknown ids change nothing, and nothing is selected while a scan the
    // user started runs.
    held->selectEntry(tree.folders[9]);
    for (const EntryId id : {EntryId(-1), held->scan()->entryCount()}) {
        held->selectEntry(id);
        EXPECT_EQ(held->selection(), tree.folders[9]) << id;
    }
    held->startScan(place);
    held->selectEntry(tree.folders[0]);
    held->selectEntry(std::nullopt);
    EXPECT_EQ(held->selection(), tree.folders[9]);
}

TEST_F(Navigation, UnknownIdsAndFilesAreNotOpened)
{
    held->openFolder(tree.parent);
    for (const EntryId id : {EntryId(-1), held->scan()->entryCount(), EntryId(INT64_MAX), tree.readme}) {
        held->openFolder(id);
        EXPECT_EQ(held->folderID(), tree.parent) << id;
    }
    for (const EntryId id : {EntryId(-1), held->scan()->entryCount()}) {
        held->activateEntry(id);
        EXPECT_FALSE(held->selection()) << id;
    }
}

TEST_F(Navigation, WhileASearchRunsNothingIsShownAndThePageWaits)
{
    held->setQuery(u"f"_s);
    ASSERT_TRUE(held.searches->waitForCalls(1));
    EXPECT_TRUE(held->visibleIDs().empty());
    const std::vector<EntryId> ids(tree.files.begin(), tree.files.end());
    held.searches->answer(0, SearchMatches{ids, 15});
    ASSERT_TRUE(waitUntil([&] { return held->matches().has_value(); }));
    EXPECT_EQ(held->visibleIDs(), ids);
    held->turnPage(2);
    ASSERT_EQ(held->page(), 2);

    // A rescan of the place searches again; until that search is published
    // nothing is shown and the page is left as it is.
    held.publish(place, [this] { return makeTree(tree); });
    EXPECT_TRUE(held->visibleIDs().empty());
    EXPECT_EQ(held->page(), 2);
    held->clampPage();
    EXPECT_EQ(held->page(), 2);

    // The publication clamps to the pages of the new matches.
    ASSERT_TRUE(held.searches->waitForCalls(2));
    held.searches->answer(1, SearchMatches{{ids.begin(), ids.begin() + 8}, 8});
    ASSERT_TRUE(waitUntil([&] { return held->matches().has_value(); }));
    EXPECT_EQ(held->page(), 1);
}

TEST_F(Navigation, FiguresOfAnUntouchedScan)
{
    // An ordinary folder: its children by class, its own allocation as unknown.
    FileSpectrumUsage pictures;
    pictures[FileSpectrum::image] = 10000;
    pictures[FileSpectrum::unknown] = 4096;
    EXPECT_EQ(held->displayUsage(tree.pictures), pictures);
    EXPECT_EQ(held->adjustedBytes(tree.pictures), 14096);
    EXPECT_EQ(held->folderUsage(tree.pictures), FileSpectrumUsage::single(FileSpectrum::image, 10000));

    // A package counts as a whole in its own class.
    EXPECT_EQ(held->displayUsage(tree.tool), FileSpectrumUsage::single(FileSpectrum::application, 14096));
    EXPECT_EQ(held->displayUsage(tree.readme), FileSpectrumUsage::single(FileSpectrum::document, 100));

    // Without removals every entry shows the usage the walk computed.
    for (EntryId id = 0; id < held->scan()->entryCount(); ++id)
        EXPECT_EQ(held->displayUsage(id), held->scan()->entryUsage(id)) << id;
}
