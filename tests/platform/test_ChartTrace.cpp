// A large record's trace is drawn from its column extremes: the picture must
// stay that of every point (spikes, gaps and all), and a chart draws its
// points once however its window comes to be shown.
#include "ChartFixture.h"
#include "platform/chart/ChartTraceGraph.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QSvgGenerator>
#include <cmath>
#include <limits>
#include <random>

using namespace charttest;

namespace {

constexpr double kGap = std::numeric_limits<double>::quiet_NaN();

struct ThinCase
{
    const char *name;
    std::vector<QCPGraphData> points; // keys: the column is the key's whole part
    std::vector<QCPGraphData> kept;
};

bool samePoints(const QVector<QCPGraphData> &got, const std::vector<QCPGraphData> &want)
{
    if (size_t(got.size()) != want.size())
        return false;
    for (size_t i = 0; i < want.size(); ++i) {
        const QCPGraphData &g = got[qsizetype(i)];
        const bool sameValue = std::isnan(want[i].value) ? std::isnan(g.value) : g.value == want[i].value;
        if (g.key != want[i].key || !sameValue)
            return false;
    }
    return true;
}

// The top and bottom rows of the curve in each column of the plot area.
std::vector<std::pair<int, int>> columnExtents(const QImage &image)
{
    std::vector<std::pair<int, int>> extents(size_t(image.width()), {-1, -1});
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (isCurve(image.pixel(x, y))) {
                if (extents[size_t(x)].first < 0)
                    extents[size_t(x)].first = y;
                extents[size_t(x)].second = y;
            }
    return extents;
}

// The trace drawn by a plain graph of the library or by the chart's own.
QImage drawTrace(const QVector<QCPGraphData> &data, bool columnExtremes)
{
    QCustomPlot plot;
    plot.resize(900, 500);
    QCPGraph *graph = columnExtremes ? new ChartTraceGraph(plot.xAxis, plot.yAxis) : plot.addGraph();
    graph->setAdaptiveSampling(false);
    graph->setAntialiased(false);
    graph->setPen(QPen(Qt::blue, 0));
    graph->data()->set(data, true);
    plot.xAxis->setRange(0, 1);
    plot.yAxis->setRange(-2, 2);
    return plot.toPixmap(900, 500).toImage();
}

} // namespace

TEST(ChartTrace, AColumnKeepsItsFirstLastLowestAndHighestPointsInOrder)
{
    const ThinCase cases[] = {
        {"a column's run",
         {{0.1, 5}, {0.2, 9}, {0.3, 1}, {0.4, 7}, {0.5, 6}, {0.6, 4}},
         {{0.1, 5}, {0.2, 9}, {0.3, 1}, {0.6, 4}}},
        {"the first is the highest, the last the lowest",
         {{0.1, 9}, {0.2, 5}, {0.3, 6}, {0.4, 7}, {0.5, 1}},
         {{0.1, 9}, {0.5, 1}}},
        {"the lowest before the highest",
         {{0.1, 5}, {0.2, 1}, {0.3, 6}, {0.4, 9}, {0.5, 4}},
         {{0.1, 5}, {0.2, 1}, {0.4, 9}, {0.5, 4}}},
        {"ties keep the first",
         {{0.1, 5}, {0.2, 9}, {0.3, 9}, {0.4, 1}, {0.5, 1}, {0.6, 5}},
         {{0.1, 5}, {0.2, 9}, {0.4, 1}, {0.6, 5}}},
        {"short runs stay whole",
         {{0.1, 5}, {0.2, 9}, {0.3, 1}, {1.1, 2}, {1.2, 3}},
         {{0.1, 5}, {0.2, 9}, {0.3, 1}, {1.1, 2}, {1.2, 3}}},
        {"a gap parts a column's run",
         {{0.1, 1}, {0.2, 2}, {0.3, 3}, {0.4, 4}, {0.5, 5}, {0.6, kGap}, {0.7, 6}, {0.8, 7}, {0.9, 8}},
         {{0.1, 1}, {0.5, 5}, {0.6, kGap}, {0.7, 6}, {0.8, 7}, {0.9, 8}}},
        {"columns one after another",
         {{0.1, 3}, {0.2, 8}, {0.3, 0}, {0.4, 2}, {0.5, 3}, {1.1, 3}, {1.2, 3}, {1.3, 3}, {1.4, 3}, {1.5, 3}},
         {{0.1, 3}, {0.2, 8}, {0.3, 0}, {0.5, 3}, {1.1, 3}, {1.5, 3}}},
        {"nothing", {}, {}},
    };
    for (const ThinCase &c : cases) {
        SCOPED_TRACE(c.name);
        QVector<QCPGraphData> points(c.points.begin(), c.points.end());
        keepColumnExtremes(points, [](double key) { return int(std::floor(key)); });
        EXPECT_TRUE(samePoints(points, c.kept));
    }
}

TEST(ChartTrace, ColumnExtremesDrawThePictureOfEveryPoint)
{
    // A noisy rising trace of 300 points a column, with one-point spikes up
    // and down and a gap of a few columns: each must show as every point draws
    // it. The rasteriser's own rounding may set a column's end a pixel or two
    // apart, in a few columns.
    std::mt19937 random(11);
    std::normal_distribution<double> noise(0.0, 0.05);
    const int n = 270'000;
    QVector<QCPGraphData> data(n);
    for (int i = 0; i < n; ++i)
        data[i] = {double(i) / n, -1.5 + 3.0 * i / n + noise(random)};
    data[40'000].value = 1.9;
    data[160'000].value = -1.9;
    for (int i = 220'000; i < 222'000; ++i)
        data[i].value = kGap;

    const QImage every = drawTrace(data, false);
    const QImage thinned = drawTrace(data, true);
    const auto want = columnExtents(every);
    const auto got = columnExtents(thinned);
    int curveColumns = 0, differentColumns = 0;
    std::vector<size_t> emptyColumns;
    for (size_t x = 0; x < want.size(); ++x) {
        SCOPED_TRACE(x);
        ASSERT_EQ(got[x].first < 0, want[x].first < 0);
        if (want[x].first < 0) {
            if (curveColumns > 0)
                emptyColumns.push_back(x);
            continue;
        }
        ++curveColumns;
        EXPECT_NEAR(got[x].first, want[x].first, 2);
        EXPECT_NEAR(got[x].second, want[x].second, 2);
        differentColumns += got[x] != want[x] ? 1 : 0;
    }
    EXPECT_GT(curveColumns, 700);
    EXPECT_LT(differentColumns, curveColumns / 20);
    // The gap: empty columns with the curve on both sides.
    const auto lastCurveColumn =
        size_t(std::find_if(want.rbegin(), want.rend(), [](auto e) { return e.first >= 0; }).base() - want.begin()) - 1;
    EXPECT_GE(std::count_if(emptyColumns.begin(), emptyColumns.end(), [&](size_t x) { return x < lastCurveColumn; }),
              3);
}

TEST(ChartTrace, AChartDrawsItsPointsOnceWhenShownAndAgainOnlyWhenRedrawn)
{
    Chart chart;
    chart.resize(800, 600);
    QCustomPlot *plot = chart.findChild<QCustomPlot *>();
    ASSERT_NE(plot, nullptr);
    QSignalSpy replots(plot, &QCustomPlot::afterReplot);

    // Filled while hidden, as a window being opened fills it.
    chart.setPoints(xs(), flatYs(), kPoints);
    ASSERT_TRUE(chart.setAxisRange(ChartAxis::X, -5.0, 105.0));
    ASSERT_TRUE(chart.setAxisRange(ChartAxis::Y, 0.0, 100.0));
    chart.redraw();
    QCoreApplication::processEvents();
    EXPECT_EQ(replots.count(), 0);

    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    QCoreApplication::processEvents();
    EXPECT_EQ(replots.count(), 1);
    EXPECT_GT(countPixels(chart.grab().toImage(), chart.plotAreaRect(), isCurve), 300);

    chart.redraw();
    QCoreApplication::processEvents();
    EXPECT_EQ(replots.count(), 2);

    // Hidden again and redrawn with the curve moved: shown, it shows the new
    // curve.
    chart.hide();
    std::vector<double> low(size_t(kPoints), 10.0);
    chart.setPoints(xs(), low, kPoints);
    chart.redraw();
    EXPECT_EQ(replots.count(), 2);
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    QCoreApplication::processEvents();
    EXPECT_EQ(replots.count(), 3);
    const QImage shown = chart.grab().toImage();
    const QPoint at = chart.graphToPixel(QPointF(50.0, 10.0)).toPoint();
    EXPECT_GT(countPixels(shown, QRect(0, at.y() - 2, 800, 5), isCurve), 300);
}

TEST(ChartTrace, AVectorPictureKeepsEveryPoint)
{
    // A picture that may be enlarged must not lose what a pixel column hid.
    QCustomPlot plot;
    plot.resize(900, 500);
    auto *graph = new ChartTraceGraph(plot.xAxis, plot.yAxis);
    graph->setAdaptiveSampling(false);
    graph->setAntialiased(false);
    const int n = 20'000;
    QVector<QCPGraphData> data(n);
    for (int i = 0; i < n; ++i)
        data[i] = {double(i) / n, (i % 7) / 7.0};
    graph->data()->set(data, true);
    plot.xAxis->setRange(0, 1);
    plot.yAxis->setRange(0, 1);

    QBuffer svg;
    svg.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&svg);
    generator.setSize(QSize(900, 500));
    QCPPainter painter(&generator);
    painter.setMode(QCPPainter::pmVectorized);
    plot.toPainter(&painter, 900, 500);
    painter.end();
    // Each drawn point is one "x,y" pair of a polyline's points.
    EXPECT_GE(svg.data().count(','), n);
}
