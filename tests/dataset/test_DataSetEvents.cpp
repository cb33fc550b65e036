// The graph list: sub-graphs saved from a window and opened again, their
// point files and counters, deletion, shifted tables; and the edited points.
#include "graphs/core/HubFixture.h"

#include "datafiles/SettingsFile.h"

using namespace hubtest;

namespace {

// openCodes remembers the settings file path, so that pointFile can read the point file names from
// a SettingsFile of its own, apart from the open data set.
class EventGraphs : public ::testing::Test, public HubFixture
{
protected:
    DataSet &openCodes(const std::vector<quint16> &codes, const QByteArray &eventExtra = QByteArray())
    {
        m_settingsFile = writeHandMadeSetWithEvent(dir, codes, eventExtra);
        return open(m_settingsFile);
    }
    QString pointFile(int kind, int event) const
    {
        SettingsFile settings;
        settings.setup(m_settingsFile);
        return settings.customFileName(kind, event);
    }
    QString m_settingsFile;
};

// The message check only looks at the start of the text, so any detail that follows it in the
// description may vary.
void expectOriginalGraphRefused(const std::function<void()> &edit)
{
    try {
        edit();
        ADD_FAILURE() << "a channel graph was edited";
    } catch (const KvError &e) {
        EXPECT_EQ(e.number(), DataSet::kErrOriginalGraph);
        EXPECT_TRUE(e.description().startsWith("This function can not be used with an Original graph."))
            << e.description().toStdString();
    }
}

// The 1 us samples shown in seconds need six decimal places, and the times and the clipboard text
// follow that pattern.
TEST_F(EventGraphs, ASetShownInSecondsWritesItsTimesInSecondsAtTheSampleResolution)
{
    DatasetGen::DatasetSpec spec;
    spec.changeTime = true; // 1 us samples shown in seconds
    DataSet &ds = open(generate(spec).settingsFile);
    EXPECT_EQ(ds.displayTimePattern(), "0.000000");
    EXPECT_EQ(ds.titleTimePattern(), "#0.00000");

    hub.setCurrentGraph(1, 1);
    hub.setCurAxisLimits(-0.0001, 1.0, 0.0003, 5.5);
    const qint32 h = hub.saveCurGraphAs("zoomed", 16);
    EXPECT_EQ(view(ds, h).graphValuePE(GraphText::XAxisLabel), "Time (s)");

    hub.setCurrentGraph(1, h);
    hub.picks().setPickedPoint(0.000123, 0.75);
    hub.copyPointsToClipboard();
    // The picked point is copied as time with its unit, then the value with five decimals and its
    // unit.
    EXPECT_EQ(ui.clipboard, "\r\n0.000123 s, 0.75000 m\r\n");
    hub.closeAllDataSets();
}

TEST_F(EventGraphs, SavedWindowOpensAgainAsItWasSaved)
{
    const auto gen = generate(DatasetGen::DatasetSpec{});
    m_settingsFile = gen.settingsFile;
    DataSet &ds = open(gen.settingsFile);
    hub.setCurrentGraph(1, 1);
    hub.setCurAxisLimits(-0.1, 1.0, 0.3, 5.5);
    const qint32 h = hub.saveCurGraphAs("zoomed", 16);

    // Graph 1 is the channel graph, so the first saved window becomes graph 2 and is stored under
    // the section Event1.
    ASSERT_EQ(h, 2);
    const QString file = gen.settingsFile;
    EXPECT_EQ(key(file, "Settings", "NrEventGraphs"), "1");
    EXPECT_EQ(ds.sectionName(h), "Event1");
    EXPECT_EQ(key(file, "Event1", "StartTimeInMilliSec"), "-0.1");
    EXPECT_EQ(key(file, "Event1", "EndTimeMilliSec"), "0.3");
    EXPECT_EQ(key(file, "Event1", "YS"), "T");
    EXPECT_EQ(key(file, "Event1", "Y1"), "1");
    EXPECT_EQ(key(file, "Event1", "Y2"), "5.5");
    EXPECT_EQ(key(file, "Event1", "EventChannelNr"), "1");
    EXPECT_EQ(key(file, "Event1", "EventTitle"), "zoomed");
    EXPECT_EQ(key(file, "Event1", "NrAnnotations"), "0");
    EXPECT_EQ(key(file, "Event1", "Y formula"), "<absent>");

    HeadlessGraphView &saved = view(ds, h);
    EXPECT_EQ(saved.messages(), (std::vector<GraphMessage>{GraphMessage::RelabelYAxis, GraphMessage::Restore}));
    EXPECT_EQ(saved.graphValuePE(GraphText::MainTitle), "Korvalis");
    EXPECT_EQ(saved.graphValuePE(GraphText::XAxisLabel), "Time (ms)");
    EXPECT_EQ(saved.graphValuePE(GraphText::YAxisLabel), " Distance (m)");
    EXPECT_EQ(saved.caption(), "zoomed");
    const std::vector<double> x = saved.X(), y = saved.Y();
    // From the start sample to the one after the end sample.
    ASSERT_EQ(x.size(), 402u);
    EXPECT_NEAR(x.front(), -0.1, 1e-12);
    EXPECT_NEAR(x.back(), 0.301, 1e-12);

    // The set is closed and opened again, so the second half checks the graph as it is rebuilt
    // from the settings file alone.
    hub.closeAllDataSets();
    DataSet &again = open(gen.settingsFile);
    ASSERT_EQ(again.graphCount(), 2);
    HeadlessGraphView &reopened = view(again, 2);
    EXPECT_DOUBLE_EQ(reopened.graphValuePE(GraphValue::XStart), -0.1);
    EXPECT_DOUBLE_EQ(reopened.graphValuePE(GraphValue::XEnd), 0.3);
    EXPECT_DOUBLE_EQ(reopened.graphValuePE(GraphValue::YMin), 1.0);
    EXPECT_DOUBLE_EQ(reopened.graphValuePE(GraphValue::YMax), 5.5);
    EXPECT_EQ(reopened.X(), x);
    EXPECT_EQ(reopened.Y(), y);
    EXPECT_EQ(reopened.caption(), "zoomed");
}

// A window saved from the second channel must record channel 2 and write that channel's Y formula,
// quantity and units into its event section.
TEST_F(EventGraphs, SavingAScopeGraphKeepsItsYDescription)
{
    DatasetGen::DatasetSpec spec;
    spec.kind = "osv";
    spec.channels.assign(2, DatasetGen::ChannelSpec{});
    spec.channels[1].scope = true;
    const auto gen = generate(spec);
    DataSet &ds = open(gen.settingsFile);
    hub.setCurrentGraph(1, 2);
    hub.setCurAxisLimits(0.0, -1.0, 0.2, 1.0);
    const qint32 h = hub.saveCurGraphAs("pulse", 16);
    EXPECT_EQ(key(gen.settingsFile, "Event1", "EventChannelNr"), "2");
    EXPECT_EQ(key(gen.settingsFile, "Event1", "Y formula"), "1*V+0");
    EXPECT_EQ(key(gen.settingsFile, "Event1", "Y quantity"), "Voltage");
    EXPECT_EQ(key(gen.settingsFile, "Event1", "Y units"), "V");
    EXPECT_EQ(view(ds, h).graphValuePE(GraphText::YAxisLabel), " Voltage (V)");
    EXPECT_EQ(graphOf(ds, h)->channelNr(), 2);
}

TEST_F(EventGraphs, SavingAnEditedSubGraphTakesItsEditsAlong)
{
    DataSet &ds = openCodes({500, 510, 520, 530, 540, 550, 560, 570});
    // Sample 3 is removed and sample 5 moved to 77. The saved copy must carry both edits in its
    // own files and counters.
    ds.storeRemovedPt(3.0, 2, 1);
    ds.storeMovedPt(2, 1, 5.0, 77.0);
    hub.setCurrentGraph(1, 2);
    hub.setCurAxisLimits(1.0, 0.0, 6.0, 1000.0);
    const qint32 h = hub.saveCurGraphAs("copy", 16);

    ASSERT_EQ(graphOf(ds, h)->eventNr(), 2);
    for (int kind : {SettingsFile::kRemovedPtsFile, SettingsFile::kMovedPtsLocationFile,
                     SettingsFile::kMovedPtsValueFile})
        EXPECT_EQ(TempDir::read(pointFile(kind, 2)), TempDir::read(pointFile(kind, 1))) << kind;
    EXPECT_EQ(key(m_settingsFile, "Event2", "Removed"), "1");
    EXPECT_EQ(key(m_settingsFile, "Event2", "Moved"), "1");
    const Graph &copy = *graphOf(ds, h);
    // With sample 3 gone, the window 1 to 6 plots samples 1, 2, 4, 5, 6 and the one after the end,
    // sample 7. Point index 3 is sample 5, so it holds 77.
    EXPECT_EQ(std::vector<double>(copy.X().begin(), copy.X().begin() + copy.pointCount()),
              (std::vector<double>{1, 2, 4, 5, 6, 7}));
    EXPECT_EQ(copy.Y()[3], 77.0);

    // The copy is edited on its own files.
    ds.storeRemovedPt(6.0, h, 1);
    EXPECT_EQ(key(m_settingsFile, "Event2", "Removed"), "2");
    EXPECT_EQ(key(m_settingsFile, "Event1", "Removed"), "1");
}

TEST_F(EventGraphs, DeletedSubGraphLosesItsFilesAndStaysAway)
{
    DataSet &ds = openCodes({500, 510, 520, 530, 540, 550});
    ds.storeRemovedPt(3.0, 2, 1);
    ds.storeMovedPt(2, 1, 4.0, 1.0);
    const QString plotFile = ds.eventPlotName(1);
    dir.write(QFileInfo(plotFile).fileName(), "chart");

    // Deleting the graph marks it deleted in the settings file and removes its point files and its
    // plot file.
    graphOf(ds, 2)->deleteCurGraph();
    EXPECT_EQ(key(m_settingsFile, "Event1", "Graph Deleted"), "T");
    for (int kind : {SettingsFile::kRemovedPtsFile, SettingsFile::kMovedPtsLocationFile,
                     SettingsFile::kMovedPtsValueFile})
        EXPECT_FALSE(QFileInfo::exists(pointFile(kind, 1))) << kind;
    EXPECT_FALSE(QFileInfo::exists(plotFile));
    EXPECT_NE(graphOf(ds, 2), nullptr); // the number stays taken until the set closes

    // The channel graph cannot be deleted: the call throws and no Graph Deleted key is written for
    // it.
    expectOriginalGraphRefused([&] { ds.deleteGraph(1); });
    EXPECT_EQ(key(m_settingsFile, "Channel1", "Graph Deleted"), "<absent>");

    hub.closeAllDataSets();
    // A fresh user interface makes sure that the bottom messages checked below come only from
    // opening the set again.
    ui = RecordingUserInterface();
    DataSet &again = open(m_settingsFile);
    EXPECT_EQ(again.graphCount(), 1);
    EXPECT_TRUE(ui.bottomMessages.contains("Graph 2 of 2"));
}

TEST_F(EventGraphs, ShiftedSubGraphTables)
{
    struct Case
    {
        const char *name;
        QByteArray keys;
        double shift;
    };
    const Case cases[] = {
        {"no MoveGraph", "MoveGraphY=0.5\r\n", 0.0},
        {"MoveGraph with 0", "MoveGraph=T\r\nMoveGraphY=0\r\n", 0.0},
        {"MoveGraph without MoveGraphY", "MoveGraph=T\r\n", 0.0},
        {"MoveGraph 0.5", "MoveGraph=T\r\nMoveGraphY=0.5\r\n", 0.5},
        {"MoveGraph -2.5", "MoveGraph=T\r\nMoveGraphY=-2.5\r\n", -2.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DataSet &ds = openCodes({500, 510, 520, 530}, c.keys);
        // The event graph's table must be the channel table shifted by MoveGraphY, but only when
        // MoveGraph=T. Results below 0 are held at 0. Graph 1 keeps the channel table unchanged.
        const std::vector<double> &channel = ds.channelTable(1).entries();
        const std::vector<double> &shifted = ds.graphTable(2).entries();
        ASSERT_EQ(shifted.size(), channel.size());
        for (size_t code : {size_t(0), size_t(500), size_t(998), size_t(999), size_t(5000)})
            // Distances stay at or above 0.
            EXPECT_EQ(shifted[code], std::max(channel[code] + c.shift, 0.0)) << code;
        EXPECT_EQ(ds.graphTable(1).entries(), channel);
        hub.closeAllDataSets();
    }
}

TEST_F(EventGraphs, PointEditsAreCountedOncePerSample)
{
    DataSet &ds = openCodes({500, 510, 520, 530, 540, 550});
    ds.storeRemovedPt(3.0, 2, 1);
    // Times 3.0 and 3.2 both go to sample 3, so the second removal adds nothing to the counter.
    ds.storeRemovedPt(3.2, 2, 1);
    EXPECT_EQ(key(m_settingsFile, "Event1", "Removed"), "1");
    EXPECT_TRUE(ds.graphHasRemovedPoints(2));

    ds.storeMovedPt(2, 1, 4.0, 10.0);
    // storeMovedPt at time 4.0 and storeMovedPtAtIndex at index 4 hit the same sample. It is
    // counted once, and the later value, 20, is kept.
    ds.storeMovedPtAtIndex(2, 4, 20.0);
    EXPECT_EQ(key(m_settingsFile, "Event1", "Moved"), "1");
    EXPECT_EQ(ds.sampleReader(2).value(4), 20.0);

    // With six samples, index 0 and index 7 are both out of range. Each store throws and the
    // counter stays at 1.
    EXPECT_THROW(ds.storeMovedPtAtIndex(2, 0, 1.0), KvError);
    EXPECT_THROW(ds.storeMovedPtAtIndex(2, 7, 1.0), KvError);
    EXPECT_EQ(key(m_settingsFile, "Event1", "Moved"), "1");

    // A counter that does not read as a number counts as no removed points.
    setKey(m_settingsFile, "Event1", "Removed", "many");
    EXPECT_FALSE(ds.graphHasRemovedPoints(2));
    EXPECT_FALSE(ds.graphHasMovedPoints(1));
}

// Every point edit on channel graph 1 must be refused, whether stored through the data set or
// through the graph. No counter, no point file and no plotted value may change.
TEST_F(EventGraphs, ChannelGraphsRefusePointEdits)
{
    DataSet &ds = openCodes({500, 510, 520, 530, 540, 550});
    try {
        ds.storeRemovedPt(3.0, 1, 1);
        ADD_FAILURE() << "no error";
    } catch (const KvError &e) {
        EXPECT_EQ(e.description(), DataSet::kOriginalGraphMsg);
    }
    expectOriginalGraphRefused([&] { ds.storeMovedPt(1, 1, 3.0, 1.0); });
    expectOriginalGraphRefused([&] { ds.storeMovedPtAtIndex(1, 3, 1.0); });
    expectOriginalGraphRefused([&] { graphOf(ds, 1)->removePt(3.0, 3); });
    EXPECT_EQ(key(m_settingsFile, "Channel1", "Removed"), "<absent>");
    EXPECT_EQ(key(m_settingsFile, "Channel1", "Moved"), "<absent>");
    EXPECT_FALSE(QFileInfo::exists(pointFile(SettingsFile::kRemovedPtsFile, 0)));
    EXPECT_NE(graphOf(ds, 1)->Y()[2], Graph::MISSING_POINT_VALUE);
}

TEST_F(EventGraphs, GraphEditsChangeThePlottedPointAtOnce)
{
    DataSet &ds = openCodes({500, 510, 520, 530, 540, 550});
    Graph &g = *graphOf(ds, 2);
    // Plot points are numbered from 1, so point 3 is Y()[2]. Removing it marks that value missing
    // right away, and the move shows up in Y()[3] the same way.
    g.removePt(g.plotPoint(3).x(), 3);
    EXPECT_EQ(g.Y()[2], Graph::MISSING_POINT_VALUE);
    const double x = g.plotPoint(4).x();
    g.movePt(x, 42.0, 4);
    EXPECT_EQ(g.Y()[3], 42.0);
    EXPECT_EQ(key(m_settingsFile, "Event1", "Removed"), "1");
    EXPECT_EQ(key(m_settingsFile, "Event1", "Moved"), "1");

    // A point that is not plotted stores nothing.
    EXPECT_THROW(g.removePt(x, 99), KvError);
    EXPECT_THROW(g.movePt(x, 1.0, 0), KvError);
    EXPECT_EQ(key(m_settingsFile, "Event1", "Removed"), "1");
}

TEST_F(EventGraphs, TimesGoToTheNearestSampleInsideTheRecord)
{
    const QByteArray changeTime = "Change Time=T\r\nChange Time Factor=1000\r\nChange Time Units=s\r\n";
    DataSet &ds = open(writeHandMadeSet(dir, std::vector<quint16>(10, 500), changeTime));
    struct Case
    {
        double time;
        qint32 sample;
    };
    // 0.002 s is 2 ms, so sample 2. The half-way times 0.0025 and 0.0035 go to samples 2 and 4.
    // Times outside the record are held to samples 1 and 9 of the 10, so 9 is the last index any
    // time maps to.
    const Case cases[] = {{0.002, 2}, {0.004, 4}, {0.0025, 2}, {0.0035, 4}, {-5, 1}, {1e12, 9}};
    for (const Case &c : cases)
        EXPECT_EQ(ds.timeToSampleIndex(c.time), c.sample) << c.time;
}

// Files the counters do not count are leftovers of an edit cut short.
TEST_F(EventGraphs, PointFilesCopyWhereCountedAndLeftoversClear)
{
    DataSet &ds = openCodes({500, 510, 520, 530, 540, 550});
    const QString removed1 = pointFile(SettingsFile::kRemovedPtsFile, 1);
    const QString removed4 = pointFile(SettingsFile::kRemovedPtsFile, 4);
    const QString moved4 = pointFile(SettingsFile::kMovedPtsLocationFile, 4);
    dir.write(QFileInfo(removed1).fileName(), "new");
    dir.write(QFileInfo(removed4).fileName(), "old");
    dir.write(QFileInfo(moved4).fileName(), "leftover");
    // Event 1 counts its removed points, so its removed file is copied over event 4's. It counts
    // no moved points, so event 4's moved-location file is emptied instead of left as it was.
    ds.copyEventPointFiles(1, 4, true, true);
    EXPECT_EQ(TempDir::read(removed4), "new");
    EXPECT_EQ(TempDir::read(moved4), "");
}

} // namespace
