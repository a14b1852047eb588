#pragma once

#include "scan/classes/FileClassification.h"
#include "scan/scanfile/InfoObject.h"
#include "scan/scanfile/JsonCursor.h"
#include "scan/scanfile/ParsedChunks.h"
#include "scan/scanfile/ScanFileInput.h"

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

// The first half of reading a scan file, on a thread of its own: the JSON
// text of the tree parsed and checked item by item into chunks for the
// thread that builds the table, which checks that the names are plain,
// classifies them and settles what depends on the rows before (ids, sizes
// counted once, the memory taken). Timed, the two halves take about as long.
//
// The grammar is checked here; a fault ends the parsing with it, after the
// items before it were handed on.
class ScanFileParser
{
public:
    ScanFileParser(ScanFileInput &input, ParsedChunkQueue &queue, std::stop_token stop);

    // Parses the whole text and finishes the queue with how it ended.
    void run();

private:
    // One folder of the file being read; not `recorded` while its items are
    // skipped, below an excluded folder. (Below a folder whose name is not
    // text they are handed on, and the builder skips them.)
    struct Frame {
        bool recorded;
        std::uint64_t device;
    };

    bool parse();
    // Between two pieces of the text: the stop request, and how far it came.
    bool beforePiece();
    bool readHeader();
    bool readTree();
    bool readInfo(ItemInfo &info);
    bool readField(InfoField field, ItemInfo &info);
    bool readSize(std::int64_t &out);
    bool readUnsigned(std::uint64_t &out, std::uint64_t most);
    bool openRoot(const ItemInfo &info, std::int64_t at);
    // Hands on the item (a folder when `isFolder`); nothing when it is left
    // out. `entered` tells whether its items are to be recorded below it.
    bool record(const ItemInfo &info, bool isFolder, std::int64_t at, bool &entered);
    // Room for one more item in the chunk being filled; false once the builder gave up.
    ParsedItem *nextItem(std::string_view name);
    // Hands the chunk being filled on, and takes the next one when `another`.
    bool publishChunk(bool another);
    ScanFailure failure() const;

    ScanFileInput &m_input;
    ParsedChunkQueue &m_queue;
    JsonCursor m_cursor;
    std::stop_token m_stop;
    ParsedChunk *m_chunk = nullptr;
    std::vector<Frame> m_frames;
    ExtensionMemo m_memo;
    std::string m_key;
    ItemInfo m_info;
    bool m_cancelled = false;
    bool m_abandoned = false;
};
