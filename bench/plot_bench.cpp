// The plot repaints its artwork whenever the page, the size or the zoom
// changes, so a full paint must stay well inside a frame: under 8 ms for a
// 1120 × 720 plot at a device pixel ratio of 1. Pointing at a ray or moving
// the selection only redraws the outline over the kept picture.

#include "spectrum/SpectrumHover.h"
#include "spectrum/SpectrumLayout.h"
#include "ui/plot/VitrelArtwork.h"
#include "ui/plot/VitrelGlass.h"
#include "ui/plot/VitrelPlot.h"

#include "SampleBands.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

const QSizeF canvas(1120, 720);

// Paints the whole artwork into a fresh transparent image, as the plot does
// into its cached pixmap.
void paintArtwork(benchmark::State &state, const QList<SpectrumBand> &bands, double devicePixelRatio)
{
    const VitrelArtwork artwork{SpectrumLayout::build(bands, canvas), {}, vitrelGlassImage()};
    QImage image((canvas * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        artwork.paint(painter);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_PaintPage(benchmark::State &state)
{
    paintArtwork(state, fullPageBands(), 1);
}
BENCHMARK(BM_PaintPage)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_PaintPageAtRatio2(benchmark::State &state)
{
    paintArtwork(state, fullPageBands(), 2);
}
BENCHMARK(BM_PaintPageAtRatio2)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_PaintSampleBands(benchmark::State &state)
{
    paintArtwork(state, sampleBands(), 1);
}
BENCHMARK(BM_PaintSampleBands)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The whole plot widget redrawn after `change`, as the window would after one
// event; the artwork must come from the kept picture.
template<typename Change>
void redrawPlot(benchmark::State &state, Change change)
{
    SpectrumHover hover;
    VitrelPlot plot;
    plot.resize(canvas.toSize());
    plot.setHover(&hover);
    VitrelPlotContent content;
    content.bands = fullPageBands();
    content.title = QStringLiteral("Home");
    content.caption = QStringLiteral("75.4 GB");
    plot.setContent(content);
    QImage image(canvas.toSize(), QImage::Format_ARGB32_Premultiplied);
    plot.render(&image);
    const int artworkPaints = plot.artworkPaintCount();
    std::int64_t step = 0;
    for (auto _ : state) {
        change(plot, hover, step++);
        plot.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    if (plot.artworkPaintCount() != artworkPaints)
        state.SkipWithError("the artwork was painted again");
}

void BM_RedrawAfterHover(benchmark::State &state)
{
    redrawPlot(state, [](VitrelPlot &, SpectrumHover &hover, std::int64_t step) {
        hover.setTarget(SpectrumHover::Band{10 + step % 2, step % 2 ? FileSpectrum::document : FileSpectrum::video});
    });
}
BENCHMARK(BM_RedrawAfterHover)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_RedrawAfterSelection(benchmark::State &state)
{
    redrawPlot(state, [](VitrelPlot &plot, SpectrumHover &, std::int64_t step) {
        VitrelPlotContent content = plot.content();
        content.selected = 12 + step % 2;
        plot.setContent(content);
    });
}
BENCHMARK(BM_RedrawAfterSelection)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    // Painting needs an application, not a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
