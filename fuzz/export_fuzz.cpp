// libFuzzer target over the scan-file reader: any bytes, plain or compressed,
// must end in a scan or in a failure, never in a crash, a hang or unbounded
// memory. Whatever reads as a scan must also write and read back to a scan of
// as many entries.

#include "scan/scanfile/ScanFileReader.h"
#include "scan/scanfile/ScanFileWriter.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    ScanResult result = readScanFile(ScanFileSource::inMemory(bytes));
    const auto *scan = std::get_if<DiskScan>(&result);
    if (!scan)
        return 0;

    std::string written;
    writeScanFile(*scan, [&written](std::string_view piece) {
        written.append(piece);
        return true;
    });
    const ScanResult again = readScanFile(ScanFileSource::inMemory(written));
    const auto *reread = std::get_if<DiskScan>(&again);
    if (!reread || reread->entryCount() != scan->entryCount()) {
        std::fprintf(stderr, "export_fuzz: %zu entries read, written as:\n%s\nread back as %s\n",
                     static_cast<std::size_t>(scan->entryCount()), written.c_str(),
                     reread ? (std::to_string(reread->entryCount()) + " entries").c_str() : "a failure");
        std::abort();
    }
    return 0;
}
