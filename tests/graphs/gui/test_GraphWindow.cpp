// The graph windows on a generated set opened through the hub, each in a
// child window of an MDI area, offscreen, with the scripted user interface.

#include "GeneratedSetWindows.h"
#include "platform/chart/ChartColor.h"
#include "platform/chart/Chart.h"
#include "common/NumberFormat.h"

#include <QAction>
#include <QDir>
#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrintDialog>
#include <QPrinter>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// What the graph windows ask of the dialogs, kept for the tests to read.
struct RecordingDialogs : HubWindows
{
    // One entry for each annotation-editor request, in the order the window made them.
    std::vector<AnnotationEdit> edits;
    // Title requests keep only the edit type and its text.
    std::vector<std::pair<AnnotationEditType, QString>> titleEdits;
    std::vector<ChartBox> axisDialogs;

    // The position arguments are ignored.
    void setupEdit(const AnnotationEdit &edit, qint32, qint32) override { edits.push_back(edit); }
    void setupEditTitle(const AnnotationEdit &edit, qint32, qint32) override
    {
        titleEdits.emplace_back(edit.type, edit.text);
    }
    void initAxisDialog(double xmin, double ymin, double xmax, double ymax) override
    {
        // The arguments come in the order minimum X, minimum Y, maximum X, maximum Y and are
        // reordered into ChartBox's minimum X, maximum X, minimum Y, maximum Y.
        axisDialogs.push_back(ChartBox{xmin, xmax, ymin, ymax});
    }
};

class GraphWindowTest : public generatedsetwindows::GeneratedSetInArea
{
protected:
    // Pointing the base's windows at the recorder makes the graph windows' dialog requests land in
    // it.
    GraphWindowTest() { windows = &dialogs; }

    static ChartBox shown(GraphWindow &w)
    {
        // The box is built from the limits the window reports, in ChartBox order.
        return ChartBox{w.graphValuePE(GraphValue::XStart), w.graphValuePE(GraphValue::XEnd), w.graphValuePE(GraphValue::YMin), w.graphValuePE(GraphValue::YMax)};
    }
    // The text annotations of a chart, by their text.
    static const ChartAnnotation *textAnnotation(const Chart &chart, const QString &text)
    {
        // The first annotation with this kind and text is returned. The pointer lives in the
        // chart's collection and is valid only until that collection changes.
        for (const ChartAnnotation &a : chart.annotations())
            if (a.kind == AnnotationKind::Text && a.text == text)
                return &a;
        return nullptr;
    }

    RecordingDialogs dialogs;
};

TEST_F(GraphWindowTest, OpenedSetShowsEveryGraphInAChildWindowWithItsLimits)
{
    GraphWindow &w = window(1);
    ASSERT_NE(w.subWindow(), nullptr);
    EXPECT_TRUE(w.subWindow()->isVisible());
    // The generated set gives two child windows: the channel graph and one event graph.
    EXPECT_EQ(area.subWindowList().size(), 2);
    EXPECT_EQ(w.chart().pointCount(), graph(1).pointCount());
    EXPECT_EQ(w.graphValuePE(GraphText::MainTitle), "Korvalis");
    EXPECT_EQ(w.graphValuePE(GraphText::SubTitle), "VOD Data");
    // A channel graph keeps 3 % of its times on both sides.
    const double first = graph(1).X().front();
    const double last = graph(1).X()[size_t(graph(1).pointCount() - 1)];
    EXPECT_NEAR(w.graphValuePE(GraphValue::XStart), first - 0.03 * (last - first), 1e-9 * (last - first));
    EXPECT_EQ(window(2).caption().isEmpty(), false);
}

TEST_F(GraphWindowTest, ZoomBoxesStackToFortyLevelsAndUnzoomWalksBack)
{
    GraphWindow &w = window(1);
    const ChartBox full = shown(w);
    const double dx = full.dXMax - full.dXMin, dy = full.dYMax - full.dYMin;
    const ChartBox box{full.dXMin + 0.25 * dx, full.dXMin + 0.75 * dx, full.dYMin + 0.2 * dy,
                       full.dYMin + 0.6 * dy};
    // The Zoom message puts the chart into zoom mode until one box has been drawn.
    w.processMsg(GraphMessage::Zoom);
    EXPECT_TRUE(w.chart().zoomMode());
    emit w.chart().zoomBoxCompleted(box);
    EXPECT_FALSE(w.chart().zoomMode());
    EXPECT_EQ(w.zoomLevel(), 1);
    EXPECT_EQ(shown(w), box);
    // Zooming does not show the status and does not change the current graph.
    EXPECT_FALSE(w.statusShown());
    EXPECT_EQ(hub->currentGraphNr(), 1);

    // A box over the whole height gets 3 % of its own height more at both ends.
    const ChartBox tall{box.dXMin, box.dXMax, box.dYMin, box.dYMax};
    emit w.chart().zoomBoxCompleted(tall);
    const double f = tall.dYMax - tall.dYMin;
    EXPECT_NEAR(w.graphValuePE(GraphValue::YMin), tall.dYMin - 0.03 * f, 1e-12 * std::abs(f) + 1e-12);
    EXPECT_NEAR(w.graphValuePE(GraphValue::YMax), tall.dYMax + 0.03 * f, 1e-12 * std::abs(f) + 1e-12);
    EXPECT_EQ(w.zoomLevel(), 2);

    ChartBox level39;
    // Boxes 3 to 45 each cover 8 % to 88 % of the view's width and its lower half, so none spans
    // the full height and each keeps its exact X minimum. The level stops at the limit while later
    // boxes are still drawn.
    for (int i = 3; i <= 45; ++i) {
        const ChartBox view = shown(w);
        const double part = (view.dXMax - view.dXMin) * 0.8;
        const ChartBox smaller{view.dXMin + 0.1 * part, view.dXMin + 1.1 * part, view.dYMin,
                               view.dYMin + 0.5 * (view.dYMax - view.dYMin)};
        emit w.chart().zoomBoxCompleted(smaller);
        if (i == 39)
            level39 = shown(w);
        EXPECT_EQ(shown(w).dXMin, smaller.dXMin) << "zoom " << i;
    }
    EXPECT_EQ(w.zoomLevel(), GraphWindow::kMaxZoomLevel);

    // One unzoom from the limit gives level 39 and the view recorded at zoom 39, so zooms past the
    // limit add no levels of their own to walk back.
    w.processMsg(GraphMessage::Unzoom);
    EXPECT_EQ(w.zoomLevel(), 39);
    EXPECT_EQ(shown(w), level39);

    // Resetting to the full range empties the stack, and an unzoom at level 0 leaves the full view
    // in place.
    w.menuResetToFullRange();
    EXPECT_EQ(w.zoomLevel(), 0);
    EXPECT_EQ(shown(w), full);
    w.processMsg(GraphMessage::Unzoom);
    EXPECT_EQ(shown(w), full);
}

TEST_F(GraphWindowTest, TwoClickedPointsGiveTheDelayDrawnAsAResultLine)
{
    GraphWindow &w = window(1);
    w.processMsg(GraphMessage::ShowDelay);
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().text, "Click on 2 points.  The time between them will be shown.");
    EXPECT_EQ(ui.messages.back().title, "  Message");
    EXPECT_TRUE(w.chart().pointsClickable());

    // A repeated click on the same point is ignored, so no line is drawn until a second, different
    // point is clicked.
    emit w.chart().dataPointClicked(600);
    emit w.chart().dataPointClicked(600); // the same point counts once
    EXPECT_TRUE(w.chart().annotations().isEmpty());
    emit w.chart().dataPointClicked(400); // right to left
    // The time is the second point minus the first, so here, going right to left, it is negative.
    // With x1 = 3 and x2 = 2 the text would read "T = -1.0000 ms".
    const double x1 = graph(1).X()[600], y1 = graph(1).Y()[600], x2 = graph(1).X()[400];
    const QString expected = QStringLiteral("T = %1 ms").arg(x2 - x1, 0, 'f', 4);
    const ChartAnnotation *text = textAnnotation(w.chart(), expected);
    ASSERT_NE(text, nullptr) << "annotations: " << w.chart().annotations().size();
    EXPECT_EQ(text->color, ChartColor::kBlack);
    EXPECT_TRUE(text->followsLine);
    // The text sits at the second point's time and the first point's height, and the red line runs
    // level at y1 from x1 to x2.
    EXPECT_DOUBLE_EQ(text->dX, x2);
    EXPECT_DOUBLE_EQ(text->dY, y1);
    bool start = false, end = false;
    for (const ChartAnnotation &a : w.chart().annotations()) {
        start |= isLineStart(a.kind) && a.dX == x1 && a.dY == y1 && a.color == ChartColor::kRed;
        end |= a.kind == AnnotationKind::LineEnd && a.dX == x2 && a.dY == y1 && a.color == ChartColor::kRed;
    }
    EXPECT_TRUE(start && end);
    // A finished measurement returns the window to no click mode, and the chart stops taking point
    // clicks.
    EXPECT_EQ(w.mode(), GraphWindow::ClickMode::None);
    EXPECT_FALSE(w.chart().pointsClickable());
}

TEST_F(GraphWindowTest, SelectedPointsGiveTheVODAsTheGraphsLatestResult)
{
    GraphWindow &w = window(1);
    hub->setCurrentGraph(ds->dataSetNr(), 1);
    PickedPoints &picks = hub->picks();
    // Points 700 and 900 are picked on graph 1 and selected as points 1 and 2 before the VOD is
    // asked for through the hub's current graph.
    picks.selectPickGraph(1, ds->dataSetNr());
    const auto &x = graph(1).X();
    const auto &y = graph(1).Y();
    picks.setPickedPoint(x[700], y[700]);
    picks.selectPoint(1);
    picks.setPickedPoint(x[900], y[900]);
    picks.selectPoint(2);
    hub->sendCurGraphMsg(GraphMessage::VodTwoPoints);
    // The VOD is the absolute slope times 1000 with one decimal. A rise of 6.5 over 1 time unit
    // gives 6500.0.
    const double v = std::abs((y[900] - y[700]) / (x[900] - x[700])) * 1000.0;
    const QString expected = QStringLiteral("VOD = %1 %2").arg(v, 0, 'f', 1).arg(graph(1).vodUnits());
    EXPECT_EQ(picks.current().info, expected);
    EXPECT_NE(textAnnotation(w.chart(), expected), nullptr);
}

// A set whose times are shown in seconds still measures its VOD per second.
class SecondsGraphWindowTest : public GraphWindowTest
{
protected:
    SecondsGraphWindowTest()
    {
        // Times are shown in seconds, and without noise or spikes the distance rises steadily
        // enough for the fit to lie on the data.
        spec.changeTime = true;
        spec.noiseCodes = 0.0;
        spec.spikes = 0;
    }
};

TEST_F(SecondsGraphWindowTest, BothVODMeasurementsGiveMetresPerSecondAndTheFitLiesOnTheData)
{
    GraphWindow &w = window(1);
    ASSERT_EQ(graph(1).currentTimeUnits(), "s");
    const auto &x = graph(1).X();
    const auto &y = graph(1).Y();
    // Two points well after the trigger, where the distance rises steadily.
    qint32 a = 0;
    // a is the first point at a distance of at least 1, and b is 200 points after it.
    while (a < graph(1).pointCount() && y[size_t(a)] < 1.0)
        ++a;
    const qint32 b = a + 200;
    ASSERT_LT(b, graph(1).pointCount());

    // Both the menu item and the CalcVod message start the same two-click measurement, and each
    // one adds a text.
    for (const bool fromMenu : {true, false}) {
        if (fromMenu)
            w.menuVOD2pt();
        else
            w.processMsg(GraphMessage::CalcVod);
        // The clicks are on indices a - 1 and b - 1.
        emit w.chart().dataPointClicked(a - 1);
        emit w.chart().dataPointClicked(b - 1);
    }
    QStringList texts;
    const ChartAnnotation *fitEnd = nullptr;
    for (const ChartAnnotation &an : w.chart().annotations()) {
        if (an.kind == AnnotationKind::Text)
            texts << an.text;
        if (an.kind == AnnotationKind::LineEnd)
            fitEnd = &an;
    }
    ASSERT_EQ(texts.size(), 2);
    for (const QString &text : texts) {
        // The value is the second word from the end, which in "VOD = value unit" is the value.
        const double vod = text.section(u' ', -2, -2, QString::SectionSkipEmpty).toDouble();
        EXPECT_NEAR(vod, 6500.0, 200.0) << text.toStdString();
    }
    ASSERT_NE(fitEnd, nullptr);
    // The fitted line ends at the time of the second clicked point and within 0.1 of that point's
    // distance.
    EXPECT_DOUBLE_EQ(fitEnd->dX, x[size_t(b - 1)]);
    EXPECT_NEAR(fitEnd->dY, y[size_t(b - 1)], 0.1);
}

TEST_F(GraphWindowTest, RemovedPointLeavesAGapAtOnceAndMoreFollow)
{
    GraphWindow &w = window(2);
    // Window 2 is the event graph. Each click removes a point at once, in the chart and in the
    // graph, and the mode stays on for more clicks.
    w.menuRemoveBadPt();
    emit w.chart().dataPointClicked(5);
    emit w.chart().dataPointClicked(6);
    EXPECT_EQ(w.chart().pointY(5), Chart::kNullValue);
    EXPECT_EQ(w.chart().pointY(6), Chart::kNullValue);
    EXPECT_EQ(graph(2).Y()[5], Graph::MISSING_POINT_VALUE);
    EXPECT_NE(w.chart().pointY(7), Chart::kNullValue);
    EXPECT_EQ(w.mode(), GraphWindow::ClickMode::RemovePoint);
    // Indices outside the points are ignored.
    emit w.chart().dataPointClicked(-3); // outside the points: nothing
    emit w.chart().dataPointClicked(1 << 30);

    // A channel graph keeps its points.
    GraphWindow &channel = window(1);
    // The channel graph refuses with a message and does not enter the mode.
    channel.menuRemoveBadPt();
    EXPECT_EQ(ui.messageTexts().last(),
              "This function is unavailabe in an Orignal graph.\r\nSave as a Sub-graph and try again.");
    EXPECT_EQ(channel.mode(), GraphWindow::ClickMode::None);
    EXPECT_FALSE(channel.chart().pointsClickable());
}

TEST_F(GraphWindowTest, MovedPointTakesTheHeightOfTheNextClickNotOfTheClickThatChoseIt)
{
    GraphWindow &w = window(2);
    Chart &chart = w.chart();
    const double before = graph(2).Y()[10];
    w.menuMoveBadPt();
    // The click that chooses a point is reported on the point and on the plot.
    emit chart.dataPointClicked(10);
    emit chart.plotAreaClicked();
    EXPECT_TRUE(chart.placementCursor());
    EXPECT_EQ(graph(2).Y()[10], before);

    const double ymin = w.graphValuePE(GraphValue::YMin), ymax = w.graphValuePE(GraphValue::YMax);
    const double target = ymin + 0.7 * (ymax - ymin);
    // A real mouse click is sent to the child widget under the target's pixel, in that widget's
    // own coordinates.
    const QPoint pixel = chart.graphToPixel(QPointF(graph(2).X()[10], target)).toPoint();
    QWidget *under = chart.childAt(pixel);
    ASSERT_NE(under, nullptr);
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(&chart, pixel));
    // The point lands within two pixel heights of the target. The mode stays on, and only the
    // cursor is cleared.
    const double pixelHeight = (ymax - ymin) / chart.plotAreaRect().height();
    EXPECT_NEAR(graph(2).Y()[10], target, 2 * pixelHeight);
    EXPECT_NEAR(chart.pointY(10), target, 2 * pixelHeight);
    EXPECT_FALSE(chart.placementCursor());
    EXPECT_EQ(w.mode(), GraphWindow::ClickMode::MovePoint);
}

TEST_F(GraphWindowTest, ActivatedWindowBecomesTheCurrentGraphAndDropsItsHalfDoneClicks)
{
    // Activating window 1 first makes the later activation of window 2 a real change.
    area.setActiveSubWindow(window(1).subWindow());
    GraphWindow &w = window(2);
    // The first click of a delay measurement is dropped when the window is activated, so the click
    // after that draws nothing.
    w.menuCalcDelay();
    emit w.chart().dataPointClicked(2);
    area.setActiveSubWindow(w.subWindow());
    EXPECT_EQ(hub->currentGraphNr(), 2);
    EXPECT_EQ(w.mode(), GraphWindow::ClickMode::None);
    emit w.chart().dataPointClicked(4);
    EXPECT_TRUE(w.chart().annotations().isEmpty());
}

TEST_F(GraphWindowTest, ChannelGraphRefusesToCloseWhileAnEventGraphKeepsItsDrawingInItsPlotFile)
{
    GraphWindow &channel = window(1);
    // A channel graph refuses to close with a message and stays visible.
    channel.subWindow()->close();
    EXPECT_EQ(ui.messageTexts().last(), "Channel graphs cannot be closed.");
    EXPECT_TRUE(channel.subWindow()->isVisible());

    GraphWindow &event = window(2);
    hub->setCurrentGraph(ds->dataSetNr(), 2);
    const QString plotFile = graph(2).plotFile();
    event.menuCalcDelay();
    emit event.chart().dataPointClicked(1);
    emit event.chart().dataPointClicked(3);
    const auto annotations = event.chart().annotations();
    // The delay drawing is three annotations: the line's start and end and the text.
    ASSERT_EQ(annotations.size(), 3);
    // Closing an event graph marks it as closed by the user and leaves its plot file on disk.
    event.subWindow()->close();
    EXPECT_TRUE(graph(2).isClosedByUser());
    ASSERT_TRUE(QFileInfo::exists(plotFile));

    hub->closeAllDataSets();
    // Reopening the set restores the same annotations from the plot file.
    open();
    EXPECT_EQ(window(2).chart().annotations(), annotations);
    // The program closes channel graphs silently.
    const qsizetype before = ui.messages.size();
    // Closing every set closes the channel graphs without any message.
    hub->closeAllDataSets();
    EXPECT_EQ(ui.messages.size(), before);
}

} // namespace

TEST_F(GraphWindowTest, LineEditedFromItsEndChangesItsStartAndDeletingTakesBothHalves)
{
    GraphWindow &w = window(2);
    Chart &chart = w.chart();
    // Two plot clicks in line mode make a line, whose end is found by kind and whose start is the
    // annotation just before it.
    w.processMsg(GraphMessage::DrawLine);
    emit chart.plotAreaClicked();
    emit chart.plotAreaClicked();
    qint32 end = -1;
    for (auto it = chart.annotations().cbegin(); it != chart.annotations().cend(); ++it)
        if (it->kind == AnnotationKind::LineEnd)
            end = it.key();
    ASSERT_GT(end, 0);
    ASSERT_EQ(chart.annotation(end - 1).kind, AnnotationKind::MediumLineStart);

    // A single click on a line end starts no drag. The double click opens the editor on the end,
    // carrying the colour and the thickness of its start.
    emit chart.annotationClicked(end, false); // a line is not dragged
    EXPECT_FALSE(w.dragging());
    emit chart.annotationClicked(end, true);
    ASSERT_EQ(dialogs.edits.size(), 1u);
    const AnnotationEdit &opened = dialogs.edits.back();
    EXPECT_EQ(opened.type, AnnotationEditType::LineEnd);
    EXPECT_EQ(opened.number, end);
    EXPECT_EQ(opened.color, ChartColor::kRed);
    EXPECT_EQ(opened.thickness, LineThickness::Medium); // the thickness of its start

    const qint32 blue = 16711680;
    hub->setCurrentGraph(ds->dataSetNr(), 2);
    // The edit comes back through the hub to the current graph. A new thickness on the end changes
    // the start's kind, and the colour goes to both halves.
    hub->editCurGraph(
        {.type = AnnotationEditType::LineEnd, .number = end, .color = blue, .thickness = LineThickness::Thin});
    EXPECT_EQ(chart.annotation(end - 1).kind, AnnotationKind::ThinLineStart);
    EXPECT_EQ(chart.annotation(end - 1).color, blue);
    EXPECT_EQ(chart.annotation(end).color, blue);
    // No thickness chosen turns the start into a text.
    w.processEdit({.type = AnnotationEditType::LineStart, .number = end - 1, .color = blue});
    EXPECT_EQ(chart.annotation(end - 1).kind, AnnotationKind::Text);

    w.processEdit(
        {.type = AnnotationEditType::LineStart, .number = end - 1, .color = blue, .thickness = LineThickness::Thick});
    // Deleting the end hides both halves and makes both of them texts.
    w.processEdit({.type = AnnotationEditType::Delete, .number = end, .color = blue});
    for (const qint32 n : {end - 1, end}) {
        EXPECT_FALSE(chart.annotation(n).shown) << n;
        EXPECT_EQ(chart.annotation(n).kind, AnnotationKind::Text) << n;
    }
}

TEST_F(GraphWindowTest, NewTextOpensItsEditorAndIsDraggedWithTheMouse)
{
    GraphWindow &w = window(2);
    Chart &chart = w.chart();
    w.processMsg(GraphMessage::DrawText);
    EXPECT_EQ(ui.messageTexts().last(), "Click on insertion point, then enter text.");
    // One plot click places "New Text", opens its editor and ends the mode.
    emit chart.plotAreaClicked();
    ASSERT_EQ(dialogs.edits.size(), 1u);
    const AnnotationEdit placed = dialogs.edits.back();
    EXPECT_EQ(placed.type, AnnotationEditType::Text);
    EXPECT_EQ(placed.text, "New Text");
    EXPECT_EQ(chart.annotation(placed.number).text, "New Text");
    EXPECT_EQ(w.mode(), GraphWindow::ClickMode::None);

    // A single click on a text starts a drag. Each move puts the text at the graph point under the
    // mouse, and the release ends the drag, so the move after it changes nothing.
    emit chart.annotationClicked(placed.number, false);
    EXPECT_TRUE(w.dragging());
    const QRect plot = chart.plotAreaRect();
    const QPoint to = plot.center() + QPoint(plot.width() / 4, 0);
    emit chart.mouseMoved(to);
    const QPointF expected = chart.pixelToGraph(to);
    EXPECT_DOUBLE_EQ(chart.annotation(placed.number).dX, expected.x());
    EXPECT_DOUBLE_EQ(chart.annotation(placed.number).dY, expected.y());
    emit chart.mouseReleased(to);
    emit chart.mouseMoved(plot.center());
    EXPECT_DOUBLE_EQ(chart.annotation(placed.number).dX, expected.x());

    // The editor's answer comes back through the hub.
    hub->setCurrentGraph(ds->dataSetNr(), 2);
    hub->editCurGraph(
        {.type = AnnotationEditType::Text, .number = placed.number, .text = "Primer", .color = ChartColor::kRed});
    EXPECT_EQ(chart.annotation(placed.number).text, "Primer");
    EXPECT_EQ(chart.annotation(placed.number).color, ChartColor::kRed);
}

TEST_F(GraphWindowTest, TitlesAndLabelsOpenTheirEditorsAndTakeTheirAnswers)
{
    GraphWindow &w = window(1);
    Chart &chart = w.chart();
    // A single click on a title opens no editor; only the double click does, passing the title's
    // current text.
    emit chart.titleClicked(ChartTitleKind::Main, false);
    EXPECT_TRUE(dialogs.titleEdits.empty());
    emit chart.titleClicked(ChartTitleKind::Main, true);
    ASSERT_EQ(dialogs.titleEdits.size(), 1u);
    EXPECT_EQ(dialogs.titleEdits.back(), std::make_pair(AnnotationEditType::MainTitle, QStringLiteral("Korvalis")));

    // The axis label's editor gets number 0 and the label's current text.
    emit chart.axisLabelClicked(ChartAxis::Y, false);
    emit chart.axisLabelClicked(ChartAxis::Y, true); // the second click of a double click
    ASSERT_EQ(dialogs.edits.size(), 1u);
    EXPECT_EQ(dialogs.edits.back().type, AnnotationEditType::YAxisLabel);
    EXPECT_EQ(dialogs.edits.back().number, 0);
    EXPECT_EQ(dialogs.edits.back().text, chart.axisLabel(ChartAxis::Y));

    // Title edits carry the bold, italic and underline flags, and label edits carry the colour.
    w.processEditTitle(
        {.type = AnnotationEditType::SubTitle, .text = "Hole 12", .bold = true, .italic = false, .underlined = true});
    EXPECT_EQ(chart.title(ChartTitleKind::Sub), (ChartTitle{"Hole 12", true, false, true}));
    w.processEdit({.type = AnnotationEditType::XAxisLabel, .text = "Time after firing", .color = ChartColor::kRed});
    EXPECT_EQ(chart.axisLabel(ChartAxis::X), "Time after firing");
    EXPECT_EQ(chart.axisLabelColor(ChartAxis::X), ChartColor::kRed);

    // A single click on the axis area is enough to ask for the axis dialog, with the window's
    // current limits.
    emit chart.axisAreaClicked(false);
    ASSERT_EQ(dialogs.axisDialogs.size(), 1u);
    EXPECT_EQ(dialogs.axisDialogs.back(), shown(w));
}

TEST_F(GraphWindowTest, SubGraphsAreSavedRenamedAndDeletedFromTheGraphMenu)
{
    GraphWindow &channel = window(1);
    // The offered title is " VOD " plus XStart in the pattern #0.00 plus " ms"; with XStart at
    // -0.3 it reads " VOD -0.30 ms".
    const QString defaultTitle =
        QStringLiteral(" VOD ") + format(channel.graphValuePE(GraphValue::XStart), QStringLiteral("#0.00")) + QStringLiteral(" ms");
    EXPECT_EQ(channel.defaultSubGraphTitle(), defaultTitle);
    // A cancelled input saves nothing, says so, and leaves the graph count at 2.
    ui.inputs.push_back(std::nullopt);
    channel.menuSaveAsSubGraph();
    EXPECT_EQ(ui.messageTexts().last(), "Graph not saved.");
    EXPECT_EQ(ds->graphCount(), 2);

    // A subtitle set on the channel graph is carried into the saved sub-graph.
    channel.processEditTitle({.type = AnnotationEditType::SubTitle, .text = "Kept with the sub-graph"});
    channel.menuSaveAsSubGraph(); // takes the offered title
    ASSERT_EQ(ds->graphCount(), 3);
    GraphWindow &saved = window(3);
    // The settings file keeps no blanks around a value.
    EXPECT_EQ(saved.caption(), defaultTitle.trimmed());
    EXPECT_EQ(saved.graphValuePE(GraphText::SubTitle), "Kept with the sub-graph");
    EXPECT_TRUE(hub->pendingPlotName().isEmpty());

    // A rename changes the caption, the child window's title and the EventTitle entry in the
    // settings.
    ui.inputs.push_back(QStringLiteral("Deck 3"));
    saved.menuRenameGraph();
    EXPECT_EQ(saved.caption(), "Deck 3");
    EXPECT_EQ(saved.subWindow()->windowTitle(), "gw - Deck 3");
    EXPECT_EQ(ds->graphSettings().readString(3, "EventTitle"), "Deck 3");

    // Deleting hides the window and marks the graph as deleted in the settings with "T".
    saved.menuDeleteGraph();
    EXPECT_FALSE(saved.subWindow()->isVisible());
    EXPECT_EQ(ds->graphSettings().readString(3, "Graph Deleted"), "T");
}

TEST_F(GraphWindowTest, WindowsAreCaptionedWithTheSetAndTheirChannelOrTitle)
{
    // A channel graph has an empty caption and is titled with its channel; any other graph is
    // titled with its caption.
    EXPECT_EQ(window(1).subWindow()->windowTitle(), "gw - Channel 1");
    EXPECT_EQ(window(1).caption(), "");
    EXPECT_EQ(window(2).subWindow()->windowTitle(), "gw - " + window(2).caption());
}

TEST_F(GraphWindowTest, PrintGoesThroughTheChosenPrinterAndOnlyARealFailureSaysSo)
{
    GraphWindow &w = window(1);
    const QString pdf = dir.path() + QStringLiteral("/graph.pdf");
    int asked = 0;
    // The injected chooser stands in for the print dialog. The page must already be landscape, and
    // printing into a PDF file lets the test check the output.
    w.setPrinterChooser([&](QPrinter &printer) {
        ++asked;
        EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    w.menuPrint();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(TempDir::read(pdf).startsWith("%PDF")) << "no PDF printed";
    EXPECT_TRUE(ui.messages.empty());

    // A chooser that returns false cancels the print without a message.
    w.setPrinterChooser([](QPrinter &) { return false; }); // cancelled
    w.processMsg(GraphMessage::Print);
    EXPECT_TRUE(ui.messages.empty());

    // A folder that does not exist makes the print fail, and only that failure gives the error
    // message.
    w.setPrinterChooser([&](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.path() + QStringLiteral("/missing/folder/graph.pdf"));
        return true;
    });
    w.menuPrint();
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().text, "Error - Cannot print graph.");
}

TEST_F(GraphWindowTest, PrintWithoutAChooserOpensThePrintDialog)
{
    bool dialogSeen = false;
    // The zero-delay timer runs inside the modal dialog's own event loop. It rejects the print
    // dialog, and if some other modal widget is showing instead, it closes that one so the test
    // cannot hang.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        dialogSeen = dialog != nullptr;
        if (dialog)
            dialog->reject();
        else if (QWidget *other = QApplication::activeModalWidget())
            other->close();
    });
    window(1).menuPrint();
    EXPECT_TRUE(dialogSeen);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(GraphWindowTest, MenusFollowTheGraphKind)
{
    // An action that is missing counts as not visible.
    const auto visible = [](GraphWindow &w, const char *name) {
        const QAction *item = w.findChild<QAction *>(QString::fromLatin1(name));
        return item && item->isVisible();
    };
    for (const char *eventOnly : {"MenuRename", "MenuGraphDelete", "MenuSaveCurrentStartEndTimes"}) {
        EXPECT_FALSE(visible(window(1), eventOnly)) << eventOnly;
        EXPECT_TRUE(visible(window(2), eventOnly)) << eventOnly;
    }
    for (const char *vodOnly : {"MenuVODLR", "MenuVOD2pt", "MenuRemoveDownSpikes", "MenuUnitResistance"})
        EXPECT_TRUE(visible(window(1), vodOnly)) << vodOnly;
    // Offset is not offered on this channel graph.
    EXPECT_FALSE(visible(window(1), "MenuOffset"));
}

TEST_F(GraphWindowTest, UnitResistanceMenuRedrawsBothGraphsOfTheChannel)
{
    const ChartBox before = shown(window(2));
    const double lastY = graph(2).Y()[size_t(graph(2).pointCount() - 1)];
    // The queued input and the single yes answer cover both questions the menu asks.
    ui.inputs = {QStringLiteral("21.48")};
    ui.answers = {true};
    window(1).findChild<QAction *>(QStringLiteral("MenuUnitResistance"))->trigger();
    ASSERT_EQ(ui.questions.size(), 2u);
    EXPECT_TRUE(ui.messages.empty()) << ui.messageTexts().join(u'|').toStdString();
    // Distances halve: the same stretch of curve in view, and the chart holds the new points.
    EXPECT_NEAR(graph(2).Y()[size_t(graph(2).pointCount() - 1)], lastY / 2, 1e-9 * std::abs(lastY));
    // The X range stays where it was, and the Y maximum halves with the data.
    EXPECT_DOUBLE_EQ(shown(window(2)).dXMin, before.dXMin);
    EXPECT_NEAR(shown(window(2)).dYMax, before.dYMax / 2, 1e-9 * std::abs(before.dYMax));
    EXPECT_EQ(window(2).chart().pointCount(), graph(2).pointCount());
    // The graph information item then ends with the new resistance.
    EXPECT_TRUE(window(1).findChild<QAction *>(QStringLiteral("MenuCurrentGraphInfo"))->text().endsWith("21.48 ohms/m"));
}

TEST_F(GraphWindowTest, PicturesAreWrittenBesideTheSetWithTheirMessages)
{
    GraphWindow &w = window(1);
    for (const char *suffix : {".bmp", ".jpg"}) {
        // Each picture is written beside the set, and the message gives its path after a CR LF.
        w.imageToFile(suffix == QLatin1String(".bmp") ? ChartImageFormat::Bitmap : ChartImageFormat::Jpeg);
        const QString message = ui.messageTexts().last();
        ASSERT_TRUE(message.startsWith("Created file: \r\n")) << message.toStdString();
        const QString file = message.section("\r\n", 1);
        EXPECT_TRUE(file.startsWith(dir.path()) && file.endsWith(suffix)) << file.toStdString();
        EXPECT_EQ(QImage(file).size(), QSize(1024, 768)) << file.toStdString();
    }
}

TEST_F(GraphWindowTest, AReportIsWrittenWhereAskedAndAFailureSaysWhyAndWritesNothing)
{
    GraphWindow &w = window(2);
    const QString report = dir.path(QStringLiteral("gw_report.pdf"));
    w.writeReport(report);
    // The success message shows the path with native separators.
    EXPECT_EQ(ui.messageTexts().last(), QStringLiteral("Created file: \r\n") + QDir::toNativeSeparators(report));
    EXPECT_TRUE(TempDir::read(report).startsWith("%PDF")) << "no PDF written";

    // A report into a folder that does not exist fails with a message naming the path and creates
    // neither the folder nor the file.
    const QString nowhere = dir.path(QStringLiteral("missing/gw_report.pdf"));
    w.writeReport(nowhere);
    const QString message = ui.messageTexts().last();
    EXPECT_TRUE(message.startsWith(QStringLiteral("Error : could not make file ") + QDir::toNativeSeparators(nowhere)
                                   + QStringLiteral("\r\n")))
        << message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.path(QStringLiteral("missing"))));
}

TEST_F(GraphWindowTest, PrintPreviewGivesTheChartThePagesProportions)
{
    GraphWindow &w = window(1);
    w.subWindow()->resize(900, 700);
    // Preview 2 gives the chart a portrait shape, preview 1 a landscape shape, and 0 returns it to
    // the window's size.
    w.setPrintPreview(2);
    const QSize portrait = w.chart().size();
    EXPECT_LT(portrait.width(), portrait.height());
    w.setPrintPreview(1);
    EXPECT_GT(w.chart().width(), w.chart().height());
    w.setPrintPreview(0);
    // Pending events are processed so the chart is laid out again before its width is read.
    QApplication::processEvents();
    EXPECT_GT(w.chart().width(), portrait.width());
}

// A set of one scope channel with a sub-graph of it.
class ScopeGraphWindowTest : public GraphWindowTest
{
protected:
    ScopeGraphWindowTest()
    {
        spec.kind = QStringLiteral("osv");
        spec.channels[0].scope = true;
        // The single channel is on a scope input, with one event made for it, so window 2 is a
        // sub-graph of a scope channel.
        spec.events = DatasetGen::autoEvents(spec, 1);
    }
    static void trigger(GraphWindow &w, const char *item)
    {
        QAction *action = w.findChild<QAction *>(QString::fromLatin1(item));
        // A failing ASSERT here returns only from this helper, so the calling test carries on.
        ASSERT_NE(action, nullptr) << item;
        EXPECT_TRUE(action->isVisible()) << item;
        action->trigger();
    }
};

TEST_F(ScopeGraphWindowTest, AScopeChannelIsCaptionedByItsSocket)
{
    // A channel with no BNC number would be captioned "Scope -1".
    const qint32 socket = ds->channelInfo(1).scopeBncNr.value_or(-1);
    EXPECT_EQ(window(1).subWindow()->windowTitle(), QStringLiteral("gw - Scope %1").arg(socket));
}

TEST_F(ScopeGraphWindowTest, OffsetClickZeroesThePointAndRemoveOffsetTakesItBack)
{
    GraphWindow &w = window(2);
    Chart &chart = w.chart();
    const std::vector<double> before(graph(2).Y().begin(), graph(2).Y().begin() + graph(2).pointCount());
    ASSERT_GT(before.size(), 40u);
    const double y = before[30];
    ASSERT_NE(y, 0.0);
    const ChartBox shownBefore = shown(w);
    // Annotation 0 is placed at the time of point 30 so the test can see it move with the offset.
    ASSERT_TRUE(chart.setAnnotation(0, ChartAnnotation{AnnotationKind::Text, graph(2).X()[30], 0.5, "peak", 0, true}));

    trigger(w, "MenuOffset");
    EXPECT_EQ(ui.messageTexts().last(), "Click on a data point. The graph will be offset by that value.");
    EXPECT_EQ(w.mode(), GraphWindow::ClickMode::Offset);
    // The clicked point's value is subtracted from every point, from the view and from the
    // annotations. With y = 0.2, a point at 0.5 ends at 0.3.
    emit chart.dataPointClicked(30);
    EXPECT_NEAR(chart.pointY(30), 0.0, 1e-12);
    EXPECT_NEAR(chart.pointY(35), before[35] - y, 1e-12);
    // The view and the drawings move with the curve.
    EXPECT_NEAR(shown(w).dYMin, shownBefore.dYMin - y, 1e-9);
    EXPECT_NEAR(shown(w).dYMax, shownBefore.dYMax - y, 1e-9);
    EXPECT_NEAR(chart.annotation(0).dY, 0.5 - y, 1e-12);
    EXPECT_EQ(w.mode(), GraphWindow::ClickMode::None);
    EXPECT_FALSE(chart.pointsClickable());

    // Taken back and done again, the offset takes the view and the drawings along.
    trigger(w, "MenuUndo");
    EXPECT_NEAR(chart.pointY(30), y, 1e-12);
    EXPECT_NEAR(shown(w).dYMin, shownBefore.dYMin, 1e-9);
    EXPECT_NEAR(shown(w).dYMax, shownBefore.dYMax, 1e-9);
    EXPECT_NEAR(chart.annotation(0).dY, 0.5, 1e-12);
    trigger(w, "MenuRedo");
    EXPECT_NEAR(chart.pointY(30), 0.0, 1e-12);
    EXPECT_NEAR(shown(w).dYMin, shownBefore.dYMin - y, 1e-9);
    EXPECT_NEAR(chart.annotation(0).dY, 0.5 - y, 1e-12);

    trigger(w, "MenuRemoveOffset");
    EXPECT_NEAR(chart.pointY(30), y, 1e-12);
    EXPECT_NEAR(chart.annotation(0).dY, 0.5, 1e-12);
    // A second removal finds no offset and says so.
    trigger(w, "MenuRemoveOffset");
    EXPECT_EQ(ui.messageTexts().last(), "This graph has no offset.");

    // The channel graph refuses the offset and stays in no click mode.
    trigger(window(1), "MenuOffset");
    EXPECT_EQ(ui.messageTexts().last(), "Offset not available on original graphs.  \r\n"
                                        "Choose Graph-Save-As, save the current graph, then apply offset.");
    EXPECT_EQ(window(1).mode(), GraphWindow::ClickMode::None);
}

TEST_F(ScopeGraphWindowTest, AllChannelsDataFileCoversTheWindowsRange)
{
    GraphWindow &w = window(2);
    // Exporting restores a minimized window.
    w.subWindow()->showMinimized();
    trigger(w, "menuExportAsciiAllChannels");
    EXPECT_FALSE(w.subWindow()->isMinimized());
    const QString file = dir.path("gw_AllChG02.txt");
    // The written file's full path goes to the clipboard with native separators.
    EXPECT_EQ(ui.clipboard, QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()));
    // Lines end in CR LF, so splitting on LF leaves the CR on each line and an empty last element.
    // That is why the last data line is at size minus 2.
    const QList<QByteArray> lines = TempDir::read(file).split('\n');
    EXPECT_EQ(lines.first(), "Time (ms),Ch1 Voltage (V)\r");
    // The first and last times lie within one time step of the window's X range.
    EXPECT_NEAR(lines[1].split(',').first().toDouble(), w.graphValuePE(GraphValue::XStart), set.timeStepMs);
    EXPECT_NEAR(lines[lines.size() - 2].split(',').first().toDouble(), w.graphValuePE(GraphValue::XEnd), set.timeStepMs);
}
