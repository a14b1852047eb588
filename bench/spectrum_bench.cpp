// The plot rebuilds its layout on every update and resolves the pointer on
// every move, so both must stay far below a frame: under 50 µs for a layout
// of eight bands, under 1 µs per lookup.

#include "spectrum/SpectrumHitTest.h"
#include "spectrum/SpectrumLayout.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

const QSizeF canvas(1120, 720);

SpectrumBand band(std::int64_t id, EntryKind kind, FileSpectrum type,
                  std::initializer_list<std::pair<FileSpectrum, std::int64_t>> lanes)
{
    SpectrumBand band{id, QStringLiteral("item %1").arg(id), {}, kind, type};
    for (const auto &[lane, bytes] : lanes)
        band.usage[lane] = bytes;
    return band;
}

// A full page: seven items, three of them folders holding several classes,
// and the remainder band for the pages after it. 19 rays.
QList<SpectrumBand> pageBands()
{
    using enum FileSpectrum;
    return {
        band(10, EntryKind::directory, unknown,
             {{video, 48'000'000'000}, {image, 3'100'000'000}, {audio, 900'000'000}, {unknown, 40'000'000}}),
        band(11, EntryKind::directory, unknown,
             {{document, 2'400'000'000}, {source, 1'800'000'000}, {application, 700'000'000}, {archive, 300'000'000},
              {unknown, 9'000'000}}),
        band(12, EntryKind::file, archive, {{archive, 6'500'000'000}}),
        band(13, EntryKind::directory, application,
             {{application, 4'200'000'000}}),
        band(14, EntryKind::directory, unknown,
             {{image, 2'000'000'000}, {document, 150'000'000}, {source, 80'000'000}, {unknown, 4'000'000}}),
        band(15, EntryKind::file, video, {{video, 1'900'000'000}}),
        band(16, EntryKind::file, audio, {{audio, 12'000'000}}),
        remainderBand(214, FileSpectrumUsage::single(document, 3'300'000'000)),
    };
}

// Eight bands of one class each: one ray per band.
QList<SpectrumBand> singleClassBands()
{
    QList<SpectrumBand> bands;
    for (FileSpectrum type : allFileSpectra)
        bands.append(band(rawValue(type), EntryKind::file, type, {{type, (rawValue(type) + 1) * 1'000'000}}));
    return bands;
}

void layoutBench(benchmark::State &state, const QList<SpectrumBand> &bands)
{
    for (auto _ : state) {
        SpectrumLayout layout = SpectrumLayout::build(bands, canvas);
        benchmark::DoNotOptimize(layout);
    }
    state.counters["rays"] = static_cast<double>(SpectrumLayout::build(bands, canvas).rays.size());
}

void BM_LayoutFullPage(benchmark::State &state)
{
    layoutBench(state, pageBands());
}
BENCHMARK(BM_LayoutFullPage)->Unit(benchmark::kMicrosecond);

void BM_LayoutEightSingleClassBands(benchmark::State &state)
{
    layoutBench(state, singleClassBands());
}
BENCHMARK(BM_LayoutEightSingleClassBands)->Unit(benchmark::kMicrosecond);

// 10 000 points spread over the whole canvas: rays, the hole around the
// origin, the glass and the empty corners.
void BM_RayAt10000Points(benchmark::State &state)
{
    const SpectrumLayout layout = SpectrumLayout::build(pageBands(), canvas);
    std::mt19937 generator(20240611);
    std::uniform_real_distribution<double> x(0, canvas.width());
    std::uniform_real_distribution<double> y(0, canvas.height());
    std::vector<QPointF> points(10'000);
    for (QPointF &point : points)
        point = QPointF(x(generator), y(generator));

    std::int64_t hits = 0;
    for (auto _ : state) {
        for (const QPointF &point : points) {
            const std::optional<SpectrumRay> ray = rayAt(layout, point);
            hits += ray.has_value();
            benchmark::DoNotOptimize(ray);
        }
    }
    const auto lookups = static_cast<double>(state.iterations() * static_cast<std::int64_t>(points.size()));
    state.counters["hit_share"] = static_cast<double>(hits) / lookups;
    state.counters["per_lookup"] = benchmark::Counter(lookups, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RayAt10000Points)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
