#pragma once

#include "platform/FileDescriptor.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// The bytes of a scan file in pieces, decompressed on the way when the file
// is a gzip or zstd stream: the first bytes decide, never the name. Reads a
// file descriptor or a block of memory; holds one buffer of input and one of
// output whatever the size of the file.
class ScanFileInput
{
public:
    enum class Status : std::uint8_t { ok, systemError, corruptCompression };

    // Reads from `file`, which must be open for reading; `size` is its length
    // in bytes when known, 0 otherwise.
    ScanFileInput(FileDescriptor file, std::int64_t size);
    // Reads `bytes`, which must outlive this input.
    explicit ScanFileInput(std::string_view bytes);
    ~ScanFileInput();
    ScanFileInput(const ScanFileInput &) = delete;
    ScanFileInput &operator=(const ScanFileInput &) = delete;

    // The next piece of text; empty at the end of the text or on an error,
    // which status() then tells.
    std::string_view read();

    Status status() const { return m_status; }
    int systemError() const { return m_error; }
    bool isCompressed() const { return m_format != Format::plain; }
    // How much of the file or block has been taken in, 0 … 1.
    double fractionRead() const;

private:
    enum class Format : std::uint8_t { undecided, plain, gzip, zstd };
    struct Decompressor;

    // The next piece of the file or block as it lies, read into the buffer
    // behind its first `keep` bytes; empty at its end.
    std::string_view readRaw(std::size_t keep = 0);
    bool decide();
    std::string_view inflateNext();
    void fail(Status status, int error = 0);

    FileDescriptor m_file;
    std::string_view m_memory;
    bool m_fromMemory = false;
    std::int64_t m_size = 0;
    std::int64_t m_rawRead = 0;
    std::vector<char> m_rawBuffer;
    std::string_view m_pending; // raw bytes read but not yet handed on or decompressed
    bool m_rawEnded = false;
    std::vector<char> m_outBuffer;
    std::unique_ptr<Decompressor> m_decompressor;
    Format m_format = Format::undecided;
    Status m_status = Status::ok;
    int m_error = 0;
};
