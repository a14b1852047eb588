// The patch of moves to the Trash laid over a scan, on its own.

#include "ModelTestSupport.h"

#include "workspace/RemovalPatch.h"

#include <gtest/gtest.h>

namespace {

// /data/root ─ A ─ photo.jpg (image)
//                └ notes.txt (document)
struct Tree {
    EntryId a, photo, notes;
};

DiskScan makeTree(Tree &tree)
{
    ScanMaker scan;
    tree.a = scan.folder(0, "A");
    tree.photo = scan.file(tree.a, "photo.jpg", 3000, FileSpectrum::image);
    tree.notes = scan.file(tree.a, "notes.txt", 1000, FileSpectrum::document);
    return scan.take();
}

} // namespace

TEST(RemovalPatch, AFolderMovedAfterAnItemInsideItIsTakenOnce)
{
    Tree tree;
    const DiskScan scan = makeTree(tree);
    const FileSpectrumUsage wholeFolder = RemovalPatch().displayUsage(scan, tree.a);
    ASSERT_EQ(wholeFolder.total(), scan.bytes(tree.a));

    RemovalPatch patch;
    patch.remove(scan, tree.photo);
    EXPECT_EQ(patch.displayUsage(scan, tree.a).total(), scan.bytes(tree.a) - 3000);
    patch.remove(scan, tree.a);

    EXPECT_EQ(patch.ids(), (RemovalPatch::RemovedIDs{tree.photo, tree.a}));
    EXPECT_TRUE(patch.isRemoved(scan, tree.notes)) << "what the folder held went with it";
    EXPECT_FALSE(patch.isRemoved(scan, 0));
    // The root gave up the folder once, whole: the photo taken first is not
    // taken a second time with the folder.
    EXPECT_EQ(patch.usage().at(0), wholeFolder);
    EXPECT_EQ(patch.adjustedBytes(scan, 0), scan.bytes(0) - scan.bytes(tree.a));
    EXPECT_EQ(patch.usage().at(tree.a), FileSpectrumUsage::single(FileSpectrum::image, 3000));
}
