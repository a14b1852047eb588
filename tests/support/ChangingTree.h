#pragma once

#include "support/TemporaryTree.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One item's change between the two states of a ChangingTree, as the file
// system sizes it: allocated blocks, a folder with all it holds, a file of
// several names once.
struct ExpectedChange {
    std::string path; // below the place
    std::string kind; // grown, shrunk, added, gone or unknown
    std::optional<std::int64_t> oldBytes;
    std::optional<std::int64_t> newBytes;

    std::int64_t difference() const { return newBytes.value_or(0) - oldBytes.value_or(0); }
};

// A place made in a test's tree as it was, then changed the way a month of
// use changes one: a log grown, a database shrunk, a download removed, a
// folder renamed, a build folder replaced by a file, a new cache, a second
// name for a disc image, and a folder holding a name that is not text,
// whose file of that name grows unseen.
class ChangingTree
{
public:
    // Makes the place in its earlier state, in "place" below the tree's root.
    explicit ChangingTree(const TemporaryTree &tree);

    std::string place() const { return m_tree.path("place"); }
    // Brings the place to its later state and notes what changed.
    void change();

    // The changes an item-by-item comparison lists, after change(). The
    // disc image's two names are left to linkedChanges(): which of them
    // counts the blocks is the later scan's choice.
    const std::vector<ExpectedChange> &changes() const { return m_changes; }
    // The image's two names, given whether the later scan counts its
    // blocks at the new name: that one then grows from nothing, the old
    // name drops to nothing; otherwise only the new name, empty, is added.
    std::vector<ExpectedChange> linkedChanges(bool countedAtNewName) const;
    static constexpr const char *originalName = "disc/image.iso";
    static constexpr const char *newName = "disc/copy.iso";

    // The place's bytes then and now, names that are not text left out as a
    // scan leaves them out.
    std::int64_t oldTotal() const { return m_oldTotal; }
    std::int64_t newTotal() const { return m_newTotal; }

private:
    std::int64_t bytesOf(const std::string &relative) const;

    const TemporaryTree &m_tree;
    std::vector<ExpectedChange> m_changes;
    std::int64_t m_imageBytes = 0;
    std::int64_t m_oldTotal = 0;
    std::int64_t m_newTotal = 0;
};
