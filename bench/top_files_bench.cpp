// Times findTopFiles, the 300 largest files below a folder, over a scan of
// ten million entries built in memory: every class or one class, below the
// root and below a folder of a tenth of the scan, and once narrowed by a
// name. The tree has a few top folders of very different sizes, each made of
// groups of folders of some dozens of files, with heavy-tailed sizes and the
// classes in the shares a home folder has.
//
//   top_files_bench [--benchmark_filter=…]

#include "scan/table/DiskScanBuilder.h"
#include "scan/search/TopFiles.h"

#include <QLocale>
#include <QString>

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <string_view>

namespace {

constexpr std::int64_t entryTarget = 10'000'000;
// Shares of the scan each top folder holds; the fourth is the mid-sized one.
constexpr std::array<double, 8> topShares = {0.35, 0.2, 0.15, 0.1, 0.08, 0.06, 0.04, 0.02};
constexpr std::size_t midFolder = 3;
constexpr int filesPerFolder = 48;
constexpr int foldersPerGroup = 100;

constexpr std::array<std::string_view, 16> words = {
    "index", "main",  "report", "notes", "draft", "photo",   "backup", "build",
    "core",  "model", "view",   "clip",  "track", "invoice", "setup",  "data",
};

struct ClassShare {
    FileSpectrum spectrum;
    std::string_view extension;
    int weight;
};
constexpr std::array<ClassShare, 8> classes = {{
    {FileSpectrum::video, "mp4", 2},
    {FileSpectrum::image, "jpg", 14},
    {FileSpectrum::audio, "mp3", 3},
    {FileSpectrum::document, "pdf", 12},
    {FileSpectrum::source, "cpp", 40},
    {FileSpectrum::application, "so", 6},
    {FileSpectrum::archive, "gz", 3},
    {FileSpectrum::unknown, "bin", 20},
}};

struct TenMillionEntries {
    DiskScan scan;
    EntryId midFolder;
};

const TenMillionEntries &tenMillionEntries()
{
    static const TenMillionEntries built = [] {
        std::mt19937_64 random(2025);
        int weightSum = 0;
        for (const ClassShare &share : classes)
            weightSum += share.weight;
        const auto pickClass = [&]() -> const ClassShare & {
            int left = int(random() % unsigned(weightSum));
            for (const ClassShare &share : classes) {
                if ((left -= share.weight) < 0)
                    return share;
            }
            return classes.back();
        };
        // Mostly small files, a few very large: a Pareto-like tail in 512-byte units.
        std::uniform_real_distribution<double> unit(1e-9, 1.0);
        const auto drawBytes = [&] { return std::int64_t(std::min(8.0 / std::pow(unit(random), 1.3), 4e7)) * 512; };

        DiskScanBuilder builder("/home/user");
        const EntryId root = builder.append({"user", std::nullopt, EntryKind::directory, 4096});
        EntryId mid = root;
        std::string name;
        std::int64_t serial = 0;
        for (std::size_t top = 0; top < topShares.size(); ++top) {
            const EntryId topFolder = builder.append({"top-" + std::to_string(top), root, EntryKind::directory, 4096});
            if (top == midFolder)
                mid = topFolder;
            const std::int64_t end = builder.entryCount() + std::int64_t(double(entryTarget) * topShares[top]);
            for (int group = 0; builder.entryCount() < end; ++group) {
                const EntryId groupFolder = builder.append(
                    {"group-" + std::to_string(group), topFolder, EntryKind::directory, 4096});
                for (int folder = 0; folder < foldersPerGroup && builder.entryCount() < end; ++folder) {
                    const EntryId leaf = builder.append(
                        {std::string(words[random() % words.size()]) + "-" + std::to_string(folder), groupFolder,
                         EntryKind::directory, 4096});
                    for (int file = 0; file < filesPerFolder; ++file) {
                        const ClassShare &share = pickClass();
                        name.assign(words[random() % words.size()]).append("_");
                        name.append(std::to_string(++serial % 10000)).append(".").append(share.extension);
                        builder.append({name, leaf, EntryKind::file, drawBytes(), nullptr, share.spectrum});
                    }
                }
            }
        }
        return TenMillionEntries{*builder.organize(), mid};
    }();
    return built;
}

void topFiles(benchmark::State &state, bool underMidFolder, std::optional<FileSpectrum> spectrum, const char16_t *name)
{
    const TenMillionEntries &built = tenMillionEntries();
    const TopFilesQuery query{.folder = underMidFolder ? built.midFolder : 0,
                              .spectrum = spectrum,
                              .name = QString::fromUtf16(name),
                              .limit = 300};
    const QLocale locale(QLocale::English);
    std::int64_t total = 0;
    for (auto _ : state) {
        const auto found = findTopFiles(built.scan, query, locale);
        total = found->total;
        benchmark::DoNotOptimize(total);
    }
    state.counters["entries"] = double(built.scan.entryCount());
    state.counters["files"] = double(total);
}

} // namespace

BENCHMARK_CAPTURE(topFiles, root_every_class, false, std::nullopt, u"")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(topFiles, root_video, false, FileSpectrum::video, u"")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(topFiles, mid_folder_every_class, true, std::nullopt, u"")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(topFiles, mid_folder_video, true, FileSpectrum::video, u"")->Unit(benchmark::kMillisecond);
// The window narrowing a class by the name typed in the search field.
BENCHMARK_CAPTURE(topFiles, root_document_named, false, FileSpectrum::document, u"report")
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
