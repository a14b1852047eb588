#pragma once

#include "scan/compare/ScanComparison.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <variant>

struct CompareOptions {
    // Compares scans of places at different paths whose top folders have the
    // same name (a copy of a tree, a disk mounted elsewhere): the paths below
    // the tops are matched as usual.
    bool acceptOtherRoot = false;
};

// Why two scans were not compared.
struct CompareFailure {
    enum class Kind : std::uint8_t {
        otherRoot,      // the scans are of different places
        otherTopFolder, // different places, and even their top folders' names differ
        tooManyEntries, // together more entries than the rows of one comparison can count
        cancelled,      // a stop was requested: an outcome of its own, never shown
    };
    Kind kind = Kind::otherRoot;

    // Why, as one sentence for the user; empty for a cancellation.
    QString localizedDescription(const DiskScan &oldScan, const DiskScan &newScan) const;

    friend bool operator==(const CompareFailure &, const CompareFailure &) = default;
};

using CompareResult = std::variant<ScanComparison, CompareFailure>;
// Called on the comparing thread with the share of the later scan compared, 0 … 1.
using CompareProgressHandler = std::function<void(double fraction)>;

// Compares an earlier scan of a place with a later one, item by item.
//
// Items are matched by path: the same names, byte for byte as the tables
// store them, down the same folders. A folder in one scan and anything else
// in the other are two items, one gone and one added. Each scan's bytes are
// taken as that scan counted them: a further name of a hard-linked file
// holds none there, wherever the other scan counted the file.
//
// What a scan could not read never counts as a change: an item unavailable in
// either scan (unreadable, excluded, on another volume) is unknown, and so is
// a folder that either scan could not read to the end, with what it held in
// one scan only. A folder's own kind follows its total otherwise, so a
// folder holding unknown items may still have grown.
//
// One pass in step over both trees: every folder's children are sorted by
// name in scratch arrays that the next folder reuses, so the memory beyond
// the two scans is that of the table and of the largest folder. `stop` is
// checked every 1024 rows; progress is reported every 65536 and once at the
// end. Safe on any thread while others read the same scans.
CompareResult compareScans(std::shared_ptr<const DiskScan> oldScan, std::shared_ptr<const DiskScan> newScan,
                           const CompareOptions &options = {}, std::stop_token stop = {},
                           const CompareProgressHandler &progress = {});
