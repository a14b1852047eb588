// The move to the Trash end to end: the model with its real services, real
// files in a scratch folder whose Trash is a scratch folder too.

#include "ModelOnDisk.h"

#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A scratch folder in the home folder, with the home Trash pointed into it.
class MoveToTrashOnDisk : public ModelOnDisk
{
protected:
    void fillPlace() override
    {
        tree->folder("place/A");
        tree->folder("place/A/B");
        tree->file("place/A/B/photo.jpg", 3000);
        tree->file("place/A/B/notes.txt", 1000);
        tree->folder("place/Tool.app");
        tree->file("place/Tool.app/icon.png", 2000);
        tree->file("place/Tool.app/binary", 9000);
        tree->file("place/report.pdf", 20000);
    }

    bool dragToTrash(EntryId id)
    {
        const std::optional<QByteArray> payload = model->dragPayload(id);
        return payload && model->acceptDrop(*payload);
    }
};

} // namespace

TEST_F(MoveToTrashOnDisk, AMovedFileLeavesTheFoldersAboveAndTheRefreshConfirmsIt)
{
    const EntryId a = idAt("A");
    const EntryId b = idAt("A/B");
    const EntryId photo = idAt("A/B/photo.jpg");
    model->openFolder(a);
    model->openFolder(b);
    const std::int64_t photoBytes = model->scan()->bytes(photo);
    ASSERT_GT(photoBytes, 0);

    ASSERT_TRUE(dragToTrash(photo));
    ASSERT_TRUE(waitUntil([&] { return !model->movingItem(); }));
    ASSERT_FALSE(model->notice()) << model->notice()->message.toStdString();
    EXPECT_FALSE(exists(tree->path("place/A/B/photo.jpg")));
    EXPECT_TRUE(exists(tree->path("data/Trash/files/photo.jpg")));
    EXPECT_TRUE(exists(tree->path("data/Trash/info/photo.jpg.trashinfo")));

    // The display is patched at once: the photo's bytes leave B, A and the
    // root, in the image lane; the file is gone from B's list.
    const FileSpectrumUsage image = FileSpectrumUsage::single(FileSpectrum::image, photoBytes);
    EXPECT_EQ(model->removedUsage(), (WorkspaceModel::RemovedUsage{{0, image}, {a, image}, {b, image}}));
    EXPECT_EQ(model->visibleIDs(), std::vector<EntryId>{idAt("A/B/notes.txt")});
    EXPECT_EQ(model->lastMove(), u"已将“photo.jpg”移到回收站"_s);
    EXPECT_TRUE(model->refreshingAfterMove());
    EXPECT_FALSE(model->isBusy());

    // The quiet refresh then shows the true state, in the same folder.
    ASSERT_TRUE(waitUntil([&] { return !model->pendingSource(); }));
    EXPECT_TRUE(model->removed().empty());
    EXPECT_TRUE(model->removedUsage().empty());
    EXPECT_EQ(model->folderID(), idAt("A/B"));
    EXPECT_EQ(model->visibleIDs(), std::vector<EntryId>{idAt("A/B/notes.txt")});
    EXPECT_FALSE(findEntry(QString::fromStdString(tree->path("place/A/B/photo.jpg")), *model->scan()));
    EXPECT_EQ(model->lastMove(), u"已将“photo.jpg”移到回收站"_s);
}

TEST_F(MoveToTrashOnDisk, AFileInsideAPackageLeavesThePackagesClassAbove)
{
    const EntryId tool = idAt("Tool.app");
    const EntryId icon = idAt("Tool.app/icon.png");
    ASSERT_EQ(model->scan()->spectrum(tool), FileSpectrum::application);
    const std::int64_t iconBytes = model->scan()->bytes(icon);
    const std::int64_t toolBytes = model->scan()->bytes(tool);

    ASSERT_TRUE(dragToTrash(icon));
    ASSERT_TRUE(waitUntil([&] { return !model->movingItem(); }));
    ASSERT_FALSE(model->notice());
    EXPECT_EQ(model->removedUsage().at(tool), FileSpectrumUsage::single(FileSpectrum::image, iconBytes));
    EXPECT_EQ(model->removedUsage().at(0), FileSpectrumUsage::single(FileSpectrum::application, iconBytes));
    EXPECT_EQ(model->displayUsage(tool), FileSpectrumUsage::single(FileSpectrum::application, toolBytes - iconBytes));
}

TEST_F(MoveToTrashOnDisk, AnItemChangedSinceTheScanIsRefused)
{
    const EntryId notes = idAt("A/B/notes.txt");
    const std::optional<QByteArray> payload = model->dragPayload(notes);
    ASSERT_TRUE(payload);
    ASSERT_EQ(::rename(tree->path("place/A/B/notes.txt").c_str(), tree->path("place/A/B/renamed.txt").c_str()), 0);

    ASSERT_TRUE(model->acceptDrop(*payload));
    ASSERT_TRUE(waitUntil([&] { return !model->movingItem(); }));
    ASSERT_TRUE(model->notice());
    EXPECT_EQ(model->notice()->title, u"无法移动“notes.txt”"_s);
    EXPECT_EQ(model->notice()->message, localizedDescription(TrashError::changed));
    EXPECT_FALSE(model->pendingSource()) << "nothing was moved, so nothing to refresh";
    EXPECT_TRUE(model->removed().empty());
    EXPECT_TRUE(exists(tree->path("place/A/B/renamed.txt")));
    EXPECT_FALSE(exists(tree->path("data/Trash/files/renamed.txt")));
}

TEST_F(MoveToTrashOnDisk, TheSameDropTwiceMovesOnce)
{
    const std::optional<QByteArray> payload = model->dragPayload(idAt("report.pdf"));
    ASSERT_TRUE(payload);
    EXPECT_TRUE(model->acceptDrop(*payload));
    EXPECT_FALSE(model->acceptDrop(*payload));
    ASSERT_TRUE(waitUntil([&] { return !model->movingItem(); }));
    EXPECT_FALSE(model->acceptDrop(*payload));
    EXPECT_FALSE(model->notice());
    const QDir trashed(QString::fromStdString(tree->path("data/Trash/files")));
    EXPECT_EQ(trashed.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{u"report.pdf"_s});
}

TEST_F(MoveToTrashOnDisk, MovingTheFolderAboveLeavesForItsParent)
{
    model->openFolder(idAt("A"));
    model->openFolder(idAt("A/B"));
    model->activateEntry(idAt("A/B/photo.jpg"));
    ASSERT_TRUE(model->selection());

    ASSERT_TRUE(dragToTrash(idAt("A")));
    ASSERT_TRUE(waitUntil([&] { return !model->movingItem(); }));
    ASSERT_FALSE(model->notice()) << model->notice()->message.toStdString();
    EXPECT_TRUE(exists(tree->path("data/Trash/files/A/B/photo.jpg")));
    EXPECT_EQ(model->folderID(), 0);
    EXPECT_FALSE(model->selection());

    ASSERT_TRUE(waitUntil([&] { return !model->pendingSource(); }));
    EXPECT_EQ(model->folderID(), 0);
    EXPECT_FALSE(findEntry(QString::fromStdString(tree->path("place/A")), *model->scan()));
}

TEST_F(MoveToTrashOnDisk, ASecondMoveRightAfterTheFirstKeepsBothUntilOneRefreshShowsThem)
{
    const EntryId photo = idAt("A/B/photo.jpg");
    const EntryId report = idAt("report.pdf");
    // Every value `removed` takes, in order.
    std::vector<WorkspaceModel::RemovedIDs> removedSeen;
    QObject::connect(model.get(), &WorkspaceModel::removedChanged, model.get(),
                     [&] { removedSeen.push_back(model->removed()); });
    // The second move starts in the very step the first one ends in, while
    // its refresh is certainly still running or unpublished.
    bool secondStarted = false;
    bool refreshStopped = false;
    QObject::connect(model.get(), &WorkspaceModel::movingItemChanged, model.get(), [&] {
        if (model->movingItem() || secondStarted)
            return;
        secondStarted = true;
        EXPECT_TRUE(model->refreshingAfterMove());
        const std::optional<QUuid> firstRefresh = model->scanID();
        EXPECT_TRUE(dragToTrash(report));
        refreshStopped = !model->scanID() || model->scanID() != firstRefresh;
    });
    const QUuid revisionBefore = model->revision();
    int revisions = 0;
    QObject::connect(model.get(), &WorkspaceModel::revisionChanged, model.get(), [&] { ++revisions; });

    ASSERT_TRUE(dragToTrash(photo));
    ASSERT_TRUE(waitUntil([&] { return secondStarted && !model->movingItem() && !model->pendingSource(); }));
    ASSERT_FALSE(model->notice()) << model->notice()->message.toStdString();
    EXPECT_TRUE(refreshStopped);
    EXPECT_EQ(removedSeen, (std::vector<WorkspaceModel::RemovedIDs>{{photo}, {photo, report}, {}}));
    EXPECT_EQ(revisions, 1) << "only the last refresh is published";
    EXPECT_NE(model->revision(), revisionBefore);
    EXPECT_TRUE(exists(tree->path("data/Trash/files/photo.jpg")));
    EXPECT_TRUE(exists(tree->path("data/Trash/files/report.pdf")));
    EXPECT_FALSE(findEntry(QString::fromStdString(tree->path("place/report.pdf")), *model->scan()));
}

TEST_F(MoveToTrashOnDisk, UndoingPutsTheItemBackAndTheRefreshShowsIt)
{
    model->openFolder(idAt("A"));
    model->openFolder(idAt("A/B"));
    ASSERT_TRUE(dragToTrash(idAt("A/B/photo.jpg")));
    ASSERT_TRUE(waitUntil([&] { return !model->movingItem() && !model->pendingSource(); }));
    ASSERT_FALSE(model->notice()) << model->notice()->message.toStdString();
    ASSERT_TRUE(model->canUndoMove());

    model->undoLastMove();
    ASSERT_TRUE(waitUntil([&] { return !model->movingItem() && !model->pendingSource(); }));
    ASSERT_FALSE(model->notice()) << model->notice()->message.toStdString();
    EXPECT_TRUE(exists(tree->path("place/A/B/photo.jpg")));
    EXPECT_FALSE(exists(tree->path("data/Trash/files/photo.jpg")));
    EXPECT_FALSE(exists(tree->path("data/Trash/info/photo.jpg.trashinfo")));
    EXPECT_FALSE(model->lastMove());
    EXPECT_FALSE(model->undoableMove());
    EXPECT_EQ(model->folderID(), idAt("A/B"));
    const std::vector<EntryId> shown = model->visibleIDs();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), idAt("A/B/photo.jpg")), 1);
}

TEST_F(MoveToTrashOnDisk, UndoingIsRefusedWhenTheNameWasTakenAndWorksOnceItIsFree)
{
    ASSERT_TRUE(dragToTrash(idAt("report.pdf")));
    ASSERT_TRUE(waitUntil([&] { return !model->movingItem() && !model->pendingSource(); }));
    tree->file("place/report.pdf", 10);

    model->undoLastMove();
    ASSERT_TRUE(waitUntil([&] { return !model->movingItem(); }));
    ASSERT_TRUE(model->notice());
    EXPECT_EQ(model->notice()->title, u"无法撤销移到回收站"_s);
    EXPECT_EQ(model->notice()->message, TrashRestoreFailure{TrashRestoreProblem::nameTaken}.message());
    EXPECT_TRUE(exists(tree->path("data/Trash/files/report.pdf")));
    EXPECT_TRUE(exists(tree->path("data/Trash/info/report.pdf.trashinfo")));
    EXPECT_EQ(readFile(tree->path("place/report.pdf")).size(), 10u);

    // The user moves the newcomer away and tries again.
    ASSERT_EQ(::unlink(tree->path("place/report.pdf").c_str()), 0);
    model->dismissNotice(model->notice()->id);
    ASSERT_TRUE(model->canUndoMove());
    model->undoLastMove();
    ASSERT_TRUE(waitUntil([&] { return !model->movingItem() && !model->pendingSource(); }));
    EXPECT_FALSE(model->notice());
    EXPECT_EQ(readFile(tree->path("place/report.pdf")).size(), 20000u);
    EXPECT_TRUE(findEntry(QString::fromStdString(tree->path("place/report.pdf")), *model->scan()));
}
