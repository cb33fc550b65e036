/*
 * Checks how the chart turns wheel turns, middle drags, keys, point clicks and its context menu
 * into signals carrying graph values or indices, such as viewRequested and pointStepRequested.
 * viewRequested's second argument marks the first event of a gesture. The wheel test shows the
 * axes left untouched, so applying a view is up to the caller. ChartNavigation adds helpers that
 * send timestamped wheel events and middle-button drags to the child widget under a point, read a
 * ChartBox out of a spy, and draw a red result line with its text along the curve.
 */
#include "ChartFixture.h"

#include "platform/chart/ChartColor.h"

#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <QWheelEvent>

using namespace charttest;

namespace {

class ChartNavigation : public ChartTest
{
protected:
    // A wheel turn as the mouse sends it, at a time in milliseconds.
    void wheel(const QPoint &p, int angle, Qt::KeyboardModifiers modifiers = {}, ulong timestamp = 0)
    {
        // The event goes to the child widget under the point, in that widget's coordinates, as a
        // real mouse would deliver it.
        QWidget *w = under(p);
        const QPointF local = w->mapFrom(&chart, p);
        // angle is the vertical angleDelta; 120 is one standard notch.
        QWheelEvent e(local, w->mapToGlobal(local), QPoint(), QPoint(0, angle), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
        // The timestamp decides whether turns belong to one gesture, so tests set it instead of
        // relying on the clock.
        e.setTimestamp(timestamp);
        QApplication::sendEvent(w, &e);
    }
    void middleDrag(const QPoint &from, const QList<QPoint> &through)
    {
        QWidget *w = under(from);
        QTest::mousePress(w, Qt::MiddleButton, {}, w->mapFrom(&chart, from));
        for (const QPoint &p : through)
            QTest::mouseMove(w, w->mapFrom(&chart, p));
        // through must not be empty, because the release happens at its last point.
        QTest::mouseRelease(w, Qt::MiddleButton, {}, w->mapFrom(&chart, through.last()));
    }
    static ChartBox boxOf(const QSignalSpy &spy, qsizetype i) { return spy[i][0].value<ChartBox>(); }

    // A result line lying along the curve from point 20 to point 80, and its text at the end.
    void drawResultAlongCurve()
    {
        // The line and its text lie at the curve's height, so clicks on the curve between 20 and
        // 80 also land on the drawing.
        chart.setAnnotation(0, {AnnotationKind::MediumLineStart, 20, kCurveY, {}, ChartColor::kRed, true});
        chart.setAnnotation(1, {AnnotationKind::LineEnd, 80, kCurveY, {}, ChartColor::kRed, true});
        chart.setAnnotation(2, {AnnotationKind::Text, 80, kCurveY, QStringLiteral("VOD = 6348 m/s"), 0, true});
        chart.redraw();
    }
};

TEST_F(ChartNavigation, PickedPointsWinOverAnnotationsAndAMissIsReported)
{
    drawResultAlongCurve();
    QSignalSpy points(&chart, &Chart::dataPointClicked);
    QSignalSpy annotations(&chart, &Chart::annotationClicked);
    QSignalSpy missed(&chart, &Chart::pointMissed);
    QSignalSpy plot(&chart, &Chart::plotAreaClicked);

    // Without point picking the drawings take their clicks.
    click(pixel(80, kCurveY));
    EXPECT_EQ(annotations.count(), 1);

    chart.setPointsClickable(true);
    // With picking on, a click on the curve reports the point, and the index reported equals the x
    // clicked.
    for (const int x : {20, 50, 80}) {
        click(pixel(x, kCurveY));
        ASSERT_FALSE(points.isEmpty());
        EXPECT_EQ(points.last()[0].toInt(), x);
    }
    // A double click on the text opens no editor while points are picked.
    doubleClick(pixel(80, kCurveY) + QPoint(12, 0));
    EXPECT_EQ(annotations.count(), 1);
    EXPECT_TRUE(missed.isEmpty());

    points.clear();
    plot.clear();
    click(pixel(30, 80));
    EXPECT_EQ(missed.count(), 1);
    EXPECT_TRUE(points.isEmpty());
    EXPECT_EQ(plot.count(), 1) << "a click that misses still reaches the plot area";
}

TEST_F(ChartNavigation, AClickOnTheLineBetweenFarApartPointsSnapsToTheNearerOne)
{
    // Points 40 to 44 across the plot: about 150 pixels apart, on a slope.
    std::vector<double> y(kPoints);
    for (qint32 i = 0; i < kPoints; ++i)
        y[size_t(i)] = i;
    chart.setPoints(xs(), y, kPoints);
    // Five units span the plot, so neighbouring points lie about 150 pixels apart and the midway
    // clicks are far from both.
    chart.setAxisRange(ChartAxis::X, 39.5, 44.5);
    chart.setAxisRange(ChartAxis::Y, 39.0, 45.0);
    chart.setPointsClickable(true);
    chart.redraw();
    QSignalSpy points(&chart, &Chart::dataPointClicked);
    QSignalSpy missed(&chart, &Chart::pointMissed);
    struct Case
    {
        double x;
        int dy; // pixels off the line
        int expected;
    };
    // Clicks at 40.3 and 40.7 fall either side of the midpoint. 42.45 and 42.55 sit 4 pixels below
    // and above the line and still snap to the nearer end, and 42.5 at 25 pixels off is a miss.
    const Case cases[] = {{40.3, 0, 40}, {40.7, 0, 41}, {42.45, 4, 42}, {42.55, -4, 43}, {42.5, 25, -1}};
    for (const Case &c : cases) {
        points.clear();
        missed.clear();
        // pixel(x, x) lies on the line y = x that the points follow; a positive dy moves down the
        // screen.
        click(pixel(c.x, c.x) + QPoint(0, c.dy));
        if (c.expected < 0) {
            EXPECT_EQ(missed.count(), 1) << c.x;
            EXPECT_TRUE(points.isEmpty()) << c.x;
        } else {
            ASSERT_EQ(points.count(), 1) << c.x;
            EXPECT_EQ(points[0][0].toInt(), c.expected) << c.x;
        }
    }
}

TEST_F(ChartNavigation, TheMarkedPointStepsOverGapsAndFollowsNewPoints)
{
    // A null y makes point 51 a gap that neighbour steps skip.
    chart.setPointY(51, Chart::kNullValue);
    EXPECT_EQ(chart.neighbourPoint(50, 1), 52);
    EXPECT_EQ(chart.neighbourPoint(52, -1), 50);
    // Two steps from 49 land on 50 and then, skipping 51, on 52.
    EXPECT_EQ(chart.neighbourPoint(49, 2), 52);
    // Stepping past either end, or from -1, gives -1.
    EXPECT_EQ(chart.neighbourPoint(0, -1), -1);
    EXPECT_EQ(chart.neighbourPoint(kPoints - 1, 1), -1);
    EXPECT_EQ(chart.neighbourPoint(-1, 1), -1);

    chart.setMarkedPoint(30);
    EXPECT_EQ(chart.markedPoint(), 30);
    // New points from time 20 on: the same sample is now index 10.
    const std::vector<double> all = xs();
    // Dropping the first 20 samples shifts every index down by 20, so the marked sample 30 becomes
    // 10.
    std::vector<double> x(all.begin() + 20, all.end());
    std::vector<double> y(x.size(), kCurveY);
    chart.setPoints(x, y, qint32(x.size()));
    EXPECT_EQ(chart.markedPoint(), 10);
    // Points without it: the mark goes.
    std::vector<double> later(all.begin() + 40, all.end());
    // Starting at sample 40, sample 30 is gone and the mark becomes -1.
    chart.setPoints(later, std::vector<double>(later.size(), kCurveY), qint32(later.size()));
    EXPECT_EQ(chart.markedPoint(), -1);

    // The ring is for the screen: pictures never show it.
    chart.setPoints(xs(), flatYs(), kPoints);
    chart.setMarkedPoint(50);
    chart.redraw();
    // A 19 by 19 pixel square centred on the marked point.
    const QRect around(pixel(50, kCurveY) - QPoint(9, 9), QSize(19, 19));
    EXPECT_GT(countPixels(grabScreen(), around, isRed), 0);
    EXPECT_EQ(countPixels(chart.renderImage(chart.size()), around, isRed), 0);
}

TEST_F(ChartNavigation, KeysAskForStepsCancelAndTheFullView)
{
    QSignalSpy steps(&chart, &Chart::pointStepRequested);
    QSignalSpy cancels(&chart, &Chart::cancelRequested);
    QSignalSpy full(&chart, &Chart::fullViewRequested);
    QTest::keyClick(&chart, Qt::Key_Right);
    QTest::keyClick(&chart, Qt::Key_Left);
    QTest::keyClick(&chart, Qt::Key_Escape);
    QTest::keyClick(&chart, Qt::Key_Home);
    // Shift+Right asks for no step, so the count stays at 2.
    QTest::keyClick(&chart, Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_EQ(steps.count(), 2);
    EXPECT_EQ(steps[0][0].toInt(), 1);
    EXPECT_EQ(steps[1][0].toInt(), -1);
    EXPECT_EQ(cancels.count(), 1);
    EXPECT_EQ(full.count(), 1);
}

TEST_F(ChartNavigation, TheWheelZoomsAboutTheCursorAndGroupsQuickTurnsIntoOneGesture)
{
    QSignalSpy views(&chart, &Chart::viewRequested);
    // X from -5 to 105: one notch towards the screen keeps 80 % about x = 30.
    wheel(pixel(30, 50), 120, {}, 1000);
    ASSERT_EQ(views.count(), 1);
    ChartBox box = boxOf(views, 0);
    EXPECT_NEAR(box.dXMin, 30 - 35 * 0.8, 0.2);
    EXPECT_NEAR(box.dXMax, 30 + 75 * 0.8, 0.2);
    EXPECT_EQ(box.dYMin, 0.0);
    EXPECT_EQ(box.dYMax, 100.0);
    // true marks the first event of a gesture.
    EXPECT_TRUE(views[0][1].toBool());
    EXPECT_EQ(chart.axisMin(ChartAxis::X), -5.0) << "the caller applies the view";

    // 200 ms after the first turn.
    wheel(pixel(30, 50), 120, {}, 1200);
    EXPECT_FALSE(views[1][1].toBool()) << "a quick turn continues the gesture";
    // The view is still -5 to 105 because the caller never applied the earlier requests. Two
    // notches out scale each side by 1.25 squared, 1.5625, so 30 - 54.7 gives about -24.7.
    wheel(pixel(30, 50), -240, {}, 1400);
    box = boxOf(views, 2);
    EXPECT_NEAR(box.dXMin, 30 - 35 * 1.5625, 0.3) << "two notches away widen by 1.25 twice";
    // 1600 ms after the previous turn counts as a pause.
    wheel(pixel(30, 50), 120, {}, 3000);
    EXPECT_TRUE(views[3][1].toBool()) << "after a pause";

    // With Ctrl: the values, about the cursor's height; a new gesture.
    wheel(pixel(30, 25), 120, Qt::ControlModifier, 3100);
    box = boxOf(views, 4);
    EXPECT_TRUE(views[4][1].toBool());
    EXPECT_EQ(box.dXMin, -5.0);
    EXPECT_NEAR(box.dYMin, 25 - 25 * 0.8, 0.3);
    EXPECT_NEAR(box.dYMax, 25 + 75 * 0.8, 0.3);
}

TEST_F(ChartNavigation, AMiddleDragMovesTheViewWithTheHandAsOneGesture)
{
    QSignalSpy views(&chart, &Chart::viewRequested);
    QSignalSpy plot(&chart, &Chart::plotAreaClicked);
    const QPoint from = pixel(50, 50);
    // 20 units right and 10 down.
    middleDrag(from, {pixel(60, 45), pixel(70, 40)});
    // One request per move: the first starts the gesture and the second continues it.
    ASSERT_EQ(views.count(), 2);
    EXPECT_TRUE(views[0][1].toBool());
    EXPECT_FALSE(views[1][1].toBool());
    const ChartBox box = boxOf(views, 1);
    EXPECT_NEAR(box.dXMin, -25.0, 0.3);
    EXPECT_NEAR(box.dXMax, 85.0, 0.3);
    EXPECT_NEAR(box.dYMin, 10.0, 0.3);
    EXPECT_NEAR(box.dYMax, 110.0, 0.3);
    EXPECT_EQ(plot.count(), 0);

    // Moves after the release drag nothing.
    QTest::mouseMove(under(from), pixel(20, 20));
    EXPECT_EQ(views.count(), 2);
}

TEST_F(ChartNavigation, TheCrosshairReportsTheGraphPlaceUnderTheMouseUntilItLeaves)
{
    QSignalSpy moved(&chart, &Chart::pointerMoved);
    QSignalSpy left(&chart, &Chart::pointerLeft);
    QTest::mouseMove(under(pixel(25, 75)), pixel(25, 75));
    ASSERT_EQ(moved.count(), 1);
    const QPointF at = moved[0][0].toPointF();
    EXPECT_NEAR(at.x(), 25.0, 0.2);
    EXPECT_NEAR(at.y(), 75.0, 0.2);
    // The vertical line runs the height of the plot; pictures leave it out.
    const QRect column(pixel(25, 0).x(), chart.plotAreaRect().top() + 2, 1, chart.plotAreaRect().height() - 4);
    const auto dark = [](QRgb c) { return qGray(c) < 200; };
    // On screen more than a third of the column is dark, while in the rendered picture less than a
    // tenth is.
    EXPECT_GT(countPixels(grabScreen(), column, dark), column.height() / 3);
    EXPECT_LT(countPixels(chart.renderImage(chart.size()), column, dark), column.height() / 10);

    // Out over the axis, then out of the chart.
    QTest::mouseMove(under(pixel(25, 75)), QPoint(chart.plotAreaRect().left() - 20, 100));
    EXPECT_EQ(left.count(), 1);
    QTest::mouseMove(under(pixel(25, 75)), pixel(25, 75));
    // A Leave event sent directly acts as the mouse leaving the widget, and it also clears the
    // line from the screen.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&chart, &leave);
    EXPECT_EQ(left.count(), 2);
    EXPECT_LT(countPixels(grabScreen(), column, dark), column.height() / 10);
}

TEST_F(ChartNavigation, TheContextMenuOffersFullViewUnzoomAndCopyPicture)
{
    QSignalSpy full(&chart, &Chart::fullViewRequested);
    QSignalSpy unzoom(&chart, &Chart::unzoomRequested);
    QSignalSpy copy(&chart, &Chart::copyPictureRequested);
    for (const QString &wanted : {QStringLiteral("Full View"), QStringLiteral("Unzoom"), QStringLiteral("Copy Picture")}) {
        QStringList offered;
        // sendEvent blocks while the menu runs its own event loop, so this zero-delay timer fires
        // with the menu open. It records each action's text before any tab (the shortcut part),
        // triggers the wanted action and closes the menu. An ASSERT here ends only the lambda.
        QTimer::singleShot(0, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction *a : menu->actions()) {
                if (a->isSeparator())
                    continue;
                offered << a->text().section(u'\t', 0, 0);
                if (offered.last() == wanted)
                    a->trigger();
            }
            menu->close();
        });
        QContextMenuEvent e(QContextMenuEvent::Mouse, pixel(50, 50), chart.mapToGlobal(pixel(50, 50)));
        QApplication::sendEvent(&chart, &e);
        // Each pass checks the full list and triggers one entry, so over the three passes each
        // signal fires once.
        EXPECT_EQ(offered, (QStringList{"Full View", "Unzoom", "Copy Picture"}));
    }
    EXPECT_EQ(full.count(), 1);
    EXPECT_EQ(unzoom.count(), 1);
    EXPECT_EQ(copy.count(), 1);
}

} // namespace
