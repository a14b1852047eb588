#include "scan/walk/InnerMountPoints.h"

#include "support/TemporaryTree.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

struct stat statusOf(const std::string &path)
{
    struct stat status {
    };
    if (::lstat(path.c_str(), &status) != 0)
        ADD_FAILURE() << "cannot read the status of " << path;
    return status;
}

// A mountinfo line with the mount point written as the kernel escapes it.
QByteArray mountInfoLine(int id, const std::string &mountPoint)
{
    QByteArray escaped = QByteArray::fromStdString(mountPoint);
    escaped.replace(" ", "\\040");
    return QByteArray::number(id) + " 1 0:42 / " + escaped + " rw,relatime shared:1 - tmpfs none rw\n";
}

} // namespace

TEST(InnerMountPoints, TellsAMountPointFromTheSameItemAtItsOwnPlace)
{
    // A hard link stands in for a bind mount of a file: the same identity at
    // two paths, of which the table lists one.
    TemporaryTree tree;
    tree.folder("sub");
    tree.file("sub/file", 5000);
    tree.hardLink("sub/file", "place with space");
    tree.folder("plain");
    TemporaryTree elsewhere;

    QByteArray text;
    int id = 100;
    for (const std::string &mountPoint :
         {std::string("/"), tree.root(), tree.path("place with space"), tree.path("missing"), elsewhere.root()})
        text += mountInfoLine(id++, mountPoint);
    const QList<MountEntry> table = parseMountInfo(text);
    ASSERT_EQ(table.size(), 5);
    const dev_t device = statusOf(tree.root()).st_dev;

    // Whether the item is a mount point inside the tree, and inside "/".
    const struct {
        std::string path;
        bool insideTree;
        bool insideSlash;
    } cases[] = {
        {tree.path("place with space"), true, true},
        {tree.path("sub/file"), false, false}, // the same file, at its own place
        {tree.root(), false, true},            // a root is never another volume
        {tree.path("plain"), false, false},
        {elsewhere.root(), false, true}, // outside the tree
    };
    const InnerMountPoints insideTree(tree.root(), device, table);
    const InnerMountPoints insideSlash("/", device, table);
    for (const auto &testCase : cases) {
        const struct stat status = statusOf(testCase.path);
        EXPECT_EQ(insideTree.contains(status, testCase.path), testCase.insideTree) << testCase.path;
        EXPECT_EQ(insideSlash.contains(status, testCase.path), testCase.insideSlash) << testCase.path << " inside /";
    }
    EXPECT_FALSE(insideSlash.contains(statusOf("/"), "/"));

    // Only the root's device counts: other devices are told apart by number.
    EXPECT_TRUE(InnerMountPoints(tree.root(), device + 1, table).isEmpty());
    const InnerMountPoints none(tree.root(), device, {});
    EXPECT_TRUE(none.isEmpty());
    EXPECT_FALSE(none.contains(statusOf(tree.path("place with space")), tree.path("place with space")));
}
