#include "scan/scanfile/ScanFileReader.h"

#include "scan/classes/FileClassification.h"
#include "scan/scanfile/ParsedChunks.h"
#include "scan/scanfile/ScanFileInput.h"
#include "scan/scanfile/ScanFileParser.h"
#include "scan/table/DiskScanBuilder.h"
#include "scan/table/ScanReporter.h"

#include <QFile>

#include <cerrno>
#include <chrono>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

using Kind = ScanFileFault::Kind;

namespace {

bool isPlainName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos
        && name.find('\0') == std::string_view::npos;
}

// What a row of the table costs beyond its name, measured: about 60 bytes.
constexpr std::int64_t tableBytesPerEntry = 64;
// What a hard link costs in the registry that counts it once: slots of 24
// bytes kept at most half full, twice as many again while they grow.
constexpr std::int64_t registryBytesPerHardLink = 6 * 24;
// How long the builder waits for parsed items before it looks at the stop
// request and the progress again: well within the time between reports.
constexpr std::chrono::milliseconds waitForItems{40};

// The second half of reading a scan file, on the calling thread: the items
// the parsing thread hands on become rows of the table, which is then
// organised. Here is settled what depends on the rows before: the memory
// the table takes, the bytes counted (hard links once, the running total in
// range) and the progress.
class ScanFileReading
{
public:
    ScanFileReading(std::stop_token stop, const ScanProgressHandler &progress, std::int64_t memoryBudget)
        : m_stop(std::move(stop))
        , m_progress(progress)
        , m_clock([] { return std::chrono::steady_clock::now(); })
        , m_reporter(m_builder, m_progress, m_clock)
        , m_memoryBudget(memoryBudget)
    {
    }

    ScanResult read(std::unique_ptr<ScanFileInput> input);

private:
    // The parsing thread and what it hands on. However the reading ends, the
    // parser is told to give up before the thread is joined.
    struct Parsing {
        ParsedChunkQueue queue;
        std::jthread thread;
        ~Parsing() { queue.abandon(); }
    };

    // Both return false on a fault, which m_failure then holds.
    bool build(const ParsedChunk &chunk);
    bool build(const ParsedChunk &chunk, const ParsedItem &item);
    bool fail(Kind kind, std::int64_t offset, bool compressed);

    std::stop_token m_stop;
    const ScanProgressHandler &m_progress;
    ScanClock m_clock;
    DiskScanBuilder m_builder; // its root's path comes with the root's row
    ScanReporter m_reporter;
    std::vector<EntryId> m_folders; // the open folders, the root's first
    ExtensionMemo m_memo;
    int m_skippedDepth = 0; // folders open below one whose name is not text, that one included
    std::int64_t m_memoryBudget;
    std::int64_t m_tableBytes = 0; // what the rows appended so far take in memory
    std::optional<ScanFailure> m_failure;
};

ScanResult ScanFileReading::read(std::unique_ptr<ScanFileInput> input)
{
    m_reporter.beginWithoutVolume();
    {
        Parsing parsing;
        parsing.thread = std::jthread([&queue = parsing.queue, input = std::move(input), stop = m_stop]() mutable {
            ScanFileParser(*input, queue, stop).run();
            input.reset(); // its buffers are gone before the table is organised
        });
        for (;;) {
            ParsedChunk *chunk = parsing.queue.nextChunk(waitForItems);
            if (chunk) {
                const bool built = build(*chunk);
                parsing.queue.recycle(chunk);
                if (!built)
                    return *m_failure;
                continue;
            }
            if (parsing.queue.hasEnded())
                break;
            // However long a stretch the parser finds no item in.
            if (m_stop.stop_requested())
                return ScanFailure::cancellation();
            m_reporter.reportReadingIfDue(parsing.queue.fractionRead());
        }
        if (std::optional<ScanFailure> failure = parsing.queue.ending())
            return std::move(*failure);
    }
    // Organising needs none of the hard links met, and has both cores to itself.
    m_builder.forgetHardLinks();
    m_builder.sortOnTwoThreads();
    return m_reporter.finish(m_stop);
}

bool ScanFileReading::fail(Kind kind, std::int64_t offset, bool compressed)
{
    m_failure = ScanFailure::unreadableScanFile({kind, offset, compressed});
    return false;
}

bool ScanFileReading::build(const ParsedChunk &chunk)
{
    for (const ParsedItem &item : chunk.items) {
        if (!build(chunk, item))
            return false;
    }
    return true;
}

bool ScanFileReading::build(const ParsedChunk &chunk, const ParsedItem &item)
{
    using Event = ParsedItem::Event;
    if (m_skippedDepth > 0) {
        // Below a folder whose name is not text, whatever the names there are.
        if (item.event == Event::folder)
            ++m_skippedDepth;
        else if (item.event == Event::close)
            --m_skippedDepth;
        return true;
    }
    switch (item.event) {
    case Event::close:
        m_folders.pop_back();
        return true;
    case Event::root: {
        const std::string_view path = chunk.name(item);
        m_builder.setRootPath(std::string(path));
        const EntryId root = m_builder.append(
            {rootEntryName(path), std::nullopt, EntryKind::directory, item.allocated, nullptr, item.spectrum});
        if (item.readError)
            m_builder.addSkipped(root);
        m_folders.push_back(root);
        return true;
    }
    case Event::item:
    case Event::folder:
        break;
    }

    const std::string_view name = chunk.name(item);
    if (!isPlainName(name))
        return fail(Kind::badName, item.offset, chunk.compressed);
    if (!item.nameIsText) {
        // As a walk does: no row, trouble in the folder, nothing below entered.
        m_builder.addSkipped(m_folders.back());
        if (item.event == Event::folder)
            m_skippedDepth = 1;
        return true;
    }

    // What the row takes in memory: its columns, and its name in the column
    // of names, which grows by half at a time and so may hold half as much
    // again as its names. Long names are rare on disk but cheap to make up:
    // 4000-byte ones make a table of gigabytes from a few kilobytes of file.
    std::int64_t cost = tableBytesPerEntry + static_cast<std::int64_t>(item.nameLength) * 3 / 2;
    if (item.registersInode)
        cost += registryBytesPerHardLink;
    if (m_builder.isFull() || cost > m_memoryBudget - m_tableBytes)
        return fail(Kind::tooManyEntries, item.offset, chunk.compressed);
    m_tableBytes += cost;

    std::optional<DiskScanBuilder::HardLink> hardLink;
    if (item.hardLink)
        hardLink = DiskScanBuilder::HardLink{item.device, item.inode};
    const std::optional<std::int64_t> bytes = m_builder.countedBytes(
        item.kind == EntryKind::unavailable ? 0 : item.allocated, hardLink);
    if (!bytes)
        return fail(Kind::impossibleSize, item.offset, chunk.compressed);

    const EntryId id = m_builder.append(
        {name, m_folders.back(), item.kind, *bytes, nullptr, classifyEntry(name, item.kind, m_memo)});
    if (item.event == Event::folder) {
        if (item.readError)
            m_builder.addSkipped(id);
        m_folders.push_back(id);
    }
    if (id % 1024 == 0 && m_stop.stop_requested()) {
        m_failure = ScanFailure::cancellation();
        return false;
    }
    m_reporter.reportIfDue(id, chunk.fractionRead);
    return true;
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
            return ScanFileReading(std::move(stop), progress, options.memoryBudget)
                .read(std::make_unique<ScanFileInput>(*bytes));
        } catch (const std::bad_alloc &) {
            return ScanFailure::posix(ENOMEM);
        } catch (const std::system_error &error) { // no thread to parse on
            return ScanFailure::posix(error.code().value());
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
        return ScanFileReading(std::move(stop), progress, options.memoryBudget)
            .read(std::make_unique<ScanFileInput>(std::move(file), stream ? 0 : status.st_size));
    } catch (const std::bad_alloc &) {
        return ScanFailure::posix(ENOMEM);
    } catch (const std::system_error &error) { // no thread to parse on
        return ScanFailure::posix(error.code().value());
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
