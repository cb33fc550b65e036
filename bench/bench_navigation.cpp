// Wheel zoom and middle-button panning on a channel graph with the full point
// budget of 130 384 points (a million samples thinned to about 125 000), in the
// program's graph window, offscreen: one wheel notch and one step of a drag,
// each from the mouse event to the chart redrawn with the points of the new
// range, against a plain redraw of the same chart. Each case also reports its
// median in milliseconds (the goal is under 50 for both steps).
// On a one-channel record of 41.9 million samples: Reset To Full Range after
// a zoom, from the menu command to the chart redrawn, against a plain redraw of
// the full view (the goal is under 50 ms).
#include "BigSet.h"
#include "RatioReporter.h"

#include "DatasetGenerator.h"
#include "dataset/DataSet.h"
#include "graphs/core/Graph.h"
#include "graphs/core/GraphHub.h"
#include "graphs/gui/GraphWindow.h"
#include "platform/chart/Chart.h"
#include "common/ConsoleUserInterface.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <algorithm>
#include <cstdio>

namespace {

constexpr qint64 kSamples = 1'000'000;

[[noreturn]] void die(const char *why)
{
    std::fprintf(stderr, "%s\n", why);
    std::exit(1);
}

struct Fixture
{
    QTemporaryDir dir;
    ConsoleUserInterface ui;
    QMdiArea area;
    std::unique_ptr<GraphHub> hub;
    GraphWindow *window = nullptr;

    Fixture()
    {
        DatasetGen::DatasetSpec spec;
        spec.pointsPerChannel = kSamples;
        spec.preTriggerPts = kSamples / 4;
        spec.sampleRateHz = 1e7;
        spec.channels[0].probeLength = 1000.0;
        const QString file = DatasetGen::generateDataset(dir.path(), QStringLiteral("nav"), spec).settingsFile;
        area.resize(1280, 900);
        area.show();
        hub = std::make_unique<GraphHub>(ui, makeGraphViewFactory(&area));
        if (!hub->OpenDataSet(file, true))
            die("cannot open the generated set");
        window = dynamic_cast<GraphWindow *>(graphOf(*hub->dataSet(1), 1)->view());
        if (!window)
            die("no graph window");
        window->subWindow()->resize(1000, 700);
        QCoreApplication::processEvents();
        // Thinned to a minimum and a maximum per bucket: the budget, give or take a bucket.
        const qint32 count = window->chart().pointCount();
        std::fprintf(stderr, "points plotted: %d (budget %d)\n", count, Graph::kChannelGraphBudget);
        if (count < Graph::kChannelGraphBudget * 9 / 10)
            die("the channel graph does not hold the full point budget");
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

struct BigFixture
{
    ConsoleUserInterface ui;
    QMdiArea area;
    std::unique_ptr<GraphHub> hub;
    GraphWindow *window = nullptr;
    // Last, so that it goes first: the generated files leave with it however the rest ends.
    BigSet set{"navbig", 1, BigSet::kPointsPerChannel};

    BigFixture()
    {
        area.resize(1280, 900);
        area.show();
        hub = std::make_unique<GraphHub>(ui, makeGraphViewFactory(&area));
        if (!hub->OpenDataSet(set.settingsFile, true))
            die("cannot open the large set");
        window = dynamic_cast<GraphWindow *>(graphOf(*hub->dataSet(1), 1)->view());
        if (!window)
            die("no graph window");
        window->subWindow()->resize(1000, 700);
        QCoreApplication::processEvents();
        std::fprintf(stderr, "large set: %d samples, %d points plotted\n", hub->dataSet(1)->pointsPerChannel(),
                     window->chart().pointCount());
    }
};

BigFixture &bigFixture()
{
    static BigFixture f;
    return f;
}

// Times each iteration and reports the median beside the mean.
class Timed
{
public:
    explicit Timed(benchmark::State &state) : m_state(state) {}
    ~Timed()
    {
        if (m_ms.empty())
            return;
        std::sort(m_ms.begin(), m_ms.end());
        m_state.counters["median_ms"] = m_ms[m_ms.size() / 2];
    }
    void start() { m_timer.start(); }
    void stop() { m_ms.push_back(double(m_timer.nsecsElapsed()) / 1e6); }
    double last() const { return m_ms.back(); }

private:
    benchmark::State &m_state;
    QElapsedTimer m_timer;
    std::vector<double> m_ms;
};

void sendWheel(Chart &chart, QPoint at, int angle, ulong timestamp)
{
    QWidget *w = chart.childAt(at);
    const QPointF local = w->mapFrom(&chart, at);
    QWheelEvent e(local, w->mapToGlobal(local), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    e.setTimestamp(timestamp);
    QApplication::sendEvent(w, &e);
}

void sendMouse(Chart &chart, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QWidget *w = chart.childAt(chart.plotAreaRect().center());
    const QPointF local = w->mapFrom(&chart, at);
    QMouseEvent e(type, local, w->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void BM_Baseline_Redraw(benchmark::State &state)
{
    Chart &chart = fixture().window->chart();
    fixture().window->menuResetToFullRange();
    QCoreApplication::processEvents();
    Timed timed(state);
    for (auto _ : state) {
        timed.start();
        chart.redraw();
        QCoreApplication::processEvents();
        timed.stop();
    }
}

void BM_Window_WheelZoomStep(benchmark::State &state)
{
    GraphWindow &window = *fixture().window;
    Chart &chart = window.chart();
    window.menuResetToFullRange();
    QCoreApplication::processEvents();
    const QPoint cursor = chart.plotAreaRect().center() + QPoint(-chart.plotAreaRect().width() / 5, 0);
    // Turns in and out by turns, quickly enough to be one gesture: every
    // step brings the points of a new range, thinned again.
    ulong timestamp = 1000;
    int angle = 120;
    Timed timed(state);
    for (auto _ : state) {
        timed.start();
        sendWheel(chart, cursor, angle, timestamp);
        QCoreApplication::processEvents();
        timed.stop();
        angle = -angle;
        timestamp += 50;
    }
    if (window.zoomLevel() != 1)
        state.SkipWithError("the wheel steps did not make one zoom level");
}

void BM_Window_PanStep(benchmark::State &state)
{
    GraphWindow &window = *fixture().window;
    Chart &chart = window.chart();
    window.menuResetToFullRange();
    const QPoint centre = chart.plotAreaRect().center();
    // A quarter of the record: still far more samples than the budget.
    sendWheel(chart, centre, 6 * 120, 1000);
    QCoreApplication::processEvents();
    const double before = chart.axisMin(ChartAxis::X);
    sendMouse(chart, QEvent::MouseButtonPress, centre, Qt::MiddleButton, Qt::MiddleButton);
    int step = 0;
    Timed timed(state);
    for (auto _ : state) {
        ++step;
        const QPoint at = centre + QPoint((step % 2 ? 40 : -40), 0);
        timed.start();
        sendMouse(chart, QEvent::MouseMove, at, Qt::NoButton, Qt::MiddleButton);
        QCoreApplication::processEvents();
        timed.stop();
    }
    sendMouse(chart, QEvent::MouseButtonRelease, centre, Qt::MiddleButton, Qt::NoButton);
    if (chart.axisMin(ChartAxis::X) == before)
        state.SkipWithError("the drag did not move the view");
}

void BM_Big_Baseline_Redraw(benchmark::State &state)
{
    GraphWindow &window = *bigFixture().window;
    window.menuResetToFullRange();
    QCoreApplication::processEvents();
    Timed timed(state);
    for (auto _ : state) {
        timed.start();
        window.chart().redraw();
        QCoreApplication::processEvents();
        timed.stop();
        state.SetIterationTime(timed.last() / 1e3);
    }
}

void BM_Big_Window_ResetToFullRange(benchmark::State &state)
{
    GraphWindow &window = *bigFixture().window;
    Chart &chart = window.chart();
    window.menuResetToFullRange();
    QCoreApplication::processEvents();
    const QPoint centre = chart.plotAreaRect().center();
    ulong timestamp = 1000;
    Timed timed(state);
    for (auto _ : state) {
        // Zoomed in, untimed: a gesture of its own each time.
        sendWheel(chart, centre, 2 * 120, timestamp);
        QCoreApplication::processEvents();
        timestamp += 10000;
        if (window.zoomLevel() != 1) {
            state.SkipWithError("the wheel did not zoom in");
            break;
        }
        timed.start();
        window.menuResetToFullRange();
        QCoreApplication::processEvents();
        timed.stop();
        state.SetIterationTime(timed.last() / 1e3);
    }
}

BENCHMARK(BM_Baseline_Redraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Window_WheelZoomStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Window_PanStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Big_Baseline_Redraw)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_Big_Window_ResetToFullRange)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return runBenchmarksWithRatios(argc, argv,
                                   {{"BM_Window_WheelZoomStep", "BM_Baseline_Redraw"},
                                    {"BM_Window_PanStep", "BM_Baseline_Redraw"},
                                    {"BM_Big_Window_ResetToFullRange/manual_time", "BM_Big_Baseline_Redraw/manual_time"}});
}
