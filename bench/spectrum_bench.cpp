// The plot rebuilds its layout on every update and resolves the pointer on
// every move, so both must stay far below a frame: under 50 µs for a layout
// of eight bands, under 1 µs per lookup.

#include "spectrum/SpectrumHitTest.h"
#include "spectrum/SpectrumLayout.h"

#include "SampleBands.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

const QSizeF canvas(1120, 720);

// Eight bands of one class each: one ray per band.
QList<SpectrumBand> singleClassBands()
{
    QList<SpectrumBand> bands;
    for (FileSpectrum type : allFileSpectra)
        bands.append(benchBand(rawValue(type), EntryKind::file, type, {{type, (rawValue(type) + 1) * 1'000'000}}));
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
    layoutBench(state, fullPageBands());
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
    const SpectrumLayout layout = SpectrumLayout::build(fullPageBands(), canvas);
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
    state.counters["per_lookup"] = benchmark::Counter(lookups,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RayAt10000Points)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
