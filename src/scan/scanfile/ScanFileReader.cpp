#include "scan/scanfile/ScanFileReader.h"

#include "scan/classes/FileClassification.h"
#include "scan/scanfile/JsonCursor.h"
#include "scan/scanfile/ScanFileInput.h"
#include "scan/table/DiskScanBuilder.h"
#include "scan/table/ScanReporter.h"
#include "scan/table/Utf8.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

using Kind = ScanFileFault::Kind;

namespace {

// No file system nests folders anywhere near this deep; a file that does is
// made up, and the limit keeps its stack of open folders small.
constexpr std::size_t mostFolderDepth = 65536;
// The longest name kept: PATH_MAX, which no item's name and no path that
// can be opened exceeds. A longer one is made up, and would only fill memory.
constexpr std::size_t mostNameBytes = 4096;
// Keys are short; one this long is not JSON any writer of the format makes.
constexpr std::size_t mostKeyBytes = 4096;
constexpr std::uint64_t mostVersion = 10000;

// What a row of the table costs beyond its name, measured: about 60 bytes.
constexpr std::int64_t tableBytesPerEntry = 64;
// What a hard link costs in the registry that counts it once: slots of 24
// bytes kept at most half full, twice as many again while they grow.
constexpr std::int64_t registryBytesPerHardLink = 6 * 24;

// What one info object says about its item.
struct ItemInfo {
    std::string name;
    bool hasName = false;
    std::int64_t allocated = 0;
    std::optional<std::uint64_t> device;
    std::optional<std::uint64_t> inode;
    std::optional<std::uint32_t> mode;
    bool hardLinked = false;
    bool readError = false;
    bool excluded = false;
    bool notRegular = false;
};

class ScanFileReading
{
public:
    ScanFileReading(ScanFileInput &input, std::stop_token stop, const ScanProgressHandler &progress,
                    std::int64_t memoryBudget)
        : m_input(input)
        , m_cursor(input, [this] { return beforePiece(); })
        , m_stop(std::move(stop))
        , m_progress(progress)
        , m_clock([] { return std::chrono::steady_clock::now(); })
        , m_reporter(m_builder, m_progress, m_clock)
        , m_memoryBudget(memoryBudget)
    {
    }

    ScanResult read();

private:
    // One folder of the file being read; `id` is absent while its items are
    // skipped unrecorded (below an excluded folder or one whose name is not text).
    struct Frame {
        std::optional<EntryId> id;
        std::uint64_t device;
    };

    // Between two pieces of the text: the stop request and the progress
    // report, whether or not the last piece held any entry.
    bool beforePiece();
    bool readHeader();
    bool readTree();
    bool readInfo(ItemInfo &info);
    bool readField(const std::string &key, ItemInfo &info);
    bool readSize(std::int64_t &out);
    bool readUnsigned(std::uint64_t &out, std::uint64_t most);
    // Appends the row of an item (a folder when `isFolder`); nothing when it
    // is left out. Returns false on a fault.
    // `entered` is the row's id when its items are to be recorded below it.
    bool record(const ItemInfo &info, bool isFolder, std::int64_t at, std::optional<EntryId> &entered);
    bool openRoot(const ItemInfo &info, std::int64_t nameOffset);
    ScanResult failure() const;

    ScanFileInput &m_input;
    JsonCursor m_cursor;
    std::stop_token m_stop;
    const ScanProgressHandler &m_progress;
    ScanClock m_clock;
    DiskScanBuilder m_builder; // its root's path comes with the root's row
    ScanReporter m_reporter;
    std::vector<Frame> m_frames;
    ExtensionMemo m_memo;
    std::string m_key;
    ItemInfo m_info;
    std::int64_t m_memoryBudget;
    std::int64_t m_tableBytes = 0; // what the rows appended so far take in memory
    bool m_cancelled = false;
};

ScanResult ScanFileReading::failure() const
{
    if (m_cancelled)
        return ScanFailure::cancellation();
    if (m_input.status() == ScanFileInput::Status::systemError)
        return ScanFailure::posix(m_input.systemError());
    return ScanFailure::unreadableScanFile(m_cursor.fault().value_or(ScanFileFault{Kind::malformed, 0, false}));
}

bool ScanFileReading::beforePiece()
{
    if (m_stop.stop_requested()) {
        m_cancelled = true;
        return false;
    }
    m_reporter.reportReadingIfDue(m_input.fractionRead());
    return true;
}

ScanResult ScanFileReading::read()
{
    m_reporter.beginWithoutVolume();
    if (!readHeader() || !readTree())
        return failure();
    // Whatever later versions add after the tree is skipped.
    while (m_cursor.take(',')) {
        if (!m_cursor.skipValue())
            return failure();
    }
    if (!m_cursor.expect(']') || !m_cursor.expectEnd())
        return failure();
    return m_reporter.finish(m_stop);
}

bool ScanFileReading::readHeader()
{
    // Anything but an array that starts with a number is not an export at all.
    const std::int64_t start = m_cursor.offset();
    if (!m_cursor.take('['))
        return m_cursor.fail(m_cursor.peek() < 0 && start > 0 ? Kind::cutShort : Kind::notAnExport, m_cursor.offset());
    const int first = m_cursor.peek();
    if (first != '-' && (first < '0' || first > '9'))
        return m_cursor.fail(first < 0 ? Kind::cutShort : Kind::notAnExport, m_cursor.offset());
    for (int part = 0; part < 2; ++part) {
        const std::int64_t at = m_cursor.offset();
        JsonCursor::Number version;
        if (!m_cursor.readNumber(version))
            return false;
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

bool ScanFileReading::readSize(std::int64_t &out)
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

bool ScanFileReading::readUnsigned(std::uint64_t &out, std::uint64_t most)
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

bool ScanFileReading::readField(const std::string &key, ItemInfo &info)
{
    // The fields of the format; everything else, and null for a number, is skipped.
    if (key == "name") {
        info.hasName = true;
        return m_cursor.readString(info.name, mostNameBytes, Kind::badName);
    }
    const int next = m_cursor.peek();
    if (next == 'n' && key != "excluded")
        return m_cursor.skipValue();
    std::uint64_t number = 0;
    if (key == "dsize")
        return readSize(info.allocated);
    if (key == "asize") {
        std::int64_t apparent = 0; // not kept, but it must be a size like dsize
        return readSize(apparent);
    }
    if (key == "dev") {
        if (!readUnsigned(number, std::numeric_limits<std::uint64_t>::max()))
            return false;
        info.device = number;
        return true;
    }
    if (key == "ino") {
        if (!readUnsigned(number, std::numeric_limits<std::uint64_t>::max()))
            return false;
        info.inode = number;
        return true;
    }
    if (key == "mode") {
        if (!readUnsigned(number, std::numeric_limits<std::uint32_t>::max()))
            return false;
        info.mode = static_cast<std::uint32_t>(number);
        return true;
    }
    if (key == "hlnkc")
        return m_cursor.readBoolean(info.hardLinked);
    if (key == "read_error")
        return m_cursor.readBoolean(info.readError);
    if (key == "notreg")
        return m_cursor.readBoolean(info.notRegular);
    if (key == "excluded") {
        // A string that says why ("pattern", "otherfs", "kernfs", …); older
        // writers gave true.
        if (next == '"') {
            info.excluded = true;
            return m_cursor.skipValue();
        }
        return m_cursor.readBoolean(info.excluded);
    }
    return m_cursor.skipValue();
}

bool ScanFileReading::readInfo(ItemInfo &info)
{
    info.hasName = false;
    info.name.clear();
    info.allocated = 0;
    info.device.reset();
    info.inode.reset();
    info.mode.reset();
    info.hardLinked = info.readError = info.excluded = info.notRegular = false;

    const std::int64_t start = m_cursor.offset();
    if (!m_cursor.expect('{'))
        return false;
    if (!m_cursor.take('}')) {
        do {
            if (m_cursor.peek() != '"')
                return m_cursor.fail(m_cursor.peek() < 0 ? Kind::cutShort : Kind::malformed, m_cursor.offset());
            if (!m_cursor.readString(m_key, mostKeyBytes, Kind::malformed) || !m_cursor.expect(':')
                || !readField(m_key, info))
                return false;
        } while (m_cursor.take(','));
        if (!m_cursor.expect('}'))
            return false;
    }
    if (!info.hasName)
        return m_cursor.fail(Kind::badName, start);
    return true;
}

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

bool isPlainName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos
        && name.find('\0') == std::string_view::npos;
}

bool ScanFileReading::openRoot(const ItemInfo &info, std::int64_t at)
{
    // The root is named by its whole path on the machine it was read on.
    std::string path = info.name;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (path.empty() || path.find('\0') != std::string::npos || !isValidUtf8(path))
        return m_cursor.fail(Kind::badName, at);
    const std::string_view name = rootEntryName(path);
    const FileSpectrum spectrum = classifyEntry(name, EntryKind::directory, m_memo);
    m_builder.setRootPath(path);
    const EntryId root = m_builder.append(
        {name, std::nullopt, EntryKind::directory, info.allocated, nullptr, spectrum});
    if (info.readError)
        m_builder.addSkipped(root);
    m_frames.push_back({root, info.device.value_or(0)});
    return true;
}

bool ScanFileReading::record(const ItemInfo &info, bool isFolder, std::int64_t at, std::optional<EntryId> &entered)
{
    entered.reset();
    const Frame &parent = m_frames.back();
    if (!parent.id)
        return true; // below a folder whose items are not recorded
    if (!isPlainName(info.name))
        return m_cursor.fail(Kind::badName, at);
    if (!isValidUtf8(info.name)) {
        // As a walk does: no row, trouble in the folder, nothing below entered.
        m_builder.addSkipped(*parent.id);
        return true;
    }

    EntryKind kind = EntryKind::file;
    if (info.excluded || (info.readError && !isFolder))
        kind = EntryKind::unavailable;
    else if (isFolder)
        kind = EntryKind::directory;
    else if (info.mode)
        kind = kindFromMode(*info.mode);
    else if (info.notRegular)
        kind = EntryKind::other;

    // What the row takes in memory: its columns, and its name in the column
    // of names, which grows by half at a time and so may hold half as much
    // again as its names. Long names are rare on disk but cheap to make up:
    // 4000-byte ones make a table of gigabytes from a few kilobytes of file.
    std::int64_t cost = tableBytesPerEntry + static_cast<std::int64_t>(info.name.size()) * 3 / 2;
    if (info.hardLinked && info.inode)
        cost += registryBytesPerHardLink;
    if (m_builder.isFull() || cost > m_memoryBudget - m_tableBytes)
        return m_cursor.fail(Kind::tooManyEntries, at);
    m_tableBytes += cost;

    // A file of several names counts at the first of them in the file.
    std::optional<DiskScanBuilder::HardLink> hardLink;
    if (info.hardLinked && info.inode && kind != EntryKind::directory && kind != EntryKind::unavailable)
        hardLink = DiskScanBuilder::HardLink{info.device.value_or(parent.device), *info.inode};
    const std::optional<std::int64_t> bytes = m_builder.countedBytes(kind == EntryKind::unavailable ? 0
                                                                                                    : info.allocated,
                                                                     hardLink);
    if (!bytes)
        return m_cursor.fail(Kind::impossibleSize, at);

    const EntryId id = m_builder.append(
        {info.name, parent.id, kind, *bytes, nullptr, classifyEntry(info.name, kind, m_memo)});
    if (kind == EntryKind::directory) {
        if (info.readError)
            m_builder.addSkipped(id);
        entered = id;
    }
    if (id % 1024 == 0 && m_stop.stop_requested()) {
        m_cancelled = true;
        return false;
    }
    m_reporter.reportIfDue(id, m_input.fractionRead());
    return true;
}

bool ScanFileReading::readTree()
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
            std::optional<EntryId> entered;
            if (next == '[') {
                if (m_frames.size() >= mostFolderDepth)
                    return m_cursor.fail(Kind::tooDeep, at);
                m_cursor.take('[');
                const std::int64_t infoAt = m_cursor.offset();
                if (!readInfo(m_info) || !record(m_info, true, infoAt, entered))
                    return false;
                m_frames.push_back({entered, m_info.device.value_or(m_frames.back().device)});
            } else if (next == '{') {
                if (!readInfo(m_info) || !record(m_info, false, at, entered))
                    return false;
            } else {
                return failHere();
            }
        } else if (m_cursor.take(']')) {
            m_frames.pop_back();
            if (m_frames.empty())
                return true;
        } else {
            return failHere();
        }
    }
}

} // namespace

std::int64_t scanFileMemoryBudget()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(pages) * pageSize / 2;
}

ScanResult readScanFile(const ScanFileSource &source, std::stop_token stop, const ScanProgressHandler &progress,
                        const ScanFileOptions &options)
{
    if (const std::optional<std::string_view> &bytes = source.bytes()) {
        try {
            ScanFileInput input(*bytes);
            return ScanFileReading(input, std::move(stop), progress, options.memoryBudget).read();
        } catch (const std::bad_alloc &) {
            return ScanFailure::posix(ENOMEM);
        }
    }
    FileDescriptor file;
    if (const std::optional<int> &descriptor = source.descriptor()) {
        // A copy of our own, which the reading closes; standard input stays open.
        file.reset(::fcntl(*descriptor, F_DUPFD_CLOEXEC, 0));
    } else {
        const QByteArray encoded = QFile::encodeName(source.path());
        if (encoded.isEmpty())
            return ScanFailure::posix(ENOENT);
        // Not blocking, so that a named pipe given by mistake cannot hold the
        // opening up; it is refused below like every item that is not a file.
        file.reset(::open(encoded.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    }
    if (!file.isValid())
        return ScanFailure::posix(errno);
    struct stat status;
    if (::fstat(file.get(), &status) != 0)
        return ScanFailure::posix(errno);
    if (S_ISDIR(status.st_mode))
        return ScanFailure::posix(EISDIR);
    // Standard input streams whatever it is; any other path names a file.
    const bool stream = source.descriptor() && !S_ISREG(status.st_mode);
    if (!S_ISREG(status.st_mode) && !stream)
        return ScanFailure::unreadableScanFile({Kind::notAnExport, 0, false});
    try {
        ScanFileInput input(std::move(file), stream ? 0 : status.st_size);
        return ScanFileReading(input, std::move(stop), progress, options.memoryBudget).read();
    } catch (const std::bad_alloc &) {
        return ScanFailure::posix(ENOMEM);
    }
}

bool looksLikeScanFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray start = file.read(256);
    if (start.startsWith("\x1f\x8b") || start.startsWith("\x28\xb5\x2f\xfd"))
        return true;
    // "[", then the major version 1 and a comma, with white space anywhere between.
    qsizetype at = 0;
    const auto skipSpace = [&] {
        while (at < start.size() && (start[at] == ' ' || start[at] == '\n' || start[at] == '\r' || start[at] == '\t'))
            ++at;
    };
    for (const char expected : {'[', '1', ','}) {
        skipSpace();
        if (at >= start.size() || start[at] != expected)
            return false;
        ++at;
    }
    return true;
}
