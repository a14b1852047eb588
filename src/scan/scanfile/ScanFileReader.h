#pragma once

#include "scan/table/ScanResult.h"

#include <QString>

#include <cstdint>
#include <optional>

#include <stop_token>
#include <string_view>

// The most memory the table of a scan file may take here: half the physical
// memory of this computer. A compressed file of a few kilobytes can describe
// a table far larger; past this budget its reading ends with a fault of
// tooManyEntries instead of running the computer out of memory.
std::int64_t scanFileMemoryBudget();

// Where the bytes of a scan file come from: the file at a path; standard
// input, open already, which the reading leaves open; or, for tests and the
// fuzzer, bytes in memory, compressed or not, which must outlive the reading.
class ScanFileSource
{
public:
    // The path of standard input, which names the descriptor already open
    // rather than a file to open: what comes there is read as it streams,
    // a pipe or a terminal too.
    static constexpr const char *standardInputPath = "/dev/stdin";

    ScanFileSource(const QString &path)
        : m_path(path)
    {
        if (path == QLatin1StringView(standardInputPath))
            m_descriptor = 0; // standard input's
    }
    static ScanFileSource inMemory(std::string_view bytes) { return ScanFileSource(bytes); }

    const QString &path() const { return m_path; }
    const std::optional<std::string_view> &bytes() const { return m_bytes; }
    const std::optional<int> &descriptor() const { return m_descriptor; }

private:
    explicit ScanFileSource(std::string_view bytes)
        : m_bytes(bytes)
    {
    }
    QString m_path;
    std::optional<std::string_view> m_bytes;
    std::optional<int> m_descriptor;
};

struct ScanFileOptions {
    // The most memory the table may take.
    std::int64_t memoryBudget = scanFileMemoryBudget();
};

// Reads a scan file: the JSON export that command-line disk-usage tools write
// with -o and read back with -f, plain or compressed with gzip or zstd (told
// by their magic numbers, not by the name). The file streams through once;
// memory grows with the table built, never with the text.
//
// The table is the one a walk of that tree would have built: hard links
// (hlnkc with ino and dev) count once, at their first path in the file's
// order; items the file marks excluded are unavailable, and folders it marks
// with read_error count as trouble. Sizes are the file's allocated sizes
// (dsize); classes come from the names. The volume figures are unknown.
//
// Bad input ends in a failure carrying an ScanFileFault, never in a crash:
// nesting, numbers and names are all checked before they are used. The
// progress handler, when given, is called on the calling thread; a stop
// request ends the reading with a cancellation failure.
ScanResult readScanFile(const ScanFileSource &source, std::stop_token stop = {},
                        const ScanProgressHandler &progress = {}, const ScanFileOptions &options = {});

// Whether the file at `path` begins as a scan file does: a gzip or zstd
// stream, or JSON text that opens with "[1," (spaces allowed).
bool looksLikeScanFile(const QString &path);
