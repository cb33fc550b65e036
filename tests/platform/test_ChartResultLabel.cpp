// A result's text stays whole inside the plot area wherever its line runs.

#include "ChartFixture.h"

#include "platform/chart/ChartResultLabel.h"
#include "platform/chart/ChartState.h"
#include "platform/chart/Qcp.h"

#include <QLineF>
#include <array>

using namespace charttest;

namespace {

bool inside(const QRectF &plot, const QRectF &box)
{
    return plot.adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(box);
}

} // namespace

TEST(ResultLabelBox, TheBoxStaysInsideThePlotAreaWhereverTheLineRuns)
{
    const QRectF plot(50, 20, 700, 500);
    const QSizeF size(160, 22);
    struct Case
    {
        const char *name;
        QPointF p1, p2;
    };
    const Case cases[] = {
        {"rising, inside", {200, 400}, {500, 150}},
        {"running out at the right", {600, 300}, {3000, -900}},
        {"ending above the top", {300, 300}, {420, -4000}},
        {"wholly above", {100, -300}, {650, -100}},
        {"wholly right and below", {900, 700}, {1200, 900}},
        {"level on the top edge", {60, 20}, {740, 20}},
        {"upright on the right edge", {750, 30}, {750, 510}},
        {"one point outside", {-40, 900}, {-40, 900}},
    };
    for (const Case &c : cases) {
        const QRectF box = resultLabelBox(plot, c.p1, c.p2, size);
        EXPECT_EQ(box.size(), size) << c.name;
        EXPECT_TRUE(inside(plot, box)) << c.name << ": " << box.x() << "," << box.y();
    }
}

TEST(ResultLabelBox, ABoxBesideAVisibleLineLeavesTheLineFreeNearItsMiddle)
{
    const QRectF plot(0, 0, 800, 600);
    const QPointF p1(200, 500), p2(600, 100);
    const QRectF box = resultLabelBox(plot, p1, p2, QSizeF(150, 20));
    const QPointF middle = (p1 + p2) / 2.0;
    EXPECT_FALSE(box.contains(middle));
    EXPECT_LT(QLineF(box.center(), middle).length(), 120.0);
    // Above the rising line, where the trace before it is not.
    EXPECT_LT(box.center().y(), middle.y());

    // Only the visible part counts: its middle, not the whole line's.
    const QRectF cut = resultLabelBox(plot, QPointF(100, 300), QPointF(100 + 10000, 300), QSizeF(100, 20));
    EXPECT_GT(cut.center().x(), 400.0);
    EXPECT_LT(cut.center().x(), 500.0);
}

TEST(ResultLabelBox, ABoxLargerThanThePlotKeepsItsStartInside)
{
    const QRectF plot(10, 10, 100, 40);
    const QRectF box = resultLabelBox(plot, QPointF(50, 30), QPointF(90, 20), QSizeF(300, 80));
    EXPECT_EQ(box.topLeft(), plot.topLeft());
}

class ChartResultText : public ChartTest
{
protected:
    // The drawn text of that content, as the plot last laid it out, in chart pixels.
    QRectF drawnBox(const QString &text)
    {
        grabScreen();
        auto *plot = chart.findChild<QCustomPlot *>();
        for (int i = 0; plot && i < plot->itemCount(); ++i) {
            auto *item = qobject_cast<QCPItemText *>(plot->item(i));
            if (item && item->text() == text)
                return QRectF(item->topLeft->pixelPosition(), item->bottomRight->pixelPosition()).normalized();
        }
        return QRectF();
    }
};

TEST_F(ChartResultText, TheTextOfALineLeavingTheViewIsDrawnWholeInsideThePlotArea)
{
    const QString text = QStringLiteral("VOD = 6348.2 m/s");
    chart.setAnnotation(0, {AnnotationKind::MediumLineStart, 20.0, 20.0, QString(), 0, true});
    chart.setAnnotation(1, {AnnotationKind::LineEnd, 100.0, 95.0, QString(), 0, true});
    chart.setAnnotation(2, {AnnotationKind::Text, 100.0, 95.0, text, 0, true, true});
    chart.redraw();
    const QRectF plot = QRectF(chart.plotAreaRect());

    QRectF box = drawnBox(text);
    ASSERT_FALSE(box.isEmpty());
    EXPECT_TRUE(plot.contains(box)) << box.right() << " > " << plot.right();

    // Zoomed so that the line ends far outside, then so that it passes above the view.
    for (const auto &[x0, x1, y0, y1] : {std::array{60.0, 80.0, 40.0, 60.0}, std::array{0.0, 30.0, 0.0, 10.0}}) {
        chart.setAxisRange(ChartAxis::X, x0, x1);
        chart.setAxisRange(ChartAxis::Y, y0, y1);
        chart.redraw();
        box = drawnBox(text);
        ASSERT_FALSE(box.isEmpty());
        EXPECT_TRUE(plot.contains(box)) << x0 << ".." << x1;
    }

    // A text put down by hand keeps its place, inside the view or not.
    chart.setAnnotation(2, {AnnotationKind::Text, 25.0, 5.0, text, 0, true, false});
    chart.redraw();
    box = drawnBox(text);
    EXPECT_NEAR(box.left(), chart.graphToPixel(QPointF(25.0, 5.0)).x(), 1.0);
}

TEST(ResultTextStored, AStoredChartKeepsWhichTextsFollowTheirLine)
{
    ChartState state;
    state.annotations.insert(2, {AnnotationKind::Text, 1.0, 2.0, QStringLiteral("T = 1 ms"), 0, true, true});
    state.annotations.insert(5, {AnnotationKind::Text, 1.0, 2.0, QStringLiteral("note"), 0, true, false});
    const QByteArray json = chartStateToJson(state);
    ChartState read;
    ASSERT_TRUE(chartStateFromJson(json, read)) ;
    EXPECT_EQ(read.annotations, state.annotations);
    // Files written before results followed their lines read as plain texts.
    EXPECT_EQ(json.count("followsLine"), 1);
    ChartState old;
    ASSERT_TRUE(chartStateFromJson(QByteArray(json).replace("\"followsLine\": true,", ""), old));
    EXPECT_FALSE(old.annotations.value(2).followsLine);
    ChartState wrong;
    EXPECT_FALSE(chartStateFromJson(QByteArray(json).replace("\"followsLine\": true", "\"followsLine\": 1"), wrong));
}
