// Drags, drops and moves to the Trash, with the move and the refresh held.

#include "ModelTestSupport.h"

#include "platform/ByteCountFormatter.h"
#include "spectrum/TrashDrag.h"
#include "workspace/EntryLookup.h"

#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

// Entry URLs in the expectations start with this root, so `/data/root/A/B/photo.jpg` is where
// photo.jpg in `makeTree` lands; changing it breaks those strings.
const ScanSource place = makeFolderSource(u"/data/root"_s);
// Tests start a scan here just to show what leaving `place` clears; no result is published for it.
const ScanSource elsewhere = makeFolderSource(u"/data/elsewhere"_s);

// root ─ A ─ B ─ photo.jpg (3000 image), notes.txt (1000 document)
//      │   └ big.mov (50000 video)
//      ├ pictures ─ a.png (3000 image), b.png (7000 image)
//      ├ Tool.app (application) ─ icon.png (2000 image), binary (8000)
//      ├ report.pdf (20000 document)
//      └ shortcut (link)
// Left out: the items named in `without`, as a refresh would see them.
struct Tree {
    // Zero is also the root's id, so a field that `makeTree` has not filled would quietly mean the
    // root. b.png and binary have no field; a test reaches them as the id after a.png and after
    // icon.png.
    EntryId a = 0, b = 0, photo = 0, notes = 0, movie = 0, pictures = 0, smallPicture = 0, tool = 0, icon = 0,
            report = 0, shortcut = 0;
};

// Ids follow the order of creation, so leaving a file out shifts those after it: without
// photo.jpg, notes.txt takes the id photo.jpg had. `tree` is rewritten on each call, and an id
// copied out earlier may name another entry afterwards. Names in `without` are looked up for files
// alone; naming a folder or the link there has no effect, so a removed folder is modelled by
// listing the files in it.
DiskScan makeTree(Tree &tree, const std::set<std::string> &without = {})
{
    tree = Tree();
    ScanMaker scan;
    const auto file = [&](EntryId parent, const std::string &name, std::int64_t bytes, FileSpectrum spectrum) {
        // A file left out gets -1, which lies outside the scan, rather than the id of some other
        // entry.
        return without.contains(name) ? EntryId(-1) : scan.file(parent, name, bytes, spectrum);
    };
    tree.a = scan.folder(0, "A");
    tree.b = scan.folder(tree.a, "B");
    tree.photo = file(tree.b, "photo.jpg", 3000, FileSpectrum::image);
    tree.notes = file(tree.b, "notes.txt", 1000, FileSpectrum::document);
    tree.movie = file(tree.a, "big.mov", 50000, FileSpectrum::video);
    tree.pictures = scan.folder(0, "pictures");
    tree.smallPicture = file(tree.pictures, "a.png", 3000, FileSpectrum::image);
    file(tree.pictures, "b.png", 7000, FileSpectrum::image);
    // The 4096 is the package's own space. With icon.png and binary its total is 4096 + 2000 +
    // 8000 = 14096, the figure the package test starts from.
    tree.tool = scan.folder(0, "Tool.app", 4096, FileSpectrum::application);
    tree.icon = file(tree.tool, "icon.png", 2000, FileSpectrum::image);
    file(tree.tool, "binary", 8000, FileSpectrum::unknown);
    tree.report = file(0, "report.pdf", 20000, FileSpectrum::document);
    tree.shortcut = scan.link(0, "shortcut");
    return scan.take();
}

// Answers for a move that went well and told where the item lies. The path is the same whichever
// item moved, so tests that look at the name in the Trash call `movedTo` themselves.
MoveOutcome moved()
{
    return movedTo(u"/root/.local/share/Trash/files/x"_s);
}

// `text` is what the model is expected to show as the notice's message, so tests compare against
// the same string.
MoveOutcome refused(TrashError error, const QString &text)
{
    return MoveToTrashFailure{error, text};
}

class MoveToTrash : public testing::Test
{
protected:
    // `tree` is filled when the published function runs, so its ids can be used once `publish` has
    // returned.
    void SetUp() override
    {
        held.publish(place, [this] { return makeTree(tree); });
    }

    // Drags the entry onto the trash well; true when the move started.
    bool dragToTrash(EntryId id)
    {
        // An entry that may not move yields no payload, and the drop is then not tried. When there
        // is one, it replaces any drag still pending, so a payload a test took earlier stops
        // matching.
        const std::optional<QByteArray> payload = held->dragPayload(id);
        return payload && held->acceptDrop(*payload);
    }

    // Moves the entry, lets the move succeed and waits for the refresh to start.
    void moveSuccessfully(EntryId id)
    {
        // Calls are numbered from zero, so the count before the move is the index of the next
        // call. With one move made so far, the helper waits for a count of 2 and answers index 1.
        const int move = held.moves->count();
        const int walk = held.walk.count();
        // A failed assertion here leaves just this helper. The calling test runs on unless it is
        // wrapped in `ASSERT_NO_FATAL_FAILURE`.
        ASSERT_TRUE(dragToTrash(id));
        ASSERT_TRUE(held.moves->waitForCalls(move + 1));
        held.moves->answer(move, moved());
        // The answer is taken up asynchronously; the removal patches and the confirmation can be
        // read once the model no longer reports a moving item.
        ASSERT_TRUE(waitUntil([&] { return !held->movingItem(); }));
        // The refresh is left running, so callers see the patched old scan until they publish a
        // new one.
        ASSERT_TRUE(held.walk.waitForCalls(walk + 1));
    }

    // Publishes the refresh running now with a scan of the tree without `names`.
    void publishRefresh(const std::set<std::string> &names)
    {
        ASSERT_TRUE(held->refreshingAfterMove());
        // `names` is copied into the function because the walk may run it after this call's
        // argument has gone.
        held.walk.finish(held.walk.count() - 1, [this, names] { return makeTree(tree, names); });
        ASSERT_TRUE(waitUntil([&] { return !held->pendingSource(); }));
    }

    // Declared before `held` on purpose of lifetime: members are destroyed in reverse order, so
    // the functions handed to `held` can still write here while it shuts down.
    Tree tree;
    HeldModel held;
};

} // namespace

// 36 bytes are the 32 hexadecimal digits and four hyphens of a UUID, without the braces Qt writes
// by default.
TEST_F(MoveToTrash, ADragCarriesItsTokenAsThirtySixUpperCaseBytes)
{
    const std::optional<QByteArray> payload = held->dragPayload(tree.photo);
    ASSERT_TRUE(payload);
    ASSERT_TRUE(held->drag());
    EXPECT_EQ(payload->size(), 36);
    EXPECT_TRUE(QRegularExpression(u"^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"_s)
                    .match(QString::fromLatin1(*payload))
                    .hasMatch())
        << payload->constData();
    // Reading the text back must give the token of the pending drag, since that match is what lets
    // a drop through.
    EXPECT_EQ(QUuid::fromString(QString::fromLatin1(*payload)), held->drag()->token);
    EXPECT_EQ(held->drag()->token.version(), QUuid::Random);
    EXPECT_EQ(held->drag()->items.front().url, u"/data/root/A/B/photo.jpg"_s);

    // A new drag replaces the pending one.
    const std::optional<QByteArray> second = held->dragPayload(tree.report);
    ASSERT_TRUE(second);
    EXPECT_NE(*second, *payload);
    // The old payload is well formed but names a replaced token. The refusal must not use up the
    // new drag, which the next line still reads.
    EXPECT_FALSE(held->acceptDrop(*payload));
    EXPECT_EQ(held->drag()->items.front().name, u"report.pdf"_s);
}

TEST_F(MoveToTrash, ADropStartsTheMoveOnceOnly)
{
    const QByteArray payload = *held->dragPayload(tree.photo);
    // Created after the drag so that the count covers the drop alone.
    const ChangeSpy changes(held.model.get());
    EXPECT_TRUE(held->acceptDrop(payload));
    EXPECT_FALSE(held->drag());
    EXPECT_TRUE(held->movingItem());
    EXPECT_TRUE(held->isBusy());
    EXPECT_EQ(changes.count(WorkspaceModel::Change::Busy), 1);
    ASSERT_TRUE(held.moves->waitForCalls(1));
    EXPECT_EQ(held.moves->request(0).url, u"/data/root/A/B/photo.jpg"_s);

    // Refused while the move is in flight. The third try below comes after the move has ended and
    // fails for the other reason, that no drag is left, so both guards are covered.
    EXPECT_FALSE(held->acceptDrop(payload));
    held.moves->answer(0, moved());
    ASSERT_TRUE(waitUntil([&] { return !held->movingItem(); }));
    EXPECT_FALSE(held->acceptDrop(payload)) << "the drag was used up";
    EXPECT_EQ(held.moves->count(), 1);
}

TEST_F(MoveToTrash, TokensOfEitherCaseMatchAndOthersNot)
{
    const QByteArray payload = *held->dragPayload(tree.photo);
    // A well-formed token that was never handed out, then a payload that is no token at all;
    // neither may start a move or clear the drag.
    EXPECT_FALSE(held->acceptDrop(trashDragPayload(QUuid::createUuid())));
    EXPECT_FALSE(held->acceptDrop(QByteArray()));
    EXPECT_TRUE(held->drag()) << "a drop that matches nothing leaves the drag pending";
    // The payload was made in upper case; the same token in lower case must still be found.
    EXPECT_TRUE(held->acceptDrop(payload.toLower()));
}

TEST_F(MoveToTrash, OnlyOrdinaryItemsOfTheScanMayMove)
{
    // Ids run from 0 to `entryCount() - 1`, so the count itself is the first id past the end.
    const EntryId count = held->scan()->entryCount();
    // The root, a link, both edges just outside the range and an extreme negative value. Ids must
    // be range-checked before they are used to look anything up.
    for (const EntryId id : {EntryId(0), tree.shortcut, EntryId(-1), count, EntryId(INT64_MIN)}) {
        EXPECT_FALSE(held->canMoveToTrash(id)) << id;
        EXPECT_FALSE(held->dragPayload(id)) << id;
    }
    // The refused requests above must not have left a pending drag behind.
    EXPECT_FALSE(held->drag());
    for (const EntryId id : {tree.a, tree.photo, tree.tool, tree.icon})
        EXPECT_TRUE(held->canMoveToTrash(id)) << id;
}

TEST_F(MoveToTrash, ADropWhileAUserScanRunsIsRefused)
{
    const QByteArray payload = *held->dragPayload(tree.photo);
    held->startScan(place, true); // the quiet refresh does not keep drops out
    held->cancelScan();
    held->startScan(place);
    EXPECT_FALSE(held->drag()) << "a scan the user starts drops the pending drag";
    EXPECT_FALSE(held->acceptDrop(payload));
    held->cancelScan();
    EXPECT_FALSE(held->acceptDrop(payload)) << "not even once the scan is gone";

    // Second half: the user's scan now begins while a quiet refresh of the same folder is running.
    // Choosing the folder must count as a scan by the user and end the drag, even though the place
    // is already being walked.
    const QByteArray fresh = *held->dragPayload(tree.photo);
    held->startScan(place, true);
    EXPECT_FALSE(held->isBusy());
    held->scanChosenFolder(u"/data/root"_s);
    EXPECT_FALSE(held->acceptDrop(fresh));
}

TEST_F(MoveToTrash, AMovedImageIsTakenFromEveryFolderAbove)
{
    // With B open, `visibleIDs` lists B's children, so the moved file's disappearance shows
    // directly.
    held->openFolder(tree.b);
    const std::int64_t bBefore = held->adjustedBytes(tree.b);
    const ChangeSpy changes(held.model.get());
    moveSuccessfully(tree.photo);

    const FileSpectrumUsage image = FileSpectrumUsage::single(FileSpectrum::image, 3000);
    EXPECT_EQ(held->removed(), RemovalPatch::RemovedIDs{tree.photo});
    // The amount is booked once for each folder above the file, up to the root: 3000 bytes of
    // image for B, A and 0. The file itself gets no entry, as it is covered by `removed`.
    EXPECT_EQ(held->removedUsage(), (RemovalPatch::RemovedUsage{{0, image}, {tree.a, image}, {tree.b, image}}));
    EXPECT_EQ(held->visibleIDs(), std::vector<EntryId>{tree.notes});
    EXPECT_EQ(held->adjustedBytes(tree.b), bBefore - 3000);
    EXPECT_TRUE(held->isRemoved(tree.photo));
    EXPECT_FALSE(held->canMoveToTrash(tree.photo));
    EXPECT_EQ(held->lastMove(), u"已将“photo.jpg”移到回收站"_s);
    EXPECT_EQ(changes.count(WorkspaceModel::Change::LastMove), 1);

    // Then the quiet refresh of the same place.
    EXPECT_TRUE(held->refreshingAfterMove());
    EXPECT_EQ(held->pendingSource(), place);
    EXPECT_FALSE(held->isBusy());
    // The missing progress handler tells this quiet walk from one that reports its progress.
    EXPECT_FALSE(held.walk.hasProgressHandler(held.walk.count() - 1));

    // The new scan no longer holds the file, so the patches must go with the old scan; keeping
    // them would take the 3000 bytes off twice.
    publishRefresh({"photo.jpg"});
    EXPECT_TRUE(held->removed().empty());
    EXPECT_TRUE(held->removedUsage().empty());
    EXPECT_EQ(held->folderID(), tree.b) << "the folder is carried over by path";
    EXPECT_EQ(held->lastMove(), u"已将“photo.jpg”移到回收站"_s) << "kept across the refresh";
    // `tree.notes` is the new id here: with photo.jpg gone, notes.txt has moved up by one.
    EXPECT_EQ(held->visibleIDs(), std::vector<EntryId>{tree.notes});
}

TEST_F(MoveToTrash, AFolderShowsWhatIsLeftOfItsClassesAndItsOwnSpace)
{
    // The folder's own 4096 bytes are shown under `unknown`, next to 3000 + 7000 = 10000 of
    // images.
    FileSpectrumUsage before;
    before[FileSpectrum::image] = 10000;
    before[FileSpectrum::unknown] = 4096;
    ASSERT_EQ(held->displayUsage(tree.pictures), before);

    moveSuccessfully(tree.smallPicture);
    FileSpectrumUsage after;
    after[FileSpectrum::image] = 7000;
    after[FileSpectrum::unknown] = 4096;
    EXPECT_EQ(held->displayUsage(tree.pictures), after);
    // 7000 of images left plus the folder's own 4096; moving an item out does not shrink the
    // folder's own space.
    EXPECT_EQ(held->adjustedBytes(tree.pictures), 11096);
}

// A package counts as one class from outside but as its contents from inside, so the same 2000
// bytes must be taken from different classes depending on the level.
TEST_F(MoveToTrash, AboveAPackageTheWholeAmountLeavesThePackagesClass)
{
    moveSuccessfully(tree.icon);
    EXPECT_EQ(held->removedUsage().at(tree.tool), FileSpectrumUsage::single(FileSpectrum::image, 2000));
    // From the root, Tool.app's 14096 bytes were all counted as application. Taking the icon off
    // as image here would reduce a class that never held it.
    EXPECT_EQ(held->removedUsage().at(0), FileSpectrumUsage::single(FileSpectrum::application, 2000));
    EXPECT_EQ(held->displayUsage(tree.tool), FileSpectrumUsage::single(FileSpectrum::application, 14096 - 2000));
    // Inside the package just binary's 8000 bytes remain; the package's own 4096 is not part of
    // `folderUsage`, though `displayUsage` includes it.
    FileSpectrumUsage toolContents;
    toolContents[FileSpectrum::unknown] = 8000;
    EXPECT_EQ(held->folderUsage(tree.tool), toolContents);
}

TEST_F(MoveToTrash, MovingAnAncestorOfTheCurrentFolderRepairsFolderAndSelection)
{
    held->openFolder(tree.a);
    held->openFolder(tree.b);
    held->setQuery(u"o"_s);
    ASSERT_TRUE(held.searches->waitForCalls(1));
    // The test supplies the matches itself, so the query's text need not fit the names. The set
    // has the folder to be moved, an item inside it and one outside.
    held.searches->answer(0, SearchMatches{{tree.a, tree.notes, tree.report}, 3});
    ASSERT_TRUE(waitUntil([&] { return held->matches().has_value(); }));
    held->activateEntry(tree.notes);
    ASSERT_EQ(held->selection(), tree.notes);

    moveSuccessfully(tree.a);
    // The open folder B lies inside A, so both go; the model must climb to the nearest folder that
    // is left, the root.
    EXPECT_EQ(held->folderID(), 0) << "the moved folder's parent";
    EXPECT_EQ(held->page(), 0);
    EXPECT_FALSE(held->selection());
    EXPECT_EQ(held->visibleIDs(), std::vector<EntryId>{tree.report}) << "matches inside the folder are gone";
    // The total comes from the search, which is not run again: the list shrinks from three entries
    // to one while the total stays 3.
    EXPECT_EQ(held->matches()->total, 3) << "the total is not adjusted";
    for (const EntryId id : {tree.a, tree.b, tree.photo, tree.notes, tree.movie})
        EXPECT_TRUE(held->isRemoved(id)) << id;
    EXPECT_FALSE(held->isRemoved(tree.report));
}

TEST_F(MoveToTrash, RemovedFoldersCannotBeOpenedOrSelected)
{
    moveSuccessfully(tree.a);
    // A stays in the old scan until the refresh is published, so its ids are still valid. The
    // calls must be turned away because A was removed, including for entries that went along with
    // it.
    held->openFolder(tree.a);
    held->openFolder(tree.b);
    held->activateEntry(tree.movie);
    EXPECT_EQ(held->folderID(), 0);
    EXPECT_FALSE(held->selection());
    EXPECT_FALSE(held->dragPayload(tree.photo));
}

TEST_F(MoveToTrash, ASecondMoveCancelsTheFirstRefresh)
{
    moveSuccessfully(tree.photo);
    const int firstRefresh = held.walk.count() - 1;
    moveSuccessfully(tree.report);
    // The first walk may have passed report.pdf before it was moved, so its result would show the
    // file again.
    EXPECT_TRUE(held.walk.wasStopped(firstRefresh));
    EXPECT_EQ(held->removed(), (RemovalPatch::RemovedIDs{tree.photo, tree.report}));
    // At the root both moves add up, each in its own class: 3000 of image and 20000 of document.
    const FileSpectrumUsage rootRemoved = FileSpectrumUsage::single(FileSpectrum::image, 3000)
                                              .adding(FileSpectrumUsage::single(FileSpectrum::document, 20000));
    EXPECT_EQ(held->removedUsage().at(0), rootRemoved);
    EXPECT_EQ(held->lastMove(), u"已将“report.pdf”移到回收站"_s);

    // The first refresh's late result is not published; the second one is.
    held.walk.finish(firstRefresh, [] {
        Tree unused;
        return makeTree(unused);
    });
    publishRefresh({"photo.jpg", "report.pdf"});
    EXPECT_TRUE(held->removed().empty());
    // The root shows A, pictures, Tool.app and shortcut; report.pdf was the fifth.
    EXPECT_EQ(held->visibleIDs().size(), 4u);
}

TEST_F(MoveToTrash, AChangedItemIsRefusedWithANotice)
{
    // Counted before the move so that a refresh started by mistake shows up at the end.
    const int walks = held.walk.count();
    ASSERT_TRUE(dragToTrash(tree.photo));
    ASSERT_TRUE(held.moves->waitForCalls(1));
    const QString changed = u"项目已被移动或修改。请重新扫描后再移动。"_s;
    held.moves->answer(0, refused(TrashError::changed, changed));
    ASSERT_TRUE(waitUntil([&] { return held->notice().has_value(); }));

    EXPECT_EQ(held->notice()->title, u"无法移动“photo.jpg”"_s);
    EXPECT_EQ(held->notice()->message, changed);
    EXPECT_FALSE(held->movingItem());
    EXPECT_FALSE(held->isBusy());
    EXPECT_TRUE(held->removed().empty());
    EXPECT_FALSE(held->lastMove());
    EXPECT_FALSE(held->pendingSource()) << "nothing was moved before, so nothing to refresh";
    // Without settling first, the unchanged count below could just mean that a walk had not begun
    // yet.
    EXPECT_TRUE(held.settle());
    EXPECT_EQ(held.walk.count(), walks);
}

TEST_F(MoveToTrash, AFailureAfterEarlierMovesStillRefreshes)
{
    moveSuccessfully(tree.photo);
    const int firstRefresh = held.walk.count() - 1;
    ASSERT_TRUE(dragToTrash(tree.report));
    // The running refresh is stopped as the move starts, before its outcome is known. That is why
    // the failure has to start a new one: photo.jpg's earlier move is still not in any published
    // scan.
    EXPECT_TRUE(held.walk.wasStopped(firstRefresh));
    EXPECT_FALSE(held->lastMove()) << "a move that starts clears the last confirmation";
    ASSERT_TRUE(held.moves->waitForCalls(2));
    held.moves->answer(1, refused(TrashError::protectedLocation, u"此位置受保护，不能移到回收站。"_s));
    ASSERT_TRUE(waitUntil([&] { return held->notice().has_value(); }));

    EXPECT_EQ(held->notice()->title, u"无法移动“report.pdf”"_s);
    EXPECT_EQ(held->removed(), RemovalPatch::RemovedIDs{tree.photo}) << "earlier patches stay";
    EXPECT_TRUE(held->refreshingAfterMove());
    // `firstRefresh` is an index, so the walk after it brings the count to `firstRefresh + 2`:
    // with index 1 there were two calls, and this waits for the third.
    ASSERT_TRUE(held.walk.waitForCalls(firstRefresh + 2));
}

TEST_F(MoveToTrash, NothingElseStartsWhileAMoveIsInFlight)
{
    held->openFolder(tree.a);
    held->activateEntry(tree.movie);
    // Folder, selection and this payload are prepared first, since none of them can be set up once
    // B is moving. The drag of B also replaces this one.
    const QByteArray other = *held->dragPayload(tree.movie);
    ASSERT_TRUE(dragToTrash(tree.b));
    ASSERT_TRUE(held->isBusy());
    QSignalSpy chooser(held.model.get(), &WorkspaceModel::folderChooserRequested);

    held->startScan(elsewhere);
    held->startScan(place, true);
    held->chooseFolder();
    held->goUp();
    held->openFolder(tree.b);
    held->activateEntry(tree.notes);
    // The scans asked for during the move are dropped, not kept for later.
    EXPECT_FALSE(held->pendingSource());
    EXPECT_EQ(chooser.count(), 0);
    EXPECT_EQ(held->folderID(), tree.a);
    EXPECT_EQ(held->selection(), tree.movie);
    EXPECT_FALSE(held->canMoveToTrash(tree.movie));
    EXPECT_FALSE(held->dragPayload(tree.movie));
    EXPECT_FALSE(held->acceptDrop(other));
    held->moveSelectionToTrash();
    // Waits for the move of B to arrive first; the count of one then shows that the command and
    // the drop added none.
    ASSERT_TRUE(held.moves->waitForCalls(1));
    EXPECT_EQ(held.moves->count(), 1);
}

TEST_F(MoveToTrash, ADropWhileAMoveIsInFlightIsRefused)
{
    const QByteArray payload = *held->dragPayload(tree.photo);
    held->activateEntry(tree.report);
    // Started by the command rather than a drag, so the pending drag of photo.jpg is not replaced
    // and the refusal can be seen to come from the move in flight.
    held->moveSelectionToTrash();
    ASSERT_TRUE(held->isBusy());

    EXPECT_FALSE(held->acceptDrop(payload));
    ASSERT_TRUE(held->drag()) << "a refused drop leaves the drag pending";
    EXPECT_EQ(held->drag()->items.front().name, u"photo.jpg"_s);
    ASSERT_TRUE(held.moves->waitForCalls(1));
    held.moves->answer(0, moved());
    ASSERT_TRUE(waitUntil([&] { return !held->movingItem(); }));
    EXPECT_EQ(held.moves->count(), 1);
}

TEST_F(MoveToTrash, MovingAnAncestorFromALaterPageOfMatchesGoesBackToTheFirstPage)
{
    held->openFolder(tree.a);
    held->openFolder(tree.b);
    held->setQuery(u"e"_s);
    ASSERT_TRUE(held.searches->waitForCalls(1));
    // Eight matches outside A stay after the move: two pages' worth.
    std::vector<EntryId> ids{tree.a, tree.b, tree.photo, tree.notes, tree.movie};
    // The two `+ 1` ids are b.png and binary, which `makeTree` creates right after a.png and
    // icon.png. Together with the five entries of A this makes 13 matches.
    for (const EntryId outside : {tree.pictures, tree.smallPicture, tree.smallPicture + 1, tree.tool, tree.icon,
                                  tree.icon + 1, tree.report, tree.shortcut})
        ids.push_back(outside);
    held.searches->answer(0, SearchMatches{ids, static_cast<std::int64_t>(ids.size())});
    ASSERT_TRUE(waitUntil([&] { return held->matches().has_value(); }));
    held->turnPage(1);
    ASSERT_EQ(held->page(), 1);

    moveSuccessfully(tree.a);
    EXPECT_EQ(held->folderID(), 0);
    EXPECT_EQ(held->visibleIDs().size(), 8u);
    // Five of the 13 matches go and eight stay, so the second page still exists. Page 0 must
    // therefore come from the repair of the folder, not from the page falling off the end.
    EXPECT_EQ(held->page(), 0) << "the repaired folder starts on its first page";
}

TEST_F(MoveToTrash, MovingAnEmptyFileLeavesTheRemovedUsageAlone)
{
    held.publish(place, [] {
        ScanMaker scan;
        const EntryId a = scan.folder(0, "A");
        scan.file(a, "full.txt", 5000, FileSpectrum::document);
        scan.file(a, "empty.txt", 0, FileSpectrum::document);
        return scan.take();
    });
    // Written out from the order of creation, with the root as 0; the assertion on the URL catches
    // a change in that numbering.
    const EntryId a = 1, full = 2, empty = 3;
    ASSERT_EQ(held->scan()->entryURL(empty), u"/data/root/A/empty.txt"_s);
    moveSuccessfully(full);
    const RemovalPatch::RemovedUsage before = held->removedUsage();
    // The two entries are for the root and A, both less 5000 bytes.
    ASSERT_EQ(before.size(), 2u);

    // Created after the first move, so it counts the changes of the empty file's move alone: the
    // set of removed ids changes, the usage does not.
    const ChangeSpy changes(held.model.get());
    held->openFolder(a);
    moveSuccessfully(empty);
    EXPECT_EQ(held->removed(), (RemovalPatch::RemovedIDs{full, empty}));
    EXPECT_EQ(changes.count(WorkspaceModel::Change::Removed), 1);
    EXPECT_EQ(held->removedUsage(), before);
    EXPECT_EQ(changes.count(WorkspaceModel::Change::RemovedUsage), 0) << "adding nothing is no change";
}

TEST_F(MoveToTrash, AFolderNeverShowsLessThanNothing)
{
    // The walk never makes a folder that claims less than its contents, but
    // the model does not lean on that: once they go, it shows zero.
    held.publish(place, [] {
        ScanMaker scan;
        // An own size of -9000 and a 3000 byte photo make a total of -6000. Taking the photo off
        // would give -9000, so the shown size has to stop at zero.
        const EntryId odd = scan.folder(0, "odd", -9000);
        scan.file(odd, "photo.jpg", 3000, FileSpectrum::image);
        return scan.take();
    });
    const EntryId odd = 1, photo = 2;
    ASSERT_EQ(held->scan()->entryURL(photo), u"/data/root/odd/photo.jpg"_s);
    moveSuccessfully(photo);
    // Makes sure the case is really met: more is taken away than the folder claims.
    ASSERT_GT(held->removedUsage().at(odd).total(), held->scan()->bytes(odd));
    EXPECT_EQ(held->adjustedBytes(odd), 0);
}

TEST_F(MoveToTrash, TheCommandMovesTheSelection)
{
    // Nothing is selected yet, so this call must do nothing; report.pdf then has to be the first
    // request and the only one.
    held->moveSelectionToTrash();
    held->activateEntry(tree.report);
    held->moveSelectionToTrash();
    ASSERT_TRUE(held.moves->waitForCalls(1));
    EXPECT_EQ(held.moves->request(0).name, u"report.pdf"_s);
    EXPECT_EQ(held.moves->count(), 1);
    held.moves->answer(0, moved());
    ASSERT_TRUE(waitUntil([&] { return !held->movingItem(); }));
    EXPECT_FALSE(held->selection()) << "the selection went with the item";
}

TEST_F(MoveToTrash, LastMoveLastsUntilAnotherPlaceIsScanned)
{
    moveSuccessfully(tree.photo);
    publishRefresh({"photo.jpg"});
    // A scan of the same place that does not follow from a move, unlike the refresh published just
    // before.
    held.publish(place, [this] { return makeTree(tree, {"photo.jpg"}); });
    EXPECT_EQ(held->lastMove(), u"已将“photo.jpg”移到回收站"_s) << "a rescan of the place keeps it";

    held->startScan(elsewhere);
    EXPECT_FALSE(held->lastMove());
}

TEST_F(MoveToTrash, CancellingTheRefreshKeepsThePatches)
{
    moveSuccessfully(tree.photo);
    held->cancelScan();
    EXPECT_FALSE(held->pendingSource());
    // The old scan still lists photo.jpg, so without the patches a cancelled refresh would bring
    // it back on screen.
    EXPECT_EQ(held->removed(), RemovalPatch::RemovedIDs{tree.photo});
    EXPECT_FALSE(held->removedUsage().empty());
    // The root is open and photo.jpg lies in B, so the root's five items are unchanged.
    EXPECT_EQ(held->visibleIDs().size(), 5u);
}

TEST_F(MoveToTrash, AMoveOfAnItemOutsideTheScanDoesNotStart)
{
    // First a path below the scanned root that has no entry, then one outside the root altogether;
    // both are turned away before any move is requested.
    TrashCandidate stranger{u"/data/root/A/missing.txt"_s, u"missing.txt"_s, 10, EntryKind::file, FileIdentity()};
    EXPECT_FALSE(held->beginMove(stranger));
    stranger.url = u"/data/other/A"_s;
    EXPECT_FALSE(held->beginMove(stranger));
    EXPECT_FALSE(held->movingItem());
}

TEST_F(MoveToTrash, TheLastMoveIsOfferedForUndoingAndUndoingRefreshes)
{
    const ChangeSpy changes(held.model.get());
    moveSuccessfully(tree.photo);
    // A fresh answer equal to the one the helper gave, used to compare the offered item by value.
    const MoveOutcome outcome = moved();
    ASSERT_EQ(held->undoableMoves(), std::vector<TrashedItem>{*std::get<std::optional<TrashedItem>>(outcome)});
    EXPECT_EQ(changes.count(WorkspaceModel::Change::UndoableMove), 1);
    EXPECT_TRUE(held->canUndoMove()) << "the quiet refresh does not hold it back";
    const int refresh = held.walk.count() - 1;

    held->undoLastMove();
    // An undo uses the same in-flight state as a move, so it holds back moves and further undos
    // alike.
    EXPECT_TRUE(held->movingItem());
    EXPECT_FALSE(held->canUndoMove());
    EXPECT_FALSE(held->canMoveToTrash(tree.report));
    ASSERT_TRUE(held.restores->waitForCalls(1));
    // The offer is kept while the undo runs, because a refused undo has to leave it in place.
    EXPECT_EQ(held.restores->request(0), held->undoableMoves().front());
    held->undoLastMove();
    EXPECT_EQ(held.restores->count(), 1) << "one undo at a time";

    // For a restore, no value means success; a failure would be carried in the answer.
    held.restores->answer(0, std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return !held->movingItem(); }));
    EXPECT_TRUE(held->undoableMoves().empty());
    EXPECT_FALSE(held->lastMove());
    EXPECT_FALSE(held->notice());
    // Once when the offer appeared and once when it ended; the undo's start is not a change of the
    // offer.
    EXPECT_EQ(changes.count(WorkspaceModel::Change::UndoableMove), 2);
    // A new quiet refresh replaces the one that may have missed the item.
    ASSERT_TRUE(held.walk.waitForCalls(refresh + 2));
    EXPECT_TRUE(held.walk.wasStopped(refresh));
    EXPECT_FALSE(held.walk.hasProgressHandler(refresh + 1));
    // The whole tree again. The patch for photo.jpg has to go with the old scan, or the restored
    // file would stay hidden.
    publishRefresh({});
    EXPECT_TRUE(held->removed().empty());
    EXPECT_TRUE(findEntry(u"/data/root/A/B/photo.jpg"_s, *held->scan()));
}

TEST_F(MoveToTrash, OnlyTheLastMoveOfThisPlaceIsOffered)
{
    moveSuccessfully(tree.photo);
    // Spells out the steps of `moveSuccessfully` to look at the offer while the second move is in
    // flight and to answer with a path of its own.
    const int move = held.moves->count();
    const int walk = held.walk.count();
    ASSERT_TRUE(dragToTrash(tree.report));
    EXPECT_TRUE(held->undoableMoves().empty()) << "a new move ends the offer at once";
    ASSERT_TRUE(held.moves->waitForCalls(move + 1));
    held.moves->answer(move, movedTo(u"/trash/files/report.pdf"_s));
    ASSERT_TRUE(waitUntil([&] { return !held->movingItem(); }));
    ASSERT_FALSE(held->undoableMoves().empty());
    // The name comes from the path in the Trash, so it shows that the offer is for the second
    // move.
    EXPECT_EQ(held->undoableMoves().front().trashedName, "report.pdf");
    ASSERT_TRUE(held.walk.waitForCalls(walk + 1));

    publishRefresh({"photo.jpg", "report.pdf"});
    held.publish(place, [this] { return makeTree(tree, {"photo.jpg", "report.pdf"}); });
    EXPECT_FALSE(held->undoableMoves().empty()) << "a rescan of the place keeps it";
    held->startScan(elsewhere);
    EXPECT_TRUE(held->undoableMoves().empty());
    EXPECT_FALSE(held->lastMove());
}

TEST_F(MoveToTrash, AMoveThatToldNothingIsNotOffered)
{
    ASSERT_TRUE(dragToTrash(tree.photo));
    ASSERT_TRUE(held.moves->waitForCalls(1));
    // Success without a place in the Trash: the move is confirmed, but there is nothing an undo
    // could ask for.
    held.moves->answer(0, std::optional<TrashedItem>());
    ASSERT_TRUE(waitUntil([&] { return !held->movingItem(); }));
    EXPECT_TRUE(held->lastMove());
    EXPECT_TRUE(held->undoableMoves().empty());
    held->undoLastMove();
    EXPECT_FALSE(held->movingItem());
}

// A refusal leaves what is shown as it was and says why. The offer stays
// while the user can still clear the way; it goes once the Trash has lost
// the item.
TEST_F(MoveToTrash, ARefusedUndoGivesANotice)
{
    for (const TrashRestoreProblem problem : {TrashRestoreProblem::nameTaken, TrashRestoreProblem::folderChanged,
                                              TrashRestoreProblem::systemError, TrashRestoreProblem::notInTrash}) {
        // The second value is a system error number and matters for `systemError` alone; the other
        // cases carry 0.
        const TrashRestoreFailure failure{problem, problem == TrashRestoreProblem::systemError ? EACCES : 0};
        SCOPED_TRACE(failure.message().toStdString());
        moveSuccessfully(tree.photo);
        // Publishing ends the refresh of the move, so a walk counted after this point could come
        // just from the refused undo.
        publishRefresh({"photo.jpg"});
        const int restore = held.restores->count();
        const int walks = held.walk.count();
        const std::optional<QString> confirmation = held->lastMove();

        held->undoLastMove();
        ASSERT_TRUE(held.restores->waitForCalls(restore + 1));
        held.restores->answer(restore, failure);
        ASSERT_TRUE(waitUntil([&] { return !held->movingItem(); }));
        ASSERT_TRUE(held->notice());
        EXPECT_EQ(held->notice()->title, u"无法撤销移到回收站"_s);
        EXPECT_EQ(held->notice()->message, failure.message());
        EXPECT_EQ(held->lastMove(), confirmation);
        // A taken name, a changed folder or a system error can be put right and tried again. With
        // `notInTrash` there is nothing left to restore, so the offer ends.
        EXPECT_EQ(held->canUndoMove(), problem != TrashRestoreProblem::notInTrash);
        EXPECT_EQ(held.walk.count(), walks) << "nothing changed, so nothing to refresh";
        // Clears the notice so that the next case cannot pass on this one's.
        held->dismissNotice(held->notice()->id);
        // Back to the start for the next case.
        held.publish(place, [this] { return makeTree(tree); });
    }
}

TEST(TrashDragPayload, OnlyTheExactTextFormNamesAToken)
{
    const QUuid token = QUuid::fromString(u"6ba7b810-9dad-41d1-80b4-00c04fd430c8"_s);
    const QByteArray upper = "6BA7B810-9DAD-41D1-80B4-00C04FD430C8";
    EXPECT_EQ(trashDragPayload(token), upper);

    // Qt's own reader takes braces, so the payload's parser has to be stricter. Several refused
    // cases are 36 bytes long, so length alone cannot turn them away: the misplaced hyphen, the
    // `G`, and the 34 characters with a two-byte sequence before or after them. The others differ
    // in length, such as 37 bytes with a trailing newline or zero byte and 38 with braces.
    const struct {
        QByteArray bytes;
        bool names;
    } cases[] = {
        {upper, true},
        {upper.toLower(), true},
        {"6ba7B810-9DAD-41d1-80B4-00c04FD430C8", true},
        {'{' + upper + '}', false},
        {upper + '\n', false},
        {upper + '\0', false},
        {upper.left(35), false},
        {"\xEF\xBB\xBF" + upper, false},                 // byte-order mark
        {"6BA7B810-9DAD-41D1-80B4-00C04FD430CG", false}, // not hexadecimal
        {"6BA7B8109-DAD-41D1-80B4-00C04FD430C8", false}, // hyphen out of place
        {"6BA7B810-9DAD-41D1-80B4-00C04FD430\xC3\xA9", false},
        {upper.left(35) + '\xE4', false}, // cut-off sequence
        {"\xFF\xFE" + upper.left(34), false},
        {QByteArray(), false},
    };
    for (const auto &[bytes, names] : cases) {
        const std::optional<QUuid> parsed = parseTrashDragPayload(bytes);
        // Printed as hexadecimal because some of the cases hold bytes that are not text.
        EXPECT_EQ(parsed.has_value(), names) << bytes.toHex().constData();
        // A wrongly refused case has already failed above; the check keeps it from reading an
        // empty value.
        if (names && parsed) {
            EXPECT_EQ(*parsed, token);
        }
    }
}

// Marks several items in search results that hold a folder and an item inside
// it, and answers each of the moves that follow with its outcome.
class MoveSeveral : public MoveToTrash
{
protected:
    // Waits for the first search and answers index 0, so it works once in a test that has not
    // searched before.
    void showMatches(const std::vector<EntryId> &ids)
    {
        held->setQuery(u"p"_s);
        ASSERT_TRUE(held.searches->waitForCalls(1));
        held.searches->answer(0, SearchMatches{ids, static_cast<std::int64_t>(ids.size())});
        ASSERT_TRUE(waitUntil([&] { return held->matches().has_value(); }));
    }

    // Lets the moves of a move in flight end with `outcomes`, in order: each
    // item goes only once the one before it went.
    void answerMoves(const std::vector<MoveOutcome> &outcomes) { answerInTurn(*held.moves, outcomes); }
    // Lets the undo in flight end with `outcomes`, item after item.
    void answerRestores(const std::vector<RestoreOutcome> &outcomes) { answerInTurn(*held.restores, outcomes); }

    // Works for moves and restores alike. The first request must already have been made, as its
    // index is taken from the current count: after four calls the answers go to index 3, 4 and so
    // on. With fewer answers than items the model stays busy and the last wait fails.
    template<typename Request, typename Answer>
    void answerInTurn(HeldCalls<Request, Answer> &calls, const std::vector<Answer> &answers)
    {
        const int first = calls.count() - 1;
        for (std::size_t index = 0; index < answers.size(); ++index) {
            // The next request exists just after the model has taken up the previous answer, so
            // they cannot all be answered at once.
            ASSERT_TRUE(calls.waitForCalls(first + int(index) + 1));
            calls.answer(first + int(index), answers[index]);
        }
        ASSERT_TRUE(waitUntil([&] { return !held->movingItem(); }));
    }
};

TEST_F(MoveSeveral, EachMarkedItemIsCheckedOnItsOwnAndOneNoticeNamesThoseThatStay)
{
    ASSERT_NO_FATAL_FAILURE(showMatches({tree.pictures, tree.report, tree.smallPicture, tree.photo, tree.shortcut}));
    // Marked in an order that differs from the list's. The requests below follow the list:
    // pictures, report.pdf, photo.jpg.
    for (const EntryId id : {tree.pictures, tree.smallPicture, tree.report, tree.photo, tree.shortcut})
        held->toggleMark(id);
    const QString changed = u"项目已被移动或修改。请重新扫描后再移动。"_s;
    // Taken from the model, so the test checks that the notice repeats this reason without fixing
    // its wording.
    const QString linkRefusal = held->trashRefusal(tree.shortcut).value_or(QString());

    // Read before the move, since the sizes are adjusted afterwards. a.png is not added, because
    // pictures' size already includes it.
    const std::int64_t bytes = held->adjustedBytes(tree.pictures) + held->adjustedBytes(tree.photo);
    held->moveSelectionToTrash();
    EXPECT_TRUE(held->movingItem());
    ASSERT_TRUE(held.moves->waitForCalls(1));
    ASSERT_NO_FATAL_FAILURE(answerMoves({movedTo(u"/trash/files/pictures"_s), refused(TrashError::changed, changed),
                                         movedTo(u"/trash/files/photo.jpg"_s)}));
    // a.png went with its folder; the link was refused before anything moved.
    ASSERT_EQ(held.moves->count(), 3);
    EXPECT_EQ(held.moves->request(0).name, u"pictures"_s);
    EXPECT_EQ(held.moves->request(1).name, u"report.pdf"_s);
    EXPECT_EQ(held.moves->request(2).name, u"photo.jpg"_s);

    for (const EntryId id : {tree.pictures, tree.smallPicture, tree.photo})
        EXPECT_TRUE(held->isRemoved(id)) << id;
    EXPECT_FALSE(held->isRemoved(tree.report));
    EXPECT_EQ(held->lastMove(), u"已将 2 项移到回收站（%1）"_s.arg(formatShownSize(bytes, QLocale())));
    ASSERT_EQ(held->undoableMoves().size(), 2u);
    EXPECT_EQ(held->undoableMoves()[0].trashedName, "pictures");
    EXPECT_EQ(held->undoableMoves()[1].trashedName, "photo.jpg");
    ASSERT_TRUE(held->notice());
    EXPECT_EQ(held->notice()->title, u"有 2 项无法移到回收站"_s);
    // The link comes first because it was refused before any request was made; report.pdf's
    // refusal came back later. Neither follows the order of the list.
    EXPECT_EQ(held->notice()->message, u"“shortcut”：%1\n“report.pdf”：%2"_s.arg(linkRefusal, changed));
    EXPECT_EQ(held->marking().ids(), (std::vector<EntryId>{tree.report, tree.shortcut})) << "what stayed stays marked";
    EXPECT_TRUE(held->refreshingAfterMove());
}

TEST_F(MoveSeveral, NothingMovedKeepsTheOfferBeforeAndAnItemFoundGoneLeavesTheList)
{
    moveSuccessfully(tree.movie);
    const std::optional<QString> before = held->lastMove();
    publishRefresh({"big.mov"});
    // Looked up by name in the scan now published, whose ids have shifted since big.mov was left
    // out.
    held->toggleMark(idOf(*held, u"report.pdf"_s));
    held->toggleMark(idOf(*held, u"pictures"_s));
    const EntryId pictures = idOf(*held, u"pictures"_s);

    held->moveSelectionToTrash();
    // The move of big.mov was call 0, so this one's first request is the second call.
    ASSERT_TRUE(held.moves->waitForCalls(2));
    // The list shows report.pdf first.
    ASSERT_NO_FATAL_FAILURE(
        answerMoves({refused(TrashError::changed, u"changed"_s), refused(TrashError::gone, u"gone"_s)}));
    EXPECT_EQ(held->lastMove(), before) << "the last move's offer comes back";
    EXPECT_EQ(held->undoableMoves().size(), 1u);
    // The move of pictures failed, yet it is patched out like a moved item, because `gone` says
    // that it is no longer there.
    EXPECT_TRUE(held->isRemoved(pictures)) << "found gone, it leaves what is shown";
    ASSERT_TRUE(held->notice());
    EXPECT_EQ(held->notice()->title, u"有 2 项无法移到回收站"_s);
    EXPECT_TRUE(held->notice()->message.startsWith(u"“report.pdf”：changed\n“pictures”：它已不在原来的位置"_s))
        << held->notice()->message.toStdString();
    EXPECT_TRUE(held->refreshingAfterMove()) << "the item found gone is looked for again";
}

// One undo puts back every item of the move, each with its own check; what
// could not come back yet stays offered, and what changed in the Trash is
// asked about once for all.
TEST_F(MoveSeveral, OneUndoPutsBackEveryItemOfTheMove)
{
    for (const EntryId id : {tree.a, tree.pictures, tree.report})
        held->toggleMark(id);
    const int walks = held.walk.count();
    ASSERT_TRUE(dragToTrash(tree.report)) << "a drag of a marked row carries them all";
    ASSERT_TRUE(held.moves->waitForCalls(1));
    // In the order shown: report.pdf, pictures, A.
    ASSERT_NO_FATAL_FAILURE(answerMoves(
        {movedTo(u"/trash/files/report.pdf"_s), movedTo(u"/trash/files/pictures"_s), movedTo(u"/trash/files/A"_s)}));
    ASSERT_EQ(held->undoableMoves().size(), 3u);
    // Copied, as the undo shortens the model's own list and later checks still need the three
    // items.
    const std::vector<TrashedItem> items = held->undoableMoves();
    ASSERT_TRUE(held.walk.waitForCalls(walks + 1));
    // Lists the files of A and pictures, as `makeTree` cannot leave out folders; A, B and pictures
    // remain as empty folders.
    publishRefresh({"photo.jpg", "notes.txt", "big.mov", "a.png", "b.png", "report.pdf"});

    const TrashRestoreFailure taken{TrashRestoreProblem::nameTaken, 0};
    const TrashRestoreFailure changedInTrash{TrashRestoreProblem::changedInTrash, 0};
    held->undoLastMove();
    ASSERT_TRUE(held.restores->waitForCalls(1));
    ASSERT_NO_FATAL_FAILURE(answerRestores({taken, changedInTrash, std::nullopt}));
    // Items are restored in the order in which they were moved, and a refusal does not stop those
    // after it.
    for (int index = 0; index < 3; ++index)
        EXPECT_EQ(held.restores->request(index), items[std::size_t(index)]);
    EXPECT_EQ(held->undoableMoves(), (std::vector<TrashedItem>{items[0], items[1]}));
    EXPECT_TRUE(held->lastMove());
    ASSERT_TRUE(held->notice());
    EXPECT_EQ(held->notice()->title, u"无法撤销移到回收站"_s);
    // Just the taken name is reported. The item changed in the Trash stays offered without being
    // mentioned, since it is asked about separately.
    EXPECT_EQ(held->notice()->message, u"“report.pdf”：%1"_s.arg(taken.message()));
    EXPECT_TRUE(held->refreshingAfterMove()) << "A is back";
    held->dismissNotice(held->notice()->id);
    ASSERT_TRUE(held.walk.waitForCalls(walks + 2));
    publishRefresh({"a.png", "b.png", "report.pdf"});

    // The name is free again: the next undo asks about the changed one alone.
    held->undoLastMove();
    // The first undo made three calls, so the second one's first request is the fourth.
    ASSERT_TRUE(held.restores->waitForCalls(4));
    ASSERT_NO_FATAL_FAILURE(answerRestores({std::nullopt, changedInTrash}));
    ASSERT_TRUE(held->notice());
    EXPECT_EQ(held->notice()->title, u"“pictures”在回收站中被修改过"_s);
    EXPECT_EQ(held->undoableMoves(), std::vector<TrashedItem>{items[1]});
    // Accepting the notice starts the restore by itself, without another `undoLastMove`. It is the
    // sixth call, after three and two, and so has index 5.
    held->acceptNotice(held->notice()->id);
    ASSERT_TRUE(held.restores->waitForCalls(6));
    EXPECT_EQ(held.restores->request(5), items[1]);
    // The user has agreed to the change, so the restore now runs with the `sameItem` check.
    EXPECT_EQ(held.lastRestoreCheck->load(), TrashRestoreCheck::sameItem);
    ASSERT_NO_FATAL_FAILURE(answerRestores({std::nullopt}));
    EXPECT_TRUE(held->undoableMoves().empty());
    EXPECT_FALSE(held->lastMove()) << "all back: the confirmation goes too";
}
