#include "scan/scanfile/ScanFileWriter.h"

#include "platform/FileDescriptor.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QtGlobal>

#include <zlib.h>
#include <zstd.h>

#include <cerrno>
#include <charconv>
#include <ctime>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t pieceSize = 64 * 1024;

bool isSameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

QString sameFileRefusal()
{
    return QCoreApplication::translate("ExportWriter", "这就是所读的扫描文件，导出不会覆盖它。");
}

// Builds the text in one buffer, handing it to the sink whenever a piece is full.
class ExportText
{
public:
    explicit ExportText(const ScanFileSink &sink)
        : m_sink(sink)
    {
        m_text.reserve(pieceSize + 4096);
    }

    void append(std::string_view text) { m_text.append(text); }
    void append(char c) { m_text.push_back(c); }
    void appendNumber(std::uint64_t value)
    {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        m_text.append(digits, end);
    }
    // A JSON string: quotes, backslashes and control bytes escaped, every
    // other byte as it is. DEL is escaped too: JSON allows it bare, but
    // ncdu 1.18 stops reading at it, and writes it escaped itself.
    void appendString(std::string_view text)
    {
        static constexpr char hex[] = "0123456789abcdef";
        m_text.push_back('"');
        for (const char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                m_text.push_back('\\');
                m_text.push_back(c);
            } else if (byte >= 0x20 && byte != 0x7f) {
                m_text.push_back(c);
            } else if (c == '\n') {
                m_text.append("\\n");
            } else if (c == '\t') {
                m_text.append("\\t");
            } else if (c == '\r') {
                m_text.append("\\r");
            } else {
                m_text.append("\\u00");
                m_text.push_back(hex[byte >> 4]);
                m_text.push_back(hex[byte & 0xF]);
            }
        }
        m_text.push_back('"');
    }
    // Hands a full piece on; false once the sink refused one.
    bool flushIfFull() { return m_text.size() < pieceSize || flush(); }
    bool flush()
    {
        if (m_refused)
            return false;
        if (!m_text.empty() && !m_sink(m_text))
            m_refused = true;
        m_text.clear();
        return !m_refused;
    }

private:
    const ScanFileSink &m_sink;
    std::string m_text;
    bool m_refused = false;
};

// What a folder holds of its own: its total less its children's.
struct OwnShare {
    std::int64_t bytes;
    std::int64_t skipped;
};

OwnShare ownShare(const DiskScan &scan, EntryId folder)
{
    OwnShare share{scan.bytes(folder), scan.skipped(folder)};
    for (const std::uint32_t child : scan.children(folder)) {
        share.bytes -= scan.bytes(child);
        share.skipped -= scan.skipped(child);
    }
    return share;
}

void appendInfo(ExportText &text, const DiskScan &scan, EntryId id, std::optional<std::uint64_t> parentDevice)
{
    const EntryKind kind = scan.kind(id);
    const bool isFolder = kind == EntryKind::directory;
    const OwnShare own = isFolder ? ownShare(scan, id) : OwnShare{scan.bytes(id), 0};
    const std::optional<FileIdentity> identity = scan.identity(id);

    text.append("{\"name\":");
    // The root by its whole path, as readers expect.
    text.appendString(id == 0 ? std::string_view(scan.rootPath()) : scan.name(id));
    if (own.bytes > 0) {
        text.append(",\"dsize\":");
        text.appendNumber(static_cast<std::uint64_t>(own.bytes));
    }
    if (identity && (!parentDevice || identity->device != *parentDevice)) {
        text.append(",\"dev\":");
        text.appendNumber(identity->device);
    }
    switch (kind) {
    case EntryKind::directory:
        // Items of the folder the walk could not read.
        if (own.skipped > 0)
            text.append(",\"read_error\":true");
        break;
    case EntryKind::file:
        break;
    case EntryKind::link:
    case EntryKind::other:
        text.append(",\"notreg\":true");
        break;
    case EntryKind::unavailable:
        // A volume mounted inside the scanned one, or an item that could not be read.
        if (identity && parentDevice && identity->device != *parentDevice)
            text.append(",\"excluded\":\"otherfs\"");
        else
            text.append(",\"read_error\":true");
        break;
    }
    text.append('}');
}

} // namespace

bool writeScanFile(const DiskScan &scan, const ScanFileSink &sink, const ScanFileLeaveOut &leaveOut)
{
    ExportText text(sink);
    text.append("[1,2,{\"progname\":\"orvella\",\"progver\":");
    text.appendString(ORVELLA_VERSION);
    text.append(",\"timestamp\":");
    text.appendNumber(static_cast<std::uint64_t>(std::time(nullptr)));
    text.append("},\n");

    // The table is in walk pre-order, so every entry follows its folder and
    // the folders open around the current entry form a path from the root.
    struct OpenFolder {
        EntryId id;
        std::optional<std::uint64_t> device;
        bool leftOut;
    };
    std::vector<OpenFolder> open;
    std::size_t leftOutFolders = 0;
    const EntryId count = scan.entryCount();
    for (EntryId id = 0; id < count; ++id) {
        const std::optional<EntryId> parent = scan.parent(id);
        while (!open.empty() && (!parent || open.back().id != *parent)) {
            if (open.back().leftOut)
                --leftOutFolders;
            else
                text.append(']');
            open.pop_back();
        }
        // The root stays whatever is left out below it.
        const bool leftOut = id != 0 && (leftOutFolders > 0 || (leaveOut && leaveOut(id)));
        const bool isFolder = scan.kind(id) == EntryKind::directory;
        if (!leftOut) {
            if (id != 0)
                text.append(",\n");
            if (isFolder)
                text.append('[');
            const std::optional<std::uint64_t> parentDevice = open.empty() ? std::nullopt : open.back().device;
            appendInfo(text, scan, id, parentDevice);
            if (!text.flushIfFull())
                return false;
        }
        if (isFolder) {
            const std::optional<FileIdentity> identity = scan.identity(id);
            const std::optional<std::uint64_t> inherited = open.empty() ? std::nullopt : open.back().device;
            open.push_back({id, identity ? std::optional(identity->device) : inherited, leftOut});
            if (leftOut)
                ++leftOutFolders;
        }
    }
    for (const OpenFolder &folder : open) {
        if (!folder.leftOut)
            text.append(']');
    }
    text.append("]\n");
    return text.flush();
}

namespace {

// Writes to an open file descriptor, keeping the error number of the first
// write that failed, so that a full disk is told as such rather than as
// whatever a buffered file object remembers of it.
class DescriptorOutput
{
public:
    explicit DescriptorOutput(int fd)
        : m_fd(fd)
    {
    }

    bool write(const char *data, std::size_t length)
    {
        while (length > 0 && m_error == 0) {
            const ssize_t written = writeIgnoringBrokenPipe(data, length);
            if (written > 0) {
                data += written;
                length -= static_cast<std::size_t>(written);
            } else if (written < 0 && errno != EINTR) {
                m_error = errno;
            } else if (written == 0) {
                m_error = EIO;
            }
        }
        return m_error == 0;
    }
    int error() const { return m_error; }

private:
    // A pipe whose reader went away answers EPIPE rather than ending the
    // whole application with SIGPIPE: the signal is held back on this thread
    // for the write, and taken back when the write raised it.
    ssize_t writeIgnoringBrokenPipe(const char *data, std::size_t length)
    {
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        const bool wasPending = sigismember(&pending, SIGPIPE) == 1;
        sigset_t previous;
        pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
        const ssize_t written = ::write(m_fd, data, length);
        const int writeError = errno;
        if (written < 0 && writeError == EPIPE && !wasPending) {
            const timespec noWait{0, 0};
            sigtimedwait(&pipeSignal, nullptr, &noWait);
        }
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        errno = writeError;
        return written;
    }

    int m_fd;
    int m_error = 0;
};

// Compresses what it is given into the output as gzip or zstd, by the file's name.
class CompressingSink
{
public:
    enum class Format { plain, gzip, zstd };

    static Format formatFor(const QString &path)
    {
        if (path.endsWith(QLatin1String(".gz")))
            return Format::gzip;
        if (path.endsWith(QLatin1String(".zst")))
            return Format::zstd;
        return Format::plain;
    }

    CompressingSink(DescriptorOutput &output, Format format)
        : m_output(output)
        , m_format(format)
        , m_out(256 * 1024)
    {
        if (m_format == Format::gzip) {
            // 15 + 16: the largest window, with a gzip header and trailer.
            m_ready = deflateInit2(&m_zlib, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) == Z_OK;
        } else if (m_format == Format::zstd) {
            m_zstd = ZSTD_createCCtx();
            m_ready = m_zstd && !ZSTD_isError(ZSTD_CCtx_setParameter(m_zstd, ZSTD_c_compressionLevel, 3));
        } else {
            m_ready = true;
        }
    }
    ~CompressingSink()
    {
        if (m_format == Format::gzip && m_ready)
            deflateEnd(&m_zlib);
        ZSTD_freeCCtx(m_zstd);
    }

    bool ready() const { return m_ready; }
    bool write(std::string_view piece) { return push(piece, false); }
    bool finish() { return push({}, true); }

private:
    bool push(std::string_view piece, bool last)
    {
        if (m_format == Format::plain)
            return m_output.write(piece.data(), piece.size());
        if (m_format == Format::gzip) {
            m_zlib.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(piece.data()));
            m_zlib.avail_in = static_cast<uInt>(piece.size());
            int result;
            do {
                m_zlib.next_out = reinterpret_cast<Bytef *>(m_out.data());
                m_zlib.avail_out = static_cast<uInt>(m_out.size());
                result = deflate(&m_zlib, last ? Z_FINISH : Z_NO_FLUSH);
                if (result == Z_STREAM_ERROR || !m_output.write(m_out.data(), m_out.size() - m_zlib.avail_out))
                    return false;
            } while (m_zlib.avail_out == 0 || (last && result != Z_STREAM_END));
            return true;
        }
        ZSTD_inBuffer in{piece.data(), piece.size(), 0};
        for (;;) {
            ZSTD_outBuffer out{m_out.data(), m_out.size(), 0};
            const std::size_t remaining = ZSTD_compressStream2(m_zstd, &out, &in, last ? ZSTD_e_end : ZSTD_e_continue);
            if (ZSTD_isError(remaining) || !m_output.write(m_out.data(), out.pos))
                return false;
            if (last ? remaining == 0 : in.pos == in.size)
                return true;
        }
    }

    DescriptorOutput &m_output;
    Format m_format;
    std::vector<char> m_out;
    z_stream m_zlib{};
    ZSTD_CCtx *m_zstd = nullptr;
    bool m_ready = false;
};

// The whole text into an open file, compressed as `format` asks; why it
// failed, in the system's words, or nothing.
std::optional<QString> writeInto(int fd, CompressingSink::Format format, const DiskScan &scan,
                                 const ScanFileLeaveOut &leaveOut)
{
    DescriptorOutput output(fd);
    CompressingSink sink(output, format);
    if (!sink.ready())
        return qt_error_string(ENOMEM);
    const bool written = writeScanFile(
                             scan, [&sink](std::string_view piece) { return sink.write(piece); }, leaveOut)
                      && sink.finish();
    if (!written)
        return qt_error_string(output.error() != 0 ? output.error() : EIO);
    return std::nullopt;
}

} // namespace

std::optional<QString> saveScanFile(const DiskScan &scan, const QString &path, const ScanFileLeaveOut &leaveOut)
{
    const QByteArray encoded = QFile::encodeName(path);
    const CompressingSink::Format format = CompressingSink::formatFor(path);
    struct stat status;
    if (!encoded.isEmpty() && ::stat(encoded.constData(), &status) == 0 && !S_ISREG(status.st_mode)) {
        if (S_ISDIR(status.st_mode))
            return qt_error_string(EISDIR);
        // A device or a pipe is written into, as a shell's redirection
        // would; replacing it with a file would take it from whoever uses it.
        const FileDescriptor target(::open(encoded.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
        if (!target.isValid())
            return qt_error_string(errno);
        return writeInto(target.get(), format, scan, leaveOut);
    }

    // A file is written beside the target and renamed over it at the end,
    // so that a failure never leaves half a file where a whole one was. The
    // text goes to the file's descriptor directly: nothing is left in a
    // buffer whose failure commit() would report without its reason.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    if (const std::optional<QString> failure = writeInto(file.handle(), format, scan, leaveOut)) {
        file.cancelWriting();
        return failure;
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

std::optional<QString> streamScanFile(const DiskScan &scan, int fd, const ScanFileLeaveOut &leaveOut)
{
    return writeInto(fd, CompressingSink::Format::plain, scan, leaveOut);
}

std::optional<QString> exportTargetRefusal(const QString &target, const QString &source)
{
    // Followed through links, and compared by what they lead to: another
    // name of the file, a link to it, or a link to its folder.
    struct stat targetStatus;
    struct stat sourceStatus;
    const QByteArray targetName = QFile::encodeName(target);
    const QByteArray sourceName = QFile::encodeName(source);
    if (targetName.isEmpty() || sourceName.isEmpty() || ::stat(targetName.constData(), &targetStatus) != 0
        || ::stat(sourceName.constData(), &sourceStatus) != 0)
        return std::nullopt;
    return isSameFile(targetStatus, sourceStatus) ? std::optional(sameFileRefusal()) : std::nullopt;
}

std::optional<QString> exportTargetRefusal(int fd, const QString &source)
{
    struct stat targetStatus;
    struct stat sourceStatus;
    const QByteArray sourceName = QFile::encodeName(source);
    if (sourceName.isEmpty() || ::fstat(fd, &targetStatus) != 0 || ::stat(sourceName.constData(), &sourceStatus) != 0)
        return std::nullopt;
    return isSameFile(targetStatus, sourceStatus) ? std::optional(sameFileRefusal()) : std::nullopt;
}
