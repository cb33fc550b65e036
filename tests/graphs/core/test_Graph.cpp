// The graph model: its plot cache, numbered values, what it forwards to its
// window and how it closes.
#include "dataset/PlotPointBuilder.h"
#include "dataset/SubGraphOffset.h"
#include "graphs/core/HubFixture.h"

#include <functional>

using namespace hubtest;

namespace {

// What the windows of one hub were asked, kept after they are gone.
struct WindowLog
{
    // Counts every reSetData call from any window of the hub, so a test detects a rebuild by
    // comparing the count before and after a call.
    int rebuilds = 0;
    // Graph numbers in the order their windows got exitClose, kept after the windows are
    // destroyed.
    std::vector<qint32> closed;
};

// Writes to the shared WindowLog and then calls the HeadlessGraphView behaviour, so windows act as
// the plain headless ones do.
class LoggingView : public HeadlessGraphView
{
public:
    // Keeps only a reference, so the WindowLog must outlive every view made from it.
    LoggingView(GraphHub &hub, WindowLog &log) : HeadlessGraphView(hub), m_log(log) {}
    void reSetData(const std::vector<double> &x, const std::vector<double> &y, qint32 count, bool refresh) override
    {
        ++m_log.rebuilds;
        HeadlessGraphView::reSetData(x, y, count, refresh);
    }
    void exitClose() override
    {
        // The graph number is read before the base exitClose runs.
        m_log.closed.push_back(graphNr());
        HeadlessGraphView::exitClose();
    }

private:
    WindowLog &m_log;
};

// Members are built in the order declared, so dir, ui and log exist before hub makes any window,
// and they outlive the hub's windows.
class GraphModel : public ::testing::Test
{
protected:
    // Sets are numbered from one, so the newest set is the one numbered dataSetCount(). A failed
    // open is reported with the hub's own failure text.
    DataSet &openCodes(const std::vector<quint16> &codes)
    {
        EXPECT_TRUE(hub.OpenDataSet(writeHandMadeSetWithEvent(dir, codes), true)) << hub.lastOpenFailure().toStdString();
        return *hub.dataSet(hub.dataSetCount());
    }

    TempDir dir;
    RecordingUserInterface ui;
    WindowLog log;
    // The factory captures this, so every window of this hub logs into the fixture's log.
    GraphHub hub{ui, [this](GraphHub &h) { return std::make_unique<LoggingView>(h, log); }};
};

// Each row sets a window, says whether the redraw is forced and whether the window should get new
// points. A zoom reuses the cached plot only if that plot is complete (not thinned), covers the
// whole window and has no more than 30000 points. Rows run in order, so each row is judged against
// the cache the row before left.
TEST_F(GraphModel, ZoomsReuseOnlyASmallCompletePlotThatCoversThem)
{
    DataSet &ds = openCodes(std::vector<quint16>(70000, 500));
    // Graph 2 is the event sub-graph of channel 1. Graph 1 is the channel graph itself.
    Graph &g = *graphOf(ds, 2);
    EXPECT_FALSE(g.cache().plotValid); // setting up does not fill the cache
    struct Step
    {
        double start, stop;
        bool force;
        bool rebuilt;
    };
    const Step steps[] = {
        {10, 20, false, true},      // first zoom
        {12, 18, false, false},     // inside a complete plot
        {10, 20, false, false},
        {5, 18, false, true},       // starts earlier
        {5, 30, false, true},       // ends later
        {6, 29, true, true},        // forced
        {1, 69999, false, true},    // thinned
        {10, 20, false, true},      // inside, but the plot is thinned
        {1, 40000, false, true},    // complete, but above the reuse limit
        {2, 30000, false, true},
        {3, 20000, false, false},   // 30000 points may be reused
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(testing::Message() << s.start << " .. " << s.stop);
        // A rebuild is counted only for this call, not for earlier ones.
        const int before = log.rebuilds;
        g.resetPlotPtsChannel(s.start, s.stop, s.force, true);
        EXPECT_EQ(log.rebuilds - before, s.rebuilt ? 1 : 0);
        // The cache is valid after every call, whether it was refilled or reused.
        EXPECT_TRUE(g.cache().plotValid);
    }
    // These values come from the {2, 30000} row, because the {3, 20000} row that follows reused
    // that plot.
    EXPECT_EQ(g.cache().plotNrPts, 30000);
    EXPECT_EQ(g.cache().plotStart, 2.0);
    EXPECT_EQ(g.cache().plotStop, 30000.0);
    EXPECT_FALSE(g.cache().plotDecimated);
    EXPECT_EQ(g.pointCount(), 30000);

    // The full range has more points than the sub-graph budget, so the plot is thinned.
    g.resetPlotPtsChannel(1, 69999, false, true);
    EXPECT_TRUE(g.cache().plotDecimated);
    // Buckets of (2 * 69999) \ 65192 + 1 = 3 samples.
    EXPECT_EQ(g.pointCount(), 2 * 23333);
    // A channel graph gets the larger budget.
    graphOf(ds, 1)->resetPlotPtsChannel(-1e9, 1e9, false, true);
    // The same 1 to 69999 span that thinned the sub-graph to 46666 points is kept whole for the
    // channel graph.
    EXPECT_EQ(graphOf(ds, 1)->pointCount(), 69999);
}

// The fixture mixes the gtest Test with HubFixture. HubFixture supplies the hub, open, generate,
// view and graphOf used below.
class FullView : public ::testing::Test, public HubFixture
{
};

TEST_F(FullView, ComesBackAsKeptUntilAnEditChangesTheGraph)
{
    constexpr qint32 kScopeSub = 2; // "Event1", a sub-graph of the scope channel
    DatasetGen::DatasetSpec spec;
    spec.kind = "osv";
    spec.pointsPerChannel = 200000;
    spec.channels[0].scope = true;
    spec.spikes = 20;
    spec.events = {{1, -0.5, 150.0, -3.0, 3.0, true, "pulse", false}};
    DataSet &ds = open(generate(spec).settingsFile);
    // The set has one channel graph plus the one event sub-graph.
    ASSERT_EQ(ds.graphCount(), 2);
    Graph &g = *graphOf(ds, kScopeSub);
    // These are the sub-graph window's own x limits as opened. Zooming out returns to them.
    const double start = view(ds, kScopeSub).graphValuePE(GraphValue::XStart);
    const double end = view(ds, kScopeSub).graphValuePE(GraphValue::XEnd);
    using Points = std::pair<std::vector<double>, std::vector<double>>;
    // Compares only the first pointCount values of X and Y, the part the window plots.
    const auto shown = [&] {
        return Points{{g.X().begin(), g.X().begin() + g.pointCount()}, {g.Y().begin(), g.Y().begin() + g.pointCount()}};
    };
    // A fresh build from the set, with the event budget over the opened window. The cached result
    // after an edit must equal it.
    const auto built = [&] {
        std::vector<double> x, y;
        const BuiltPlot plot =
            PlotPointBuilder(ds).setPlotDataMaxMinTimes(kScopeSub, x, y, Graph::kEventGraphBudget, start, end);
        return Points{{x.begin(), x.begin() + plot.count}, {y.begin(), y.begin() + plot.count}};
    };
    // In, then back out to the sub-graph's own times, as an unzoom does.
    const auto zoomInAndOut = [&] {
        // Zooms in to 40–50 % of the window, then forces a redraw of the full window, as an unzoom
        // does.
        g.resetPlotPtsChannel(start + 0.4 * (end - start), start + 0.5 * (end - start), false, true);
        g.resetPlotPtsChannel(start, end, true, true);
    };
    const Points opened = shown();
    zoomInAndOut();
    // With no edit, zooming in and back out gives exactly the points shown on opening.
    EXPECT_EQ(shown(), opened);

    struct Edit
    {
        const char *name;
        std::function<void()> apply;
    };
    // Each edit changes the graph. "undo" takes back the offset applied just before it, which
    // again changes what is shown.
    const Edit edits[] = {
        {"removal", [&] { ds.storeRemovedPt(g.X()[0], kScopeSub, 1); }},
        {"move", [&] { ds.storeMovedPt(kScopeSub, 1, g.X()[3], 1e6); }},
        {"offset", [&] { SubGraphOffset(ds).setGraphOffset(kScopeSub, 0.75); }},
        {"undo", [&] { ds.undoEdit(); }},
    };
    // For each edit, three checks follow. The first shows the display changed. The second shows
    // the rebuilt points equal a fresh build, so no stale cache survives the edit. The third shows
    // a later round trip gives the same points again.
    for (const Edit &e : edits) {
        SCOPED_TRACE(e.name);
        const Points before = shown();
        e.apply();
        zoomInAndOut();
        const Points after = shown();
        EXPECT_NE(after, before);
        EXPECT_EQ(after, built());
        zoomInAndOut();
        EXPECT_EQ(shown(), after);
    }
}

TEST(GraphOpening, WindowsThatDrawAtOnceGetThePointsOfEachChannelAlone)
{
    // A window that draws as soon as it is set up, as the program's do.
    class EagerView : public HeadlessGraphView
    {
    public:
        using HeadlessGraphView::HeadlessGraphView;
        // Returning false makes the hub plot each window as soon as it is set up, instead of
        // waiting for a zoom.
        bool plotsOnDemand() const override { return false; }
    };
    TempDir dir;
    RecordingUserInterface ui;
    GraphHub hub{ui, [](GraphHub &h) { return std::make_unique<EagerView>(h); }};
    DatasetGen::DatasetSpec spec;
    spec.kind = "osv";
    // The set has four channels of 300000 points each, with the third channel a scope channel.
    spec.pointsPerChannel = 300000;
    spec.channels.assign(4, DatasetGen::ChannelSpec{});
    spec.channels[2].scope = true;
    spec.astopChannel = 3;
    const auto gen = DatasetGen::generateDataset(dir.path(), "four", spec);
    ASSERT_TRUE(hub.OpenDataSet(gen.settingsFile, true)) << hub.lastOpenFailure().toStdString();
    DataSet &ds = *hub.dataSet(1);
    // Each graph's window points must equal a build of that graph alone with the channel budget.
    // This shows points of one channel do not mix into another's window.
    for (qint32 graph = 1; graph <= 4; ++graph) {
        SCOPED_TRACE(graph);
        const Graph &g = *graphOf(ds, graph);
        std::vector<double> x, y;
        const BuiltPlot alone = PlotPointBuilder(ds).setPlotDataMaxMinAll(graph, x, y, Graph::kChannelGraphBudget);
        ASSERT_EQ(g.pointCount(), alone.count);
        EXPECT_EQ(g.X(), x);
        EXPECT_EQ(g.Y(), y);
    }
}

TEST_F(GraphModel, AxisLimitsGoToTheWindowAndThePoints)
{
    DataSet &ds = openCodes(std::vector<quint16>(100, 500));
    hub.setCurrentGraph(1, 2);
    // The arguments are taken as x start, y min, x end, y max, as the four checks below read them
    // back.
    hub.setCurAxisLimits(10, 0.5, 20, 900);
    HeadlessGraphView &v = view(ds, 2);
    EXPECT_EQ(hub.currentGraphValue(GraphValue::XStart), 10);
    EXPECT_EQ(hub.currentGraphValue(GraphValue::YMin), 0.5);
    EXPECT_EQ(hub.currentGraphValue(GraphValue::XEnd), 20);
    EXPECT_EQ(hub.currentGraphValue(GraphValue::YMax), 900);
    // The points were rebuilt for the new x range. The first plotted x is the window start, 10.
    EXPECT_EQ(v.count(), 12);
    EXPECT_EQ(v.X().front(), 10.0);
}

TEST_F(GraphModel, NumberedValuesAnsweredOrForwarded)
{
    DataSet &ds = openCodes(std::vector<quint16>(100, 500));
    Graph &g = *graphOf(ds, 2);
    EXPECT_TRUE(g.graphSetting(GraphSetting::IsVod));
    // A setting number the graph does not answer reads false rather than throwing. Likewise, the
    // unknown value below reads 0.
    EXPECT_FALSE(g.graphSetting(GraphSetting(107)));
    EXPECT_EQ(g.graphValue(GraphValue::ChannelNr), 1.0);
    EXPECT_EQ(g.graphValue(GraphValue::XStart), 1.0);
    EXPECT_EQ(g.graphValue(GraphValue(205)), 0.0);
    g.storeGraphString(GraphText::SubTitle, "sub");
    EXPECT_EQ(g.graphString(GraphText::SubTitle), "sub");
    // Progress strings are not stored. They show or hide the window's status line.
    g.storeGraphString(GraphText::ShowProgress, "50.0 % done");
    EXPECT_TRUE(view(ds, 2).statusShown());
    EXPECT_EQ(view(ds, 2).statusText(), "50.0 % done");
    g.storeGraphString(GraphText::HideProgress, "");
    EXPECT_FALSE(view(ds, 2).statusShown());
    // Hiding leaves this default text in the status line.
    EXPECT_EQ(view(ds, 2).statusText(), " Processing Zoom");
    EXPECT_EQ(g.graphString(GraphText::YUnits), "m");
    EXPECT_EQ(g.filePrefix(), "");
}

TEST_F(GraphModel, PlottedPointsByIndexFromOne)
{
    // Five codes give four plotted points in sub-graph 2.
    DataSet &ds = openCodes({500, 510, 520, 530, 540});
    const Graph &g = *graphOf(ds, 2);
    ASSERT_EQ(g.pointCount(), 4);
    // Points are numbered from one, so 1 and 4 are the first and last. Their x values are 1.0 and
    // 4.0.
    const auto [point1, point2] = g.twoPlotPoints(1, 4);
    EXPECT_EQ(point1.x(), 1.0);
    EXPECT_EQ(point2.x(), 4.0);
    // The plotted y is the code converted through channel 1's table, not the raw code.
    EXPECT_EQ(point1.y(), ds.channelTable(1).valueOfCode(500, false));
    // Index 0 and one past the count are both out of range and throw KvError.
    EXPECT_THROW(g.plotPoint(0), KvError);
    EXPECT_THROW(g.plotPoint(5), KvError);
}

TEST_F(GraphModel, EditsAndMessagesReachTheWindow)
{
    DataSet &ds = openCodes({500, 510, 520, 530, 540});
    // Makes graph 2 of set 1 the hub's current graph, as the next two checks show.
    graphOf(ds, 2)->setAsCurGraph("ignored");
    EXPECT_EQ(hub.currentDataSetNr(), 1);
    EXPECT_EQ(hub.currentGraphNr(), 2);
    hub.editCurGraphTitle({.type = AnnotationEditType::MainTitle, .text = "New main title", .bold = true});
    hub.editCurGraph({.type = AnnotationEditType::YAxisLabel, .text = "Y label"});
    hub.sendCurGraphMsg(GraphMessage::RelabelYAxis);
    HeadlessGraphView &v = view(ds, 2);
    EXPECT_EQ(v.graphValuePE(GraphText::MainTitle), "New main title");
    // After RelabelYAxis the window's label reads " Distance (m)", not the "Y label" text edited
    // before it.
    EXPECT_EQ(v.graphValuePE(GraphText::YAxisLabel), " Distance (m)");
    // Each edit call reaches the window once: the title edit and the axis-label edit.
    EXPECT_EQ(v.edits(), 2);
    EXPECT_EQ(v.messages().back(), GraphMessage::RelabelYAxis);
}

TEST_F(GraphModel, ClosingAsksWindowsUnlessTheUserClosedThem)
{
    DataSet &ds = openCodes({500, 510, 520, 530, 540});
    // Graph 2's window was closed by the user, so only graph 1's window is asked to close.
    graphOf(ds, 2)->setClosedByUser();
    hub.closeAllDataSets();
    EXPECT_EQ(log.closed, std::vector<qint32>{1});
    EXPECT_FALSE(ui.toolbarVisible);
}

TEST_F(GraphModel, ExitFromAGraphClosesEverySet)
{
    DataSet &ds = openCodes({500, 510, 520, 530, 540});
    // Exiting from one graph closes every set. Both windows get exitClose, graph 1 first, and the
    // intro box is shown once.
    graphOf(ds, 1)->exitGraphs();
    EXPECT_FALSE(hub.anyDataSetOpen());
    EXPECT_EQ(ui.introBoxShown, 1);
    EXPECT_EQ(log.closed, (std::vector<qint32>{1, 2}));
}

} // namespace
