// What a change of the query does: the pause, the search, stale results.

#include "ModelTestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const ScanSource place = makeFolderSource(u"/data/root"_s);

DiskScan tenFiles()
{
    ScanMaker scan;
    for (int i = 0; i < 10; ++i)
        scan.file(0, "abc" + std::to_string(i), 100 - i);
    return scan.take();
}

class SearchLifecycle : public testing::Test
{
protected:
    void SetUp() override { held.publish(place, tenFiles); }

    HeldModel held;
};

} // namespace

TEST_F(SearchLifecycle, BlankQueriesRunNoSearch)
{
    for (const QString &blank : {u"   "_s, u"\t\n"_s, u"\u3000"_s, u" \u00A0 "_s}) {
        held->setQuery(blank);
        EXPECT_FALSE(held->hasQuery()) << blank.toStdString();
        EXPECT_FALSE(held->matches());
        EXPECT_EQ(held->visibleIDs().size(), 10u) << "the folder stays shown";
    }
    EXPECT_TRUE(held.settle());
    EXPECT_EQ(held.searches->count(), 0);
}

TEST_F(SearchLifecycle, TheSearchGetsTheTrimmedQueryTheLimitAndTheScan)
{
    held->setQuery(u"  abc\n"_s);
    ASSERT_TRUE(held.searches->waitForCalls(1));
    const SearchRequest request = held.searches->request(0);
    EXPECT_EQ(request.query, u"abc"_s);
    EXPECT_EQ(request.limit, 300);
    EXPECT_EQ(request.scan, held->scan().get());
    EXPECT_EQ(held->query(), u"  abc\n"_s) << "the query is kept as typed";

    held.searches->answer(0, SearchMatches{{1, 2}, 2});
    ASSERT_TRUE(waitUntil([&] { return held->matches().has_value(); }));
    EXPECT_EQ(held->visibleIDs(), (std::vector<EntryId>{1, 2}));
}

TEST_F(SearchLifecycle, AnyChangeResetsThePageAndSelectionAndSearchesAgain)
{
    held->setQuery(u"abc"_s);
    ASSERT_TRUE(held.searches->waitForCalls(1));
    held.searches->answer(0, SearchMatches{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 10});
    ASSERT_TRUE(waitUntil([&] { return held->matches().has_value(); }));
    held->turnPage(1);
    held->activateEntry(9);
    ASSERT_EQ(held->page(), 1);
    ASSERT_EQ(held->selection(), 9);

    // Only white space was added: the searched text is the same, yet it counts.
    held->setQuery(u"abc "_s);
    EXPECT_EQ(held->page(), 0);
    EXPECT_FALSE(held->selection());
    EXPECT_FALSE(held->matches());
    ASSERT_TRUE(held.searches->waitForCalls(2));
    EXPECT_EQ(held.searches->request(1).query, u"abc"_s);
}

TEST_F(SearchLifecycle, QuickKeystrokesRunOneSearch)
{
    held.switches->holdPauses = true;
    int typed = 0;
    for (const QString &text : {u"a"_s, u"ab"_s, u"abc"_s}) {
        held->setQuery(text);
        // Wait for each task to reach its pause, so that calls are counted in
        // the order of the keystrokes.
        ASSERT_TRUE(held.pauses->waitForCalls(++typed));
    }

    // The first two tasks were stopped while they waited and end without a
    // search; only the last one's pause is still running.
    EXPECT_TRUE(held.pauses->wasStopped(0));
    EXPECT_TRUE(held.pauses->wasStopped(1));
    EXPECT_FALSE(held.pauses->wasStopped(2));
    ASSERT_TRUE(waitUntil([&] { return held->backgroundTaskCount() == 1; }));
    EXPECT_EQ(held.searches->count(), 0);

    held.pauses->answer(2, true);
    ASSERT_TRUE(held.searches->waitForCalls(1));
    EXPECT_EQ(held.searches->request(0).query, u"abc"_s);
    held.searches->answer(0, SearchMatches{{1}, 1});
    ASSERT_TRUE(held.settle());
    EXPECT_EQ(held.searches->count(), 1);
    EXPECT_EQ(held->matches(), (SearchMatches{{1}, 1}));
}

TEST_F(SearchLifecycle, QuickKeystrokesRunOneSearchWithTheRealPause)
{
    // Three changes in a row take far less than the pause.
    for (const QString &typed : {u"a"_s, u"ab"_s, u"abc"_s})
        held->setQuery(typed);
    ASSERT_TRUE(held.searches->waitForCalls(1));
    held.searches->answer(0, SearchMatches{{1}, 1});
    ASSERT_TRUE(held.settle());
    EXPECT_EQ(held.searches->count(), 1);
    EXPECT_EQ(held.searches->request(0).query, u"abc"_s);
}

TEST_F(SearchLifecycle, AStaleSearchIsNeverShown)
{
    std::vector<std::optional<SearchMatches>> shown;
    whenChanged(held.model.get(), WorkspaceModel::Change::Matches, held.model.get(),
                [&] { shown.push_back(held->matches()); });

    held->setQuery(u"ab"_s);
    ASSERT_TRUE(held.searches->waitForCalls(1));
    held->setQuery(u"abc"_s);
    EXPECT_TRUE(held.searches->wasStopped(0));
    ASSERT_TRUE(held.searches->waitForCalls(2));

    // The old search finishes anyway, after the newer keystroke, and its
    // thread ends; then the newer one.
    held.searches->answer(0, SearchMatches{{1, 2, 3}, 3});
    ASSERT_TRUE(waitUntil([&] { return held->backgroundTaskCount() == 1; }));
    held.searches->answer(1, SearchMatches{{2}, 1});
    ASSERT_TRUE(held.settle());

    EXPECT_EQ(held->matches(), (SearchMatches{{2}, 1}));
    for (const auto &matches : shown)
        EXPECT_NE(matches, (SearchMatches{{1, 2, 3}, 3}));
}

TEST_F(SearchLifecycle, AFinishedSearchIsShownWhenOtherWorkStartsFirst)
{
    held->setQuery(u"abc"_s);
    ASSERT_TRUE(held.searches->waitForCalls(1));
    held.searches->answer(0, SearchMatches{{1, 2}, 2});
    // The search has ended and posted its matches, but the main thread has
    // not looked at them yet when a mount change starts a volume listing.
    ASSERT_TRUE(waitWithoutEvents([&] { return held->backgroundTaskCount() == 0; }));
    held->refreshVolumes();
    ASSERT_TRUE(held.listings->waitForCalls(1));
    ASSERT_TRUE(waitUntil([&] { return held->matches().has_value(); }));
    EXPECT_EQ(held->matches(), (SearchMatches{{1, 2}, 2}));
}

TEST_F(SearchLifecycle, AFailedSearchLeavesNoMatches)
{
    held->setQuery(u"abc"_s);
    ASSERT_TRUE(held.searches->waitForCalls(1));
    held.searches->answer(0, std::nullopt);
    ASSERT_TRUE(held.settle());
    EXPECT_FALSE(held->matches());
    EXPECT_TRUE(held->visibleIDs().empty());
}

TEST_F(SearchLifecycle, ClearingTheQueryShowsTheFolderAgain)
{
    held->setQuery(u"abc"_s);
    ASSERT_TRUE(held.searches->waitForCalls(1));
    held.searches->answer(0, SearchMatches{{1}, 1});
    ASSERT_TRUE(waitUntil([&] { return held->matches().has_value(); }));

    held->setQuery(QString());
    EXPECT_FALSE(held->matches());
    EXPECT_EQ(held->visibleIDs().size(), 10u);
    EXPECT_TRUE(held.settle());
    EXPECT_EQ(held.searches->count(), 1);
}

TEST(SearchBeforeAnyScan, TypingOnlyStoresTheQuery)
{
    HeldModel held;
    const ChangeSpy changes(held.model.get());
    held->setQuery(u"song"_s);
    EXPECT_EQ(changes.count(WorkspaceModel::Change::Query), 1);
    EXPECT_TRUE(held->hasQuery());
    EXPECT_FALSE(held->matches());
    EXPECT_TRUE(held.settle());
    EXPECT_EQ(held.searches->count(), 0);
}

// The largest files: a filter lists them in place of the folder's items, a
// query narrows them, and leaving the results in any way drops the filter.
class LargestFilesLifecycle : public testing::Test
{
protected:
    void SetUp() override
    {
        held.publish(place, [] {
            ScanMaker scan;
            const EntryId media = scan.folder(0, "media");
            scan.file(media, "film.mov", 900, FileSpectrum::video);
            scan.file(0, "clip.mov", 500, FileSpectrum::video);
            scan.file(0, "notes.txt", 100, FileSpectrum::document);
            return scan.take();
        });
    }
    // Answers the latest held call with the ids given.
    void answerLatest(std::vector<EntryId> ids)
    {
        const auto total = static_cast<std::int64_t>(ids.size());
        held.searches->answer(held.searches->count() - 1, SearchMatches{std::move(ids), total});
        ASSERT_TRUE(waitUntil([&] { return held->matches().has_value(); }));
    }

    HeldModel held;
};

TEST_F(LargestFilesLifecycle, AFilterListsTheLargestFilesUnderTheFolderAndAQueryNarrowsThem)
{
    held->showLargestFiles(FileSpectrum::video);
    EXPECT_TRUE(held->showsResults());
    EXPECT_FALSE(held->hasQuery());
    EXPECT_EQ(held->fileFilter(), FileFilter{FileSpectrum::video});
    ASSERT_TRUE(held.searches->waitForCalls(1)) << "a filter waits for no pause";
    SearchRequest request = held.searches->request(0);
    EXPECT_EQ(request.filter, FileFilter{FileSpectrum::video});
    EXPECT_EQ(request.folder, 0);
    EXPECT_EQ(request.query, QString());
    EXPECT_EQ(request.limit, WorkspaceModel::searchLimit);
    answerLatest({2, 3});
    EXPECT_EQ(held->visibleIDs(), (std::vector<EntryId>{2, 3}));

    // A query typed narrows the class's files by name.
    held->setQuery(u" film "_s);
    ASSERT_TRUE(held.searches->waitForCalls(2));
    request = held.searches->request(1);
    EXPECT_EQ(request.filter, FileFilter{FileSpectrum::video});
    EXPECT_EQ(request.query, u"film"_s);
    answerLatest({2});

    // The token removed: the query goes on as a plain search.
    held->clearFileFilter();
    EXPECT_FALSE(held->fileFilter());
    EXPECT_TRUE(held->showsResults());
    ASSERT_TRUE(held.searches->waitForCalls(3));
    EXPECT_EQ(held.searches->request(2).filter, std::nullopt);
    EXPECT_EQ(held.searches->request(2).query, u"film"_s);
}

TEST_F(LargestFilesLifecycle, LeavingTheResultsInAnyWayShowsTheFolderAgain)
{
    const auto leaveBy = [&](const char *how, const std::function<void()> &leave) {
        const int calls = held.searches->count();
        held->showLargestFiles(std::nullopt);
        ASSERT_TRUE(held.searches->waitForCalls(calls + 1));
        answerLatest({2, 3, 4});
        leave();
        EXPECT_FALSE(held->fileFilter()) << how;
        EXPECT_FALSE(held->showsResults()) << how;
        EXPECT_FALSE(held->matches()) << how;
        EXPECT_EQ(held->visibleIDs().size(), 3u) << how << ": the root's items";
    };
    leaveBy("up", [&] { held->goUp(); });
    leaveBy("leaving", [&] { held->leaveResults(); });
    leaveBy("a crumb", [&] { held->openFolder(0); });
    leaveBy("a scan of another place", [&] {
        held.publish(makeFolderSource(u"/data/other"_s), [] {
            ScanMaker scan("/data/other");
            for (const char *name : {"a", "b", "c"})
                scan.file(0, name, 10);
            return scan.take();
        });
    });
}

TEST_F(LargestFilesLifecycle, AFoldersLargestFilesOpenTheFolderAndARescanKeepsTheFilter)
{
    const EntryId media = 1;
    ASSERT_EQ(held->scan()->entry(media).nameString(), u"media"_s);
    held->showLargestFilesIn(media);
    EXPECT_EQ(held->folderID(), media);
    EXPECT_EQ(held->fileFilter(), FileFilter{});
    ASSERT_TRUE(held.searches->waitForCalls(1));
    EXPECT_EQ(held.searches->request(0).folder, media);
    // A file is no folder to look under.
    held->showLargestFilesIn(3);
    EXPECT_EQ(held->folderID(), media);

    // The same place scanned again: the filter stays and lists anew.
    const int before = held.searches->count();
    held.publish(place, [] {
        ScanMaker scan;
        const EntryId folder = scan.folder(0, "media");
        scan.file(folder, "film.mov", 950, FileSpectrum::video);
        return scan.take();
    });
    EXPECT_EQ(held->fileFilter(), FileFilter{});
    ASSERT_TRUE(held.searches->waitForCalls(before + 1));
    EXPECT_EQ(held.searches->request(before).folder, held->folderID());
}
