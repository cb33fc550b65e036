// The chart of a channel graph with the full point budget, offscreen: a full
// redraw, and a zoom from the dragged box to the redrawn chart with the
// points of the new range, against a plain QPainter polyline of the same
// points into an image of the chart's size. Each case also reports its
// median in milliseconds (the goal is under 50 for both chart cases).
#include "RatioReporter.h"

#include "platform/chart/Chart.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <random>

namespace {

constexpr qint32 kPoints = 130384; // a channel graph's budget
const QSize kChartSize(1000, 700);

// Points as the model delivers them: a minimum and a maximum per bucket of a
// falling distance record with noise, spikes and a few removed points.
struct Curve
{
    std::vector<double> x, y;
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
};

Curve makeCurve(double start, double end, unsigned seed)
{
    Curve c;
    c.x.resize(kPoints);
    c.y.resize(kPoints);
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, 0.05);
    for (qint32 i = 0; i < kPoints; ++i) {
        const double t = start + (end - start) * (i / 2) / (kPoints / 2);
        const double d = t < 0 ? 12.0 : std::max(0.0, 12.0 - 9.0 * t);
        c.x[size_t(i)] = t;
        c.y[size_t(i)] = d + std::abs(noise(random)) * (i % 2 ? 1 : -1) - (random() % 997 == 0 ? 4.0 : 0.0);
    }
    for (qint32 i = 1000; i < kPoints; i += 9973)
        c.y[size_t(i)] = Chart::kNullValue;
    c.xmin = start;
    c.xmax = end;
    c.ymin = -4.5;
    c.ymax = 12.5;
    return c;
}

const Curve &fullCurve()
{
    static const Curve c = makeCurve(-0.2, 1.2, 1);
    return c;
}

const Curve &zoomedCurve()
{
    static const Curve c = makeCurve(0.3, 0.6, 2);
    return c;
}

void showCurve(Chart &chart, const Curve &c)
{
    chart.setPoints(c.x, c.y, kPoints);
    chart.setAxisRange(ChartAxis::X, c.xmin, c.xmax);
    chart.setAxisRange(ChartAxis::Y, c.ymin, c.ymax);
}

Chart &sharedChart()
{
    static Chart *chart = [] {
        auto *c = new Chart;
        c->resize(kChartSize);
        c->setTitle(ChartTitleKind::Main, {QStringLiteral("Korvalis"), true, false, false});
        c->setTitle(ChartTitleKind::Sub, {QStringLiteral("VOD Data"), false, false, false});
        c->setAxisLabel(ChartAxis::X, QStringLiteral("Time (ms)"));
        c->setAxisLabel(ChartAxis::Y, QStringLiteral(" Distance (m)"));
        c->show();
        showCurve(*c, fullCurve());
        c->redraw();
        QCoreApplication::processEvents();
        return c;
    }();
    return *chart;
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
    void Stop() { m_ms.push_back(double(m_timer.nsecsElapsed()) / 1e6); }

private:
    benchmark::State &m_state;
    QElapsedTimer m_timer;
    std::vector<double> m_ms;
};

// Sends what a user's drag would, to the widget under the mouse.
void dragBox(Chart &chart, QPoint from, QPoint to)
{
    QWidget *w = chart.childAt(from);
    const auto send = [w, &chart](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        const QPointF local = w->mapFrom(&chart, at);
        QMouseEvent e(type, local, w->mapToGlobal(local), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

void BM_Chart_FullRedraw(benchmark::State &state)
{
    Chart &chart = sharedChart();
    showCurve(chart, fullCurve());
    Timed timed(state);
    for (auto _ : state) {
        timed.start();
        chart.redraw();
        QCoreApplication::processEvents();
        timed.Stop();
    }
}

void BM_Chart_ZoomBoxToRedrawn(benchmark::State &state)
{
    Chart &chart = sharedChart();
    // What the graph window does with a completed box: the box becomes the
    // view, the points of the new range come in, the chart is redrawn.
    qint64 zooms = 0;
    const QMetaObject::Connection onBox = QObject::connect(&chart, &Chart::zoomBoxCompleted, [&](ChartBox box) {
        chart.setZoomMode(false);
        const Curve &c = zoomedCurve();
        chart.setPoints(c.x, c.y, kPoints);
        chart.setAxisRange(ChartAxis::X, box.dXMin, box.dXMax);
        chart.setAxisRange(ChartAxis::Y, box.dYMin, box.dYMax);
        chart.redraw();
        ++zooms;
    });
    Timed timed(state);
    for (auto _ : state) {
        state.PauseTiming();
        showCurve(chart, fullCurve());
        chart.redraw();
        QCoreApplication::processEvents();
        const QRect area = chart.plotAreaRect();
        const QPoint from = chart.graphToPixel({0.3, 11.0}).toPoint();
        const QPoint to = chart.graphToPixel({0.6, 5.0}).toPoint();
        if (!area.contains(from) || !area.contains(to))
            state.SkipWithError("the box lies outside the plot area");
        chart.setZoomMode(true);
        state.ResumeTiming();

        timed.start();
        dragBox(chart, from, to);
        QCoreApplication::processEvents();
        timed.Stop();
    }
    QObject::disconnect(onBox);
    if (zooms != qint64(state.iterations()))
        state.SkipWithError("a dragged box was not reported");
}

// The same points mapped into the chart's plot area and drawn as one
// polyline with the same thin pen, clipped to that area (the raster engine's
// fast path), into an image of the chart's size.
void BM_Baseline_PolylineIntoImage(benchmark::State &state)
{
    const Curve &c = fullCurve();
    const QRect area = sharedChart().plotAreaRect();
    QImage image(kChartSize, QImage::Format_ARGB32_Premultiplied);
    std::vector<QPointF> pixels(static_cast<size_t>(kPoints));
    Timed timed(state);
    for (auto _ : state) {
        timed.start();
        const double sx = area.width() / (c.xmax - c.xmin);
        const double sy = area.height() / (c.ymax - c.ymin);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = QPointF(area.left() + (c.x[i] - c.xmin) * sx, area.top() + (c.ymax - c.y[i]) * sy);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setClipRect(area);
        painter.setPen(QPen(QColor(16, 72, 150), 0));
        painter.drawPolyline(pixels.data(), int(pixels.size()));
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
        timed.Stop();
    }
}

BENCHMARK(BM_Baseline_PolylineIntoImage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Chart_FullRedraw)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Chart_ZoomBoxToRedrawn)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return runBenchmarksWithRatios(
        argc, argv,
        {{"BM_Chart_FullRedraw/min_time:2.000/real_time", "BM_Baseline_PolylineIntoImage/min_time:2.000/real_time"},
         {"BM_Chart_ZoomBoxToRedrawn/min_time:2.000/real_time",
          "BM_Baseline_PolylineIntoImage/min_time:2.000/real_time"}});
}
