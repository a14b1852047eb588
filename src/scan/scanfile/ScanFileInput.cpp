/*
 * Delivers the text of a scan file piece by piece from a descriptor or from memory, unpacking gzip
 * or zstd on the way. The first read looks at the leading bytes and settles the format; after
 * that, plain bytes pass straight through and compressed ones wait in m_pending until a decoder
 * has used them. A returned view may point into a buffer that the next read overwrites. An empty
 * view means the end or a failure, which the status tells apart, and a failure is final.
 */
#include "scan/scanfile/ScanFileInput.h"

#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <poll.h>
#include <unistd.h>

namespace {

constexpr std::size_t rawBufferSize = 256 * 1024;
constexpr std::size_t outBufferSize = 256 * 1024;

constexpr unsigned char gzipMagic[] = {0x1f, 0x8b};
constexpr unsigned char zstdMagic[] = {0x28, 0xb5, 0x2f, 0xfd};

bool startsWith(std::string_view bytes, const unsigned char *magic, std::size_t length)
{
    return bytes.size() >= length && std::memcmp(bytes.data(), magic, length) == 0;
}

} // namespace

// One of the two decoders, whichever the first bytes asked for.
struct ScanFileInput::Decompressor {
    // Zeroed, which makes zlib use its own allocator when the stream is initialised.
    z_stream zlib{};
    bool zlibReady = false;
    ZSTD_DStream *zstd = nullptr;
    bool zstdMidFrame = false; // a frame was begun and not finished

    ~Decompressor()
    {
        // inflateEnd is for a stream whose initialisation succeeded, while ZSTD_freeDStream
        // accepts null.
        if (zlibReady)
            inflateEnd(&zlib);
        ZSTD_freeDStream(zstd);
    }
};

ScanFileInput::ScanFileInput(FileDescriptor file, std::int64_t size)
    : m_file(std::move(file))
    , m_size(size)
    , m_rawBuffer(rawBufferSize)
{
}

ScanFileInput::ScanFileInput(std::string_view bytes)
    : m_memory(bytes)
    , m_fromMemory(true)
    , m_size(static_cast<std::int64_t>(bytes.size()))
{
}

// Defined here, where Decompressor is a complete type and can be destroyed.
ScanFileInput::~ScanFileInput() = default;

double ScanFileInput::fractionRead() const
{
    if (m_size <= 0)
        return 0.0;
    // Counts bytes of the file, not of the unpacked text, less those still waiting for the
    // decoder. With 262144 of 1000000 bytes read and 62144 pending the result is 0.2. The clamp
    // covers a file longer than the size given.
    return std::clamp(static_cast<double>(m_rawRead - static_cast<std::int64_t>(m_pending.size()))
                          / static_cast<double>(m_size),
                      0.0, 1.0);
}

void ScanFileInput::fail(Status status, int error)
{
    m_status = status;
    m_error = error;
    m_pending = {};
}

// Fills the buffer behind its first `keep` bytes, which stay as they are. `keep` must be below the
// buffer's size, since a read of no bytes would look like the end of the file. Memory is handed
// out whole in one piece.
std::string_view ScanFileInput::readRaw(std::size_t keep)
{
    if (m_rawEnded || m_status != Status::ok)
        return {};
    if (m_fromMemory) {
        m_rawEnded = true;
        m_rawRead = m_size;
        return m_memory;
    }
    for (;;) {
        const ssize_t got = ::read(m_file.get(), m_rawBuffer.data() + keep, m_rawBuffer.size() - keep);
        if (got > 0) {
            m_rawRead += got;
            return {m_rawBuffer.data() + keep, static_cast<std::size_t>(got)};
        }
        if (got == 0) {
            m_rawEnded = true;
            return {};
        }
        // Standard input may have been left non-blocking by a process sharing it.
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // Sleeps until there is data instead of spinning. If poll fails for another reason
            // than a signal, errno is now its own and is reported below.
            pollfd wait{m_file.get(), POLLIN, 0};
            if (::poll(&wait, 1, -1) >= 0 || errno == EINTR)
                continue;
        }
        if (errno != EINTR) {
            fail(Status::systemError, errno);
            return {};
        }
    }
}

// Looks at the first bytes, reading until there are enough of them to tell.
bool ScanFileInput::decide()
{
    std::string_view first = readRaw();
    // A read may stop short of the magic number's length: the first bytes
    // are gathered at the front of the buffer until it is clear.
    while (!m_fromMemory && first.size() < sizeof zstdMagic && !m_rawEnded && m_status == Status::ok) {
        const std::string_view more = readRaw(first.size());
        first = {m_rawBuffer.data(), first.size() + more.size()};
    }
    if (m_status != Status::ok)
        return false;
    // The bytes looked at are part of the content and must still be used, by the decoder or as the
    // first plain piece.
    m_pending = first;
    if (startsWith(first, gzipMagic, sizeof gzipMagic)) {
        m_format = Format::gzip;
        m_decompressor = std::make_unique<Decompressor>();
        // 15 + 32: a window of up to 32 KiB, gzip or zlib header told automatically.
        if (inflateInit2(&m_decompressor->zlib, 15 + 32) != Z_OK) {
            fail(Status::systemError, ENOMEM);
            return false;
        }
        m_decompressor->zlibReady = true;
    } else if (startsWith(first, zstdMagic, sizeof zstdMagic)) {
        m_format = Format::zstd;
        m_decompressor = std::make_unique<Decompressor>();
        m_decompressor->zstd = ZSTD_createDStream();
        if (!m_decompressor->zstd || ZSTD_isError(ZSTD_initDStream(m_decompressor->zstd))) {
            fail(Status::systemError, ENOMEM);
            return false;
        }
        // Frames that ask for a window beyond the default 128 MiB are refused
        // rather than allocated.
        ZSTD_DCtx_setParameter(m_decompressor->zstd, ZSTD_d_windowLogMax, 27);
    } else {
        m_format = Format::plain;
    }
    if (m_format != Format::plain)
        m_outBuffer.resize(outBufferSize);
    return true;
}

std::string_view ScanFileInput::read()
{
    if (m_status != Status::ok)
        return {};
    if (m_format == Format::undecided && !decide())
        return {};
    if (m_format == Format::plain) {
        if (!m_pending.empty())
            return std::exchange(m_pending, {});
        return readRaw();
    }
    return inflateNext();
}

std::string_view ScanFileInput::inflateNext()
{
    Decompressor &decoder = *m_decompressor;
    for (;;) {
        if (m_pending.empty()) {
            // Fetched only when nothing is pending, since m_pending points into the buffer that a
            // new read from the file fills.
            m_pending = readRaw();
            if (m_status != Status::ok)
                return {};
            if (m_pending.empty()) {
                // The file ended; a stream cut short is damage, not an end.
                const bool midStream = m_format == Format::gzip ? decoder.zlib.total_in > 0 : decoder.zstdMidFrame;
                // inflateReset sets total_in back to zero, so a file that ends right after a gzip
                // member is a proper end.
                if (midStream)
                    fail(Status::corruptCompression);
                return {};
            }
        }
        if (m_format == Format::gzip) {
            z_stream &z = decoder.zlib;
            z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(m_pending.data()));
            z.avail_in = static_cast<uInt>(std::min<std::size_t>(m_pending.size(), UINT32_MAX));
            z.next_out = reinterpret_cast<Bytef *>(m_outBuffer.data());
            z.avail_out = static_cast<uInt>(m_outBuffer.size());
            const int result = inflate(&z, Z_NO_FLUSH);
            m_pending.remove_prefix(m_pending.size() - z.avail_in);
            const std::size_t produced = m_outBuffer.size() - z.avail_out;
            if (result == Z_STREAM_END) {
                // Several gzip members one after the other make one text.
                inflateReset(&z);
            } else if (result != Z_OK && !(result == Z_BUF_ERROR && produced == 0 && m_pending.empty())) {
                // Z_BUF_ERROR just asks for more input when nothing came out and none is left.
                // Other results are damage, and what this call produced before it is dropped.
                fail(Status::corruptCompression);
                return {};
            }
            // A call may use up input without giving output, as with a header alone. An empty view
            // would then tell the caller that the text is over, so the loop goes on instead.
            if (produced > 0)
                return {m_outBuffer.data(), produced};
        } else {
            ZSTD_inBuffer in{m_pending.data(), m_pending.size(), 0};
            ZSTD_outBuffer out{m_outBuffer.data(), m_outBuffer.size(), 0};
            const std::size_t result = ZSTD_decompressStream(decoder.zstd, &out, &in);
            m_pending.remove_prefix(in.pos);
            if (ZSTD_isError(result)) {
                fail(Status::corruptCompression);
                return {};
            }
            // Zero means the frame is decoded and flushed to its end; the file may stop there, or
            // another frame may follow.
            decoder.zstdMidFrame = result != 0;
            if (out.pos > 0)
                return {m_outBuffer.data(), out.pos};
        }
    }
}
