// Times compareScans on two scans of one home folder built in memory, a
// month apart: logs grown, a new cache folder, half the downloads removed,
// project folders renamed, and a few files of every folder resized. Beside
// it, the largest changes below the root, and the reading of the two scans
// from scan files, which a comparison of two files begins with. Prints one
// line of JSON: the medians, the table's size and the peak memory the
// comparison took beyond the two scans, per entry.
//
//   compare_bench [--entries N] [--repeat R] [--files DIR]
//
// With --files, the scans are written to DIR as plain scan files and read
// back, and the reading is timed too.

#include "BenchMeasures.h"

#include "scan/compare/CompareScans.h"
#include "scan/compare/LargestChanges.h"
#include "scan/scanfile/ScanFileReader.h"
#include "scan/scanfile/ScanFileWriter.h"
#include "scan/table/DiskScanBuilder.h"

#include <QFile>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>

namespace {

constexpr int filesPerFolder = 48;
constexpr int foldersPerGroup = 10;
constexpr std::int64_t entriesPerGroup = 1 + foldersPerGroup * (1 + filesPerFolder);

// The top folders, their shares of the earlier scan's entries, and what a month does to them.
enum class Fate { kept, logsGrow, downloadsRemoved, projectsRenamed, cacheAdded };
struct TopFolder {
    const char *name;
    double share;
    Fate fate;
};
constexpr std::array<TopFolder, 8> topFolders = {{
    {"Projects", 0.36, Fate::projectsRenamed},
    {"Pictures", 0.2, Fate::kept},
    {"Documents", 0.14, Fate::kept},
    {".local", 0.1, Fate::kept},
    {"Downloads", 0.08, Fate::downloadsRemoved},
    {"Music", 0.06, Fate::kept},
    {"logs", 0.06, Fate::logsGrow},
    {".cache", 0.02, Fate::cacheAdded},
}};

constexpr std::array<const char *, 12> words = {"index",  "main", "report", "notes", "draft", "photo",
                                                "backup", "core", "model",  "clip",  "track", "data"};
constexpr std::array<const char *, 8> extensions = {"mp4", "jpg", "mp3", "pdf", "cpp", "so", "gz", "log"};

// Builds one of the two scans; `later` the month after. Both draw the same
// random numbers in the same order, so they differ only where fates say.
DiskScan homeFolder(std::int64_t entries, bool later)
{
    std::mt19937_64 random(2026);
    std::uniform_real_distribution<double> unit(1e-9, 1.0);
    // Mostly small files, a few very large: a Pareto-like tail in 512-byte units.
    const auto drawBytes = [&] { return std::int64_t(std::min(8.0 / std::pow(unit(random), 1.3), 4e7)) * 512; };

    DiskScanBuilder builder("/home/user");
    const EntryId root = builder.append({"user", std::nullopt, EntryKind::directory, 4096});
    std::string name;
    for (const TopFolder &top : topFolders) {
        if (top.fate == Fate::cacheAdded && !later)
            continue;
        const EntryId topId = builder.append({top.name, root, EntryKind::directory, 4096});
        const auto groups = std::max<std::int64_t>(1, std::llround(double(entries) * top.share / entriesPerGroup));
        for (std::int64_t group = 0; group < groups; ++group) {
            name = "group-" + std::to_string(group);
            // A tenth of the projects moved to an archive name.
            if (top.fate == Fate::projectsRenamed && later && group % 10 == 3)
                name += "-archived";
            const EntryId groupId = builder.append({name, topId, EntryKind::directory, 4096});
            for (int folder = 0; folder < foldersPerGroup; ++folder) {
                name = std::string(words[std::size_t(folder) % words.size()]) + "-" + std::to_string(folder);
                const EntryId folderId = builder.append({name, groupId, EntryKind::directory, 4096});
                for (int file = 0; file < filesPerFolder; ++file) {
                    const std::uint64_t draw = random();
                    std::int64_t bytes = drawBytes();
                    name = std::string(words[draw % words.size()]) + "-" + std::to_string(file) + "."
                         + extensions[(draw >> 8) % extensions.size()];
                    const bool resized = (draw >> 16) % 200 == 0; // one file in 200, anywhere
                    if (later && top.fate == Fate::downloadsRemoved && (draw >> 24) % 2 == 0)
                        continue;
                    if (later && top.fate == Fate::logsGrow && (draw >> 24) % 3 == 0)
                        bytes *= 3;
                    if (later && resized)
                        bytes = bytes / 2 + 512;
                    builder.append({name, folderId, EntryKind::file, bytes});
                }
            }
        }
    }
    return std::move(*builder.organize());
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

[[noreturn]] void usage()
{
    std::fprintf(stderr, "usage: compare_bench [--entries N] [--repeat R] [--files DIR]\n");
    std::exit(2);
}

// The median time of reading a scan back from the file it is written to.
double readingSeconds(const DiskScan &scan, const QString &path, int repeat)
{
    if (const std::optional<QString> error = saveScanFile(scan, path)) {
        std::fprintf(stderr, "compare_bench: %s\n", qPrintable(*error));
        std::exit(1);
    }
    std::vector<double> seconds;
    for (int round = 0; round < repeat; ++round) {
        const auto start = std::chrono::steady_clock::now();
        const ScanResult read = readScanFile(path);
        seconds.push_back(secondsSince(start));
        if (!std::holds_alternative<DiskScan>(read)) {
            std::fprintf(stderr, "compare_bench: cannot read %s\n", qPrintable(path));
            std::exit(1);
        }
    }
    QFile::remove(path);
    return median(seconds);
}

} // namespace

int main(int argc, char **argv)
{
    std::int64_t entries = 1'000'000;
    int repeat = 5;
    QString filesFolder;
    for (int i = 1; i < argc; ++i) {
        if (i + 1 >= argc)
            usage();
        if (std::strcmp(argv[i], "--entries") == 0)
            entries = std::atoll(argv[++i]);
        else if (std::strcmp(argv[i], "--repeat") == 0)
            repeat = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--files") == 0)
            filesFolder = QFile::decodeName(argv[++i]);
        else
            usage();
    }
    if (entries < entriesPerGroup || repeat < 1)
        usage();

    const auto before = std::make_shared<const DiskScan>(homeFolder(entries, false));
    const auto after = std::make_shared<const DiskScan>(homeFolder(entries, true));

    std::vector<double> comparing;
    std::vector<double> listing;
    std::int64_t peakGrowth = 0;
    std::int64_t tableBytes = 0;
    std::int64_t rows = 0;
    std::size_t listed = 0;
    for (int round = 0; round < repeat; ++round) {
        const std::int64_t residentBefore = residentBytes();
        resetPeakResidentBytes();
        auto start = std::chrono::steady_clock::now();
        const CompareResult result = compareScans(before, after);
        comparing.push_back(secondsSince(start));
        const auto &comparison = std::get<ScanComparison>(result);
        if (round == 0) {
            peakGrowth = peakResidentBytes() - residentBefore;
            tableBytes = comparison.memoryBytes();
            rows = comparison.rowCount();
        }
        start = std::chrono::steady_clock::now();
        const std::optional<LargestChanges> changes = findLargestChanges(comparison, 0, 20);
        listing.push_back(secondsSince(start));
        listed = changes->growth.size() + changes->losses.size();
    }

    double readingOld = 0;
    double readingNew = 0;
    if (!filesFolder.isEmpty()) {
        readingOld = readingSeconds(*before, filesFolder + QStringLiteral("/compare-old.json"), repeat);
        readingNew = readingSeconds(*after, filesFolder + QStringLiteral("/compare-new.json"), repeat);
    }

    const double largerScan = double(std::max(before->entryCount(), after->entryCount()));
    std::printf("{\"oldEntries\": %lld, \"newEntries\": %lld, \"rows\": %lld, \"repeat\": %d, "
                "\"compareSeconds\": %.6f, \"largestChangesSeconds\": %.6f, \"listed\": %zu, "
                "\"tableBytesPerEntry\": %.2f, \"peakBytesPerEntry\": %.2f, "
                "\"readOldSeconds\": %.6f, \"readNewSeconds\": %.6f}\n",
                static_cast<long long>(before->entryCount()), static_cast<long long>(after->entryCount()),
                static_cast<long long>(rows), repeat, median(comparing), median(listing), listed,
                double(tableBytes) / largerScan, double(std::max<std::int64_t>(peakGrowth, 0)) / largerScan, readingOld,
                readingNew);
    return 0;
}
