// The graph windows on a generated set opened through the hub, each in a
// child window of an MDI area, offscreen, with the scripted user interface.

#include "DatasetGenerator.h"
#include "dataset/clsDataset.h"
#include "graphs/core/clsGraph.h"
#include "graphs/core/msgGraphs.h"
#include "graphs/gui/frmpeGraph.h"
#include "platform/chart/ChartColor.h"
#include "platform/chart/clsChart.h"
#include "support/RecordingUserInterface.h"
#include "support/TempDir.h"

#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Each test generates a set whose channel 0 has a VOD of 6500 and one automatic event. The set is
// opened through a msgGraphs hub that puts every graph window into the MDI area. Graph 1 is the
// channel graph and graph 2 the event graph. Messages go to the recording user interface instead
// of dialogs.
class GraphWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        area.resize(1000, 700);
        // The area must be shown, or the child windows could never report isVisible.
        area.show();
        DatasetGen::DatasetSpec spec;
        spec.channels[0].vod = 6500;
        spec.events = DatasetGen::autoEvents(spec, 1);
        // Runs before the set is generated, so a subclass can change the spec.
        Adjust(spec);
        set = DatasetGen::generateDataset(dir.path(), QStringLiteral("gw"), spec);
        Open();
    }
    virtual void Adjust(DatasetGen::DatasetSpec &) {}

    // Kept apart from SetUp because the close test reopens the same set files after closing them.
    void Open()
    {
        hub = std::make_unique<msgGraphs>(ui, MakeGraphViewFactory(&area));
        ASSERT_TRUE(hub->OpenDataSet(set.settingsFile, true)) << hub->sLastOpenFailure().toStdString();
        // Looks up the set whose number equals the set count, which is the one just opened.
        ds = hub->DataSet(hub->lDataSetCount());
        ASSERT_NE(ds, nullptr);
        ASSERT_EQ(ds->lGraphCount(), 2);
    }

    clsGraph &graph(qint32 nr) { return *ds->Graph(nr); }
    frmpeGraph &window(qint32 nr)
    {
        auto *w = dynamic_cast<frmpeGraph *>(graph(nr).View());
        EXPECT_NE(w, nullptr);
        return *w;
    }
    static ChartBox shown(frmpeGraph &w)
    {
        // Codes 201 to 204 read the axis limits x min, x max, y min and y max, in ChartBox field
        // order.
        return ChartBox{w.dGraphValuePE(201), w.dGraphValuePE(202), w.dGraphValuePE(203), w.dGraphValuePE(204)};
    }
    // The text annotations of a chart, by their text.
    static const ChartAnnotation *textAnnotation(const clsChart &chart, const QString &text)
    {
        for (const ChartAnnotation &a : chart.Annotations())
            if (a.lKind == ChartAnnotation::kText && a.sText == text)
                return &a;
        return nullptr;
    }

    QMdiArea area;
    TempDir dir;
    RecordingUserInterface ui;
    DatasetGen::GeneratedDataset set;
    std::unique_ptr<msgGraphs> hub;
    clsDataset *ds = nullptr;
};

TEST_F(GraphWindowTest, OpenedSetShowsEveryGraphInAChildWindowWithItsLimits)
{
    frmpeGraph &w = window(1);
    ASSERT_NE(w.SubWindow(), nullptr);
    EXPECT_TRUE(w.SubWindow()->isVisible());
    // One child window per graph.
    EXPECT_EQ(area.subWindowList().size(), 2);
    EXPECT_EQ(w.Chart().lPointCount(), graph(1).lNrPts());
    EXPECT_EQ(w.sGraphValuePE(222), "Korvalis");
    EXPECT_EQ(w.sGraphValuePE(223), "VOD Data");
    // A channel graph keeps 3 % of its times on both sides.
    const double first = graph(1).X().front();
    const double last = graph(1).X()[size_t(graph(1).lNrPts() - 1)];
    // With times from 0 to 100, x min is 0 − 0.03 × 100 = −3. The tolerance scales with the time
    // span.
    EXPECT_NEAR(w.dGraphValuePE(201), first - 0.03 * (last - first), 1e-9 * (last - first));
    EXPECT_EQ(window(2).sCaption().isEmpty(), false);
}

TEST_F(GraphWindowTest, ZoomBoxesStackToFortyLevelsAndUnzoomWalksBack)
{
    frmpeGraph &w = window(1);
    const ChartBox full = shown(w);
    const double dx = full.dXMax - full.dXMin, dy = full.dYMax - full.dYMin;
    const ChartBox box{full.dXMin + 0.25 * dx, full.dXMin + 0.75 * dx, full.dYMin + 0.2 * dy,
                       full.dYMin + 0.6 * dy};
    // Message 2 puts the chart into zoom mode, and a completed box leaves it again.
    w.ProcessMsg(2);
    EXPECT_TRUE(w.Chart().bZoomMode());
    emit w.Chart().ZoomBoxCompleted(box);
    EXPECT_FALSE(w.Chart().bZoomMode());
    EXPECT_EQ(w.lZoomLevel(), 1);
    EXPECT_EQ(shown(w), box);
    // The zoom sets no status and keeps graph 1 as the hub's current graph.
    EXPECT_FALSE(w.bStatusShown());
    EXPECT_EQ(hub->lCurGraphNr(), 1);

    // A box over the whole height gets 3 % of its own height more at both ends.
    const ChartBox tall{box.dXMin, box.dXMax, box.dYMin, box.dYMax};
    emit w.Chart().ZoomBoxCompleted(tall);
    const double f = tall.dYMax - tall.dYMin;
    EXPECT_NEAR(w.dGraphValuePE(203), tall.dYMin - 0.03 * f, 1e-12 * std::abs(f) + 1e-12);
    EXPECT_NEAR(w.dGraphValuePE(204), tall.dYMax + 0.03 * f, 1e-12 * std::abs(f) + 1e-12);
    EXPECT_EQ(w.lZoomLevel(), 2);

    ChartBox level39;
    // Zooms 3 to 45 each take 80 % of the previous x width, from 0.08 to 0.88 of it, and the lower
    // half of y. That half is not the full height, so the box is used exactly.
    for (int i = 3; i <= 45; ++i) {
        const ChartBox view = shown(w);
        const double part = (view.dXMax - view.dXMin) * 0.8;
        const ChartBox smaller{view.dXMin + 0.1 * part, view.dXMin + 1.1 * part, view.dYMin,
                               view.dYMin + 0.5 * (view.dYMax - view.dYMin)};
        emit w.Chart().ZoomBoxCompleted(smaller);
        if (i == 39)
            level39 = shown(w);
        EXPECT_EQ(shown(w).dXMin, smaller.dXMin) << "zoom " << i;
    }
    // Zooms past the limit still change the view. The level stays at the cap, so they replace the
    // top level.
    EXPECT_EQ(w.lZoomLevel(), frmpeGraph::kMaxZoomLevel);

    w.ProcessMsg(5);
    // Message 5 steps back one level and restores the view from zoom 39, which the replacing zooms
    // left untouched.
    EXPECT_EQ(w.lZoomLevel(), 39);
    EXPECT_EQ(shown(w), level39);

    w.MenuResetToFullRange();
    EXPECT_EQ(w.lZoomLevel(), 0);
    EXPECT_EQ(shown(w), full);
    // Stepping back at level 0 leaves the full range.
    w.ProcessMsg(5);
    EXPECT_EQ(shown(w), full);
}

TEST_F(GraphWindowTest, TwoClickedPointsGiveTheDelayDrawnAsAResultLine)
{
    frmpeGraph &w = window(1);
    // Message 10 starts the delay measurement and explains it in a message.
    w.ProcessMsg(10);
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().text, "Click on 2 points.  The time between them will be shown.");
    EXPECT_EQ(ui.messages.back().title, "  Message");
    EXPECT_TRUE(w.Chart().bPointsClickable());

    emit w.Chart().DataPointClicked(600);
    emit w.Chart().DataPointClicked(600); // the same point counts once
    EXPECT_TRUE(w.Chart().Annotations().isEmpty());
    // Clicking the earlier point second gives a negative T, x2 − x1, printed with four decimals.
    emit w.Chart().DataPointClicked(400); // right to left
    const double x1 = graph(1).X()[600], y1 = graph(1).Y()[600], x2 = graph(1).X()[400];
    const QString expected = QStringLiteral("T = %1 ms ").arg(x2 - x1, 0, 'f', 4);
    const ChartAnnotation *text = textAnnotation(w.Chart(), expected);
    ASSERT_NE(text, nullptr) << "annotations: " << w.Chart().Annotations().size();
    EXPECT_EQ(text->lColor, ChartColor::kBlack);
    // The text sits at the second point's time and the first point's height.
    EXPECT_DOUBLE_EQ(text->dX, x2);
    EXPECT_DOUBLE_EQ(text->dY, y1);
    bool start = false, end = false;
    for (const ChartAnnotation &a : w.Chart().Annotations()) {
        // The red line runs level at y1, from the first click to the second.
        start |= ChartAnnotation::bIsLineStart(a.lKind) && a.dX == x1 && a.dY == y1 && a.lColor == ChartColor::kRed;
        end |= a.lKind == ChartAnnotation::kLineEnd && a.dX == x2 && a.dY == y1 && a.lColor == ChartColor::kRed;
    }
    EXPECT_TRUE(start && end);
    // After the second point the measurement ends, and clicks on points are switched off.
    EXPECT_EQ(w.Mode(), frmpeGraph::ClickMode::None);
    EXPECT_FALSE(w.Chart().bPointsClickable());
}

TEST_F(GraphWindowTest, SelectedPointsGiveTheVODAsTheGraphsLatestResult)
{
    frmpeGraph &w = window(1);
    hub->SetCurrentGraph(ds->lDataSetNr(), 1);
    PickPts &picks = hub->Picks();
    picks.SelectPickGraph(1, ds->lDataSetNr());
    const auto &x = graph(1).X();
    const auto &y = graph(1).Y();
    picks.SetPickedPoint(x[700], y[700]);
    picks.SelectPoint(1);
    picks.SetPickedPoint(x[900], y[900]);
    picks.SelectPoint(2);
    // Message 61 to the current graph computes the VOD from the two selected picks.
    hub->SendCurGraphMsg(61);
    // The slope is scaled by 1000. A rise of 13 over 2 time units gives 6.5 × 1000 = 6500.
    const double v = std::abs((y[900] - y[700]) / (x[900] - x[700])) * 1000.0;
    const QString expected = QStringLiteral("VOD = %1 %2").arg(v, 0, 'f', 1).arg(graph(1).sVODunits());
    EXPECT_EQ(picks.Current().info, expected);
    // The chart text is the pick's info with a trailing space.
    EXPECT_NE(textAnnotation(w.Chart(), expected + u' '), nullptr);
}

// A set whose times are shown in seconds still measures its VOD per second.
class SecondsGraphWindowTest : public GraphWindowTest
{
protected:
    // Without noise or spikes the data is a clean line, so the fit should land on it.
    void Adjust(DatasetGen::DatasetSpec &spec) override
    {
        spec.changeTime = true;
        spec.noiseCodes = 0.0;
        spec.spikes = 0;
    }
};

TEST_F(SecondsGraphWindowTest, BothVODMeasurementsGiveMetresPerSecondAndTheFitLiesOnTheData)
{
    frmpeGraph &w = window(1);
    ASSERT_EQ(graph(1).sCurTimeUnits(), "s");
    const auto &x = graph(1).X();
    const auto &y = graph(1).Y();
    // Two points well after the trigger, where the distance rises steadily.
    qint32 a = 0;
    // Index a is the first point at or above 1.0, so both points lie on the rising part.
    while (a < graph(1).lNrPts() && y[size_t(a)] < 1.0)
        ++a;
    const qint32 b = a + 200;
    ASSERT_LT(b, graph(1).lNrPts());

    // Value 0 stands for the menu's two-point VOD, and message 9 for the second measurement. Both
    // are fed the same two clicks.
    for (const qint32 msg : {0, 9}) {
        if (msg == 0)
            w.MenuVOD2pt();
        else
            w.ProcessMsg(msg);
        // The clicked number is used directly as an index into X and Y, as the fit-end check below
        // shows.
        emit w.Chart().DataPointClicked(a - 1);
        emit w.Chart().DataPointClicked(b - 1);
    }
    QStringList texts;
    const ChartAnnotation *fitEnd = nullptr;
    for (const ChartAnnotation &an : w.Chart().Annotations()) {
        if (an.lKind == ChartAnnotation::kText)
            texts << an.sText;
        if (an.lKind == ChartAnnotation::kLineEnd)
            fitEnd = &an;
    }
    ASSERT_EQ(texts.size(), 2);
    for (const QString &text : texts) {
        // The VOD is the second-to-last word, before the units.
        const double vod = text.section(u' ', -2, -2, QString::SectionSkipEmpty).toDouble();
        EXPECT_NEAR(vod, 6500.0, 200.0) << text.toStdString();
    }
    ASSERT_NE(fitEnd, nullptr);
    EXPECT_DOUBLE_EQ(fitEnd->dX, x[size_t(b - 1)]);
    EXPECT_NEAR(fitEnd->dY, y[size_t(b - 1)], 0.1);
}

TEST_F(GraphWindowTest, RemovedPointLeavesAGapAtOnceAndMoreFollow)
{
    frmpeGraph &w = window(2);
    w.MenuRemoveBadPt();
    emit w.Chart().DataPointClicked(5);
    emit w.Chart().DataPointClicked(6);
    // Each click blanks its point at once in both the chart and the graph data.
    EXPECT_EQ(w.Chart().dPointY(5), clsChart::kNullValue);
    EXPECT_EQ(w.Chart().dPointY(6), clsChart::kNullValue);
    EXPECT_EQ(graph(2).Y()[5], clsGraph::MISSING_POINT_VALUE);
    EXPECT_NE(w.Chart().dPointY(7), clsChart::kNullValue);
    // The mode stays on, so further points can be removed without choosing the menu again.
    EXPECT_EQ(w.Mode(), frmpeGraph::ClickMode::RemovePoint);
    // Indexes outside the points must be ignored, not blank anything.
    emit w.Chart().DataPointClicked(-3); // outside the points: nothing
    emit w.Chart().DataPointClicked(1 << 30);

    // A channel graph keeps its points.
    frmpeGraph &channel = window(1);
    channel.MenuRemoveBadPt();
    EXPECT_EQ(ui.messageTexts().last(),
              "This function is unavailabe in an Orignal graph.\r\nSave as a Sub-graph and try again.");
    EXPECT_EQ(channel.Mode(), frmpeGraph::ClickMode::None);
    EXPECT_FALSE(channel.Chart().bPointsClickable());
}

TEST_F(GraphWindowTest, MovedPointTakesTheHeightOfTheNextClickNotOfTheClickThatChoseIt)
{
    frmpeGraph &w = window(2);
    clsChart &chart = w.Chart();
    const double before = graph(2).Y()[10];
    w.MenuMoveBadPt();
    // The click that chooses a point is reported on the point and on the plot.
    emit chart.DataPointClicked(10);
    emit chart.PlotAreaClicked();
    EXPECT_TRUE(chart.bPlacementCursor());
    EXPECT_EQ(graph(2).Y()[10], before);

    const double ymin = w.dGraphValuePE(203), ymax = w.dGraphValuePE(204);
    const double target = ymin + 0.7 * (ymax - ymin);
    const QPoint pixel = chart.GraphToPixel(QPointF(graph(2).X()[10], target)).toPoint();
    QWidget *under = chart.childAt(pixel);
    ASSERT_NE(under, nullptr);
    // This is a real mouse click on the child widget under the pixel, as a user's would be.
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(&chart, pixel));
    // The allowed error is two pixels' worth of graph units. A y range of 100 over 400 pixels
    // gives 0.25 per pixel.
    const double pixelHeight = (ymax - ymin) / chart.PlotAreaRect().height();
    EXPECT_NEAR(graph(2).Y()[10], target, 2 * pixelHeight);
    EXPECT_NEAR(chart.dPointY(10), target, 2 * pixelHeight);
    EXPECT_FALSE(chart.bPlacementCursor());
    EXPECT_EQ(w.Mode(), frmpeGraph::ClickMode::MovePoint);
}

TEST_F(GraphWindowTest, ActivatedWindowBecomesTheCurrentGraphAndDropsItsHalfDoneClicks)
{
    // Window 1 is activated first, so that activating window 2 is an actual change.
    area.setActiveSubWindow(window(1).SubWindow());
    frmpeGraph &w = window(2);
    w.MenuCalcDelay();
    emit w.Chart().DataPointClicked(2);
    area.setActiveSubWindow(w.SubWindow());
    EXPECT_EQ(hub->lCurGraphNr(), 2);
    EXPECT_EQ(w.Mode(), frmpeGraph::ClickMode::None);
    emit w.Chart().DataPointClicked(4);
    // The pending first click was dropped, so this one alone draws nothing.
    EXPECT_TRUE(w.Chart().Annotations().isEmpty());
}

TEST_F(GraphWindowTest, ChannelGraphRefusesToCloseWhileAnEventGraphKeepsItsDrawingInItsPlotFile)
{
    frmpeGraph &channel = window(1);
    channel.SubWindow()->close();
    EXPECT_EQ(ui.messageTexts().last(), "Channel graphs cannot be closed.");
    EXPECT_TRUE(channel.SubWindow()->isVisible());

    frmpeGraph &event = window(2);
    hub->SetCurrentGraph(ds->lDataSetNr(), 2);
    const QString plotFile = graph(2).sPlotFile();
    event.MenuCalcDelay();
    emit event.Chart().DataPointClicked(1);
    emit event.Chart().DataPointClicked(3);
    const auto annotations = event.Chart().Annotations();
    // The delay leaves three annotations: the text, the line start and the line end.
    ASSERT_EQ(annotations.size(), 3);
    event.SubWindow()->close();
    // Closing an event graph marks it closed by the user and keeps its plot file.
    EXPECT_TRUE(graph(2).bClosedByUser());
    ASSERT_TRUE(QFileInfo::exists(plotFile));

    hub->CloseAllDataSets();
    Open();
    // Reopening the set reads the drawing back from the plot file unchanged.
    EXPECT_EQ(window(2).Chart().Annotations(), annotations);
    // The program closes channel graphs silently.
    const qsizetype before = ui.messages.size();
    hub->CloseAllDataSets();
    // A close-all adds no messages, although channel graphs refuse a user's close.
    EXPECT_EQ(ui.messages.size(), before);
}

} // namespace
