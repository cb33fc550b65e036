// The graph list: sub-graphs saved from a window and opened again, their
// point files and counters, deletion, shifted tables; and the edited points.
#include "graphs/core/HubFixture.h"

#include "datafiles/SettingsFile.h"

using namespace hubtest;

namespace {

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
        settings.Setup(m_settingsFile);
        return settings.customFileName(kind, event);
    }
    QString m_settingsFile;
};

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

TEST_F(EventGraphs, ASetShownInSecondsWritesItsTimesInSecondsAtTheSampleResolution)
{
    DatasetGen::DatasetSpec spec;
    spec.changeTime = true; // 1 us samples shown in seconds
    DataSet &ds = open(generate(spec).settingsFile);
    EXPECT_EQ(ds.displayTimePattern(), "0.000000");
    EXPECT_EQ(ds.titleTimePattern(), "#0.00000");

    hub.SetCurrentGraph(1, 1);
    hub.SetCurAxisLimits(-0.0001, 1.0, 0.0003, 5.5);
    const qint32 h = hub.SaveCurGraphAs("zoomed", 16);
    EXPECT_EQ(view(ds, h).sGraphValuePE(GraphText::XAxisLabel), "Time (s)");

    hub.SetCurrentGraph(1, h);
    hub.Picks().SetPickedPoint(0.000123, 0.75);
    hub.CopyPointsToClipboard();
    EXPECT_EQ(ui.clipboard, "\r\n0.000123 s, 0.75000 m\r\n");
    hub.CloseAllDataSets();
}

TEST_F(EventGraphs, SavedWindowOpensAgainAsItWasSaved)
{
    const auto gen = generate(DatasetGen::DatasetSpec{});
    m_settingsFile = gen.settingsFile;
    DataSet &ds = open(gen.settingsFile);
    hub.SetCurrentGraph(1, 1);
    hub.SetCurAxisLimits(-0.1, 1.0, 0.3, 5.5);
    const qint32 h = hub.SaveCurGraphAs("zoomed", 16);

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
    EXPECT_EQ(saved.Messages(), (std::vector<GraphMessage>{GraphMessage::RelabelYAxis, GraphMessage::Restore}));
    EXPECT_EQ(saved.sGraphValuePE(GraphText::MainTitle), "Korvalis");
    EXPECT_EQ(saved.sGraphValuePE(GraphText::XAxisLabel), "Time (ms)");
    EXPECT_EQ(saved.sGraphValuePE(GraphText::YAxisLabel), " Distance (m)");
    EXPECT_EQ(saved.sCaption(), "zoomed");
    const std::vector<double> x = saved.X(), y = saved.Y();
    // From the start sample to the one after the end sample.
    ASSERT_EQ(x.size(), 402u);
    EXPECT_NEAR(x.front(), -0.1, 1e-12);
    EXPECT_NEAR(x.back(), 0.301, 1e-12);

    hub.CloseAllDataSets();
    DataSet &again = open(gen.settingsFile);
    ASSERT_EQ(again.graphCount(), 2);
    HeadlessGraphView &reopened = view(again, 2);
    EXPECT_DOUBLE_EQ(reopened.dGraphValuePE(GraphValue::XStart), -0.1);
    EXPECT_DOUBLE_EQ(reopened.dGraphValuePE(GraphValue::XEnd), 0.3);
    EXPECT_DOUBLE_EQ(reopened.dGraphValuePE(GraphValue::YMin), 1.0);
    EXPECT_DOUBLE_EQ(reopened.dGraphValuePE(GraphValue::YMax), 5.5);
    EXPECT_EQ(reopened.X(), x);
    EXPECT_EQ(reopened.Y(), y);
    EXPECT_EQ(reopened.sCaption(), "zoomed");
}

TEST_F(EventGraphs, SavingAScopeGraphKeepsItsYDescription)
{
    DatasetGen::DatasetSpec spec;
    spec.kind = "osv";
    spec.channels.assign(2, DatasetGen::ChannelSpec{});
    spec.channels[1].scope = true;
    const auto gen = generate(spec);
    DataSet &ds = open(gen.settingsFile);
    hub.SetCurrentGraph(1, 2);
    hub.SetCurAxisLimits(0.0, -1.0, 0.2, 1.0);
    const qint32 h = hub.SaveCurGraphAs("pulse", 16);
    EXPECT_EQ(key(gen.settingsFile, "Event1", "EventChannelNr"), "2");
    EXPECT_EQ(key(gen.settingsFile, "Event1", "Y formula"), "1*V+0");
    EXPECT_EQ(key(gen.settingsFile, "Event1", "Y quantity"), "Voltage");
    EXPECT_EQ(key(gen.settingsFile, "Event1", "Y units"), "V");
    EXPECT_EQ(view(ds, h).sGraphValuePE(GraphText::YAxisLabel), " Voltage (V)");
    EXPECT_EQ(graphOf(ds, h)->channelNr(), 2);
}

TEST_F(EventGraphs, SavingAnEditedSubGraphTakesItsEditsAlong)
{
    DataSet &ds = openCodes({500, 510, 520, 530, 540, 550, 560, 570});
    ds.StoreRemovedPt(3.0, 2, 1);
    ds.StoreMovedPt(2, 1, 5.0, 77.0);
    hub.SetCurrentGraph(1, 2);
    hub.SetCurAxisLimits(1.0, 0.0, 6.0, 1000.0);
    const qint32 h = hub.SaveCurGraphAs("copy", 16);

    ASSERT_EQ(graphOf(ds, h)->eventNr(), 2);
    for (int kind : {SettingsFile::kRemovedPtsFile, SettingsFile::kMovedPtsLocationFile,
                     SettingsFile::kMovedPtsValueFile})
        EXPECT_EQ(TempDir::read(pointFile(kind, 2)), TempDir::read(pointFile(kind, 1))) << kind;
    EXPECT_EQ(key(m_settingsFile, "Event2", "Removed"), "1");
    EXPECT_EQ(key(m_settingsFile, "Event2", "Moved"), "1");
    const Graph &copy = *graphOf(ds, h);
    EXPECT_EQ(std::vector<double>(copy.X().begin(), copy.X().begin() + copy.pointCount()),
              (std::vector<double>{1, 2, 4, 5, 6, 7}));
    EXPECT_EQ(copy.Y()[3], 77.0);

    // The copy is edited on its own files.
    ds.StoreRemovedPt(6.0, h, 1);
    EXPECT_EQ(key(m_settingsFile, "Event2", "Removed"), "2");
    EXPECT_EQ(key(m_settingsFile, "Event1", "Removed"), "1");
}

TEST_F(EventGraphs, DeletedSubGraphLosesItsFilesAndStaysAway)
{
    DataSet &ds = openCodes({500, 510, 520, 530, 540, 550});
    ds.StoreRemovedPt(3.0, 2, 1);
    ds.StoreMovedPt(2, 1, 4.0, 1.0);
    const QString plotFile = ds.eventPlotName(1);
    dir.write(QFileInfo(plotFile).fileName(), "chart");

    graphOf(ds, 2)->DeleteCurGraph();
    EXPECT_EQ(key(m_settingsFile, "Event1", "Graph Deleted"), "T");
    for (int kind : {SettingsFile::kRemovedPtsFile, SettingsFile::kMovedPtsLocationFile,
                     SettingsFile::kMovedPtsValueFile})
        EXPECT_FALSE(QFileInfo::exists(pointFile(kind, 1))) << kind;
    EXPECT_FALSE(QFileInfo::exists(plotFile));
    EXPECT_NE(graphOf(ds, 2), nullptr); // the number stays taken until the set closes

    expectOriginalGraphRefused([&] { ds.DeleteGraph(1); });
    EXPECT_EQ(key(m_settingsFile, "Channel1", "Graph Deleted"), "<absent>");

    hub.CloseAllDataSets();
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
        const std::vector<double> &channel = ds.ChannelTable(1).entries();
        const std::vector<double> &shifted = ds.GraphTable(2).entries();
        ASSERT_EQ(shifted.size(), channel.size());
        for (size_t code : {size_t(0), size_t(500), size_t(998), size_t(999), size_t(5000)})
            // Distances stay at or above 0.
            EXPECT_EQ(shifted[code], std::max(channel[code] + c.shift, 0.0)) << code;
        EXPECT_EQ(ds.GraphTable(1).entries(), channel);
        hub.CloseAllDataSets();
    }
}

TEST_F(EventGraphs, PointEditsAreCountedOncePerSample)
{
    DataSet &ds = openCodes({500, 510, 520, 530, 540, 550});
    ds.StoreRemovedPt(3.0, 2, 1);
    ds.StoreRemovedPt(3.2, 2, 1);
    EXPECT_EQ(key(m_settingsFile, "Event1", "Removed"), "1");
    EXPECT_TRUE(ds.graphHasRemovedPoints(2));

    ds.StoreMovedPt(2, 1, 4.0, 10.0);
    ds.StoreMovedPtAtIndex(2, 4, 20.0);
    EXPECT_EQ(key(m_settingsFile, "Event1", "Moved"), "1");
    EXPECT_EQ(ds.SampleReader(2).dValue(4), 20.0);

    EXPECT_THROW(ds.StoreMovedPtAtIndex(2, 0, 1.0), KvError);
    EXPECT_THROW(ds.StoreMovedPtAtIndex(2, 7, 1.0), KvError);
    EXPECT_EQ(key(m_settingsFile, "Event1", "Moved"), "1");

    setKey(m_settingsFile, "Event1", "Removed", "many");
    EXPECT_FALSE(ds.graphHasRemovedPoints(2));
    EXPECT_FALSE(ds.graphHasMovedPoints(1));
}

TEST_F(EventGraphs, ChannelGraphsRefusePointEdits)
{
    DataSet &ds = openCodes({500, 510, 520, 530, 540, 550});
    try {
        ds.StoreRemovedPt(3.0, 1, 1);
        ADD_FAILURE() << "no error";
    } catch (const KvError &e) {
        EXPECT_EQ(e.description(), DataSet::kOriginalGraphMsg);
    }
    expectOriginalGraphRefused([&] { ds.StoreMovedPt(1, 1, 3.0, 1.0); });
    expectOriginalGraphRefused([&] { ds.StoreMovedPtAtIndex(1, 3, 1.0); });
    expectOriginalGraphRefused([&] { graphOf(ds, 1)->RemovePt(3.0, 3); });
    EXPECT_EQ(key(m_settingsFile, "Channel1", "Removed"), "<absent>");
    EXPECT_EQ(key(m_settingsFile, "Channel1", "Moved"), "<absent>");
    EXPECT_FALSE(QFileInfo::exists(pointFile(SettingsFile::kRemovedPtsFile, 0)));
    EXPECT_NE(graphOf(ds, 1)->Y()[2], Graph::MISSING_POINT_VALUE);
}

TEST_F(EventGraphs, GraphEditsChangeThePlottedPointAtOnce)
{
    DataSet &ds = openCodes({500, 510, 520, 530, 540, 550});
    Graph &g = *graphOf(ds, 2);
    double x = 0, y = 0;
    g.Get1Pt(3, x, y);
    g.RemovePt(x, 3);
    EXPECT_EQ(g.Y()[2], Graph::MISSING_POINT_VALUE);
    g.Get1Pt(4, x, y);
    g.MovePt(x, 42.0, 4);
    EXPECT_EQ(g.Y()[3], 42.0);
    EXPECT_EQ(key(m_settingsFile, "Event1", "Removed"), "1");
    EXPECT_EQ(key(m_settingsFile, "Event1", "Moved"), "1");

    // A point that is not plotted stores nothing.
    EXPECT_THROW(g.RemovePt(x, 99), KvError);
    EXPECT_THROW(g.MovePt(x, 1.0, 0), KvError);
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
    const Case cases[] = {{0.002, 2}, {0.004, 4}, {0.0025, 2}, {0.0035, 4}, {-5, 1}, {1e12, 9}};
    for (const Case &c : cases)
        EXPECT_EQ(ds.TimeToSampleIndex(c.time), c.sample) << c.time;
}

TEST_F(EventGraphs, PointFilesCopyOnlyWhereTheyExist)
{
    DataSet &ds = openCodes({500, 510, 520, 530, 540, 550});
    const QString removed1 = pointFile(SettingsFile::kRemovedPtsFile, 1);
    const QString removed4 = pointFile(SettingsFile::kRemovedPtsFile, 4);
    const QString moved4 = pointFile(SettingsFile::kMovedPtsLocationFile, 4);
    dir.write(QFileInfo(removed1).fileName(), "new");
    dir.write(QFileInfo(removed4).fileName(), "old");
    dir.write(QFileInfo(moved4).fileName(), "kept");
    ds.CopyEventPointFiles(1, 4);
    EXPECT_EQ(TempDir::read(removed4), "new");
    EXPECT_EQ(TempDir::read(moved4), "kept");
}

} // namespace
