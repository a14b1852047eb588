#pragma once

#include "scan/table/EntryKind.h"
#include "scan/table/FileIdentity.h"
#include "scan/table/FileSpectrum.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include <sys/types.h>

// One item of a folder as a reader found it, waiting to become a row of the
// table. Fixed size; the name lies in its folder's name buffer.
struct ListedItem {
    FileIdentity identity;  // when hasStatus
    std::int64_t bytes = 0; // allocated bytes; 0 for an unavailable item
    std::uint32_t nameOffset = 0;
    std::uint32_t nameLength = 0;
    EntryKind kind = EntryKind::unavailable;
    FileSpectrum spectrum = FileSpectrum::unknown;
    bool hasStatus = false;
    bool nameIsText = true;      // false: no row, the folder counts it as trouble
    bool multiplyLinked = false; // a file with more than one hard link
};

// One folder of a parallel walk: where to find it, then, once a reader has
// read it, its items in directory order and the folders among them still to
// read. A task lives in its parent's array of sub-folders, so it stays where
// it is until the parent's listing is released, which happens only after its
// whole subtree has gone into the table.
struct FolderTask {
    enum class State : std::uint8_t { queued, reading, read };

    // Set before the task is shared, then unchanged.
    FolderTask *parent = nullptr;
    std::string_view name; // in the parent's name buffer; empty for the root
    dev_t device = 0;
    ino_t inode = 0;

    // Guarded by the walk's lock; `state` may also be read without it, and
    // once it says `read` everything below is complete and visible.
    std::atomic<State> state = State::queued;
    std::size_t queueSlot = 0;             // where the task waits while queued
    int descriptor = -1;                   // kept open while sub-folders may still be opened through it
    std::uint32_t unclaimedSubfolders = 0; // sub-folders nobody has taken to read yet
    std::uint32_t openingsThrough = 0;     // folders being opened through its descriptor right now
    std::uint32_t heldSlot = 0;            // its place among the walk's held descriptors

    // Written by the one reader of the task before it is marked read.
    std::vector<ListedItem> items;
    std::vector<char> names;
    std::unique_ptr<FolderTask[]> subfolders; // the items of kind directory, in the same order
    std::uint32_t subfolderCount = 0;
    bool unreadable = false; // it could not be opened or not be listed to the end

    std::string_view nameOf(const ListedItem &item) const { return {names.data() + item.nameOffset, item.nameLength}; }

    // Frees the listing once its rows are in the table.
    void releaseListing()
    {
        std::vector<ListedItem>().swap(items);
        std::vector<char>().swap(names);
        subfolders.reset();
        subfolderCount = 0;
    }
};
