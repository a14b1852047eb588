// Back and forward through the folders visited, across searches, rescans
// and scans of another place.

#include "ModelTestSupport.h"

#include "workspace/EntryLookup.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// One source shared by the tests: publishing it a second time counts as a rescan, while publishing
// a different one counts as another place.
const ScanSource place = makeFolderSource(u"/data/root"_s);

// root ─ A ─ B ─ C
//      ├ D
//      └ notes.txt
// `withD` whether D exists; `shifted` puts a folder first, so that every id
// differs from the scan without it.
DiskScan tree(bool withD = true, bool shifted = false)
{
    // With `shifted`, 0-first takes id 1 and pushes A from 1 to 2 and B from 2 to 3. An id
    // remembered for B would then name A, which is how a history kept by id would show itself.
    ScanMaker scan;
    if (shifted)
        scan.folder(0, "0-first");
    const EntryId a = scan.folder(0, "A");
    const EntryId b = scan.folder(a, "B");
    scan.folder(b, "C");
    if (withD)
        scan.folder(0, "D");
    scan.file(0, "notes.txt", 100, FileSpectrum::document);
    return scan.take();
}

// The open folder as a path, because ids cannot be compared across two scans. Needs a published
// scan.
QString here(WorkspaceModel &model)
{
    return model.scan()->entryURL(model.folderID());
}

void open(WorkspaceModel &model, const QString &path)
{
    // The path is looked up in the current scan each time, so the same step works before and after
    // a rescan.
    const std::optional<EntryId> id = findEntry(path, *model.scan());
    // A failed ASSERT leaves this helper but not the test that called it; the model then stays in
    // the folder it was in.
    ASSERT_TRUE(id) << "no entry at " << path.toStdString();
    model.openFolder(*id);
}

// One step of a journey and where it leaves the user.
struct Step {
    const char *what;
    std::function<void(HeldModel &)> act;
    QString folder;
    // Whether going back and forward is possible once `act` has run, not before it.
    bool canGoBack;
    bool canGoForward;
};

// The steps share one model, so each starts where the one before it ended and their order matters.
// The checks are EXPECTs: after a mismatch the remaining steps still run, and the trace names the
// step that failed.
void walkThrough(HeldModel &held, std::initializer_list<Step> steps)
{
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.act(held);
        EXPECT_EQ(here(*held), step.folder);
        EXPECT_EQ(held->canGoBack(), step.canGoBack);
        EXPECT_EQ(held->canGoForward(), step.canGoForward);
    }
}

const auto back = [](HeldModel &held) { held->goBack(); };
const auto forward = [](HeldModel &held) { held->goForward(); };
const auto up = [](HeldModel &held) { held->goUp(); };
std::function<void(HeldModel &)> into(const char *path)
{
    // The lambda keeps the bare pointer, so `path` has to outlive the step; the callers pass
    // string literals.
    return [path](HeldModel &held) { open(*held, QString::fromUtf8(path)); };
}

} // namespace

TEST(History, BackAndForwardRetraceTheFoldersOpened)
{
    HeldModel held;
    held.publish(place, [] { return tree(); });
    walkThrough(held, {
                          {"nothing visited yet", [](HeldModel &) {}, u"/data/root"_s, false, false},
                          {"in", into("/data/root/A"), u"/data/root/A"_s, true, false},
                          {"in again", into("/data/root/A/B"), u"/data/root/A/B"_s, true, false},
                          {"back", back, u"/data/root/A"_s, true, true},
                          {"back to the start", back, u"/data/root"_s, false, true},
                          {"back with nothing left", back, u"/data/root"_s, false, true},
                          {"forward", forward, u"/data/root/A"_s, true, true},
                          {"forward to the end", forward, u"/data/root/A/B"_s, true, false},
                          {"forward with nothing left", forward, u"/data/root/A/B"_s, true, false},
                      });
}

TEST(History, OpeningAfterGoingBackForgetsForward)
{
    HeldModel held;
    held.publish(place, [] { return tree(); });
    // After "back" the lists are back: root and forward: B. Opening the root by crumb files A
    // behind it and drops B, so forward becomes false. Going back from there makes the root the
    // forward entry, and opening A while already in A changes neither list, which is why both
    // flags stay true on that step.
    walkThrough(held, {
                          {"in", into("/data/root/A"), u"/data/root/A"_s, true, false},
                          {"in again", into("/data/root/A/B"), u"/data/root/A/B"_s, true, false},
                          {"back", back, u"/data/root/A"_s, true, true},
                          {"a crumb counts as opening", into("/data/root"), u"/data/root"_s, true, false},
                          {"back to where the crumb was taken", back, u"/data/root/A"_s, true, true},
                          {"the folder already open", into("/data/root/A"), u"/data/root/A"_s, true, true},
                          {"up counts as opening", up, u"/data/root"_s, true, false},
                          {"back to where up was taken", back, u"/data/root/A"_s, true, true},
                      });
}

TEST(History, GoingBackLeavesASearch)
{
    HeldModel held;
    held.publish(place, [] { return tree(); });
    open(*held, u"/data/root/A"_s);
    // The query is set while A is open, so there is a folder to return to and one step of history
    // behind it.
    held->setQuery(u"notes"_s);
    // Leaving the search by going up moves no folder and files nothing.
    held->goUp();
    EXPECT_FALSE(held->hasQuery());
    EXPECT_FALSE(held->canGoForward());

    held->setQuery(u"notes"_s);
    // Going back does two things in one call: it ends the search and moves from A to the root.
    // Going up, above, ended the search alone, so A is still the folder left behind and becomes
    // the forward entry here.
    held->goBack();
    EXPECT_FALSE(held->hasQuery());
    EXPECT_EQ(here(*held), u"/data/root"_s);
    EXPECT_TRUE(held->canGoForward());
}

TEST(History, ARescanOfThePlaceKeepsTheHistoryByLocation)
{
    HeldModel held;
    held.publish(place, [] { return tree(); });
    open(*held, u"/data/root/D"_s);
    open(*held, u"/data/root/A"_s);
    open(*held, u"/data/root/A/B"_s);
    // Leaves a remaining entry on both sides of A, so that the rescan has to carry over both
    // lists.
    held->goBack(); // back: root, D; forward: B
    ASSERT_EQ(here(*held), u"/data/root/A"_s);

    // Every id changes, and D is gone: the history follows the paths and
    // passes over D.
    held.publish(place, [] { return tree(false, true); });
    // Forward to B files A behind root and D; back returns to A. The next step back meets D, finds
    // no such path in the new scan and goes on to the root, so nothing is left behind it and
    // canGoBack() is false.
    walkThrough(held, {
                          {"the rescan keeps the place", [](HeldModel &) {}, u"/data/root/A"_s, true, true},
                          {"forward by path", forward, u"/data/root/A/B"_s, true, false},
                          {"back by path", back, u"/data/root/A"_s, true, true},
                          {"back over the vanished D", back, u"/data/root"_s, false, true},
                      });
}

TEST(History, AFolderMovedToTheTrashIsPassedOver)
{
    HeldModel held;
    held.publish(place, [] { return tree(); });
    open(*held, u"/data/root/D"_s);
    // C is opened straight from D, so neither A nor B is in the history; C has to be recognised as
    // gone because a folder above it went.
    open(*held, u"/data/root/A/B/C"_s);
    open(*held, u"/data/root"_s); // back: root, D, C

    // A goes, and C with it, before any rescan has seen it.
    open(*held, u"/data/root"_s);
    held->selectEntry(findEntry(u"/data/root/A"_s, *held->scan()));
    held->moveSelectionToTrash();
    // The move runs on a worker. Its call has to be recorded before it can be answered by index.
    ASSERT_TRUE(held.moves->waitForCalls(1));
    held.moves->answer(0, movedTo(u"/trash/files/A"_s));
    // The outcome reaches the model through the event loop, which waitUntil() keeps running.
    ASSERT_TRUE(waitUntil([&] { return !held->movingItem(); }));

    // C is the nearest entry behind the root, but it went with A, so one step back lands in D. The
    // forward step at the end returns to D.
    held->goBack();
    EXPECT_EQ(here(*held), u"/data/root/D"_s);
    held->goBack();
    EXPECT_EQ(here(*held), u"/data/root"_s);
    EXPECT_FALSE(held->canGoBack());
    held->goForward();
    EXPECT_EQ(here(*held), u"/data/root/D"_s);
}

TEST(History, AScanOfAnotherPlaceClearsIt)
{
    HeldModel held;
    held.publish(place, [] { return tree(); });
    open(*held, u"/data/root/A"_s);
    open(*held, u"/data/root/A/B"_s);
    held->goBack();
    // Both directions must have an entry first, or the checks after the scan would hold without
    // anything being cleared.
    ASSERT_TRUE(held->canGoBack() && held->canGoForward());

    held.publish(makeFolderSource(u"/data/other"_s), [] {
        ScanMaker other("/data/other");
        // The other place has a folder A too, so entries matched by name below the root instead of
        // by place would survive and be noticed.
        other.folder(0, "A");
        return other.take();
    });
    EXPECT_FALSE(held->canGoBack());
    EXPECT_FALSE(held->canGoForward());
}

TEST(History, NothingMovesWhileAUserScanRuns)
{
    HeldModel held;
    held.publish(place, [] { return tree(); });
    open(*held, u"/data/root/A"_s);
    // The walk is never answered, so the scan is still running at the checks below; the destructor
    // of HeldModel lets it go. The step back is refused without using up its history entry.
    held->startScan(place);
    ASSERT_TRUE(held->isBusy());
    held->goBack();
    EXPECT_EQ(here(*held), u"/data/root/A"_s);
    EXPECT_TRUE(held->canGoBack());
}
