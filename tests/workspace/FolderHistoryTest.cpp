// The rules of the folder history on their own: what each side keeps, and
// what stepping passes over.

#include "workspace/FolderHistory.h"

#include <gtest/gtest.h>

#include <set>

using namespace Qt::StringLiterals;

namespace {

using Direction = FolderHistory::Direction;

QString folder(int number)
{
    return u"/data/root/%1"_s.arg(number);
}

const auto anyFolder = [](const QString &) { return true; };

// Steps until that side runs out; the folders reached, in order.
QStringList allTheWay(FolderHistory &history, Direction direction, QString current)
{
    QStringList reached;
    while (const std::optional<QString> location = history.step(direction, current, anyFolder)) {
        reached.append(*location);
        current = *location;
    }
    return reached;
}

} // namespace

TEST(FolderHistory, EachSideKeepsTheNearestFolders)
{
    FolderHistory history;
    const int visited = FolderHistory::limit + 20;
    for (int number = 0; number < visited; ++number)
        history.leave(folder(number));

    const QStringList back = allTheWay(history, Direction::back, folder(visited));
    ASSERT_EQ(back.size(), FolderHistory::limit);
    EXPECT_EQ(back.front(), folder(visited - 1));
    EXPECT_EQ(back.back(), folder(visited - FolderHistory::limit)) << "the oldest went first";
    EXPECT_FALSE(history.canGo(Direction::back));

    // Going all the way back filed every folder left under forward, and
    // forward keeps no more than back does.
    const QStringList forward = allTheWay(history, Direction::forward, back.back());
    ASSERT_EQ(forward.size(), FolderHistory::limit);
    EXPECT_EQ(forward.back(), folder(visited));
}

TEST(FolderHistory, LeavingAFolderForgetsForward)
{
    FolderHistory history;
    history.leave(folder(1));
    history.leave(folder(2));
    ASSERT_EQ(history.step(Direction::back, folder(3), anyFolder), folder(2));
    ASSERT_TRUE(history.canGo(Direction::forward));

    history.leave(folder(2));
    EXPECT_FALSE(history.canGo(Direction::forward));
    EXPECT_EQ(history.step(Direction::back, folder(4), anyFolder), folder(2));
}

TEST(FolderHistory, SteppingPassesOverWhatCannotBeShown)
{
    FolderHistory history;
    for (int number = 1; number <= 4; ++number)
        history.leave(folder(number));
    const std::set<QString> gone{folder(4), folder(3)};
    const auto shown = [&gone](const QString &location) { return !gone.contains(location); };

    EXPECT_EQ(history.step(Direction::back, folder(5), shown), folder(2));
    // Only the folder the step left is filed under forward, not those passed over.
    EXPECT_EQ(history.step(Direction::forward, folder(2), anyFolder), folder(5));
    EXPECT_FALSE(history.canGo(Direction::forward));

    // Nothing left that can be shown: that side is spent, the other stays.
    FolderHistory spent;
    spent.leave(folder(3));
    spent.leave(folder(4));
    ASSERT_EQ(spent.step(Direction::back, folder(5), anyFolder), folder(4));
    EXPECT_EQ(spent.step(Direction::back, folder(4), [](const QString &) { return false; }), std::nullopt);
    EXPECT_FALSE(spent.canGo(Direction::back));
    EXPECT_TRUE(spent.canGo(Direction::forward));
}

TEST(FolderHistory, KeepingOnlyWhatExistsPrunesBothSides)
{
    FolderHistory history;
    for (int number = 1; number <= 4; ++number)
        history.leave(folder(number));
    ASSERT_EQ(history.step(Direction::back, folder(5), anyFolder), folder(4));
    ASSERT_EQ(history.step(Direction::back, folder(4), anyFolder), folder(3));
    // back: 1 2, forward: 5 4.

    const FolderHistory before = history;
    history.keepOnly(anyFolder);
    EXPECT_EQ(history, before) << "nothing gone, nothing changed";

    history.keepOnly([](const QString &location) { return location != folder(2) && location != folder(4); });
    EXPECT_EQ(allTheWay(history, Direction::back, folder(3)), QStringList{folder(1)});
    EXPECT_EQ(history.step(Direction::forward, folder(1), anyFolder), folder(3));
    EXPECT_EQ(history.step(Direction::forward, folder(3), anyFolder), folder(5));
    EXPECT_FALSE(history.canGo(Direction::forward));
}
