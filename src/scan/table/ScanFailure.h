#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// Why a scan file could not be read, and where: the offset counts bytes of
// the JSON text, after decompression when the file is compressed.
struct ScanFileFault {
    enum class Kind : std::uint8_t {
        notAnExport,        // not the JSON export format at all
        unsupportedVersion, // a major version other than 1, or a version out of range
        cutShort,           // the text ends before the scan does
        malformed,          // not well-formed JSON, or JSON of the wrong shape
        tooDeep,            // folders nested deeper than any file system allows
        impossibleSize,     // a size or number that no real item can have
        badName,            // an empty name, or one with a slash or a NUL byte
        corruptCompression, // the gzip or zstd stream is damaged
        tooManyEntries,     // more entries than one scan can hold, or than fit in half the memory
    };

    Kind kind = Kind::malformed;
    std::int64_t offset = 0;
    bool compressed = false;

    // What went wrong and where, as one sentence for the notice.
    QString localizedDescription() const;

    friend bool operator==(const ScanFileFault &, const ScanFileFault &) = default;
};

// Why a scan ended without a table: a POSIX error number, a scan file that
// could not be read, or cancellation, which is an outcome of its own and
// never shown to the user.
struct ScanFailure {
    int error = 0;
    bool cancelled = false;
    std::optional<ScanFileFault> fault;

    static ScanFailure posix(int error) { return {error, false, {}}; }
    static ScanFailure cancellation() { return {0, true, {}}; }
    static ScanFailure unreadableScanFile(ScanFileFault fault) { return {0, false, fault}; }

    // The system's standard description of the error number, or the fault's.
    QString localizedDescription() const;

    friend bool operator==(const ScanFailure &, const ScanFailure &) = default;
};
