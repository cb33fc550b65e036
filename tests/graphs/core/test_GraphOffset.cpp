// Offsets of sub-graphs: the clicked value becomes 0, offsets add up, are
// taken back and stay with the set; channel graphs and VOD graphs refuse them.
#include "graphs/core/HubFixture.h"
#include "dataset/SubGraphOffset.h"

#include "common/KvError.h"
#include "common/SafeFileWriter.h"
#include "datafiles/MovedPointStore.h"
#include "datafiles/SetWriteLock.h"
#include "datafiles/SettingsFile.h"

#include <cerrno>

using namespace hubtest;

namespace {

constexpr qint32 kScopeSub = 3; // "Event1", a sub-graph of scope channel 2
constexpr qint32 kVodSub = 4;   // "Event2", a sub-graph of VOD channel 1

// Each test starts from a freshly generated set opened through the hub. ds points at the current
// open copy and is replaced on each reopen.
class GraphOffset : public ::testing::Test, public HubFixture
{
protected:
    void SetUp() override
    {
        // There are two channels, the second a scope channel. The two events make graph 3 a
        // sub-graph of channel 2 and graph 4 a VOD sub-graph of channel 1, after channel graphs 1
        // and 2.
        DatasetGen::DatasetSpec spec;
        spec.kind = "osv";
        spec.channels.assign(2, DatasetGen::ChannelSpec{});
        spec.channels[1].scope = true;
        spec.events = {{2, 0.0, 0.1, -3.0, 3.0, true, "pulse", false}, {1, 0.0, 0.1, 0.0, 2.0, true, "vod", false}};
        m_file = generate(spec).settingsFile;
        reopen();
    }
    // Closes and reopens from disk, so later checks read what was saved, not what was held in
    // memory.
    void reopen()
    {
        hub.closeAllDataSets();
        ds = &open(m_file);
        ASSERT_EQ(ds->graphCount(), 4);
    }
    // Returns the first pointCount plotted y values of the graph.
    std::vector<double> plotted(qint32 graph) const
    {
        const Graph &g = *graphOf(*ds, graph);
        return {g.Y().begin(), g.Y().begin() + g.pointCount()};
    }
    // Each shifted value must equal its original plus by, within 1e-12.
    static void expectShifted(const std::vector<double> &shifted, const std::vector<double> &original, double by)
    {
        ASSERT_EQ(shifted.size(), original.size());
        for (size_t i = 0; i < original.size(); ++i)
            EXPECT_NEAR(shifted[i], original[i] + by, 1e-12) << i;
    }

    QString m_file;
    DataSet *ds = nullptr;
};

TEST_F(GraphOffset, ClickedPointReadsZeroAndTheViewMovesWithTheCurve)
{
    Graph &g = *graphOf(*ds, kScopeSub);
    HeadlessGraphView &window = view(*ds, kScopeSub);
    const std::vector<double> before = plotted(kScopeSub);
    ASSERT_GT(before.size(), 30u);
    // before[29] is plotted point 30, because points are numbered from one.
    const double y = before[29];
    ASSERT_NE(y, 0.0);
    const double x1 = window.graphValuePE(GraphValue::XStart), x2 = window.graphValuePE(GraphValue::XEnd);
    const double y1 = window.graphValuePE(GraphValue::YMin), y2 = window.graphValuePE(GraphValue::YMax);

    // The offset is minus the clicked value, so point 30 then reads 0.
    EXPECT_EQ(g.offsetToPoint(30), -y);
    expectShifted(plotted(kScopeSub), before, -y);
    EXPECT_NEAR(plotted(kScopeSub)[29], 0.0, 1e-12);
    // The window got the rebuilt points and a Y range that keeps the curve in view.
    EXPECT_EQ(std::vector<double>(window.Y().begin(), window.Y().begin() + window.count()), plotted(kScopeSub));
    EXPECT_EQ(window.graphValuePE(GraphValue::XStart), x1);
    EXPECT_EQ(window.graphValuePE(GraphValue::XEnd), x2);
    EXPECT_DOUBLE_EQ(window.graphValuePE(GraphValue::YMin), y1 - y);
    EXPECT_DOUBLE_EQ(window.graphValuePE(GraphValue::YMax), y2 - y);

    // The offset is saved in the event's section. The saved Y1 and Y2 move from -3 and 3 by the
    // same amount.
    EXPECT_EQ(key(m_file, "Event1", "MoveGraph"), "T");
    EXPECT_EQ(key(m_file, "Event1", "MoveGraphY"), DataSet::savedNumber(-y));
    EXPECT_EQ(key(m_file, "Event1", "Y1"), DataSet::savedNumber(-3.0 - y));
    EXPECT_EQ(key(m_file, "Event1", "Y2"), DataSet::savedNumber(3.0 - y));
    // The channel's own graph is not shifted.
    EXPECT_EQ(ds->graphTable(2).entries(), ds->channelTable(2).entries());
    // The offset raised no message to the user.
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(GraphOffset, OffsetsAddUpStayWithTheSetAndAreTakenBack)
{
    const std::vector<double> original = plotted(kScopeSub);
    ASSERT_GT(original.size(), 30u);
    // First click at point 10, with value a, applies offset -a.
    graphOf(*ds, kScopeSub)->offsetToPoint(10);
    // The second click is on the shifted curve: the offsets add up to its original value.
    graphOf(*ds, kScopeSub)->offsetToPoint(30);
    // Point 30 then read original[29] - a. The second click adds -(original[29] - a), for a total
    // of -original[29].
    EXPECT_NEAR(SubGraphOffset(*ds).graphOffset(kScopeSub), -original[29], 1e-12);
    EXPECT_NEAR(plotted(kScopeSub)[29], 0.0, 1e-12);

    reopen();
    expectShifted(plotted(kScopeSub), original, -original[29]);
    EXPECT_NEAR(key(m_file, "Event1", "Y2").toDouble() - key(m_file, "Event1", "Y1").toDouble(), 6.0, 1e-12)
        << "the saved Y window moved, it did not grow";

    // removeOffset reports how far the curve moved back, here +original[29]. The saved keys return
    // to no offset.
    double change = 0.0;
    EXPECT_TRUE(graphOf(*ds, kScopeSub)->removeOffset(change));
    EXPECT_NEAR(change, original[29], 1e-12);
    expectShifted(plotted(kScopeSub), original, 0.0);
    EXPECT_EQ(key(m_file, "Event1", "MoveGraph"), "F");
    EXPECT_EQ(key(m_file, "Event1", "MoveGraphY"), "0");
    EXPECT_NEAR(key(m_file, "Event1", "Y1").toDouble(), -3.0, 1e-12);
    // With no offset left, a second removal returns false and reports no change.
    EXPECT_FALSE(graphOf(*ds, kScopeSub)->removeOffset(change));
    EXPECT_EQ(change, 0.0);

    reopen();
    expectShifted(plotted(kScopeSub), original, 0.0);
}

TEST_F(GraphOffset, MovedPointsGoWithTheCurveAndRemovedOnesGiveNoOffset)
{
    Graph &g = *graphOf(*ds, kScopeSub);
    // Point 8 is removed, so clicking it sets no offset and writes no MoveGraph key.
    g.removePt(g.plotPoint(8).x(), 8);
    EXPECT_EQ(g.offsetToPoint(8), 0.0);
    EXPECT_EQ(key(m_file, "Event1", "MoveGraph"), "<absent>");

    const qint32 sample = ds->timeToSampleIndex(0.05);
    // A moved point placed at 1.5 is shifted with the curve. It then reads 1.5 plus the offset,
    // both now and after reopening.
    ds->storeMovedPtAtIndex(kScopeSub, sample, 1.5);
    const double change = g.offsetToPoint(5);
    ASSERT_NE(change, 0.0);
    EXPECT_NEAR(ds->sampleReader(kScopeSub).value(sample), 1.5 + change, 1e-12);
    EXPECT_EQ(key(m_file, "Event1", "Moved"), "1");
    reopen();
    EXPECT_NEAR(ds->sampleReader(kScopeSub).value(sample), 1.5 + change, 1e-12);
}

// Fails the nth safe write with EIO, for n = 1, 2 and so on, until an offset change completes with
// no failure.
TEST_F(GraphOffset, AnOffsetCutShortAtAnyWriteMovesTheCurveAndItsMovedPointsOrNeither)
{
    const qint32 first = ds->timeToSampleIndex(0.02), second = ds->timeToSampleIndex(0.06);
    ds->storeMovedPtsAtIndices(kScopeSub, {{first, 1.5}, {second, -0.5}});
    bool succeeded = false;
    for (int failAt = 1; !succeeded && failAt < 100; ++failAt) {
        SCOPED_TRACE(failAt);
        const double before = SubGraphOffset(*ds).graphOffset(kScopeSub);
        int calls = 0;
        SafeFileWriter::setFaultHookForTesting([&](SafeWriteStep) { return ++calls == failAt ? EIO : 0; });
        try {
            SubGraphOffset(*ds).setGraphOffset(kScopeSub, before + 1.0);
            succeeded = true;
        } catch (const KvError &) {
        }
        SafeFileWriter::setFaultHookForTesting({});
        reopen();
        // The moved points read as they were placed, less whichever offset the set holds now.
        const double offset = SubGraphOffset(*ds).graphOffset(kScopeSub);
        // After any cut, the reopened set holds either the old or the new offset. Its moved points
        // match the offset it holds.
        EXPECT_TRUE(offset == before || offset == before + 1.0) << offset;
        EXPECT_NEAR(ds->sampleReader(kScopeSub).value(first) - offset, 1.5, 1e-12);
        EXPECT_NEAR(ds->sampleReader(kScopeSub).value(second) - offset, -0.5, 1e-12);
        // The store still holds both moved points.
        EXPECT_EQ(key(m_file, "Event1", "Moved"), "2");
    }
    EXPECT_TRUE(succeeded);
}

TEST_F(GraphOffset, AnOffsetCutShortAfterItsCommitPointIsWhatAReaderSeesAndTheNextEditFinishes)
{
    const qint32 sample = ds->timeToSampleIndex(0.02);
    // One moved point at 1.5 with no offset. The values file is kept as it was for later
    // comparison.
    ds->storeMovedPtAtIndex(kScopeSub, sample, 1.5);
    const QString values = ds->settings().customFileName(SettingsFile::kMovedPtsValueFile, 1);
    const QByteArray valuesBefore = TempDir::read(values);
    // Every write fails once the mark is in the settings file: a program gone at that instant.
    SafeFileWriter::setFaultHookForTesting(
        [&](SafeWriteStep) { return key(m_file, "Settings", "PendingFiles") == "<absent>" ? 0 : EIO; });
    EXPECT_THROW(SubGraphOffset(*ds).setGraphOffset(kScopeSub, 2.0), KvError);
    SafeFileWriter::setFaultHookForTesting({});
    // The values file itself was not rewritten.
    EXPECT_EQ(TempDir::read(values), valuesBefore);

    hub.closeAllDataSets();
    // A read-only open already sees the committed offset 2.0. The moved point reads 1.5 + 2.0 =
    // 3.5, and the files are left as they were.
    ASSERT_TRUE(hub.OpenDataSet(m_file, true, SetAccess::Inspect));
    ds = hub.dataSet(hub.dataSetCount());
    EXPECT_EQ(SubGraphOffset(*ds).graphOffset(kScopeSub), 2.0);
    EXPECT_NEAR(ds->sampleReader(kScopeSub).value(sample), 3.5, 1e-12);
    EXPECT_EQ(TempDir::read(values), valuesBefore) << "a reader changed the set";

    reopen();
    // The next edit by a writer finishes the pending work and clears the mark. The earlier moved
    // point still reads 3.5.
    ds->storeMovedPtAtIndex(kScopeSub, sample + 1, 0.0);
    EXPECT_EQ(key(m_file, "Settings", "PendingFiles"), "");
    EXPECT_NEAR(ds->sampleReader(kScopeSub).value(sample), 3.5, 1e-12);
    EXPECT_EQ(key(m_file, "Event1", "Moved"), "2");
}

TEST_F(GraphOffset, TakingAnOffsetBackCutShortAtAnyWriteLeavesCurveAndMovedPointsTogether)
{
    const qint32 sample = ds->timeToSampleIndex(0.02);
    ds->storeMovedPtAtIndex(kScopeSub, sample, 1.5);
    const QString locations = ds->settings().customFileName(SettingsFile::kMovedPtsLocationFile, 1);
    const QString values = ds->settings().customFileName(SettingsFile::kMovedPtsValueFile, 1);
    bool succeeded = false;
    // Each round reopens the set, adds 1.0 to the offset, then undoes it with the nth write
    // failing.
    for (int failAt = 1; !succeeded && failAt < 100; ++failAt) {
        SCOPED_TRACE(failAt);
        reopen();
        const double before = SubGraphOffset(*ds).graphOffset(kScopeSub);
        SubGraphOffset(*ds).setGraphOffset(kScopeSub, before + 1.0);
        int calls = 0;
        SafeFileWriter::setFaultHookForTesting([&](SafeWriteStep) { return ++calls == failAt ? EIO : 0; });
        try {
            ds->undoEdit();
            succeeded = true;
        } catch (const KvError &) {
        }
        SafeFileWriter::setFaultHookForTesting({});
        // As the next program to edit the set finds it.
        { const SetWriteLock lock(m_file); }
        // The offset and moved points are read straight from the files, not through an open
        // DataSet.
        const double offset = key(m_file, "Event1", "MoveGraphY").toDouble();
        EXPECT_TRUE(offset == before || offset == before + 1.0) << offset;
        MovedPointStore store;
        store.setup(locations, values);
        double value = 0.0;
        EXPECT_TRUE(store.findMoved(sample, value));
        // The stored moved value, less the saved offset, is still the 1.5 first placed.
        EXPECT_NEAR(value - offset, 1.5, 1e-12);
    }
    EXPECT_TRUE(succeeded);
}

TEST_F(GraphOffset, ChannelAndVODGraphsRefuseAndStayAsTheyWere)
{
    struct Case
    {
        qint32 graph;
        const char *section;
        int error;
        QString message;
    };
    // Channel graphs refuse as original graphs. The VOD sub-graph refuses with its own error.
    const Case cases[] = {
        {1, "Channel1", DataSet::kErrOriginalGraph, DataSet::kOffsetOriginalGraphMsg},
        {2, "Channel2", DataSet::kErrOriginalGraph, DataSet::kOffsetOriginalGraphMsg},
        {kVodSub, "Event2", DataSet::kErrVODGraph, DataSet::kOffsetVODGraphMsg},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.section);
        const std::vector<double> before = plotted(c.graph);
        const auto expectRefused = [&](const std::function<void()> &offset) {
            try {
                offset();
                ADD_FAILURE() << "offset accepted";
            } catch (const KvError &e) {
                EXPECT_EQ(e.number(), c.error);
                EXPECT_EQ(e.description(), c.message);
            }
        };
        // Both applying and removing an offset are refused. No offset key is written and the
        // plotted values stay as they were.
        expectRefused([&] { graphOf(*ds, c.graph)->offsetToPoint(3); });
        expectRefused([&] {
            double change = 0.0;
            graphOf(*ds, c.graph)->removeOffset(change);
        });
        EXPECT_EQ(key(m_file, c.section, "MoveGraph"), "<absent>");
        EXPECT_EQ(key(m_file, c.section, "MoveGraphY"), "<absent>");
        EXPECT_EQ(plotted(c.graph), before);
    }
}

} // namespace
