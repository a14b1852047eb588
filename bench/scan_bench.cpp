// Walks a folder with scanFolder and prints one JSON line with the table's
// size, the root's figures, the median walk time and the memory it took.
// With --search, also searches the scan by name (limit 300) as the search
// field does and adds the total, the first ten names and the median time of
// at least fifteen searches.
//
// --engine and --threads choose how the folders are read (the parallel
// engine with its default number of readers unless told).
//
//   scan_bench PATH [--progress] [--repeat N] [--search QUERY] [--engine fts|parallel] [--threads N]

#include "BenchMeasures.h"

#include "scan/walk/FolderWalk.h"
#include "scan/search/NameSearch.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

struct Options {
    QString path;
    bool progress = false;
    int repeat = 1;
    std::optional<QString> search;
    WalkOptions walk;
};

[[noreturn]] void usage()
{
    std::fprintf(stderr, "usage: scan_bench PATH [--progress] [--repeat N] [--search QUERY] [--engine fts|parallel] "
                         "[--threads N]\n");
    std::exit(2);
}

Options parse(int argc, char **argv)
{
    Options options;
    for (int index = 1; index < argc; ++index) {
        const std::string argument = argv[index];
        if (argument == "--progress") {
            options.progress = true;
        } else if (argument == "--repeat" && index + 1 < argc) {
            options.repeat = std::max(1, std::atoi(argv[++index]));
        } else if (argument == "--search" && index + 1 < argc) {
            options.search = QString::fromLocal8Bit(argv[++index]).trimmed();
        } else if (argument == "--engine" && index + 1 < argc) {
            const std::string engine = argv[++index];
            if (engine == "fts")
                options.walk.engine = WalkEngine::fts;
            else if (engine == "parallel")
                options.walk.engine = WalkEngine::parallel;
            else
                usage();
        } else if (argument == "--threads" && index + 1 < argc) {
            options.walk.threads = static_cast<unsigned>(std::max(1, std::atoi(argv[++index])));
        } else if (!argument.empty() && argument[0] != '-' && options.path.isEmpty()) {
            options.path = QFile::decodeName(QByteArray(argv[index]));
        } else {
            usage();
        }
    }
    if (options.path.isEmpty())
        usage();
    return options;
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

} // namespace

void warmUp()
{
    char folder[] = "/tmp/scan_bench-XXXXXX";
    if (!::mkdtemp(folder))
        return;
    const std::string root(folder);
    const char *names[] = {"a.txt", "b.jpg", "c.mp4", "d.tar.gz", "e.cpp", "f.pdf", "g.mp3", "h"};
    for (const char *name : names) {
        if (FILE *file = std::fopen((root + "/" + name).c_str(), "w"))
            std::fclose(file);
    }
    scanFolder(QFile::decodeName(QByteArray::fromStdString(root)), {});
    for (const char *name : names)
        ::unlink((root + "/" + name).c_str());
    ::rmdir(folder);
}

int main(int argc, char **argv)
{
    const Options options = parse(argc, argv);
    long long reports = 0;
    const ScanProgressHandler handler = [&reports](const ScanProgress &) { ++reports; };

    // What any walk loads once (the type database, the mount table, ICU's
    // data) is the program's baseline, not the table's: one small walk first.
    warmUp();

    std::vector<double> seconds;
    std::int64_t bytesPerEntryGrowth = 0;
    std::int64_t peakGrowth = 0; // the walk's own peak, beyond what the process held before it
    ScanResult kept = ScanFailure::posix(0);
    for (int round = 0; round < options.repeat; ++round) {
        kept = ScanFailure::posix(0); // the previous table is gone before the next walk
        const std::int64_t residentBefore = residentBytes();
        const auto start = std::chrono::steady_clock::now();
        ScanResult result = scanFolder(options.path, {}, options.progress ? handler : ScanProgressHandler(),
                                       options.walk);
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (const auto *failure = std::get_if<ScanFailure>(&result)) {
            std::fprintf(stderr, "scan_bench: %s\n", qPrintable(failure->localizedDescription()));
            return 1;
        }
        if (round == 0) {
            bytesPerEntryGrowth = residentBytes() - residentBefore;
            peakGrowth = peakResidentBytes() - residentBefore;
        }
        kept = std::move(result);
    }
    const DiskScan &scan = std::get<DiskScan>(kept);

    std::string search;
    if (options.search) {
        std::vector<double> searchSeconds;
        std::optional<SearchMatches> matches;
        // A search is quick: time it more often than the walk.
        for (int round = 0; round < std::max(options.repeat, 15); ++round) {
            const auto start = std::chrono::steady_clock::now();
            matches = searchNames(scan, *options.search, 300);
            searchSeconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        std::string names;
        for (std::size_t index = 0; matches && index < std::min<std::size_t>(10, matches->ids.size()); ++index)
            names += (names.empty() ? "" : ", ") + jsonString(scan.name(matches->ids[index]));
        search = ", \"search\": {\"query\": " + jsonString(options.search->toStdString())
               + ", \"total\": " + std::to_string(matches ? matches->total : 0) + ", \"first\": [" + names
               + "], \"seconds\": " + std::to_string(median(searchSeconds)) + "}";
    }

    const FileSpectrumUsage lanes = FileSpectrumUsage::ofPlainFolder(scan.directoryUsage(0).value_or(
                                                                         FileSpectrumUsage{}),
                                                                     scan.bytes(0));

    std::string laneList;
    for (std::int64_t lane : lanes.values)
        laneList += (laneList.empty() ? "" : ", ") + std::to_string(lane);
    std::printf("{\"path\": %s, \"entries\": %lld, \"bytes\": %lld, \"skipped\": %lld, \"lanes\": [%s], "
                "\"seconds\": %.6f, \"repeat\": %d, \"progressReports\": %lld, \"peakRssBytes\": %lld, "
                "\"bytesPerEntry\": %.2f, \"peakBytesPerEntry\": %.2f%s}\n",
                jsonString(scan.rootPath()).c_str(), static_cast<long long>(scan.entryCount()),
                static_cast<long long>(scan.bytes(0)), static_cast<long long>(scan.skipped(0)), laneList.c_str(),
                median(seconds), options.repeat, reports, static_cast<long long>(peakResidentBytes()),
                double(bytesPerEntryGrowth) / double(scan.entryCount()), double(peakGrowth) / double(scan.entryCount()),
                search.c_str());
    return 0;
}
