/*
 * Holds two ways of opening a folder to one contract by passing each to the same helper. The
 * helper builds a small tree with links, a file and nested folders, then checks that a plain path
 * yields a descriptor for that very folder and that the other paths yield an error number.
 */
#include "platform/PinnedFolder.h"
#include "support/TemporaryTree.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

namespace {

using Opener = std::variant<FileDescriptor, int> (*)(const QByteArray &);

void expectOpensOnlyPlainFolders(Opener open)
{
    TemporaryTree tree;
    tree.folder("a");
    tree.folder("a/b");
    tree.file("a/file");
    tree.symlink("b", "a/link");
    tree.symlink(tree.path("a"), "elsewhere");

    const auto opened = open(QByteArray::fromStdString(tree.path("a/b")));
    ASSERT_TRUE(std::holds_alternative<FileDescriptor>(opened));
    struct stat byDescriptor;
    struct stat byPath;
    ASSERT_EQ(::fstat(std::get<FileDescriptor>(opened).get(), &byDescriptor), 0);
    ASSERT_EQ(::lstat(tree.path("a/b").c_str(), &byPath), 0);
    // Inode and device together identify a folder, so this proves the descriptor is the folder at
    // that path.
    EXPECT_EQ(byDescriptor.st_ino, byPath.st_ino);
    EXPECT_EQ(byDescriptor.st_dev, byPath.st_dev);

    // Either error will do for a link, whether it is the last component or lies on the way. Paths
    // with dots are refused with EINVAL even where they would lead to a/b.
    const struct {
        std::string path;
        std::initializer_list<int> errors;
    } refusals[] = {
        {tree.path("a/link"), {ELOOP, ENOTDIR}},
        {tree.path("elsewhere/b"), {ELOOP, ENOTDIR}},
        {tree.path("a/file"), {ENOTDIR}},
        {tree.path("a/missing"), {ENOENT}},
        {tree.path("a/../a/b"), {EINVAL}},
        {tree.path("a/./b"), {EINVAL}},
        {"relative/a", {EINVAL}},
        {"", {EINVAL}},
    };
    for (const auto &refusal : refusals) {
        const auto result = open(QByteArray::fromStdString(refusal.path));
        ASSERT_TRUE(std::holds_alternative<int>(result)) << refusal.path;
        EXPECT_NE(std::find(refusal.errors.begin(), refusal.errors.end(), std::get<int>(result)), refusal.errors.end())
            << refusal.path << ": " << std::get<int>(result);
    }
}

} // namespace

TEST(PinnedFolder, OpensOnlyFoldersReachedWithoutLinks)
{
    expectOpensOnlyPlainFolders(openFolderWithoutLinks);
}

TEST(PinnedFolder, StepByStepOpensOnlyFoldersReachedWithoutLinks)
{
    expectOpensOnlyPlainFolders(openFolderStepByStep);
}
