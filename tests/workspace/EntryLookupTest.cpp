// Finding entries of a scan by location.

#include "ModelTestSupport.h"

#include "workspace/EntryLookup.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// /data/root ─ docs ─ 报告 ─ final.pdf
//            │      └ docs (a file named like its folder)
//            └ notes.txt
struct Tree {
    // These hold no value until makeTree() fills them, so a test builds the scan before it reads
    // an id.
    EntryId docs, report, finalPdf, innerDocs, notes;
};

// Rows are added in pre-order, so final.pdf goes in before the file named docs, although that file
// sits one level higher. The root is entry 0, which is why top-level items name 0 as their parent.
DiskScan makeTree(Tree &tree, const std::string &root = "/data/root")
{
    ScanMaker scan(root);
    tree.docs = scan.folder(0, "docs");
    tree.report = scan.folder(tree.docs, "报告");
    tree.finalPdf = scan.file(tree.report, "final.pdf", 100);
    tree.innerDocs = scan.file(tree.docs, "docs", 50);
    tree.notes = scan.file(0, "notes.txt", 10);
    return scan.take();
}

} // namespace

TEST(EntryLookup, FindFolderGoesAsDeepAsFoldersLead)
{
    Tree tree;
    const DiskScan scan = makeTree(tree);
    const struct {
        QString location;
        EntryId folder;
    } cases[] = {
        {u"/data/root"_s, 0},
        {u"/data/root/docs"_s, tree.docs},
        {u"/data/root/docs/报告"_s, tree.report},
        {u"/data/root/docs/报告/final.pdf"_s, tree.report}, // a file ends the way
        {u"/data/root/docs/报告/gone/deeper"_s, tree.report},
        {u"/data/root/docs/docs"_s, tree.docs}, // a file is no folder
        {u"/data/root/missing/docs"_s, 0},
        {u"/data/root/notes.txt"_s, 0},
        {u"/data"_s, 0},
        // The root's own components are passed over, not compared.
        {u"/else/where/docs/报告"_s, tree.report},
    };
    // In /data/root/missing/docs the search ends at "missing": the later "docs" is not tried
    // against the root, and the answer stays 0. Likewise "gone/deeper" stops at 报告.
    for (const auto &[location, folder] : cases)
        EXPECT_EQ(findFolder(location, scan), folder) << location.toStdString();
}

TEST(EntryLookup, FindEntryNeedsTheWholePath)
{
    Tree tree;
    const DiskScan scan = makeTree(tree);
    const struct {
        QString location;
        std::optional<EntryId> entry;
    } cases[] = {
        {u"/data/root"_s, 0},
        {u"/data/root/"_s, 0},
        {u"/data/root/docs/报告/final.pdf"_s, tree.finalPdf},
        {u"/data/root/docs/docs"_s, tree.innerDocs},
        {u"/data/root/notes.txt"_s, tree.notes},
        {u"/data/root/docs/报告/gone"_s, std::nullopt},
        {u"/data/root/notes.txt/x"_s, std::nullopt},
        {u"/data/rooted/docs"_s, std::nullopt},
        {u"/else/where/docs"_s, std::nullopt},
        {u"/data"_s, std::nullopt},
        {u"/data/root/Docs"_s, std::nullopt}, // names compare exactly
    };
    // Unlike findFolder(), the location has to start with the root's own path, and at a component
    // boundary: /data/rooted shares the letters of /data/root but is no match. A trailing slash
    // changes nothing.
    for (const auto &[location, entry] : cases)
        EXPECT_EQ(findEntry(location, scan), entry) << location.toStdString();
}

TEST(EntryLookup, AScanOfTheFileSystemRoot)
{
    Tree tree;
    // The root path is itself a single slash here, so there are no root components to pass over
    // and "docs" is the first name to look up.
    const DiskScan scan = makeTree(tree, "/");
    EXPECT_EQ(findFolder(u"/docs/报告"_s, scan), tree.report);
    EXPECT_EQ(findEntry(u"/"_s, scan), 0);
    EXPECT_EQ(findEntry(u"/notes.txt"_s, scan), tree.notes);
    // Every entry is found again at its own location.
    for (EntryId id = 0; id < scan.entryCount(); ++id)
        EXPECT_EQ(findEntry(scan.entryURL(id), scan), id) << id;
}
