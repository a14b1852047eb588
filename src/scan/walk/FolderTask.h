#pragma once

#include "scan/table/EntryKind.h"
#include "scan/table/FileIdentity.h"
#include "scan/table/FileSpectrum.h"

#include <atomic>
#include <cstddef>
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
// read. A task lives in an array of its parent's sub-folders, so it stays
// where it is until the parent's listing is released, which happens only
// after its whole subtree has gone into the table.
//
// The sub-folders of a wide folder are handed to the other readers in
// batches while it is still being listed: those first ones have their names
// copied beside them, as the listing's name buffer may still move; the rest
// are prepared once the listing ends, their names in that buffer.
struct FolderTask {
    enum class State : std::uint8_t { queued, reading, read };
    static constexpr std::uint32_t spreadBatchSize = 256;
    struct SpreadBatch {
        std::unique_ptr<FolderTask[]> tasks; // spreadBatchSize of them
        std::unique_ptr<char[]> names;
    };
    struct SpreadSubfolders {
        std::vector<SpreadBatch> batches;
        std::uint32_t count = 0;
        // Guarded by the walk's lock: where the next ones go in the queue,
        // below those queued before.
        std::size_t queueFloor = SIZE_MAX;
    };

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
    // The items of kind directory, in the same order: the first ones in the
    // batches handed out while listing, if any, the rest in `subfolders`.
    std::unique_ptr<SpreadSubfolders> spread;
    std::unique_ptr<FolderTask[]> subfolders;
    std::uint32_t subfolderCount = 0; // of both kinds
    bool unreadable = false;          // it could not be opened or not be listed to the end

    std::string_view nameOf(const ListedItem &item) const { return {names.data() + item.nameOffset, item.nameLength}; }
    std::uint32_t spreadCount() const { return spread ? spread->count : 0; }
    FolderTask &subfolder(std::uint32_t index)
    {
        const std::uint32_t spreadFirst = spreadCount();
        if (index < spreadFirst)
            return spread->batches[index / spreadBatchSize].tasks[index % spreadBatchSize];
        return subfolders[index - spreadFirst];
    }

    // Frees the listing once its rows are in the table.
    void releaseListing()
    {
        std::vector<ListedItem>().swap(items);
        std::vector<char>().swap(names);
        spread.reset();
        subfolders.reset();
        subfolderCount = 0;
    }
};
