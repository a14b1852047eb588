#pragma once

#include "scan/table/EntryKind.h"
#include "scan/table/FileSpectrum.h"
#include "scan/table/ScanFailure.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the parsing thread found in a scan file, item by item in the file's
// order, for the thread that builds the table: the name as the text gives
// it, whether it is text, the kind its fields settle and the hard link it
// counts by.
struct ParsedItem {
    enum class Event : std::uint8_t {
        root,   // the root folder; its name is its whole path
        item,   // a file, link, other or unavailable item
        folder, // a folder whose items follow until its close
        close,  // the end of the folder opened last
    };

    std::int64_t offset = 0; // of the item's info object, where a fault found while building it lies
    std::int64_t allocated = 0;
    std::uint64_t device = 0; // of a hard link
    std::uint64_t inode = 0;
    std::uint32_t nameOffset = 0; // into its chunk's names
    std::uint32_t nameLength = 0;
    Event event = Event::item;
    EntryKind kind = EntryKind::file;
    FileSpectrum spectrum = FileSpectrum::unknown; // the root's; the builder classifies the others
    bool nameIsText = true;                        // valid UTF-8: a name that is not gets no row
    bool hardLink = false;                         // counted once by (device, inode)
    bool registersInode = false;                   // said it is linked, with an inode: the registry's memory
    bool readError = false;                        // a folder the writer could not read to the end
};

// A run of parsed items with their names back to back. Chunks are reused
// from run to run: the parsing allocates nothing per item once they have grown.
struct ParsedChunk {
    static constexpr std::size_t mostItems = 1024;
    static constexpr std::size_t mostNameBytes = 64 * 1024;

    std::vector<ParsedItem> items;
    std::string names;
    double fractionRead = 0; // of the file, once the chunk was full
    bool compressed = false; // the text was, which a fault found while building says

    bool isFull() const { return items.size() >= mostItems || names.size() >= mostNameBytes; }
    std::string_view name(const ParsedItem &item) const { return {names.data() + item.nameOffset, item.nameLength}; }
    void clear()
    {
        items.clear();
        names.clear();
    }
};

// Hands chunks from the parsing thread to the building one, a few at a time:
// the parser waits while all of them are full, the builder while none is.
// Then, once, how the parsing ended. Either side may give up, which wakes
// the other.
class ParsedChunkQueue
{
public:
    ParsedChunkQueue();

    // The parser's side. A chunk to fill, or nothing once the builder gave up.
    ParsedChunk *emptyChunk();
    void publish(ParsedChunk *chunk);
    // How the parsing ended: nothing when the text was read to its end
    // without fault, else why not. Items published before it stand.
    void finish(std::optional<ScanFailure> failure);
    bool abandoned() const;
    void setFractionRead(double fraction);

    // The builder's side. The next chunk full of items, or nothing when the
    // parsing has ended with every chunk taken (hasEnded()) or `wait` has passed.
    ParsedChunk *nextChunk(std::chrono::milliseconds wait);
    // Gives a chunk read through back to the parser.
    void recycle(ParsedChunk *chunk);
    bool hasEnded() const;
    // How the parsing ended, once hasEnded().
    std::optional<ScanFailure> ending() const;
    // Tells the parser to stop at once.
    void abandon();
    double fractionRead() const;

private:
    static constexpr std::size_t chunkCount = 8;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::array<ParsedChunk, chunkCount> m_chunks;
    std::vector<ParsedChunk *> m_free;
    std::vector<ParsedChunk *> m_full; // in the file's order
    bool m_ended = false;
    bool m_abandoned = false;
    std::optional<ScanFailure> m_ending;
    double m_fractionRead = 0;
};
