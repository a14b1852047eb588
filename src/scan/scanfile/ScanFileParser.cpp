/*
 * Turns the JSON text of a scan file into a flat run of root, item, folder and close events,
 * stored in chunks that another thread takes from a queue. run() drives it: parse() reads the
 * header and then the tree, and a reading method returns false once something stops it, which
 * unwinds to run(), where failure() picks the reason. The top of the stack of open folders is the
 * parent of the next item. One ItemInfo serves all info objects, so openRoot() or record() must
 * use it before the next is read.
 */
#include "scan/scanfile/ScanFileParser.h"

#include "scan/table/ScanReporter.h"
#include "scan/table/Utf8.h"

#include <cerrno>
#include <limits>
#include <new>

#include <sys/stat.h>

using Kind = ScanFileFault::Kind;

namespace {

// No file system nests folders anywhere near this deep; a file that does is
// made up, and the limit keeps its stack of open folders small.
constexpr std::size_t mostFolderDepth = 65536;
// Keys are short; one this long is not JSON any writer of the format makes.
constexpr std::size_t mostKeyBytes = 4096;
// Bounds the second version number in effect, since the first has to be exactly 1.
constexpr std::uint64_t mostVersion = 10000;

// Only the type bits count, not the permissions: 0100644 masks to 0100000, a file, and 0120777 to
// 0120000, a link. Sockets, pipes, devices and a mode of 0 come out as `other`.
EntryKind kindFromMode(std::uint32_t mode)
{
    switch (mode & S_IFMT) {
    case S_IFREG:
        return EntryKind::file;
    case S_IFDIR:
        return EntryKind::directory;
    case S_IFLNK:
        return EntryKind::link;
    default:
        return EntryKind::other;
    }
}

} // namespace

// The callback uses m_stop and the flags, which are initialised after m_cursor, so it must not run
// before this constructor is done.
ScanFileParser::ScanFileParser(ScanFileInput &input, ParsedChunkQueue &queue, std::stop_token stop)
    : m_input(input)
    , m_queue(queue)
    , m_cursor(input, [this] { return beforePiece(); })
    , m_stop(std::move(stop))
{
}

// The building thread loops until the queue has ended, so each way out of here calls finish().
// Running out of memory is caught because an exception leaving a thread's function would terminate
// the program.
void ScanFileParser::run()
{
    try {
        m_chunk = m_queue.emptyChunk();
        if (!m_chunk) {
            m_queue.finish(ScanFailure::cancellation());
            return;
        }
        const bool complete = parse();
        // Has to come before the last publishChunk(): when no further chunk was to be had, m_chunk
        // is null and there is nothing to hand on.
        if (m_abandoned) {
            m_queue.finish(ScanFailure::cancellation()); // nobody waits for the rest
            return;
        }
        // The items before a fault stand: building them may meet an earlier one.
        publishChunk(false);
        m_queue.finish(complete ? std::nullopt : std::optional<ScanFailure>(failure()));
    } catch (const std::bad_alloc &) {
        m_queue.finish(ScanFailure::posix(ENOMEM));
    }
}

bool ScanFileParser::parse()
{
    if (!readHeader() || !readTree())
        return false;
    // Whatever later versions add after the tree is skipped.
    while (m_cursor.take(',')) {
        if (!m_cursor.skipValue())
            return false;
    }
    // The bracket closes the outermost array, the one readHeader() opened.
    return m_cursor.expect(']') && m_cursor.expectEnd();
}

ScanFailure ScanFileParser::failure() const
{
    // A stop or a failed read ends the text early, so both are asked about before the cursor's
    // fault, which could then only describe the cut.
    if (m_cancelled)
        return ScanFailure::cancellation();
    if (m_input.status() == ScanFileInput::Status::systemError)
        return ScanFailure::posix(m_input.systemError());
    return ScanFailure::unreadableScanFile(m_cursor.fault().value_or(ScanFileFault{Kind::malformed, 0, false}));
}

// False stops the reading. The two flags differ in what run() does next: after a stop request the
// items parsed so far are still published, after an abandoned queue they are not.
bool ScanFileParser::beforePiece()
{
    if (m_stop.stop_requested()) {
        m_cancelled = true;
        return false;
    }
    if (m_queue.abandoned()) {
        m_abandoned = true;
        return false;
    }
    // Set for each piece and not only with a chunk, so that the building thread can report
    // progress while a long stretch yields no items.
    m_queue.setFractionRead(m_input.fractionRead());
    return true;
}

bool ScanFileParser::publishChunk(bool another)
{
    m_chunk->fractionRead = m_input.fractionRead();
    m_chunk->compressed = m_input.isCompressed();
    // From here the chunk belongs to the other thread, which recycles it; m_chunk is null until a
    // new one is taken.
    m_queue.publish(std::exchange(m_chunk, nullptr));
    if (!another)
        return true;
    m_chunk = m_queue.emptyChunk();
    if (!m_chunk) {
        m_abandoned = true;
        // The kind given here is never reported, because run() looks at m_abandoned before it
        // would call failure().
        return m_cursor.fail(Kind::cutShort, m_cursor.offset()); // stops the cursor
    }
    return true;
}

// The pointer is good only until the next call, which may publish the chunk it points into. Names
// lie end to end in the chunk: "ab" and then "cde" get offsets 0 and 2, lengths 2 and 3. The name
// is copied, so the caller's view need not last.
ParsedItem *ScanFileParser::nextItem(std::string_view name)
{
    if (m_chunk->isFull() && !publishChunk(true))
        return nullptr;
    ParsedItem &item = m_chunk->items.emplace_back();
    item.nameOffset = static_cast<std::uint32_t>(m_chunk->names.size());
    item.nameLength = static_cast<std::uint32_t>(name.size());
    m_chunk->names.append(name);
    return &item;
}

bool ScanFileParser::readHeader()
{
    // Anything but an array that starts with a number is not an export at all.
    const std::int64_t start = m_cursor.offset();
    if (!m_cursor.take('['))
        return m_cursor.fail(m_cursor.peek() < 0 && start > 0 ? Kind::cutShort : Kind::notAnExport, m_cursor.offset());
    const int first = m_cursor.peek();
    // A minus sign is let through so that `[-1` is refused below as an unsupported version, while
    // `["a"` is no export and a lone `[` is cut short.
    if (first != '-' && (first < '0' || first > '9'))
        return m_cursor.fail(first < 0 ? Kind::cutShort : Kind::notAnExport, m_cursor.offset());
    for (int part = 0; part < 2; ++part) {
        const std::int64_t at = m_cursor.offset();
        JsonCursor::Number version;
        if (!m_cursor.readNumber(version))
            return false;
        // `[1,2,` passes; `[2,0,` fails at the first number and `[1,10001,` at the second. The
        // position was taken before reading, so the fault does not point behind the number.
        const bool inRange = version.integral && !version.negative && !version.overflow && version.value <= mostVersion;
        if (!inRange || (part == 0 && version.value != 1))
            return m_cursor.fail(Kind::unsupportedVersion, at);
        if (!m_cursor.expect(','))
            return false;
    }
    // The metadata says who wrote the file and when; nothing of it is needed.
    if (m_cursor.peek() != '{')
        return m_cursor.fail(m_cursor.peek() < 0 ? Kind::cutShort : Kind::malformed, m_cursor.offset());
    return m_cursor.skipValue() && m_cursor.expect(',');
}

// Takes 0 up to 9223372036854775807, the most a signed 64-bit size holds; one more is refused
// before the cast could turn it negative. `out` is left alone on failure.
bool ScanFileParser::readSize(std::int64_t &out)
{
    const std::int64_t at = m_cursor.offset();
    JsonCursor::Number number;
    if (!m_cursor.readNumber(number))
        return false;
    if (!number.integral || number.negative || number.overflow
        || number.value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return m_cursor.fail(Kind::impossibleSize, at);
    out = static_cast<std::int64_t>(number.value);
    return true;
}

// The caller's `most` is what makes a later narrowing cast lossless, as for the 32-bit mode. A
// device, inode or mode out of range is reported as impossibleSize too.
bool ScanFileParser::readUnsigned(std::uint64_t &out, std::uint64_t most)
{
    const std::int64_t at = m_cursor.offset();
    JsonCursor::Number number;
    if (!m_cursor.readNumber(number))
        return false;
    if (!number.integral || number.negative || number.overflow || number.value > most)
        return m_cursor.fail(Kind::impossibleSize, at);
    out = number.value;
    return true;
}

// Called with the cursor behind the colon, and must use up one whole value, so that readInfo()
// finds a comma or the closing brace next. If a number's key comes twice, the later number wins,
// but a later null leaves the earlier one standing.
bool ScanFileParser::readField(InfoField field, ItemInfo &info)
{
    // The fields of the format; everything else, and null for a number, is skipped.
    if (field == InfoField::name) {
        info.hasName = true;
        return m_cursor.readString(info.name, mostNameBytes, Kind::badName);
    }
    const int next = m_cursor.peek();
    // This covers null for the boolean fields as well; only `excluded` goes on to its own
    // handling.
    if (next == 'n' && field != InfoField::excluded)
        return m_cursor.skipValue();
    std::uint64_t number = 0;
    switch (field) {
    case InfoField::allocated:
        return readSize(info.allocated);
    case InfoField::apparent: {
        std::int64_t apparent = 0; // not kept, but it must be a size like dsize
        return readSize(apparent);
    }
    case InfoField::device:
        if (!readUnsigned(number, std::numeric_limits<std::uint64_t>::max()))
            return false;
        info.device = number;
        return true;
    case InfoField::inode:
        if (!readUnsigned(number, std::numeric_limits<std::uint64_t>::max()))
            return false;
        info.inode = number;
        return true;
    case InfoField::mode:
        if (!readUnsigned(number, std::numeric_limits<std::uint32_t>::max()))
            return false;
        info.mode = static_cast<std::uint32_t>(number);
        return true;
    case InfoField::hardLinked:
        return m_cursor.readBoolean(info.hardLinked);
    case InfoField::readError:
        return m_cursor.readBoolean(info.readError);
    case InfoField::notRegular:
        return m_cursor.readBoolean(info.notRegular);
    case InfoField::excluded:
        // A string that says why ("pattern", "otherfs", "kernfs", …); older
        // writers gave true.
        if (next == '"') {
            info.excluded = true;
            return m_cursor.skipValue();
        }
        return m_cursor.readBoolean(info.excluded);
    case InfoField::name:
    case InfoField::other:
        break;
    }
    return m_cursor.skipValue();
}

bool ScanFileParser::readInfo(ItemInfo &info)
{
    // Nearly every info object is read in place; the rest, faults and all, below.
    m_cursor.peek();
    // Zero means the object could not be read in place, and the cursor has not moved, so the
    // slower way below starts at the same spot.
    if (const std::size_t taken = readInfoInPlace(m_cursor.pieceLeft(), info)) {
        m_cursor.advance(taken);
        return true;
    }
    // The try above may have set some fields before giving up; left there, a mode or device could
    // pass for this object's own.
    info.clear();

    const std::int64_t start = m_cursor.offset();
    if (!m_cursor.expect('{'))
        return false;
    if (!m_cursor.take('}')) {
        do {
            if (m_cursor.peek() != '"')
                return m_cursor.fail(m_cursor.peek() < 0 ? Kind::cutShort : Kind::malformed, m_cursor.offset());
            // The key is told apart before the cursor reads on, while a view of it is valid.
            std::string_view key;
            // False is no fault yet: the key is then read into m_key, and only if that fails too
            // does the object end here.
            if (!m_cursor.takePlainString(key, mostKeyBytes)) {
                if (!m_cursor.readString(m_key, mostKeyBytes, Kind::malformed))
                    return false;
                key = m_key;
            }
            const InfoField field = infoFieldOf(key);
            if (!m_cursor.expect(':') || !readField(field, info))
                return false;
        } while (m_cursor.take(','));
        if (!m_cursor.expect('}'))
            return false;
    }
    // `{}` is well formed but ends here. An empty name does not: openRoot() refuses it for the
    // root, the builder for other items.
    if (!info.hasName)
        return m_cursor.fail(Kind::badName, start);
    return true;
}

bool ScanFileParser::openRoot(const ItemInfo &info, std::int64_t at)
{
    // The root is named by its whole path on the machine it was read on.
    std::string_view path = info.name;
    // "/home/" becomes "/home" and "//" becomes "/", the last character always staying.
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    if (path.empty() || path.find('\0') != std::string::npos || !isValidUtf8(path))
        return m_cursor.fail(Kind::badName, at);
    ParsedItem *root = nextItem(path);
    if (!root)
        return false;
    root->event = ParsedItem::Event::root;
    root->offset = at;
    root->kind = EntryKind::directory;
    root->allocated = info.allocated;
    root->readError = info.readError;
    // The root is classified here because the builder takes its spectrum from the item; it
    // classifies the other rows itself.
    root->spectrum = classifyEntry(rootEntryName(path), EntryKind::directory, m_memo);
    // This frame is the parent readTree() relies on from its first step. A root without a device
    // counts as device 0, which folders and hard links below inherit unless they name their own.
    m_frames.push_back({true, info.device.value_or(0)});
    return true;
}

bool ScanFileParser::record(const ItemInfo &info, bool isFolder, std::int64_t at, bool &entered)
{
    entered = false;
    // The reference stays valid through nextItem(), which does not touch the stack of frames.
    const Frame &parent = m_frames.back();
    if (!parent.recorded)
        return true; // below a folder whose items are not recorded

    // The order decides: exclusion beats everything, and a read error makes a plain item
    // unavailable but leaves a folder a directory, whose items are still recorded. Mode and
    // notRegular are asked only for what is not a folder.
    EntryKind kind = EntryKind::file;
    if (info.excluded || (info.readError && !isFolder))
        kind = EntryKind::unavailable;
    else if (isFolder)
        kind = EntryKind::directory;
    else if (info.mode)
        kind = kindFromMode(*info.mode);
    else if (info.notRegular)
        kind = EntryKind::other;

    ParsedItem *item = nextItem(info.name);
    if (!item)
        return false;
    item->event = kind == EntryKind::directory ? ParsedItem::Event::folder : ParsedItem::Event::item;
    item->offset = at;
    item->kind = kind;
    item->allocated = info.allocated;
    item->readError = info.readError;
    item->nameIsText = isValidUtf8(info.name);
    item->registersInode = info.hardLinked && info.inode;
    // A file of several names counts at the first of them in the file.
    if (item->registersInode && kind != EntryKind::directory && kind != EntryKind::unavailable) {
        // Device and inode together identify the file, so a missing device is taken from the
        // folder: with a parent on device 5, the link is on 5.
        item->hardLink = true;
        item->device = info.device.value_or(parent.device);
        item->inode = *info.inode;
    }
    entered = kind == EntryKind::directory;
    return true;
}

// Keeps its own stack instead of recursing, so deep nesting costs heap and not call stack.
// `[{"name":"/r"},{"name":"a"},[{"name":"d"}]]` yields root /r, item a, folder d, close, close.
bool ScanFileParser::readTree()
{
    const auto failHere = [this] {
        return m_cursor.fail(m_cursor.peek() < 0 ? Kind::cutShort : Kind::malformed, m_cursor.offset());
    };
    // The root is a folder: an array whose first element is its info object.
    if (!m_cursor.take('['))
        return failHere();
    std::int64_t at = m_cursor.offset();
    if (!readInfo(m_info) || !openRoot(m_info, at))
        return false;
    for (;;) {
        if (m_cursor.take(',')) {
            const int next = m_cursor.peek();
            at = m_cursor.offset();
            bool entered = false;
            if (next == '[') {
                // The root's frame counts too: with 65536 folders open, the next `[` is refused.
                if (m_frames.size() >= mostFolderDepth)
                    return m_cursor.fail(Kind::tooDeep, at);
                m_cursor.take('[');
                const std::int64_t infoAt = m_cursor.offset();
                if (!readInfo(m_info) || !record(m_info, true, infoAt, entered))
                    return false;
                // Pushed after record(), which needs the parent on top, and also when the folder
                // is not recorded, since its `]` pops a frame all the same. `entered` is false
                // below an unrecorded folder, so the whole subtree stays out.
                m_frames.push_back({entered, m_info.device.value_or(m_frames.back().device)});
            } else if (next == '{') {
                if (!readInfo(m_info) || !record(m_info, false, at, entered))
                    return false;
            } else {
                return failHere();
            }
        } else if (m_cursor.take(']')) {
            // The builder drops its innermost open folder at a close. An excluded folder went out
            // as a plain item, so a close for it would drop its parent instead.
            if (m_frames.back().recorded) {
                ParsedItem *close = nextItem({});
                if (!close)
                    return false;
                close->event = ParsedItem::Event::close;
                close->offset = m_cursor.offset();
            }
            m_frames.pop_back();
            // The root's own bracket ends the tree; what follows in the outer array is left to
            // parse().
            if (m_frames.empty())
                return true;
        } else {
            return failHere();
        }
    }
}
