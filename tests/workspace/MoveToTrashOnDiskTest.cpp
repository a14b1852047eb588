// The move to the Trash end to end: the model with its real services, real
// files in a scratch folder whose Trash is a scratch folder too.

#include "ModelOnDisk.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <ftw.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A scratch folder in the home folder, with the home Trash pointed into it.
class MoveToTrashOnDisk : public ModelOnDisk
{
protected:
    // The tests lean on this layout: A/B gives two levels of folders above a file, Tool.app is a
    // package with files inside, and report.pdf lies directly below the root. The 20000 bytes of
    // report.pdf are checked again after an undo to tell the original from another file of that
    // name.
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

    // True means only that the drop was accepted. The move runs on afterwards, so callers wait
    // until movingItem() is empty before they look at the disk or the notice.
    bool dragToTrash(EntryId id)
    {
        const std::optional<QByteArray> payload = model->dragPayload(id);
        return payload && model->acceptDrop(*payload);
    }

    // Drags notes.txt, appends to it on disk once the drag has recorded it,
    // and drops it: the move must find it changed since the scan.
    void dropNotesChangedSinceTheScan()
    {
        // Making the payload is what records the item, so it has to come before the file is
        // changed.
        const std::optional<QByteArray> payload = model->dragPayload(idAt("A/B/notes.txt"));
        // A failed ASSERT returns from this helper only. Callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE so that the test stops too.
        ASSERT_TRUE(payload);
        ASSERT_TRUE(changeUntilNoticed(tree->path("place/A/B/notes.txt"), model->drag()->items.front(), [&] {
            std::ofstream(tree->path("place/A/B/notes.txt"), std::ios::binary | std::ios::app) << "more\n";
        }));
        // The drop itself is still accepted. The change is reported later, through the notice,
        // once the move has ended.
        ASSERT_TRUE(model->acceptDrop(*payload));
        ASSERT_TRUE(waitUntil([&] { return !model->movingItem(); }));
        ASSERT_TRUE(model->notice());
    }
};

} // namespace

// Looks at the model twice: right after the move, when the old scan is patched, and after the
// refresh, when a new scan has replaced it.
TEST_F(MoveToTrashOnDisk, AMovedFileLeavesTheFoldersAboveAndTheRefreshConfirmsIt)
{
    const EntryId a = idAt("A");
    const EntryId b = idAt("A/B");
    const EntryId photo = idAt("A/B/photo.jpg");
    // The folders are opened one after the other so that B is the folder on display and its list
    // can be checked.
    model->openFolder(a);
    model->openFolder(b);
    // Taken from the scan and not from the 3000 bytes written, since the patch works with the
    // scan's figure.
    const std::int64_t photoBytes = model->scan()->bytes(photo);
    ASSERT_GT(photoBytes, 0);

    ASSERT_TRUE(dragToTrash(photo));
    // Waits for the move alone. Waiting for the refresh as well would skip the patched state
    // checked below.
    ASSERT_TRUE(waitUntil([&] { return !model->movingItem(); }));
    ASSERT_FALSE(model->notice()) << model->notice()->message.toStdString();
    EXPECT_FALSE(exists(tree->path("place/A/B/photo.jpg")));
    EXPECT_TRUE(exists(tree->path("data/Trash/files/photo.jpg")));
    EXPECT_TRUE(exists(tree->path("data/Trash/info/photo.jpg.trashinfo")));

    // The display is patched at once: the photo's bytes leave B, A and the
    // root, in the image lane; the file is gone from B's list.
    const FileSpectrumUsage image = FileSpectrumUsage::single(FileSpectrum::image, photoBytes);
    // Id 0 is the root. The same amount is taken from each of the folders above the photo, and the
    // photo itself has no entry.
    EXPECT_EQ(model->removedUsage(), (RemovalPatch::RemovedUsage{{0, image}, {a, image}, {b, image}}));
    EXPECT_EQ(model->visibleIDs(), std::vector<EntryId>{idAt("A/B/notes.txt")});
    EXPECT_EQ(model->lastMove(), u"已将“photo.jpg”移到回收站"_s);
    // The refresh is already under way here, yet the model does not count as busy.
    EXPECT_TRUE(model->refreshingAfterMove());
    EXPECT_FALSE(model->isBusy());

    // The quiet refresh then shows the true state, in the same folder.
    ASSERT_TRUE(waitUntil([&] { return !model->pendingSource(); }));
    // The new scan no longer contains the photo, so a patch left in place would subtract its bytes
    // a second time.
    EXPECT_TRUE(model->removed().empty());
    EXPECT_TRUE(model->removedUsage().empty());
    // The id is looked up again because ids belong to a scan. The open folder has to be carried
    // over to the new one.
    EXPECT_EQ(model->folderID(), idAt("A/B"));
    EXPECT_EQ(model->visibleIDs(), std::vector<EntryId>{idAt("A/B/notes.txt")});
    EXPECT_FALSE(findEntry(QString::fromStdString(tree->path("place/A/B/photo.jpg")), *model->scan()));
    EXPECT_EQ(model->lastMove(), u"已将“photo.jpg”移到回收站"_s);
}

// Inside a package a file counts by its own class, but above the package its bytes belong to the
// application class. Removing the icon therefore has to use a different lane on each side of that
// border.
TEST_F(MoveToTrashOnDisk, AFileInsideAPackageLeavesThePackagesClassAbove)
{
    const EntryId tool = idAt("Tool.app");
    const EntryId icon = idAt("Tool.app/icon.png");
    ASSERT_EQ(model->scan()->spectrum(tool), FileSpectrum::application);
    // Both sizes are read before the move, because the expectations below are worked out from the
    // scan as it was.
    const std::int64_t iconBytes = model->scan()->bytes(icon);
    const std::int64_t toolBytes = model->scan()->bytes(tool);

    ASSERT_TRUE(dragToTrash(icon));
    ASSERT_TRUE(waitUntil([&] { return !model->movingItem(); }));
    ASSERT_FALSE(model->notice());
    // For the package itself the icon's bytes leave the image lane.
    EXPECT_EQ(model->removedUsage().at(tool), FileSpectrumUsage::single(FileSpectrum::image, iconBytes));
    // For the root the same bytes leave the application lane, since the scan counted the whole
    // package there.
    EXPECT_EQ(model->removedUsage().at(0), FileSpectrumUsage::single(FileSpectrum::application, iconBytes));
    // Shown as a whole, the package remains a single application block: its former size less the
    // icon's.
    EXPECT_EQ(model->displayUsage(tool), FileSpectrumUsage::single(FileSpectrum::application, toolBytes - iconBytes));
}

// A refusal has to leave the file, the list and the Trash as they were, and it starts no refresh.
TEST_F(MoveToTrashOnDisk, AnItemChangedSinceTheScanIsRefused)
{
    const EntryId notes = idAt("A/B/notes.txt");
    ASSERT_NO_FATAL_FAILURE(dropNotesChangedSinceTheScan());
    // The title names the item and the message gives the reason, so both are checked.
    EXPECT_EQ(model->notice()->title, u"无法移动“notes.txt”"_s);
    EXPECT_EQ(model->notice()->message, localizedDescription(TrashError::changed));
    EXPECT_FALSE(model->pendingSource()) << "nothing was moved, so nothing to refresh";
    EXPECT_TRUE(model->removed().empty());
    EXPECT_FALSE(model->isRemoved(notes)) << "still there, so still listed";
    EXPECT_TRUE(exists(tree->path("place/A/B/notes.txt")));
    EXPECT_FALSE(exists(tree->path("data/Trash/files/notes.txt")));
}

// An item that is no longer where the scan found it leaves the list at
// once, as a moved one does, and the notice says so; the refresh then shows
// where it went.
TEST_F(MoveToTrashOnDisk, AnItemNoLongerThereLeavesTheList)
{
    struct Case {
        const char *what;
        const char *item;    // below "place"
        const char *renamed; // where it is now, below "place"; none when deleted
        std::function<void()> change;
    };
    // The cases run one after another on the same files, so each uses an item the earlier ones
    // left in place. In the last one the icon itself is untouched, and only the folder above it
    // has a new name.
    const Case cases[] = {
        {"deleted", "report.pdf", nullptr, [&] { ::unlink(tree->path("place/report.pdf").c_str()); }},
        {"renamed", "A/B/notes.txt", "A/B/renamed.txt",
         [&] { ::rename(tree->path("place/A/B/notes.txt").c_str(), tree->path("place/A/B/renamed.txt").c_str()); }},
        {"its folder renamed", "Tool.app/icon.png", "Tool-old.app/icon.png",
         [&] { ::rename(tree->path("place/Tool.app").c_str(), tree->path("place/Tool-old.app").c_str()); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Looked up anew in each round, because the refresh at the end of the round before has
        // replaced the scan.
        const EntryId item = idAt(c.item);
        // The item is never the root, so it has a parent.
        const EntryId parent = *model->scan()->parent(item);
        model->openFolder(parent);
        model->selectEntry(item);
        ASSERT_EQ(model->selection(), item);
        // Changed only after the item is selected, so the model still holds it from the scan when
        // the move starts.
        c.change();

        // Takes the way through the selection, where most other tests here drag and drop.
        model->moveSelectionToTrash();
        ASSERT_TRUE(waitUntil([&] { return !model->movingItem(); }));
        ASSERT_TRUE(model->notice());
        // section(u'/', -1) keeps the last part of the path: "A/B/notes.txt" becomes "notes.txt".
        EXPECT_EQ(model->notice()->title, u"无法移动“%1”"_s.arg(QString::fromUtf8(c.item).section(u'/', -1)));
        EXPECT_EQ(model->notice()->message, u"它已不在原来的位置：已被删除、移动或重命名。列表中已不再显示它。"_s);
        const std::vector<EntryId> shown = model->visibleIDs();
        EXPECT_EQ(std::count(shown.begin(), shown.end(), item), 0) << "gone from the list at once";
        EXPECT_FALSE(model->selection());
        EXPECT_TRUE(model->refreshingAfterMove());
        EXPECT_FALSE(model->lastMove()) << "nothing was moved";
        // Cleared so that the next round cannot mistake this notice for its own.
        model->dismissNotice(model->notice()->id);

        ASSERT_TRUE(waitUntil([&] { return !model->pendingSource(); }));
        // The refresh has to drop the old path, and a renamed item has to turn up under its new
        // one.
        EXPECT_FALSE(findEntry(QString::fromStdString(tree->path(std::string("place/") + c.item)), *model->scan()));
        if (c.renamed) {
            EXPECT_TRUE(
                findEntry(QString::fromStdString(tree->path(std::string("place/") + c.renamed)), *model->scan()));
        }
    }
    // A renamed item must not be followed to its new place and moved from there, so the Trash
    // stays empty in all three cases.
    const QDir trashed(QString::fromStdString(tree->path("data/Trash/files")));
    EXPECT_TRUE(trashed.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

// A payload is good for one drop. It is offered again while the move runs and once more after the
// move has ended, and both are turned down without a notice.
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
    // Compares the whole list, so a second copy under another name would show up as well.
    EXPECT_EQ(trashed.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{u"report.pdf"_s});
}

// The open folder and the selection both lie inside the folder that is moved, so neither can stay
// as it is.
TEST_F(MoveToTrashOnDisk, MovingTheFolderAboveLeavesForItsParent)
{
    model->openFolder(idAt("A"));
    model->openFolder(idAt("A/B"));
    model->activateEntry(idAt("A/B/photo.jpg"));
    ASSERT_TRUE(model->selection());

    ASSERT_TRUE(dragToTrash(idAt("A")));
    ASSERT_TRUE(waitUntil([&] { return !model->movingItem(); }));
    ASSERT_FALSE(model->notice()) << model->notice()->message.toStdString();
    // The folder goes as one item and keeps its contents in place below it.
    EXPECT_TRUE(exists(tree->path("data/Trash/files/A/B/photo.jpg")));
    // The display falls back to the parent of A, which is the root, instead of staying at a folder
    // that is gone.
    EXPECT_EQ(model->folderID(), 0);
    EXPECT_FALSE(model->selection());

    ASSERT_TRUE(waitUntil([&] { return !model->pendingSource(); }));
    EXPECT_EQ(model->folderID(), 0);
    EXPECT_FALSE(findEntry(QString::fromStdString(tree->path("place/A")), *model->scan()));
}

// Starts a second move while the refresh after the first is pending. Both items have to stay off
// the list throughout, and a scan from between the two moves must not be published.
TEST_F(MoveToTrashOnDisk, ASecondMoveRightAfterTheFirstKeepsBothUntilOneRefreshShowsThem)
{
    const EntryId photo = idAt("A/B/photo.jpg");
    const EntryId report = idAt("report.pdf");
    // Every value `removed` takes, in order.
    std::vector<RemovalPatch::RemovedIDs> removedSeen;
    // Records each step because a brief return to an empty set, which would make the photo
    // reappear, could not be seen from the final state.
    whenChanged(model.get(), WorkspaceModel::Change::Removed, model.get(),
                [&] { removedSeen.push_back(model->removed()); });
    // The second move starts in the very step the first one ends in, while
    // its refresh is certainly still running or unpublished.
    bool secondStarted = false;
    bool refreshStopped = false;
    // Runs on every change of movingItem, both when a move starts and when it ends. It acts only
    // on the first end.
    whenChanged(model.get(), WorkspaceModel::Change::MovingItem, model.get(), [&] {
        if (model->movingItem() || secondStarted)
            return;
        // Set before the drag, because that drag changes movingItem again and may call this
        // function while it is still running.
        secondStarted = true;
        EXPECT_TRUE(model->refreshingAfterMove());
        const std::optional<QUuid> firstRefresh = model->scanID();
        EXPECT_TRUE(dragToTrash(report));
        // Either no scan is running any more or another one is. Still having the first refresh's
        // id would mean that it went on.
        refreshStopped = !model->scanID() || model->scanID() != firstRefresh;
    });
    const QUuid revisionBefore = model->revision();
    int revisions = 0;
    whenChanged(model.get(), WorkspaceModel::Change::Revision, model.get(), [&] { ++revisions; });

    ASSERT_TRUE(dragToTrash(photo));
    // secondStarted is part of the condition so that the wait cannot end in the gap between the
    // two moves.
    ASSERT_TRUE(waitUntil([&] { return secondStarted && !model->movingItem() && !model->pendingSource(); }));
    ASSERT_FALSE(model->notice()) << model->notice()->message.toStdString();
    EXPECT_TRUE(refreshStopped);
    // The first move gives {photo}, the second adds the report to it, and the one published
    // refresh empties the set. A {} in the middle would mean the photo had come back for a moment.
    EXPECT_EQ(removedSeen, (std::vector<RemovalPatch::RemovedIDs>{{photo}, {photo, report}, {}}));
    EXPECT_EQ(revisions, 1) << "only the last refresh is published";
    EXPECT_NE(model->revision(), revisionBefore);
    EXPECT_TRUE(exists(tree->path("data/Trash/files/photo.jpg")));
    EXPECT_TRUE(exists(tree->path("data/Trash/files/report.pdf")));
    EXPECT_FALSE(findEntry(QString::fromStdString(tree->path("place/report.pdf")), *model->scan()));
}

// An undo has to restore the file, remove both its Trash entry and its record, and withdraw the
// offer, while the user stays in the same folder.
TEST_F(MoveToTrashOnDisk, UndoingPutsTheItemBackAndTheRefreshShowsIt)
{
    model->openFolder(idAt("A"));
    model->openFolder(idAt("A/B"));
    ASSERT_TRUE(dragToTrash(idAt("A/B/photo.jpg")));
    // Waits for the refresh too, so that the undo starts from a settled model and the refresh
    // awaited after it is its own.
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
    EXPECT_TRUE(model->undoableMoves().empty());
    EXPECT_EQ(model->folderID(), idAt("A/B"));
    const std::vector<EntryId> shown = model->visibleIDs();
    // Counted and not just searched for, so that an entry listed twice would fail.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), idAt("A/B/photo.jpg")), 1);
}

// A restore must never overwrite: with a new file at the old place, the undo is refused and
// everything stays where it is.
TEST_F(MoveToTrashOnDisk, UndoingIsRefusedWhenTheNameWasTakenAndWorksOnceItIsFree)
{
    ASSERT_TRUE(dragToTrash(idAt("report.pdf")));
    ASSERT_TRUE(waitUntil([&] { return !model->movingItem() && !model->pendingSource(); }));
    // The newcomer has 10 bytes against the original's 20000, so the size alone tells which file
    // is at the path.
    tree->file("place/report.pdf", 10);

    model->undoLastMove();
    ASSERT_TRUE(waitUntil([&] { return !model->movingItem(); }));
    ASSERT_TRUE(model->notice());
    EXPECT_EQ(model->notice()->title, u"无法撤销移到回收站"_s);
    EXPECT_EQ(model->notice()->message, TrashRestoreFailure{TrashRestoreProblem::nameTaken}.message());
    // The file and its record both have to survive the refusal, or the second attempt would have
    // nothing to work with.
    EXPECT_TRUE(exists(tree->path("data/Trash/files/report.pdf")));
    EXPECT_TRUE(exists(tree->path("data/Trash/info/report.pdf.trashinfo")));
    EXPECT_EQ(readFile(tree->path("place/report.pdf")).size(), 10u);

    // The user moves the newcomer away and tries again.
    ASSERT_EQ(::unlink(tree->path("place/report.pdf").c_str()), 0);
    model->dismissNotice(model->notice()->id);
    // The refusal has not used up the offer.
    ASSERT_TRUE(model->canUndoMove());
    model->undoLastMove();
    ASSERT_TRUE(waitUntil([&] { return !model->movingItem() && !model->pendingSource(); }));
    EXPECT_FALSE(model->notice());
    EXPECT_EQ(readFile(tree->path("place/report.pdf")).size(), 20000u);
    EXPECT_TRUE(findEntry(QString::fromStdString(tree->path("place/report.pdf")), *model->scan()));
}

// Every kind of change to the item or the Trash since the move, on a real
// Trash: the same inode still there is never called gone. A changed item
// goes back once the user agrees; a Trash opened up to others keeps the
// offer until it is put right; the records folder gone costs nothing; only
// an item the Trash lost withdraws the offer.
TEST_F(MoveToTrashOnDisk, UndoTellsAChangedItemAndAnUntrustedTrashFromALostOne)
{
    // asked means a question that has to be accepted, refusedForNow a refusal that ends once the
    // cause is removed, restored an undo that simply works, and lost one that can never work.
    enum class Outcome { asked, refusedForNow, restored, lost };
    struct Case {
        const char *what;
        const char *item; // below "place"
        // The attempt number lets a repeated change differ from the one before: odd attempts set
        // mode 0644 and even ones 0600, and each file added to the folder gets a name of its own.
        std::function<void(const TrashedItem &item, int attempt)> change;
        Outcome outcome;
        std::function<void()> putRight; // after a refusal for now
    };
    // encodeName turns the location into the byte form that the system calls below expect.
    const auto inTrash = [](const TrashedItem &item) { return QFile::encodeName(item.location).toStdString(); };
    // Items are used more than once, which works because each round before the last puts its item
    // back. The round that loses notes.txt has to stay at the end of its uses. In the info/ case
    // the record is deleted first, because rmdir removes only an empty folder.
    const Case cases[] = {
        {"its mode changed",
         "report.pdf",
         [&](const TrashedItem &item, int attempt) { ::chmod(inTrash(item).c_str(), attempt % 2 ? 0644 : 0600); },
         Outcome::asked,
         {}},
        {"it was touched",
         "A/B/photo.jpg",
         [&](const TrashedItem &item, int) { ::utimensat(AT_FDCWD, inTrash(item).c_str(), nullptr, 0); },
         Outcome::asked,
         {}},
        {"it was appended to",
         "A/B/notes.txt",
         [&](const TrashedItem &item, int) {
             std::ofstream(inTrash(item), std::ios::binary | std::ios::app) << "more\n";
         },
         Outcome::asked,
         {}},
        {"a file was added inside the trashed folder",
         "Tool.app",
         [&](const TrashedItem &item, int attempt) {
             std::ofstream(inTrash(item) + "/added-" + std::to_string(attempt)) << "new\n";
         },
         Outcome::asked,
         {}},
        {"files/ was made group-writable", "report.pdf",
         [&](const TrashedItem &, int) { ::chmod(tree->path("data/Trash/files").c_str(), 0770); },
         Outcome::refusedForNow, [&] { ::chmod(tree->path("data/Trash/files").c_str(), 0700); }},
        {"info/ was removed",
         "A/B/photo.jpg",
         [&](const TrashedItem &item, int) {
             ::unlink((tree->path("data/Trash/info/") + item.trashedName.toStdString() + ".trashinfo").c_str());
             ::rmdir(tree->path("data/Trash/info").c_str());
         },
         Outcome::restored,
         {}},
        {"the Trash was emptied",
         "A/B/notes.txt",
         [&](const TrashedItem &item, int) { ::unlink(inTrash(item).c_str()); },
         Outcome::lost,
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string original = tree->path(std::string("place/") + c.item);
        ASSERT_TRUE(dragToTrash(idAt(c.item)));
        ASSERT_TRUE(waitUntil([&] { return !model->movingItem() && !model->pendingSource(); }));
        ASSERT_FALSE(model->notice()) << model->notice()->message.toStdString();
        ASSERT_FALSE(model->undoableMoves().empty());
        // A copy, because a successful undo empties the list while the location is still needed
        // afterwards.
        const TrashedItem item = model->undoableMoves().front();
        const std::optional<QString> confirmation = model->lastMove();
        // Only these cases depend on the change being noticed, so only they repeat it. The others
        // make their change once.
        if (c.outcome == Outcome::asked)
            ASSERT_TRUE(changeInTrashUntilNoticed(item, [&](int attempt) { c.change(item, attempt); }));
        else
            c.change(item, 0);

        model->undoLastMove();
        ASSERT_TRUE(waitUntil([&] { return !model->movingItem() && !model->pendingSource(); }));
        // Each branch but the lost one leaves with a restore that is done or under way, which the
        // shared checks after the switch wait for and verify.
        switch (c.outcome) {
        case Outcome::asked: {
            ASSERT_TRUE(model->notice());
            // The action is what sets this notice apart from a plain refusal: it carries a
            // question that acceptNotice can answer.
            EXPECT_EQ(model->notice()->action, NoticeAction::restoreChangedItem);
            EXPECT_EQ(model->notice()->title,
                      u"“%1”在回收站中被修改过"_s.arg(QString::fromUtf8(c.item).section(u'/', -1)));
            EXPECT_TRUE(exists(inTrash(item)));
            EXPECT_TRUE(model->canUndoMove()) << "declining keeps the offer";
            EXPECT_EQ(model->lastMove(), confirmation);
            // Declined first: nothing moves, and the question comes again.
            model->dismissNotice(model->notice()->id);
            EXPECT_FALSE(model->movingItem());
            EXPECT_TRUE(exists(inTrash(item)));
            // Asking again shows that declining was not remembered as an answer.
            model->undoLastMove();
            // Waits for the notice as well, since the next lines read it.
            ASSERT_TRUE(waitUntil([&] { return !model->movingItem() && model->notice().has_value(); }));
            ASSERT_EQ(model->notice()->action, NoticeAction::restoreChangedItem);
            // Accepting starts the restore, and its result is checked after the switch.
            model->acceptNotice(model->notice()->id);
            break;
        }
        case Outcome::refusedForNow:
            ASSERT_TRUE(model->notice());
            EXPECT_EQ(model->notice()->title, u"无法撤销移到回收站"_s);
            EXPECT_EQ(model->notice()->message, TrashRestoreFailure{TrashRestoreProblem::untrustedTrash}.message());
            EXPECT_TRUE(model->canUndoMove());
            EXPECT_TRUE(exists(inTrash(item)));
            model->dismissNotice(model->notice()->id);
            // The folder's mode has to be back at 0700 before the retry, or the undo would be
            // refused again.
            c.putRight();
            model->undoLastMove();
            break;
        // Nothing to answer here: the first undo has already put the item back without its record.
        case Outcome::restored:
            break;
        case Outcome::lost:
            ASSERT_TRUE(model->notice());
            EXPECT_EQ(model->notice()->message, TrashRestoreFailure{TrashRestoreProblem::notInTrash}.message());
            EXPECT_FALSE(model->canUndoMove());
            EXPECT_TRUE(model->undoableMoves().empty());
            model->dismissNotice(model->notice()->id);
            // Skips the shared checks, which expect the item at its old place.
            continue;
        }
        ASSERT_TRUE(waitUntil([&] { return !model->movingItem() && !model->pendingSource(); }));
        ASSERT_FALSE(model->notice()) << model->notice()->message.toStdString();
        EXPECT_TRUE(exists(original));
        // Gone from the Trash as well, so the item was moved back and not copied.
        EXPECT_FALSE(exists(inTrash(item)));
        EXPECT_TRUE(model->undoableMoves().empty());
        EXPECT_TRUE(findEntry(QString::fromStdString(original), *model->scan()));
    }
}

// A move that fails leaves the offer to undo the one before it.
TEST_F(MoveToTrashOnDisk, AFailedMoveKeepsTheUndoOfTheMoveBefore)
{
    ASSERT_TRUE(dragToTrash(idAt("report.pdf")));
    ASSERT_TRUE(waitUntil([&] { return !model->movingItem() && !model->pendingSource(); }));
    ASSERT_FALSE(model->undoableMoves().empty());
    // Kept as a copy to compare the offer with after the failed move.
    const TrashedItem first = model->undoableMoves().front();
    const std::optional<QString> confirmation = model->lastMove();

    ASSERT_NO_FATAL_FAILURE(dropNotesChangedSinceTheScan());
    // Exactly the earlier item: the failed move neither replaces the offer nor adds to it.
    EXPECT_EQ(model->undoableMoves(), std::vector<TrashedItem>{first});
    EXPECT_EQ(model->lastMove(), confirmation);
    EXPECT_TRUE(model->canUndoMove());
    model->dismissNotice(model->notice()->id);

    model->undoLastMove();
    ASSERT_TRUE(waitUntil([&] { return !model->movingItem() && !model->pendingSource(); }));
    EXPECT_FALSE(model->notice());
    // The size shows that the undo brought back report.pdf itself and had nothing to do with the
    // failed move of notes.txt.
    EXPECT_EQ(readFile(tree->path("place/report.pdf")).size(), 20000u);
}

namespace {

// What a folder and everything below it take on disk, each inode once.
std::int64_t allocatedBelow(const std::string &root)
{
    // nftw takes a plain function pointer, so the lambda cannot capture anything and reaches its
    // state through these statics. Only one walk may run at a time.
    static std::set<std::pair<dev_t, ino_t>> *seen = nullptr;
    static std::int64_t total = 0;
    std::set<std::pair<dev_t, ino_t>> inodes;
    // Points at a fresh set, and the total restarts at zero, so that an earlier call does not
    // affect this one.
    seen = &inodes;
    total = 0;
    ::nftw(
        root.c_str(),
        [](const char *, const struct stat *status, int, struct FTW *) {
            // insert reports true only for a device and inode pair not met before, so a file with
            // two hard links is counted once. st_blocks is in units of 512 bytes: 8 blocks are
            // 4096 bytes.
            if (seen->insert({status->st_dev, status->st_ino}).second)
                total += std::int64_t(status->st_blocks) * 512;
            return 0;
        },
        16, FTW_PHYS);
    // The total includes the root folder itself, which nftw also visits. FTW_PHYS keeps it from
    // following symbolic links, so what they point to is not counted.
    return total;
}

} // namespace

// After a move the model tells how much the Trash holds, as on disk, and
// again after the undo.
TEST_F(MoveToTrashOnDisk, TheTrashIsMeasuredAfterAMoveAndAnUndo)
{
    EXPECT_FALSE(model->trashBytes()) << "nothing measured before a move";
    // Written after the first scan, so a new scan is needed before idAt can find it. Its size
    // stands out clearly from the few kilobytes an empty folder takes.
    tree->file("place/held.bin", 700000);
    model->startScan(place);
    ASSERT_TRUE(waitUntil([&] { return !model->pendingSource(); }));
    ASSERT_TRUE(dragToTrash(idAt("held.bin")));
    ASSERT_TRUE(waitUntil([&] { return model->trashBytes().has_value(); }));
    // Measured independently on disk and then compared for equality, so the model has to count
    // allocated space and the folder itself in the same way.
    const std::int64_t full = allocatedBelow(tree->path("data/Trash/files"));
    EXPECT_GE(full, 700000);
    EXPECT_EQ(*model->trashBytes(), full);

    ASSERT_TRUE(waitUntil([&] { return !model->movingItem() && !model->pendingSource(); }));
    model->undoLastMove();
    // The old figure stays until the new measurement arrives, so the wait is for a change and not
    // merely for a value.
    ASSERT_TRUE(waitUntil([&] { return model->trashBytes() != full; }));
    EXPECT_EQ(*model->trashBytes(), allocatedBelow(tree->path("data/Trash/files")));
    // Less than the file alone, which shows that the restored item is no longer counted.
    EXPECT_LT(*model->trashBytes(), 700000);
}

// Several marked items of search results, among them a file inside a marked
// folder and a file deleted since the scan: the others go, each checked on
// its own, the notice names the one that stayed, and one undo puts back
// everything that went, as it was.
TEST_F(MoveToTrashOnDisk, SeveralMarkedItemsGoAndComeBackTogether)
{
    // The contents are read before the move and compared after the undo, because files that merely
    // exist again could still be damaged or swapped.
    const std::vector<std::string> kept = {"Tool.app/icon.png", "Tool.app/binary", "A/B/photo.jpg"};
    std::vector<std::string> contents;
    for (const std::string &file : kept)
        contents.push_back(readFile(tree->path("place/" + file)));
    // The letter "o" occurs in the names of all four items marked below, so the search finds items
    // from different folders at once.
    model->setQuery(u"o"_s);
    ASSERT_TRUE(waitUntil([&] { return model->matches().has_value(); }));
    for (const char *item : {"Tool.app", "Tool.app/icon.png", "report.pdf", "A/B/photo.jpg"})
        model->toggleMark(idAt(item));
    // The icon counts as a mark of its own although its folder is marked too. The overlap is
    // resolved only when the move is made.
    ASSERT_EQ(model->marking().ids().size(), 4u);
    ::unlink(tree->path("place/report.pdf").c_str());

    model->moveSelectionToTrash();
    ASSERT_TRUE(waitUntil([&] { return !model->movingItem() && !model->pendingSource(); }));
    ASSERT_TRUE(model->notice());
    EXPECT_EQ(model->notice()->title, u"有 1 项无法移到回收站"_s);
    EXPECT_EQ(model->notice()->message,
              u"“report.pdf”：它已不在原来的位置：已被删除、移动或重命名。列表中已不再显示它。"_s);
    EXPECT_TRUE(exists(tree->path("data/Trash/files/Tool.app/icon.png"))) << "inside its folder, not on its own";
    EXPECT_TRUE(exists(tree->path("data/Trash/files/photo.jpg")));
    EXPECT_FALSE(exists(tree->path("data/Trash/files/icon.png")));
    // Of four marks two became moves: the icon went along inside Tool.app, and report.pdf was
    // already gone.
    EXPECT_EQ(model->undoableMoves().size(), 2u);
    ASSERT_TRUE(model->lastMove());
    // Only the beginning is compared, since the text goes on after the bracket with a part this
    // test does not fix.
    EXPECT_TRUE(model->lastMove()->startsWith(u"已将 2 项移到回收站（"_s)) << model->lastMove()->toStdString();
    model->dismissNotice(model->notice()->id);

    // A single call has to bring back both items, although the offer lists them separately.
    model->undoLastMove();
    ASSERT_TRUE(waitUntil([&] { return !model->movingItem() && !model->pendingSource(); }));
    ASSERT_FALSE(model->notice()) << model->notice()->message.toStdString();
    for (std::size_t index = 0; index < kept.size(); ++index)
        EXPECT_EQ(readFile(tree->path("place/" + kept[index])), contents[index]) << kept[index];
    const QDir trashed(QString::fromStdString(tree->path("data/Trash/files")));
    // An empty folder means that nothing from the group was left behind.
    EXPECT_TRUE(trashed.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_TRUE(model->undoableMoves().empty());
    EXPECT_FALSE(model->lastMove());
    EXPECT_TRUE(findEntry(QString::fromStdString(tree->path("place/Tool.app/icon.png")), *model->scan()));
}
