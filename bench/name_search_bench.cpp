// Times searchNames over one million names shaped like a home folder's:
// source files, hashed cache and object names, package folders, photos, and
// about two in a hundred names outside ASCII (Chinese, accented Latin,
// Cyrillic). The table is built in memory, so no tree on disk is needed.
//
//   name_search_bench [--benchmark_filter=…]

#include "scan/table/DiskScanBuilder.h"
#include "scan/search/NameSearch.h"

#include <QLocale>
#include <QString>

#include <benchmark/benchmark.h>

#include <array>
#include <random>
#include <string>
#include <string_view>

namespace {

constexpr std::array<std::string_view, 24> words = {
    "index",  "main",  "utils", "config", "test",  "data", "report", "notes",  "draft",  "final",  "image",  "photo",
    "backup", "build", "core",  "api",    "model", "view", "server", "client", "parser", "render", "widget", "invoice",
};
constexpr std::array<std::string_view, 20> extensions = {
    "c",   "h",   "cpp", "py",  "js",  "ts", "json", "md",  "txt",  "pdf",
    "jpg", "png", "mp4", "mp3", "zip", "gz", "so",   "log", "pack", "idx",
};
constexpr std::array<std::string_view, 16> otherScripts = {
    "照片",         "文档",      "项目", "新建文件夹", "会议记录", "résumé", "café",      "Überweisung",
    "crème brûlée", "São Paulo", "Łódź", "Москва",     "日本語",   "한국어", "工作 2023", "Fotos da família",
};

std::string makeName(std::mt19937_64 &random, std::int64_t serial)
{
    const auto pick = [&](const auto &list) { return list[random() % list.size()]; };
    std::string name;
    const unsigned kind = random() % 100;
    if (kind < 2) { // outside ASCII
        name += pick(otherScripts);
        if (random() % 2)
            name.append(".").append(pick(extensions));
    } else if (kind < 15) { // hashed names, as in caches and version-control objects
        static constexpr std::string_view hex = "0123456789abcdef";
        for (int i = 0, length = random() % 4 ? 38 : 2; i < length; ++i)
            name.push_back(hex[random() % 16]);
    } else if (kind < 35) { // package folders
        name.append(pick(words)).append("-").append(pick(words));
        if (random() % 3 == 0)
            name.append("-").append(pick(words));
    } else if (kind < 45) { // camera roll
        name.append("IMG_").append(std::to_string(serial % 10000)).append(".JPG");
    } else {
        name += pick(words);
        if (random() % 4)
            name.append("_").append(pick(words));
        name.append(".").append(pick(extensions));
    }
    return name;
}

const DiskScan &millionNames()
{
    static const DiskScan scan = [] {
        std::mt19937_64 random(2024);
        DiskScanBuilder builder("/home/user");
        const EntryId root = builder.append({"user", std::nullopt, EntryKind::directory, 4096});
        EntryId folder = root;
        for (std::int64_t serial = 1; serial < 1'000'000; ++serial) {
            const std::string name = makeName(random, serial);
            if (serial % 200 == 1) {
                folder = builder.append({name, root, EntryKind::directory, 4096});
                continue;
            }
            builder.append({name, folder, EntryKind::file, std::int64_t(random() % 2000) * 512});
        }
        return *builder.organize();
    }();
    return scan;
}

void searchMillionNames(benchmark::State &state, const char16_t *query, QLocale::Language language)
{
    const DiskScan &scan = millionNames();
    const QString text = QString::fromUtf16(query);
    const QLocale locale(language);
    std::int64_t total = 0;
    for (auto _ : state) {
        const auto matches = searchNames(scan, text, 300, {}, {locale});
        total = matches->total;
        benchmark::DoNotOptimize(total);
    }
    state.counters["matches"] = double(total);
    state.counters["names/s"] = benchmark::Counter(double(scan.entryCount()),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

// The common case: an ASCII query in English or Chinese compares ASCII names byte by byte.
BENCHMARK_CAPTURE(searchMillionNames, ascii_en, u"report", QLocale::English)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(searchMillionNames, ascii_zh, u"img", QLocale::Chinese)->Unit(benchmark::kMillisecond);
// Ideographs skip every ASCII name; only the others go through the collation.
BENCHMARK_CAPTURE(searchMillionNames, ideographs_en, u"照片", QLocale::English)->Unit(benchmark::kMillisecond);
// Every name goes through the collation: a query outside ASCII, or another language.
BENCHMARK_CAPTURE(searchMillionNames, accented_en, u"café", QLocale::English)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(searchMillionNames, ascii_de, u"report", QLocale::German)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
