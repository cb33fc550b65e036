// Picking and moving about a graph window with the mouse and the keys, on a
// generated set opened through the hub, offscreen.

#include "GeneratedSetWindows.h"
#include "dataset/DataSet.h"
#include "graphs/core/Graph.h"
#include "graphs/core/GraphHub.h"
#include "graphs/gui/GraphWindow.h"
#include "platform/chart/Chart.h"
#include "support/RecordingUserInterface.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>

namespace {

// The bottom-strip note expected after a click in a point mode that lands away from the trace; the
// no-point test compares it with the last of ui.bottomMessages.
const QString kNoPoint = QStringLiteral("No point here: click on the trace to pick one.");

// Windows of a generated set inside an MDI area, plus helpers that send real mouse, wheel and key
// input to a graph window's chart. Positions are worked out from the graph's own points, so they
// follow the data rather than fixed pixels.
class GraphWindowNavigation : public generatedsetwindows::GeneratedSetInArea
{
protected:
    // gtest runs this constructor before SetUp, so the spec is settled before the fixture's setup
    // runs. autoEvents reads the spec after spikes is zeroed, so these two statements must stay in
    // this order.
    GraphWindowNavigation() { spec.spikes = 0; spec.events = DatasetGen::autoEvents(spec, 1); }

    // Shows a window large and current, as a user's click on it would.
    GraphWindow &use(qint32 nr)
    {
        GraphWindow &w = window(nr);
        // A fixed 900 by 600 size gives the pixel spacing that later checks rely on, such as the
        // more than 25 pixels between samples after a zoom. processEvents then lets the resize and
        // the change of current graph settle before any pixel is mapped.
        w.subWindow()->resize(900, 600);
        area.setActiveSubWindow(w.subWindow());
        hub->setCurrentGraph(ds->dataSetNr(), nr);
        QCoreApplication::processEvents();
        return w;
    }
    static ChartBox shown(GraphWindow &w) { return w.chart().view(); }

    // The pixel of a plotted point (index from 1, as the graph counts).
    QPoint pixelOf(GraphWindow &w, qint32 nr, qint32 index)
    {
        // plotPoint counts from 1, and the rounding to a whole pixel can move the result off the
        // exact point by up to half a pixel.
        return w.chart().graphToPixel(graph(nr).plotPoint(index)).toPoint();
    }
    // The first plotted point from which the distance has changed by a part of its whole change.
    qint32 pointAfterChange(qint32 nr, double part)
    {
        const Graph &g = graph(nr);
        double low = g.Y()[0], high = low;
        for (qint32 i = 0; i < g.pointCount(); ++i) {
            low = std::min(low, g.Y()[size_t(i)]);
            high = std::max(high, g.Y()[size_t(i)]);
        }
        qint32 i = 0;
        // The bound pointCount minus 1 stops the walk at the last point even if the threshold is
        // never reached.
        while (i < g.pointCount() - 1 && std::abs(g.Y()[size_t(i)] - g.Y()[0]) < part * (high - low))
            ++i;
        return i + 1;
    }

    // Input goes to whatever child widget covers p, as it would for a real pointer, and falls back
    // to the chart itself where there is no child.
    static QWidget *under(Chart &chart, const QPoint &p)
    {
        QWidget *w = chart.childAt(p);
        return w ? w : &chart;
    }
    static void click(Chart &chart, const QPoint &p)
    {
        QWidget *w = under(chart, p);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->mapFrom(&chart, p));
    }
    static void wheel(Chart &chart, const QPoint &p, int angle, ulong timestamp,
                      Qt::KeyboardModifiers modifiers = {})
    {
        QWidget *w = under(chart, p);
        const QPointF local = w->mapFrom(&chart, p);
        // The angle goes in as the vertical angleDelta, 120 per notch, with no pixel delta.
        // sendEvent delivers the event at once, so its effects can be checked on the next line.
        QWheelEvent e(local, w->mapToGlobal(local), QPoint(), QPoint(0, angle), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
        // The zoom test depends on the timestamp: turns 100 apart merge into one zoom level, while
        // a turn after a pause starts a new one.
        e.setTimestamp(timestamp);
        QApplication::sendEvent(w, &e);
    }
    static void middleDrag(Chart &chart, const QPoint &from, const QPoint &to)
    {
        QWidget *w = under(chart, from);
        QTest::mousePress(w, Qt::MiddleButton, {}, w->mapFrom(&chart, from));
        // The midpoint move gives the chart a move between press and release, and the last move
        // lands exactly on the end point.
        QTest::mouseMove(w, w->mapFrom(&chart, (from + to) / 2));
        QTest::mouseMove(w, w->mapFrom(&chart, to));
        QTest::mouseRelease(w, Qt::MiddleButton, {}, w->mapFrom(&chart, to));
    }
    QPointF picked() const { return {hub->picks().current().pickedX, hub->picks().current().pickedY}; }
};

TEST_F(GraphWindowNavigation, AResultLineAlongTheTraceTakesNoPickNorMoveTargetFromThePoints)
{
    // a and b sit at 30% and 70% of the trace's change. The gap of more than 20 points leaves room
    // for the midpoint and for the moved point three samples past it.
    GraphWindow &w = use(2);
    Chart &chart = w.chart();
    const qint32 a = pointAfterChange(2, 0.3), b = pointAfterChange(2, 0.7);
    ASSERT_GT(b - a, 20);
    // In VOD mode, two clicks on the trace draw the result line and its text near the second
    // point.
    w.menuVOD2pt();
    click(chart, pixelOf(w, 2, a));
    click(chart, pixelOf(w, 2, b));
    ASSERT_FALSE(chart.annotations().isEmpty()) << "the VOD line is drawn";

    // Picked on the line, at its end under the text, and beside it.
    w.processMsg(GraphMessage::ShowDataValue);
    // Each click lands where the line or its text is drawn over the trace, yet the pick must still
    // be the trace's own sample.
    for (const qint32 index : {(a + b) / 2, b, a}) {
        click(chart, pixelOf(w, 2, index));
        EXPECT_EQ(picked(), graph(2).plotPoint(index)) << index;
    }

    // A moved point takes the height of a click that lands on the result's text.
    const qint32 moved = (a + b) / 2 + 3;
    w.menuMoveBadPt();
    click(chart, pixelOf(w, 2, moved));
    // 20 pixels to the right of b's pixel is a spot on the result's text, not on the trace.
    const QPoint onText = pixelOf(w, 2, b) + QPoint(20, 0);
    click(chart, onText);
    // One pixel's worth of value is the view's value span divided by the plot height in pixels.
    // For example, a span of 600 over 300 pixels gives 2, so the tolerance is 4.
    const double pixelHeight = (shown(w).dYMax - shown(w).dYMin) / chart.plotAreaRect().height();
    EXPECT_NEAR(graph(2).Y()[size_t(moved - 1)], chart.pixelToGraph(onText).y(), 2 * pixelHeight);
}

TEST_F(GraphWindowNavigation, AClickThatFindsNoPointSaysSoUntilAPointIsPicked)
{
    GraphWindow &w = use(1);
    Chart &chart = w.chart();
    w.processMsg(GraphMessage::ShowDataValue);
    const QRect plot = chart.plotAreaRect();
    const qint32 a = pointAfterChange(1, 0.5);
    // far keeps point a's time but sits 3 pixels inside the opposite edge of the plot: near the
    // bottom if the point is in the upper half, near the top otherwise. This way the click misses
    // the trace.
    const QPoint far(pixelOf(w, 1, a).x(), pixelOf(w, 1, a).y() < plot.center().y() ? plot.bottom() - 3 : plot.top() + 3);
    click(chart, far);
    ASSERT_FALSE(ui.bottomMessages.isEmpty());
    EXPECT_EQ(ui.bottomMessages.last(), kNoPoint);
    EXPECT_EQ(chart.markedPoint(), -1);

    click(chart, pixelOf(w, 1, a));
    // Picking a real point replaces the note with an empty message rather than leaving it in
    // place.
    EXPECT_EQ(ui.bottomMessages.last(), QString()) << "the note goes with the next pick";
    EXPECT_EQ(picked(), graph(1).plotPoint(a));

    // Out of the point modes a click is no attempt to pick.
    w.processMsg(GraphMessage::NormalMouse);
    // In NormalMouse the same missing click must add no message at all.
    const qsizetype before = ui.bottomMessages.size();
    click(chart, far);
    EXPECT_EQ(ui.bottomMessages.size(), before);
}

TEST_F(GraphWindowNavigation, APickSnapsToTheNearestSampleAndTheArrowsMoveItOneSample)
{
    GraphWindow &w = use(1);
    Chart &chart = w.chart();
    const QPointF sample = graph(1).plotPoint(pointAfterChange(1, 0.5));
    // Twenty notches in about a sample: a few dozen samples across the plot.
    wheel(chart, w.chart().graphToPixel(sample).toPoint(), 20 * 120, 1000);
    const auto &times = graph(1).X();
    // find gives the end iterator if the sample's time is not in X, which makes k equal to
    // pointCount plus 1. The next assertion catches that case.
    const qint32 k = qint32(std::find(times.begin(), times.end(), sample.x()) - times.begin()) + 1;
    ASSERT_LE(k, graph(1).pointCount());
    const double spacing = pixelOf(w, 1, k + 1).x() - pixelOf(w, 1, k).x();
    ASSERT_GT(spacing, 25.0);

    w.processMsg(GraphMessage::ShowDataValue);
    // A third of the way along the trace from k to k + 1.
    const QPointF third = QPointF(pixelOf(w, 1, k)) + (QPointF(pixelOf(w, 1, k + 1)) - QPointF(pixelOf(w, 1, k))) / 3.0;
    click(chart, third.toPoint());
    EXPECT_EQ(picked(), graph(1).plotPoint(k));
    QTest::keyClick(&chart, Qt::Key_Right);
    QTest::keyClick(&chart, Qt::Key_Right);
    EXPECT_EQ(picked(), graph(1).plotPoint(k + 2));
    QTest::keyClick(&chart, Qt::Key_Left);
    EXPECT_EQ(picked(), graph(1).plotPoint(k + 1));
    // markedPoint counts from 0, so the mark on sample k + 1 reads k.
    EXPECT_EQ(chart.markedPoint(), k);

    // The first point of a measurement moves with the arrows too.
    w.menuCalcDelay();
    // The first click lands on sample k - 4. The two Right presses then move it to k - 2 before
    // the second click picks k + 1.
    click(chart, pixelOf(w, 1, k - 4));
    QTest::keyClick(&chart, Qt::Key_Right);
    QTest::keyClick(&chart, Qt::Key_Right);
    ASSERT_TRUE(chart.plotAreaRect().contains(pixelOf(w, 1, k + 1)));
    click(chart, pixelOf(w, 1, k + 1));
    // X is indexed from 0, so X[k] is sample k + 1 and X[k - 3] is sample k - 2. These are the two
    // ends of the delay.
    const double delay = graph(1).X()[size_t(k)] - graph(1).X()[size_t(k - 3)];
    QStringList texts;
    for (const ChartAnnotation &an : chart.annotations())
        if (an.kind == AnnotationKind::Text)
            texts << an.text;
    ASSERT_EQ(texts.size(), 1);
    // The delay is read as the third space-separated word of the one text annotation.
    EXPECT_NEAR(texts[0].section(u' ', 2, 2).toDouble(), delay, 1e-4) << texts[0].toStdString();
}

TEST_F(GraphWindowNavigation, TheWheelZoomsAboutTheCursorAndEveryGestureIsALevelOfTheZoomStack)
{
    GraphWindow &w = use(1);
    Chart &chart = w.chart();
    const ChartBox full = shown(w);
    // The cursor is a quarter of the plot width in and 40 pixels down, so it is away from the
    // centre and a zoom about it can be told apart from a zoom about the middle.
    const QPoint cursor = chart.plotAreaRect().topLeft() + QPoint(chart.plotAreaRect().width() / 4, 40);
    const QPointF underCursor = chart.pixelToGraph(cursor);

    // Out of the full view there is nothing more to show.
    wheel(chart, cursor, -120, 500);
    EXPECT_EQ(w.zoomLevel(), 0);
    EXPECT_EQ(shown(w), full);

    // Quick turns: one level; the time under the cursor stays under it.
    for (ulong t : {1000, 1100, 1200})
        wheel(chart, cursor, 120, t);
    EXPECT_EQ(w.zoomLevel(), 1);
    const ChartBox level1 = shown(w);
    // The expected widths agree with each notch keeping 0.8 of the span: 0.8 cubed is 0.512 for
    // these three turns, and 0.8 squared is 0.64 for the two-notch Ctrl turn below.
    EXPECT_NEAR(level1.dXMax - level1.dXMin, 0.512 * (full.dXMax - full.dXMin), 1e-9 * (full.dXMax - full.dXMin));
    EXPECT_NEAR(chart.pixelToGraph(cursor).x(), underCursor.x(), 1e-3 * (full.dXMax - full.dXMin));
    // A plain turn leaves the values alone and narrows only the times.
    EXPECT_EQ(level1.dYMin, full.dYMin);
    EXPECT_TRUE(w.zoomed());

    // After a pause, a new level; Ctrl zooms the values alone.
    wheel(chart, cursor, 120, 5000);
    const ChartBox level2 = shown(w);
    // This turn comes only 100 after the last one, yet with Ctrl it still counts as a level of its
    // own, as the count of 3 shows.
    wheel(chart, cursor, 240, 5100, Qt::ControlModifier);
    const ChartBox level3 = shown(w);
    EXPECT_EQ(w.zoomLevel(), 3);
    EXPECT_EQ(level3.dXMin, level2.dXMin);
    EXPECT_NEAR(level3.dYMax - level3.dYMin, 0.64 * (level2.dYMax - level2.dYMin), 1e-9 * (full.dYMax - full.dYMin));
    EXPECT_NEAR(chart.pixelToGraph(cursor).y(), underCursor.y(), 1e-3 * (full.dYMax - full.dYMin));

    // A dragged box and a drag with the middle button stack on them.
    w.processMsg(GraphMessage::Zoom);
    const ChartBox box{level3.dXMin, level3.dXMin + 0.5 * (level3.dXMax - level3.dXMin), level3.dYMin, level3.dYMax};
    // The box covers the left half of level 3's times and all of its values. It is emitted
    // straight from the chart, as a finished drag in zoom mode would send it.
    emit chart.zoomBoxCompleted(box);
    EXPECT_EQ(w.zoomLevel(), 4);
    const ChartBox level4 = shown(w);
    // A drag 60 pixels to the left shows later times, so dXMin must grow.
    middleDrag(chart, chart.plotAreaRect().center(), chart.plotAreaRect().center() + QPoint(-60, 0));
    EXPECT_EQ(w.zoomLevel(), 5);
    EXPECT_GT(shown(w).dXMin, level4.dXMin);

    // Unzoom (the menu's or the context menu's) walks back through all of them.
    const ChartBox expected[] = {level4, level3, level2, level1, full};
    for (const ChartBox &level : expected) {
        // Odd levels use the menu item and even levels use the chart's signal, so each step of the
        // walk back also checks that both paths pop the same stack.
        if (w.zoomLevel() % 2)
            w.menuUnzoom();
        else
            emit chart.unzoomRequested();
        EXPECT_EQ(shown(w), level) << "level " << w.zoomLevel();
    }
    EXPECT_EQ(w.zoomLevel(), 0);
    EXPECT_FALSE(w.zoomed());
}

TEST_F(GraphWindowNavigation, AMiddleDragPansWithinTheRecordAndBringsThePointsOfTheNewTimes)
{
    GraphWindow &w = use(1);
    Chart &chart = w.chart();
    const ChartBox full = shown(w);
    const QPoint centre = chart.plotAreaRect().center();
    // At the full view the times cannot move, the values can.
    middleDrag(chart, centre, centre + QPoint(80, 40));
    EXPECT_EQ(shown(w).dXMin, full.dXMin);
    EXPECT_GT(shown(w).dYMin, full.dYMin);
    EXPECT_EQ(w.zoomLevel(), 1);
    w.menuUnzoom();

    wheel(chart, centre, 3 * 120, 1000);
    const ChartBox zoomed = shown(w);
    const double width = zoomed.dXMax - zoomed.dXMin;
    const double perPixel = width / chart.plotAreaRect().width();
    middleDrag(chart, centre, centre + QPoint(-100, 0));
    // A 100-pixel drag to the left moves the start by 100 pixels' worth of time. For example, a
    // width of 450 over 900 pixels is 0.5 per pixel, so the start moves by 50.
    EXPECT_NEAR(shown(w).dXMin, zoomed.dXMin + 100 * perPixel, 1e-6 * width);
    // One level comes from the wheel and one from the drag; the unzoom before them removed the
    // earlier drag's level.
    EXPECT_EQ(w.zoomLevel(), 2);
    // The chart holds the points of the times now shown.
    const qint32 last = chart.pointCount() - 1;
    // The chart's last point must lie within two sample gaps of the new right edge. This shows the
    // points were reloaded for the times panned into view.
    EXPECT_GE(chart.pointX(last), shown(w).dXMax - 2 * (chart.pointX(last) - chart.pointX(last - 1)));

    // Far to the left: the view stops at the start of the full view.
    middleDrag(chart, chart.plotAreaRect().topLeft() + QPoint(5, 5), chart.plotAreaRect().bottomRight());
    EXPECT_DOUBLE_EQ(shown(w).dXMin, full.dXMin);
    EXPECT_NEAR(shown(w).dXMax - shown(w).dXMin, width, 1e-9 * width);
    w.menuUnzoom();
    // The two unzooms remove the clamped drag and the earlier drag, which leaves the wheel's
    // level.
    w.menuUnzoom();
    EXPECT_EQ(shown(w), zoomed);
}

TEST_F(GraphWindowNavigation, EscapeCancelsAPendingTwoClickModeOrAZoomBox)
{
    GraphWindow &w = use(1);
    Chart &chart = w.chart();
    const qint32 a = pointAfterChange(1, 0.3);
    w.menuVOD2pt();
    click(chart, pixelOf(w, 1, a));
    // markedPoint counts from 0, so point a shows as a - 1 after the first click of the two.
    EXPECT_EQ(chart.markedPoint(), a - 1);
    QTest::keyClick(&chart, Qt::Key_Escape);
    EXPECT_EQ(w.mode(), GraphWindow::ClickMode::None);
    EXPECT_FALSE(chart.pointsClickable());
    EXPECT_EQ(chart.markedPoint(), -1);
    // With the mode gone, these two clicks must draw nothing.
    click(chart, pixelOf(w, 1, a + 10));
    click(chart, pixelOf(w, 1, a + 20));
    EXPECT_TRUE(chart.annotations().isEmpty());

    w.processMsg(GraphMessage::DrawLine);
    click(chart, pixelOf(w, 1, a));
    QTest::keyClick(&chart, Qt::Key_Escape);
    click(chart, pixelOf(w, 1, a + 10));
    click(chart, pixelOf(w, 1, a + 20));
    EXPECT_TRUE(chart.annotations().isEmpty());

    // Escape also ends zoom mode before any box has been dragged.
    w.processMsg(GraphMessage::Zoom);
    QTest::keyClick(&chart, Qt::Key_Escape);
    EXPECT_FALSE(chart.zoomMode());
}

TEST_F(GraphWindowNavigation, TheCrosshairShowsTimeAndValueInTheStatusStrip)
{
    GraphWindow &w = use(1);
    Chart &chart = w.chart();
    const QPoint at = chart.plotAreaRect().center();
    const QPointF graphAt = chart.pixelToGraph(at);
    QTest::mouseMove(under(chart, at), under(chart, at)->mapFrom(&chart, at));
    ASSERT_FALSE(ui.pointerPositions.isEmpty());
    // The readout has four fields: the time, its unit, the value and its unit. Four spaces come
    // before "Value", and the value's unit may contain spaces, which the last capture allows.
    const QRegularExpression readout(QStringLiteral("^Time (\\S+) (\\S+)    Value (\\S+) (.+)$"));
    const QRegularExpressionMatch m = readout.match(ui.pointerPositions.last());
    ASSERT_TRUE(m.hasMatch()) << ui.pointerPositions.last().toStdString();
    EXPECT_EQ(m.captured(2), graph(1).currentTimeUnits());
    EXPECT_EQ(m.captured(4), graph(1).yUnits());
    const ChartBox view = shown(w);
    // Both numbers must match the point under the pointer within 1% of the shown span.
    EXPECT_NEAR(m.captured(1).toDouble(), graphAt.x(), (view.dXMax - view.dXMin) / 100);
    EXPECT_NEAR(m.captured(3).toDouble(), graphAt.y(), (view.dYMax - view.dYMin) / 100);

    QEvent leave(QEvent::Leave);
    // Leaving the chart clears the readout to an empty string.
    QApplication::sendEvent(&chart, &leave);
    EXPECT_EQ(ui.pointerPositions.last(), QString());
}

} // namespace
