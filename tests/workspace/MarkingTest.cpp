// Marking several items of the list to act on them together.

#include "ModelTestSupport.h"

#include "workspace/EntryLookup.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Published again by the last test to stand for a rescan of the same place, as opposed to one of
// another location.
const ScanSource place = makeFolderSource(u"/data/root"_s);

// root ─ wide ─ f00 … f11 (12 files, f00 largest: two pages)
//      ├ other ─ inner.txt
//      └ readme.txt
DiskScan makeTree()
{
    ScanMaker scan;
    const EntryId wide = scan.folder(0, "wide");
    // Sizes fall by 1000 a file, from 90000 for f00 to 79000 for f11, so the order by size is also
    // the order of the names.
    for (int i = 0; i < 12; ++i)
        scan.file(wide, "f" + std::string(i < 10 ? "0" : "") + std::to_string(i), 90000 - i * 1000);
    const EntryId other = scan.folder(0, "other");
    scan.file(other, "inner.txt", 100);
    scan.file(0, "readme.txt", 100);
    return scan.take();
}

class MarkingItems : public testing::Test
{
protected:
    // Publishing comes first because id() looks names up in the published scan. Each test starts
    // with "wide" open and nothing marked.
    void SetUp() override
    {
        held.publish(place, [] { return makeTree(); });
        held->openFolder(id("wide"));
    }

    // Looks in the scan published at the time of the call, so an id taken before another publish
    // must not be used after it.
    EntryId id(const char *name) { return idOf(*held, QString::fromUtf8(name)); }
    std::vector<EntryId> ids(std::initializer_list<const char *> names)
    {
        std::vector<EntryId> found;
        for (const char *name : names)
            found.push_back(id(name));
        return found;
    }

    HeldModel held;
};

} // namespace

TEST_F(MarkingItems, CtrlTogglesShiftExtendsFromTheAnchorAcrossPagesInTheOrderShown)
{
    // Made after SetUp(), so the counts below leave out what publishing and opening the folder
    // announced.
    const ChangeSpy changes(held.model.get());
    held->toggleMark(id("f03"));
    held->toggleMark(id("f01"));
    EXPECT_EQ(held->marking().ids(), ids({"f01", "f03"})) << "in the order shown";
    EXPECT_EQ(held->marking().anchor(), id("f01"));
    held->turnPage(+1);
    EXPECT_EQ(held->marking().ids(), ids({"f01", "f03"})) << "paging keeps the marks";
    // The range starts at the anchor f01, although the page was turned since, and takes in f03,
    // which was marked already.
    held->extendMarking(id("f08"));
    EXPECT_EQ(held->marking().ids(), ids({"f01", "f02", "f03", "f04", "f05", "f06", "f07", "f08"}));
    // Taking a mark away moves the anchor too. The next extension therefore runs backwards from
    // f05 to f04 and marks f05 again, while f06 to f08 stay marked.
    held->toggleMark(id("f05"));
    EXPECT_EQ(held->marking().ids(), ids({"f01", "f02", "f03", "f04", "f06", "f07", "f08"}));
    held->extendMarking(id("f04"));
    EXPECT_EQ(held->marking().ids(), ids({"f01", "f02", "f03", "f04", "f05", "f06", "f07", "f08"}))
        << "from the last toggled, adding to what is marked";
    // Three toggles and two extensions make five; turning the page adds none.
    EXPECT_EQ(changes.count(WorkspaceModel::Change::Marked), 5);

    // Items not shown, the remainder's id, unknown ids: nothing.
    for (const EntryId other : {id("readme.txt"), EntryId(-1), EntryId(999)}) {
        held->toggleMark(other);
        held->extendMarking(other);
    }
    EXPECT_EQ(changes.count(WorkspaceModel::Change::Marked), 5);

    held->clearMarking();
    EXPECT_TRUE(held->marking().isEmpty());
    EXPECT_FALSE(held->marking().anchor());
    held->clearMarking();
    EXPECT_EQ(changes.count(WorkspaceModel::Change::Marked), 6) << "clearing nothing tells nobody";

    // Clearing dropped the anchor along with the marks, so there is no range to fill from f01 or
    // f05.
    held->extendMarking(id("f02"));
    EXPECT_EQ(held->marking().ids(), ids({"f02"})) << "without an anchor, Shift marks the one";
}

TEST_F(MarkingItems, WhatActionsActOnIsTheMarkedItemsWhenAnyElseTheSelection)
{
    held->selectEntry(id("f00"));
    EXPECT_EQ(held->itemsToActOn(), ids({"f00"}));
    EXPECT_EQ(held->itemsToActOn(id("f04")), ids({"f04"}));
    held->toggleMark(id("f02"));
    held->toggleMark(id("f03"));
    EXPECT_EQ(held->itemsToActOn(), ids({"f02", "f03"}));
    EXPECT_EQ(held->itemsToActOn(id("f03")), ids({"f02", "f03"})) << "a marked item stands for all";
    EXPECT_EQ(held->itemsToActOn(id("f04")), ids({"f04"})) << "an unmarked one for itself";
    // Marks and selection both have to go before there is nothing to act on.
    held->clearMarking();
    held->selectEntry(std::nullopt);
    EXPECT_TRUE(held->itemsToActOn().empty());
}

// Marks belong to the list they were made in.
TEST_F(MarkingItems, AnotherListEmptiesTheMarksAndARescanOfThePlaceKeepsThemByLocation)
{
    const std::vector<std::pair<const char *, std::function<void()>>> otherLists = {
        {"another folder", [&] { held->goUp(); }},
        {"a search", [&] { held->setQuery(u"f"_s); }},
        {"the largest files", [&] { held->showLargestFiles(std::nullopt); }},
        {"a scan of another place",
         [&] { held.publish(makeFolderSource(u"/data/elsewhere"_s), [] { return makeTree(); }); }},
    };
    // Each round publishes and opens the folder afresh, since the round before left another list
    // or another place behind.
    for (const auto &[name, showOtherList] : otherLists) {
        SCOPED_TRACE(name);
        held.publish(place, [] { return makeTree(); });
        held->openFolder(id("wide"));
        held->toggleMark(id("f01"));
        ASSERT_FALSE(held->marking().isEmpty());
        showOtherList();
        EXPECT_TRUE(held->marking().isEmpty());
        held->leaveResults();
    }

    held.publish(place, [] { return makeTree(); });
    held->openFolder(id("wide"));
    held->toggleMark(id("f01"));
    held->toggleMark(id("f09"));
    // Kept as a location because the id of f01 means nothing in the next scan.
    const QString first = held->scan()->entryURL(id("f01"));
    // The same place scanned anew, one item gone and the ids shifted.
    held.publish(place, [] {
        ScanMaker scan;
        // Added ahead of "wide", this row moves f01 from the fourth row to the fifth. A mark kept
        // by number would land on f00. The loop below ends at f08, so f09 is the item that is
        // gone.
        scan.file(0, "new.txt", 100);
        const EntryId wide = scan.folder(0, "wide");
        for (int i = 0; i < 9; ++i)
            scan.file(wide, "f0" + std::to_string(i), 90000 - i * 1000);
        return scan.take();
    });
    ASSERT_EQ(held->marking().ids().size(), 1u);
    EXPECT_EQ(held->scan()->entryURL(held->marking().ids().front()), first);
}
