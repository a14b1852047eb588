/*
 * Builds a known folder tree inside a TemporaryTree, alters it in one step and records what the
 * altered items occupied before and after. The constructor writes the earlier state; change()
 * measures it, edits it and measures again, so it runs once, before the changes or totals are
 * read. Sizes come from the files on disk, not from the lengths asked for, so the expectations
 * hold whatever the file system's block size. The tree is held by reference and must outlive the
 * object.
 */
#include "support/ChangingTree.h"

#include <filesystem>
#include <set>
#include <utility>

#include <dirent.h>
#include <sys/stat.h>

namespace {

using Inode = std::pair<dev_t, ino_t>;

// What a scan could not name, it does not count.
bool isText(const std::string &name)
{
    // The byte 0xff occurs in no valid UTF-8 text. Other malformed names would still pass as text
    // here.
    return name.find('\xff') == std::string::npos;
}

// Allocated bytes of an item with everything below it, a file of several
// names once, as du counts them.
std::int64_t treeBytes(const std::string &path, std::set<Inode> &seen)
{
    struct stat status;
    // lstat measures a symbolic link itself and does not follow it. An item that is missing counts
    // as 0 bytes.
    if (::lstat(path.c_str(), &status) != 0)
        return 0;
    std::int64_t bytes = 0;
    // Only a file with several links goes through the set: insert() reports false for an inode
    // already met, so its second name adds 0. st_blocks counts units of 512 bytes: 100'000 bytes
    // on 4096-byte blocks take 25 blocks, thus 200 units or 102'400 bytes.
    if (S_ISDIR(status.st_mode) || status.st_nlink <= 1 || seen.insert({status.st_dev, status.st_ino}).second)
        bytes = std::int64_t(status.st_blocks) * 512;
    if (!S_ISDIR(status.st_mode))
        return bytes;
    DIR *folder = ::opendir(path.c_str());
    if (!folder)
        return bytes;
    while (const dirent *item = ::readdir(folder)) {
        const std::string name = item->d_name;
        // Following "." or ".." would recurse without end.
        if (name != "." && name != ".." && isText(name))
            bytes += treeBytes(path + "/" + name, seen);
    }
    ::closedir(folder);
    return bytes;
}

// The hex escape stops at the dot, which is no hex digit, so the name holds the single byte 0xff.
const char *const badName = "odd/bad\xff.txt";

} // namespace

ChangingTree::ChangingTree(const TemporaryTree &tree)
    : m_tree(tree)
{
    m_tree.setMode("", 0755); // a walk as another user comes in
    for (const char *folder :
         {"place", "place/logs", "place/downloads", "place/photos", "place/build", "place/disc", "place/odd"})
        m_tree.folder(folder);
    m_tree.file("place/logs/app.log", 100'000);
    m_tree.file("place/data.db", 800'000);
    m_tree.file("place/downloads/setup.iso", 2'000'000);
    m_tree.file("place/downloads/readme.txt", 5'000);
    m_tree.file("place/photos/beach.jpg", 300'000);
    m_tree.file("place/photos/sea.jpg", 100'000);
    m_tree.file("place/build/out.o", 50'000);
    m_tree.file(std::string("place/") + originalName, 1'000'000);
    m_tree.file("place/notes.txt", 10'000);
    m_tree.file("place/odd/ok.txt", 10'000);
    m_tree.file(std::string("place/") + badName, 20'000);
}

std::int64_t ChangingTree::bytesOf(const std::string &relative) const
{
    // A fresh set for each call, so either name of the image, measured alone, gives its full
    // blocks.
    std::set<Inode> seen;
    return treeBytes(m_tree.path("place/" + relative), seen);
}

void ChangingTree::change()
{
    const auto replaceFile = [&](const std::string &relative, std::int64_t size) {
        std::filesystem::remove(m_tree.path("place/" + relative));
        m_tree.file("place/" + relative, size);
    };
    // The earlier sizes have to be taken before the first edit below, which destroys what they
    // measure.
    m_oldTotal = bytesOf("");
    m_imageBytes = bytesOf(originalName);
    const std::int64_t log = bytesOf("logs/app.log");
    const std::int64_t database = bytesOf("data.db");
    const std::int64_t download = bytesOf("downloads/setup.iso");
    const std::int64_t photos = bytesOf("photos");
    const std::int64_t build = bytesOf("build");
    const std::int64_t ok = bytesOf("odd/ok.txt");
    const std::int64_t odd = bytesOf("odd");

    replaceFile("logs/app.log", 900'000);
    replaceFile("data.db", 200'000);
    std::filesystem::remove(m_tree.path("place/downloads/setup.iso"));
    std::filesystem::rename(m_tree.path("place/photos"), m_tree.path("place/pictures"));
    // The folder must go before a file can take its name; the list below therefore has "build"
    // twice, once gone and once added.
    std::filesystem::remove_all(m_tree.path("place/build"));
    m_tree.file("place/build", 70'000);
    // The second name adds no blocks for the image, and m_newTotal counts them once.
    m_tree.hardLink(std::string("place/") + originalName, std::string("place/") + newName);
    m_tree.folder("place/cache");
    m_tree.folder("place/cache/thumbs");
    m_tree.file("place/cache/thumbs/a.png", 400'000);
    m_tree.file("place/cache/thumbs/b.png", 100'000);
    replaceFile("odd/ok.txt", 40'000);
    replaceFile(badName, 60'000);
    m_newTotal = bytesOf("");

    // The old sizes are the values saved above, the new ones are measured here after all edits. A
    // rename shows as one item gone and another added.
    m_changes = {
        {"logs/app.log", "grown", log, bytesOf("logs/app.log")},  {"data.db", "shrunk", database, bytesOf("data.db")},
        {"downloads/setup.iso", "gone", download, std::nullopt},  {"photos", "gone", photos, std::nullopt},
        {"pictures", "added", std::nullopt, bytesOf("pictures")}, {"build", "gone", build, std::nullopt},
        {"build", "added", std::nullopt, bytesOf("build")},       {"cache", "added", std::nullopt, bytesOf("cache")},
        {"odd/ok.txt", "grown", ok, bytesOf("odd/ok.txt")},       {"odd", "unknown", odd, bytesOf("odd")},
    };
}

std::vector<ExpectedChange> ChangingTree::linkedChanges(bool countedAtNewName) const
{
    if (!countedAtNewName)
        return {{newName, "added", std::nullopt, 0}};
    // The two differences cancel out, since a link moves no data.
    return {{originalName, "shrunk", m_imageBytes, 0}, {newName, "added", std::nullopt, m_imageBytes}};
}
