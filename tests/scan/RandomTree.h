#pragma once

#include "support/TemporaryTree.h"

#include <cstdint>
#include <string>
#include <vector>

// The shape of a tree drawn by growRandomTree.
struct RandomTreeShape {
    int items = 300;         // drawn one by one: folders, files, links and the rest
    int chainDepth = 25;     // a chain of nested folders, each with a file
    int wideFolderItems = 0; // one folder with this many empty files
    bool namesThatAreNotText = true;
};

// Grows a tree in `tree` drawn from `seed`, the same for the same seed:
// folders nested at random, files of several sizes and types, sparse files,
// hard links across folders, symbolic links (also dangling ones), fifos,
// empty folders, package folders, names that are not valid UTF-8. Returns the
// relative paths of the folders it made below the root.
std::vector<std::string> growRandomTree(const TemporaryTree &tree, std::uint32_t seed, const RandomTreeShape &shape);
