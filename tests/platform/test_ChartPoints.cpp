/*
 * Checks how Chart draws, reads back and hit-tests its points: null, NaN and infinite values
 * become gaps that read back as Chart::kNullValue, one point can be blanked and restored, counts
 * are clamped, clicks report the caller's index, and markers stop at Chart::kMarkerLimit points.
 * Each test changes the chart, calls redraw, then grabs the screen and counts curve-coloured
 * pixels in rectangles placed through pixel() at graph coordinates.
 */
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
    int curveBetween(const QImage &screen, double x1, double x2)
    {
        // The rectangle runs from a to b, so x1 must map left of x2; it is five pixels tall, two
        // rows on each side of kCurveY's row.
        const QPoint a = pixel(x1, kCurveY);
        const QPoint b = pixel(x2, kCurveY);
        return countPixels(screen, QRect(QPoint(a.x(), a.y() - 2), QPoint(b.x(), b.y() + 2)), isCurve);
    }
};

struct GapCase
{
    const char *name;
    // Picks the array that gets value: x when true, y otherwise.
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
        std::vector<double> x = xs();
        std::vector<double> y = flatYs();
        // Points 40 to 45 are blanked. The checks then expect nothing from 39.5 to 45.5 and curve
        // on both sides, so the value opens a gap instead of ending the curve.
        for (size_t i = 40; i <= 45; ++i)
            (c.nullX ? x[i] : y[i]) = c.value;
        chart.setPoints(x, y, kPoints);
        chart.redraw();
        const QImage screen = grabScreen();

        EXPECT_EQ(curveBetween(screen, 39.5, 45.5), 0);
        EXPECT_GT(curveBetween(screen, 10, 30), 50);
        EXPECT_GT(curveBetween(screen, 50, 70), 50);
        // NaN and infinity read back as kNullValue too, not as the value passed in.
        EXPECT_EQ(c.nullX ? chart.pointX(42) : chart.pointY(42), Chart::kNullValue);
    }
}

TEST_F(ChartPoints, OnePointSetToTheNullValueOpensAGapAtOnceAndAValueClosesIt)
{
    // Asserted first so that the zero below comes from the edit and not from an empty band.
    ASSERT_GT(curveBetween(grabScreen(), 59.2, 60.8), 0);

    ASSERT_TRUE(chart.setPointY(60, Chart::kNullValue));
    chart.redraw();
    EXPECT_EQ(curveBetween(grabScreen(), 59.2, 60.8), 0);
    EXPECT_EQ(chart.pointY(60), Chart::kNullValue);
    // A gap keeps its slot in the count.
    EXPECT_EQ(chart.pointCount(), kPoints);

    ASSERT_TRUE(chart.setPointY(60, kCurveY));
    chart.redraw();
    EXPECT_GT(curveBetween(grabScreen(), 59.2, 60.8), 0);

    // Indices just outside 0 to kPoints-1 are refused.
    EXPECT_FALSE(chart.setPointY(-1, 1.0));
    EXPECT_FALSE(chart.setPointY(kPoints, 1.0));
}

TEST_F(ChartPoints, ACountBeyondTheArraysTakesWhatTheyHold)
{
    // A count of a million with ten y values gives 10, the shorter array's length; a negative
    // count gives no points, and redraw must cope with an empty chart.
    chart.setPoints(xs(), std::vector<double>(10, 1.0), 1'000'000);
    EXPECT_EQ(chart.pointCount(), 10);
    chart.setPoints(xs(), flatYs(), -3);
    EXPECT_EQ(chart.pointCount(), 0);
    chart.redraw();
}

TEST_F(ChartPoints, AClickNearAPointReportsItsIndexFromZeroThenThePlotArea)
{
    chart.setPointsClickable(true);
    QSignalSpy points(&chart, &Chart::dataPointClicked);
    QSignalSpy plot(&chart, &Chart::plotAreaClicked);
    std::vector<char> order;
    QObject::connect(&chart, &Chart::dataPointClicked, &chart, [&] { order.push_back('d'); });
    QObject::connect(&chart, &Chart::plotAreaClicked, &chart, [&] { order.push_back('p'); });

    // Two pixels off point 7 still picks it. The order vector shows that dataPointClicked fires
    // before plotAreaClicked for the same click.
    click(pixel(7, kCurveY) + QPoint(2, -2));
    ASSERT_EQ(points.count(), 1);
    EXPECT_EQ(points[0][0].toInt(), 7);
    EXPECT_EQ(order, (std::vector<char>{'d', 'p'}));

    click(pixel(0, kCurveY));
    ASSERT_EQ(points.count(), 2);
    EXPECT_EQ(points[1][0].toInt(), 0);

    // Far from the curve: the plot area only.
    click(pixel(30, 80));
    EXPECT_EQ(points.count(), 2);
    // Each of the three clicks so far reached the plot area, whether or not a point was hit.
    EXPECT_EQ(plot.count(), 3);

    // A point that is a gap cannot be picked.
    chart.setPointY(20, Chart::kNullValue);
    chart.redraw();
    click(pixel(20, kCurveY));
    EXPECT_EQ(points.count(), 2);

    chart.setPointsClickable(false);
    click(pixel(7, kCurveY));
    EXPECT_EQ(points.count(), 2);
    // Five clicks in all, each counted by plot even while points cannot be picked.
    EXPECT_EQ(plot.count(), 5);
}

TEST_F(ChartPoints, PointsOutOfOrderInXReportAndEditByTheCallersIndex)
{
    std::vector<double> x = xs();
    // Reversed x makes index order differ from x order, so a sorted position and the caller's
    // index would differ.
    std::reverse(x.begin(), x.end());
    std::vector<double> y(kPoints);
    for (qint32 i = 0; i < kPoints; ++i)
        y[size_t(i)] = 10.0 + 0.5 * i;
    chart.setPoints(x, y, kPoints);
    chart.setPointsClickable(true);
    chart.redraw();
    QSignalSpy points(&chart, &Chart::dataPointClicked);

    // Index 10 lies at x = 90.
    click(pixel(90, y[10]));
    ASSERT_EQ(points.count(), 1);
    EXPECT_EQ(points[0][0].toInt(), 10);

    ASSERT_TRUE(chart.setPointY(10, 80.0));
    chart.redraw();
    click(pixel(90, 80.0));
    ASSERT_EQ(points.count(), 2);
    EXPECT_EQ(points[1][0].toInt(), 10);
    EXPECT_EQ(chart.pointX(10), 90.0);
    EXPECT_EQ(chart.pointY(10), 80.0);
}

TEST_F(ChartPoints, MarkersAreDrawnOnlyOnChartsOfFewerThanFiveHundredPoints)
{
    // A marker is a ring wider than the curve: look for curve colour just off it.
    const auto ringPixels = [&] {
        const QImage screen = grabScreen();
        const QPoint p = pixel(50, kCurveY);
        // A 7-by-2 strip starting three rows above the point: a plain curve at kCurveY leaves it
        // empty, and a ring reaches into it.
        return countPixels(screen, QRect(p.x() - 3, p.y() - 3, 7, 2), isCurve);
    };
    EXPECT_EQ(ringPixels(), 0);
    chart.setPointMarkers(true);
    chart.redraw();
    EXPECT_GT(ringPixels(), 0);

    // Exactly kMarkerLimit points, 0.2 apart in x. The markers vanish from the picture while
    // pointMarkers() still reports the setting on.
    std::vector<double> x(Chart::kMarkerLimit), y(Chart::kMarkerLimit, kCurveY);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = 0.2 * double(i);
    chart.setPoints(x, y, qint32(x.size()));
    chart.redraw();
    EXPECT_EQ(ringPixels(), 0);
    EXPECT_TRUE(chart.pointMarkers());
}

} // namespace
