/*
 * Drives the chart widget with mouse and key events and checks the signals it emits. A drag in
 * zoom mode reports a box in graph units, while the axes keep their range. Clicks on titles, axis
 * labels and tick-label areas report which part was hit, and moves and releases report widget
 * positions that pixelToGraph turns into graph values. Click positions come from the fixture's
 * pixel helper and the chart's own rectangles, so they follow the layout.
 */
#include "ChartFixture.h"

#include "platform/chart/ChartColor.h"

#include <QSignalSpy>

using namespace charttest;

namespace {

using ChartMouse = ChartTest;

TEST_F(ChartMouse, ADraggedBoxInZoomModeIsReportedInGraphUnitsAndLeavesTheViewToTheCaller)
{
    chart.setZoomMode(true);
    QSignalSpy boxes(&chart, &Chart::zoomBoxCompleted);
    QSignalSpy plot(&chart, &Chart::plotAreaClicked);

    drag(pixel(20, 70), pixel(60, 30));
    ASSERT_EQ(boxes.count(), 1);
    // Min and max come sorted whichever way the drag ran: it went from y 70 to y 30, yet dYMin is
    // 30.
    const ChartBox box = boxes[0][0].value<ChartBox>();
    // One pixel is 0.14 units in X and 0.2 in Y here.
    EXPECT_NEAR(box.dXMin, 20, 0.3);
    EXPECT_NEAR(box.dXMax, 60, 0.3);
    EXPECT_NEAR(box.dYMin, 30, 0.4);
    EXPECT_NEAR(box.dYMax, 70, 0.4);
    EXPECT_EQ(chart.zoomBox(), box);
    // The axes keep the fixture's range; the box is only reported and remembered by zoomBox.
    EXPECT_EQ(chart.axisMin(ChartAxis::X), -5.0);
    EXPECT_EQ(chart.axisMax(ChartAxis::Y), 100.0);
    EXPECT_EQ(plot.count(), 0);

    // A slip of the hand is no box.
    drag(pixel(20, 70), pixel(20, 70) + QPoint(2, 30));
    // A drag 2 pixels wide but 30 tall still gives no box.
    EXPECT_EQ(boxes.count(), 1);

    chart.setZoomMode(false);
    drag(pixel(20, 70), pixel(60, 30));
    // Out of zoom mode, the same drag gives no box.
    EXPECT_EQ(boxes.count(), 1);
}

TEST_F(ChartMouse, TheHomeKeyAsksForTheFullView)
{
    QSignalSpy full(&chart, &Chart::fullViewRequested);
    QTest::keyClick(&chart, Qt::Key_Home);
    EXPECT_EQ(full.count(), 1);
}

TEST_F(ChartMouse, TitlesLabelsAndTheAxisAreaReportTheirClicks)
{
    chart.setTitle(ChartTitleKind::Main, {QStringLiteral("Korvalis Main Title"), true, false, false});
    chart.setTitle(ChartTitleKind::Sub, {QStringLiteral("VOD Data"), false, false, false});
    // Red labels, so that their pixels can be found.
    chart.setAxisLabel(ChartAxis::X, QStringLiteral("Time (ms)"));
    chart.setAxisLabel(ChartAxis::Y, QStringLiteral("Distance (m)"));
    chart.setAxisLabelColor(ChartAxis::X, ChartColor::kRed);
    chart.setAxisLabelColor(ChartAxis::Y, ChartColor::kRed);
    chart.redraw();
    const QImage screen = grabScreen();
    const QRect plotArea = chart.plotAreaRect();
    // Returns the first red pixel found row by row, or (-1, -1) if the region has none.
    const auto redPixelIn = [&](const QRect &r) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (isRed(screen.pixel(x, y)))
                    return QPoint(x, y);
        return QPoint(-1, -1);
    };
    const QPoint xLabel = redPixelIn(QRect(0, plotArea.bottom() + 1, chart.width(), chart.height()));
    const QPoint yLabel = redPixelIn(QRect(0, 0, plotArea.left(), chart.height()));
    ASSERT_GE(xLabel.x(), 0);
    ASSERT_GE(yLabel.x(), 0);

    QSignalSpy titles(&chart, &Chart::titleClicked);
    QSignalSpy labels(&chart, &Chart::axisLabelClicked);
    QSignalSpy axisArea(&chart, &Chart::axisAreaClicked);
    QSignalSpy plot(&chart, &Chart::plotAreaClicked);

    doubleClick(chart.titleRect(ChartTitleKind::Main).center());
    ASSERT_GE(titles.count(), 1);
    EXPECT_EQ(titles.last()[0].value<ChartTitleKind>(), ChartTitleKind::Main);
    // The second argument is true for this double click and false for the single click below.
    EXPECT_TRUE(titles.last()[1].toBool());

    click(chart.titleRect(ChartTitleKind::Sub).center());
    EXPECT_EQ(titles.last()[0].value<ChartTitleKind>(), ChartTitleKind::Sub);
    EXPECT_FALSE(titles.last()[1].toBool());

    click(xLabel);
    ASSERT_EQ(labels.count(), 1);
    EXPECT_EQ(labels.last()[0].value<ChartAxis>(), ChartAxis::X);
    click(yLabel);
    ASSERT_EQ(labels.count(), 2);
    EXPECT_EQ(labels.last()[0].value<ChartAxis>(), ChartAxis::Y);

    // Tick labels left of the plot area and below it.
    click(QPoint(plotArea.left() - 12, plotArea.center().y()));
    click(QPoint(plotArea.center().x(), plotArea.bottom() + 12));
    EXPECT_EQ(axisArea.count(), 2);

    EXPECT_EQ(plot.count(), 0);
    // lastMousePosition holds the last click, in widget pixels.
    EXPECT_EQ(chart.lastMousePosition(), QPoint(plotArea.center().x(), plotArea.bottom() + 12));

    // A title without text gives its row to the plot and takes no clicks.
    const QPoint subtitle = chart.titleRect(ChartTitleKind::Sub).center();
    chart.setTitle(ChartTitleKind::Sub, {});
    chart.redraw();
    EXPECT_TRUE(chart.titleRect(ChartTitleKind::Sub).isEmpty());
    // The plot grows upwards into the freed row.
    EXPECT_LT(chart.plotAreaRect().top(), plotArea.top());
    titles.clear();
    click(subtitle);
    for (const QList<QVariant> &args : titles)
        EXPECT_NE(args[0].value<ChartTitleKind>(), ChartTitleKind::Sub);
}

TEST_F(ChartMouse, MovesAndReleasesReportThePositionThatConvertsToGraphUnits)
{
    QSignalSpy moves(&chart, &Chart::mouseMoved);
    QSignalSpy releases(&chart, &Chart::mouseReleased);
    const QPoint at = pixel(25, 75);
    QWidget *w = under(at);
    QTest::mouseMove(w, w->mapFrom(&chart, at));
    ASSERT_GE(moves.count(), 1);
    EXPECT_EQ(moves.last()[0].toPoint(), at);
    EXPECT_EQ(chart.lastMousePosition(), at);
    const QPointF graph = chart.pixelToGraph(chart.lastMousePosition());
    EXPECT_NEAR(graph.x(), 25, 0.15);
    EXPECT_NEAR(graph.y(), 75, 0.2);

    click(pixel(40, 20));
    ASSERT_EQ(releases.count(), 1);
    EXPECT_EQ(releases.last()[0].toPoint(), pixel(40, 20));
}

} // namespace
