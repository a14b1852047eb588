// How long a search by name takes in the window, as the user sees it: the
// whole window at 1120 × 720 on the display the application runs on
// (bench/window-measures runs it on Xvfb). Scans FOLDER, then types QUERY
// into the search field, one key press a letter as fast as keys come, and
// waits until the list beside the plot has painted the matches; clears the
// field and waits for the folder's list again; R rounds. Prints one JSON line
// with the medians: from the last key to the matches in the model (the
// typing pause included) and to their first paint, the CPU time the process
// took over that span, and the peak memory the search took beyond the scan.
//
//   search_latency FOLDER --query QUERY [--rounds R]

#include "BenchMeasures.h"

#include "ui/browser/SpectrumList.h"
#include "ui/browser/SpectrumWorkspace.h"
#include "ui/window/WorkspaceWindow.h"
#include "workspace/PlaceSources.h"
#include "workspace/WorkspaceModel.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <vector>

#include <sys/resource.h>

namespace {

// Counts the paint events of a widget and of everything inside it.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget &widget)
        : m_widget(widget)
    {
        qApp->installEventFilter(this);
    }
    int paints() const { return m_paints; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto *painted = static_cast<QWidget *>(watched);
            if (painted == &m_widget || m_widget.isAncestorOf(painted))
                ++m_paints;
        }
        return false;
    }

private:
    QWidget &m_widget;
    int m_paints = 0;
};

// Runs the event loop until the condition holds, sleeping between events:
// a busy loop would take a core from the search it waits for.
bool processUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    QTimer tick; // wakes the loop to look at the clock
    tick.start(20);
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// The window's command that opens the search field, as Ctrl+F does.
QAction *searchCommand(const QWidget &window)
{
    for (QAction *action : window.findChildren<QAction *>()) {
        if (action->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_F))
            return action;
    }
    return nullptr;
}

double processCpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
         + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void press(QWidget &field, Qt::Key key, const QString &text = {})
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&field, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(&field, &up);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const int queryAt = arguments.indexOf(QStringLiteral("--query"));
    if (arguments.size() < 2 || queryAt < 2 || queryAt + 1 >= arguments.size()) {
        std::fputs("usage: search_latency FOLDER --query QUERY [--rounds R]\n", stderr);
        return 2;
    }
    const QString folder = arguments.at(1);
    const QString query = arguments.at(queryAt + 1);
    const int roundsAt = arguments.indexOf(QStringLiteral("--rounds"));
    const int rounds = roundsAt > 0 && roundsAt + 1 < arguments.size() ? arguments.at(roundsAt + 1).toInt() : 7;

    WorkspaceModel model(makeStartupSource());
    WorkspaceWindow window(model);
    window.resize(1120, 720);
    window.show();
    model.scanChosenFolder(folder);
    if (!processUntil([&] { return model.scan() && !model.pendingSource(); }, 1'800'000)) {
        std::fputs("search_latency: the scan did not finish\n", stderr);
        return 1;
    }
    auto *field = window.findChild<QLineEdit *>(QStringLiteral("search-field"));
    SpectrumList *list = window.workspace() ? window.workspace()->list() : nullptr;
    QAction *openSearch = searchCommand(window);
    if (!field || !list || !openSearch) {
        std::fputs("search_latency: no search field, command or list in the window\n", stderr);
        return 1;
    }
    processUntil([] { return false; }, 500); // let the first paints settle
    openSearch->trigger();
    if (!processUntil([&] { return field->isVisible(); }, 5000)) {
        std::fputs("search_latency: the search field did not open\n", stderr);
        return 1;
    }
    PaintCounter counter(*list);

    std::vector<double> toMatches;
    std::vector<double> toPaint;
    std::vector<double> cpu;
    std::int64_t peakGrowth = 0;
    std::int64_t total = 0;
    for (int round = 0; round < rounds; ++round) {
        const std::int64_t residentBefore = residentBytes();
        resetPeakResidentBytes();
        const double cpuBefore = processCpuSeconds();
        QElapsedTimer timer;
        for (const QChar letter : query)
            press(*field, Qt::Key_unknown, QString(letter));
        timer.start();
        if (!processUntil([&] { return model.matches().has_value(); }, 600'000)) {
            std::fputs("search_latency: the search did not end\n", stderr);
            return 1;
        }
        toMatches.push_back(timer.nsecsElapsed() / 1e6);
        const int paintsBefore = counter.paints();
        if (!processUntil([&] { return counter.paints() > paintsBefore; }, 60'000)) {
            std::fputs("search_latency: the matches were not painted\n", stderr);
            return 1;
        }
        toPaint.push_back(timer.nsecsElapsed() / 1e6);
        cpu.push_back((processCpuSeconds() - cpuBefore) * 1e3);
        peakGrowth = std::max(peakGrowth, peakResidentBytes() - residentBefore);
        total = model.matches()->total;

        // Back to the folder's own list before the next round.
        field->selectAll();
        press(*field, Qt::Key_Backspace);
        const int paintsCleared = counter.paints();
        processUntil([&] { return !model.hasQuery() && counter.paints() > paintsCleared; }, 60'000);
        processUntil([] { return false; }, 200);
    }

    std::printf("{\"entries\": %lld, \"query\": \"%s\", \"matches\": %lld, \"rounds\": %d, "
                "\"to_matches_ms\": %.1f, \"to_paint_ms\": %.1f, \"cpu_ms\": %.1f, \"peak_growth_bytes\": %lld}\n",
                static_cast<long long>(model.scan()->entryCount()), query.toUtf8().constData(),
                static_cast<long long>(total), rounds, median(toMatches), median(toPaint), median(cpu),
                static_cast<long long>(peakGrowth));
    return 0;
}
