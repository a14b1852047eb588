/*
 * Draws a tree item by item from one seeded generator, creating each item on disk as it is drawn.
 * Ordinary folders go into a list from which later parents are picked, and ordinary files into one
 * from which hard links take their targets. A nested chain and an optional wide folder are then
 * hung below folders from the same list, which is returned without the root. Each draw advances
 * the shared generator, so adding or reordering one changes all that follows for a seed.
 */
#include "RandomTree.h"

#include <random>

namespace {

std::string below(const std::string &folder, const std::string &name)
{
    return folder.empty() ? name : folder + "/" + name;
}

} // namespace

std::vector<std::string> growRandomTree(const TemporaryTree &tree, std::uint32_t seed, const RandomTreeShape &shape)
{
    std::mt19937 random(seed);
    // Gives 0 to count - 1; count must not be 0, as count - 1 would wrap.
    const auto pick = [&](std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
    };
    static const char *const extensions[] = {"",     ".jpg", ".MP3", ".c",    ".txt",
                                             ".zip", ".mkv", ".pdf", ".qqzz", ".tar.gz"};
    static const char *const folderExtensions[] = {"", "", "", ".app", ".bundle"};
    static const std::int64_t sizes[] = {0, 1, 100, 4096, 5000, 20000, 70000};

    std::vector<std::string> folders{""};
    std::vector<std::string> files;
    for (int index = 0; index < shape.items; ++index) {
        // Recent folders are likelier parents, so the tree grows deep as well as wide.
        const std::size_t recent = std::min<std::size_t>(folders.size(), 12);
        // With 40 folders, half the draws choose among indexes 28 to 39 and half among all. The
        // reference points into the vector, so it must not be used after a push_back.
        const std::string &parent = pick(2) ? folders[folders.size() - 1 - pick(recent)]
                                            : folders[pick(folders.size())];
        const std::string stem = "n" + std::to_string(index) + (pick(8) == 0 ? "\xc3\xa9" : "");
        const unsigned roll = static_cast<unsigned>(pick(100));
        // The bounds are cumulative percentages: 20 in 100 items are folders, the next 42 files,
        // and so on.
        if (roll < 20) {
            const std::string folder = below(parent, stem + folderExtensions[pick(std::size(folderExtensions))]);
            tree.folder(folder);
            folders.push_back(folder);
        } else if (roll < 62) {
            const std::string file = below(parent, stem + extensions[pick(std::size(extensions))]);
            tree.file(file, sizes[pick(std::size(sizes))]);
            files.push_back(file);
        } else if (roll < 66) {
            tree.sparseFile(below(parent, stem + ".img"), 1 << 20);
        } else if (roll < 78) {
            // Until a file exists, this roll creates nothing.
            if (!files.empty())
                tree.hardLink(files[pick(files.size())], below(parent, stem + ".link"));
        } else if (roll < 86) {
            tree.symlink(pick(2) ? tree.root() : "nowhere/" + stem, below(parent, stem + ".sym"));
        } else if (roll < 90) {
            tree.fifo(below(parent, stem + ".fifo"));
        } else if (roll < 95 || !shape.namesThatAreNotText) {
            // Kept out of the list, so it is never picked as a parent and stays empty.
            tree.folder(below(parent, stem + "-empty"));
        } else if (roll < 98) {
            tree.file(below(parent, stem + "-\xff.txt"), 100);
        } else {
            const std::string folder = below(parent, stem + "-\xfe");
            tree.folder(folder);
            tree.file(folder + "/inside", 5000);
        }
    }

    std::string chain = folders[pick(folders.size())];
    for (int level = 0; level < shape.chainDepth; ++level) {
        chain = below(chain, "c" + std::to_string(level));
        tree.folder(chain);
        folders.push_back(chain);
        tree.file(chain + "/f" + std::to_string(level), level % 3 ? 0 : 4096);
    }
    if (shape.wideFolderItems > 0) {
        // Drawn last, so asking for a wide folder leaves the rest of a seed's tree unchanged.
        const std::string wide = below(folders[pick(folders.size())], "wide");
        tree.folder(wide);
        folders.push_back(wide);
        for (int index = 0; index < shape.wideFolderItems; ++index)
            tree.file(wide + "/w" + std::to_string(index) + extensions[index % std::size(extensions)], 0);
    }
    folders.erase(folders.begin()); // the root
    return folders;
}
