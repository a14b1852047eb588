// Frames per second of the plot while it is zoomed with Ctrl and the wheel,
// in the whole window at 1120 × 720 on the display the application runs on
// (bench/window-measures runs it on Xvfb). Scans FOLDER, then for a few
// seconds zooms in and out around the middle of the plot, one wheel notch at
// a time, each notch waiting for the plot's next paint; prints one JSON line.
//
//   zoom_fps FOLDER [--seconds S]

#include "ui/browser/SpectrumWorkspace.h"
#include "ui/window/WorkspaceWindow.h"
#include "ui/plot/VitrelPlot.h"
#include "workspace/PlaceSources.h"
#include "workspace/WorkspaceModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Counts the paint events the plot receives.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget &plot)
        : m_plot(plot)
    {
        plot.installEventFilter(this);
    }
    int paints() const { return m_paints; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_plot && event->type() == QEvent::Paint)
            ++m_paints;
        return false;
    }

private:
    QWidget &m_plot;
    int m_paints = 0;
};

bool processUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2) {
        std::fputs("usage: zoom_fps FOLDER [--seconds S]\n", stderr);
        return 2;
    }
    const QString folder = arguments.at(1);
    const int at = arguments.indexOf(QStringLiteral("--seconds"));
    const double seconds = at > 0 && at + 1 < arguments.size() ? arguments.at(at + 1).toDouble() : 5.0;

    WorkspaceModel model(makeStartupSource());
    WorkspaceWindow window(model);
    window.resize(1120, 720);
    window.show();
    model.scanChosenFolder(folder);
    if (!processUntil([&] { return model.scan() && !model.pendingSource(); }, 600'000)) {
        std::fputs("zoom_fps: the scan did not finish\n", stderr);
        return 1;
    }
    // The workspace's plot; the welcome screen keeps one of its own.
    auto *plot = window.workspace() ? window.workspace()->findChild<VitrelPlot *>() : nullptr;
    if (!plot) {
        std::fputs("zoom_fps: no plot in the window\n", stderr);
        return 1;
    }
    processUntil([] { return false; }, 500); // let the first paints settle
    PaintCounter counter(*plot);

    // Ten notches in, ten out, over and over, each one a frame.
    const QPointF middle(plot->width() / 2.0, plot->height() / 2.0);
    std::vector<double> frameMs;
    QElapsedTimer total;
    QElapsedTimer frame;
    total.start();
    for (int notch = 0; total.elapsed() < seconds * 1000; ++notch) {
        const int direction = (notch / 10) % 2 == 0 ? 1 : -1;
        QWheelEvent wheel(middle, plot->mapToGlobal(middle), QPoint(), QPoint(0, 120 * direction), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        const int before = counter.paints();
        frame.start();
        QApplication::sendEvent(plot, &wheel);
        if (!processUntil([&] { return counter.paints() > before; }, 5000)) {
            std::fputs("zoom_fps: a notch was not painted\n", stderr);
            return 1;
        }
        frameMs.push_back(frame.nsecsElapsed() / 1e6);
    }
    const double elapsed = total.nsecsElapsed() / 1e9;
    std::sort(frameMs.begin(), frameMs.end());
    const auto percentile = [&](double p) {
        return frameMs[std::min(frameMs.size() - 1, std::size_t(p * frameMs.size()))];
    };
    std::printf("{\"frames\": %zu, \"seconds\": %.3f, \"fps\": %.1f, \"median_frame_ms\": %.2f, "
                "\"p95_frame_ms\": %.2f, \"max_frame_ms\": %.2f, \"entries\": %lld}\n",
                frameMs.size(), elapsed, frameMs.size() / elapsed, percentile(0.5), percentile(0.95), frameMs.back(),
                static_cast<long long>(model.scan()->entryCount()));
    return 0;
}
