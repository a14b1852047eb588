// Reads a scan file with readScanFile and prints one JSON line with the
// table's size, the median reading time and the memory it took; or walks a
// folder with scanFolder and writes it as scan files, to make the inputs.
//
//   export_bench read FILE [--repeat N]
//   export_bench write FOLDER FILE... (a FILE ending in .gz or .zst is compressed so)

#include "BenchMeasures.h"

#include "scan/scanfile/ScanFileReader.h"
#include "scan/scanfile/ScanFileWriter.h"
#include "scan/walk/FolderWalk.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

[[noreturn]] void usage()
{
    std::fprintf(stderr, "usage: export_bench read FILE [--repeat N]\n"
                         "       export_bench write FOLDER FILE...\n");
    std::exit(2);
}

QString location(const char *argument)
{
    return QFile::decodeName(QByteArray(argument));
}

std::string jsonString(std::string_view text)
{
    std::string quoted = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += char(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            quoted += escaped;
        } else {
            quoted += char(c);
        }
    }
    return quoted + '"';
}

bool failed(const ScanResult &result, const char *what)
{
    if (const auto *failure = std::get_if<ScanFailure>(&result)) {
        std::fprintf(stderr, "export_bench: %s: %s\n", what, qPrintable(failure->localizedDescription()));
        return true;
    }
    return false;
}

int timeReading(const char *path, int repeat)
{
    // What any reading loads once (the type database, ICU's data) is the
    // program's baseline, not the table's: one small file first.
    if (failed(readScanFile(ScanFileSource::inMemory(R"([1,2,{},[{"name":"/w"},{"name":"a.txt","dsize":1}]])")),
               "warm-up"))
        return 1;

    std::vector<double> seconds;
    std::int64_t peakGrowth = 0; // the reading's own peak, beyond what the process held before it
    ScanResult kept = ScanFailure::posix(0);
    for (int round = 0; round < repeat; ++round) {
        kept = ScanFailure::posix(0); // the previous table is gone before the next reading
        const std::int64_t residentBefore = residentBytes();
        const auto start = std::chrono::steady_clock::now();
        ScanResult result = readScanFile(location(path), {});
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (failed(result, path))
            return 1;
        if (round == 0)
            peakGrowth = peakResidentBytes() - residentBefore;
        kept = std::move(result);
    }
    const DiskScan &scan = std::get<DiskScan>(kept);
    const double entries = double(scan.entryCount());
    const double typical = median(seconds);
    std::printf("{\"path\": %s, \"entries\": %lld, \"bytes\": %lld, \"seconds\": %.6f, \"secondsPerMillion\": %.6f, "
                "\"repeat\": %d, \"peakRssBytes\": %lld, \"peakBytesPerEntry\": %.2f}\n",
                jsonString(path).c_str(), static_cast<long long>(scan.entryCount()),
                static_cast<long long>(scan.bytes(0)), typical, typical / entries * 1e6, repeat,
                static_cast<long long>(peakResidentBytes()), double(peakGrowth) / entries);
    return 0;
}

int writeExports(const char *folder, char **files, int count)
{
    const auto start = std::chrono::steady_clock::now();
    const ScanResult result = scanFolder(location(folder), {});
    if (failed(result, folder))
        return 1;
    const double walked = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const DiskScan &scan = std::get<DiskScan>(result);
    std::string written;
    for (int index = 0; index < count; ++index) {
        const auto began = std::chrono::steady_clock::now();
        if (const auto error = saveScanFile(scan, location(files[index]))) {
            std::fprintf(stderr, "export_bench: %s: %s\n", files[index], qPrintable(*error));
            return 1;
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        written += (written.empty() ? "" : ", ") + std::string("{\"path\": ") + jsonString(files[index])
                 + ", \"seconds\": " + std::to_string(seconds) + "}";
    }
    std::printf("{\"path\": %s, \"entries\": %lld, \"bytes\": %lld, \"walkSeconds\": %.6f, \"written\": [%s]}\n",
                jsonString(scan.rootPath()).c_str(), static_cast<long long>(scan.entryCount()),
                static_cast<long long>(scan.bytes(0)), walked, written.c_str());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "read") == 0) {
        int repeat = 1;
        if (argc == 5 && std::strcmp(argv[3], "--repeat") == 0)
            repeat = std::max(1, std::atoi(argv[4]));
        else if (argc != 3)
            usage();
        return timeReading(argv[2], repeat);
    }
    if (argc >= 4 && std::strcmp(argv[1], "write") == 0)
        return writeExports(argv[2], argv + 3, argc - 3);
    usage();
}
