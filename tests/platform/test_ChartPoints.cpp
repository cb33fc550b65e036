#include "ChartFixture.h"

#include <QSignalSpy>
#include <cmath>
#include <limits>

using namespace charttest;

namespace {

class ChartPoints : public ChartTest
{
protected:
    // Curve pixels in a thin band around the flat curve between two X values.
    int CurveBetween(const QImage &screen, double x1, double x2)
    {
        const QPoint a = Pixel(x1, kCurveY);
        const QPoint b = Pixel(x2, kCurveY);
        return CountPixels(screen, QRect(QPoint(a.x(), a.y() - 2), QPoint(b.x(), b.y() + 2)), bIsCurve);
    }
};

struct GapCase
{
    const char *name;
    bool nullX;
    double value;
};

TEST_F(ChartPoints, NullOrNonFiniteValuesOfPointsBecomeGapsAndReadBackAsTheNullValue)
{
    const GapCase cases[] = {
        {"null Y", false, Chart::kNullValue},
        {"NaN Y", false, std::numeric_limits<double>::quiet_NaN()},
        {"infinite Y", false, std::numeric_limits<double>::infinity()},
        {"null X", true, Chart::kNullValue},
    };
    for (const GapCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> x = Xs();
        std::vector<double> y = FlatYs();
        for (size_t i = 40; i <= 45; ++i)
            (c.nullX ? x[i] : y[i]) = c.value;
        chart.SetPoints(x, y, kPoints);
        chart.Redraw();
        const QImage screen = Screen();

        EXPECT_EQ(CurveBetween(screen, 39.5, 45.5), 0);
        EXPECT_GT(CurveBetween(screen, 10, 30), 50);
        EXPECT_GT(CurveBetween(screen, 50, 70), 50);
        EXPECT_EQ(c.nullX ? chart.dPointX(42) : chart.dPointY(42), Chart::kNullValue);
    }
}

TEST_F(ChartPoints, OnePointSetToTheNullValueOpensAGapAtOnceAndAValueClosesIt)
{
    ASSERT_GT(CurveBetween(Screen(), 59.2, 60.8), 0);

    ASSERT_TRUE(chart.SetPointY(60, Chart::kNullValue));
    chart.Redraw();
    EXPECT_EQ(CurveBetween(Screen(), 59.2, 60.8), 0);
    EXPECT_EQ(chart.dPointY(60), Chart::kNullValue);
    EXPECT_EQ(chart.lPointCount(), kPoints);

    ASSERT_TRUE(chart.SetPointY(60, kCurveY));
    chart.Redraw();
    EXPECT_GT(CurveBetween(Screen(), 59.2, 60.8), 0);

    EXPECT_FALSE(chart.SetPointY(-1, 1.0));
    EXPECT_FALSE(chart.SetPointY(kPoints, 1.0));
}

TEST_F(ChartPoints, ACountBeyondTheArraysTakesWhatTheyHold)
{
    chart.SetPoints(Xs(), std::vector<double>(10, 1.0), 1'000'000);
    EXPECT_EQ(chart.lPointCount(), 10);
    chart.SetPoints(Xs(), FlatYs(), -3);
    EXPECT_EQ(chart.lPointCount(), 0);
    chart.Redraw();
}

TEST_F(ChartPoints, AClickNearAPointReportsItsIndexFromZeroThenThePlotArea)
{
    chart.SetPointsClickable(true);
    QSignalSpy points(&chart, &Chart::DataPointClicked);
    QSignalSpy plot(&chart, &Chart::PlotAreaClicked);
    std::vector<char> order;
    QObject::connect(&chart, &Chart::DataPointClicked, &chart, [&] { order.push_back('d'); });
    QObject::connect(&chart, &Chart::PlotAreaClicked, &chart, [&] { order.push_back('p'); });

    Click(Pixel(7, kCurveY) + QPoint(2, -2));
    ASSERT_EQ(points.count(), 1);
    EXPECT_EQ(points[0][0].toInt(), 7);
    EXPECT_EQ(order, (std::vector<char>{'d', 'p'}));

    Click(Pixel(0, kCurveY));
    ASSERT_EQ(points.count(), 2);
    EXPECT_EQ(points[1][0].toInt(), 0);

    // Far from the curve: the plot area only.
    Click(Pixel(30, 80));
    EXPECT_EQ(points.count(), 2);
    EXPECT_EQ(plot.count(), 3);

    // A point that is a gap cannot be picked.
    chart.SetPointY(20, Chart::kNullValue);
    chart.Redraw();
    Click(Pixel(20, kCurveY));
    EXPECT_EQ(points.count(), 2);

    chart.SetPointsClickable(false);
    Click(Pixel(7, kCurveY));
    EXPECT_EQ(points.count(), 2);
    EXPECT_EQ(plot.count(), 5);
}

TEST_F(ChartPoints, PointsOutOfOrderInXReportAndEditByTheCallersIndex)
{
    std::vector<double> x = Xs();
    std::reverse(x.begin(), x.end());
    std::vector<double> y(kPoints);
    for (qint32 i = 0; i < kPoints; ++i)
        y[size_t(i)] = 10.0 + 0.5 * i;
    chart.SetPoints(x, y, kPoints);
    chart.SetPointsClickable(true);
    chart.Redraw();
    QSignalSpy points(&chart, &Chart::DataPointClicked);

    // Index 10 lies at x = 90.
    Click(Pixel(90, y[10]));
    ASSERT_EQ(points.count(), 1);
    EXPECT_EQ(points[0][0].toInt(), 10);

    ASSERT_TRUE(chart.SetPointY(10, 80.0));
    chart.Redraw();
    Click(Pixel(90, 80.0));
    ASSERT_EQ(points.count(), 2);
    EXPECT_EQ(points[1][0].toInt(), 10);
    EXPECT_EQ(chart.dPointX(10), 90.0);
    EXPECT_EQ(chart.dPointY(10), 80.0);
}

TEST_F(ChartPoints, MarkersAreDrawnOnlyOnChartsOfFewerThanFiveHundredPoints)
{
    // A marker is a ring wider than the curve: look for curve colour just off it.
    const auto ringPixels = [&] {
        const QImage screen = Screen();
        const QPoint p = Pixel(50, kCurveY);
        return CountPixels(screen, QRect(p.x() - 3, p.y() - 3, 7, 2), bIsCurve);
    };
    EXPECT_EQ(ringPixels(), 0);
    chart.SetPointMarkers(true);
    chart.Redraw();
    EXPECT_GT(ringPixels(), 0);

    std::vector<double> x(Chart::kMarkerLimit), y(Chart::kMarkerLimit, kCurveY);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = 0.2 * double(i);
    chart.SetPoints(x, y, qint32(x.size()));
    chart.Redraw();
    EXPECT_EQ(ringPixels(), 0);
    EXPECT_TRUE(chart.bPointMarkers());
}

} // namespace
