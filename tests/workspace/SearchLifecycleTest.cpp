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
    void SetUp() override
    {
        held.publish(place, tenFiles);
    }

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
