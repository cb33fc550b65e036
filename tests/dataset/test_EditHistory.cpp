// Taking edits back: every file of the set returns byte for byte, counters
// included, and a set changed by another program since is left alone.
#include "graphs/core/HubFixture.h"
#include "dataset/CurveAnalysis.h"
#include "dataset/SubGraphOffset.h"

#include "analysis/SpikeRepair.h"
#include "common/SafeFileWriter.h"
#include "common/WorkProgress.h"

#include <QDir>
#include <QFileInfo>
#include <map>

using namespace hubtest;

namespace {

using Files = std::map<QString, QByteArray>;

// Every file of the folder but the lock, which only says someone edits.
Files filesOf(const TempDir &dir)
{
    Files files;
    const QDir folder(dir.path());
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden))
        if (!name.endsWith(QLatin1String(".lock")))
            files[name] = TempDir::read(folder.absoluteFilePath(name));
    return files;
}

constexpr qint32 kScopeSub = 3; // a sub-graph of a scope channel
constexpr qint32 kVodSub = 4;   // a sub-graph of a VOD channel

class EditHistoryTest : public ::testing::Test, public HubFixture
{
protected:
    // A scope channel and a VOD channel, each with a sub-graph.
    DataSet &openTwoChannels()
    {
        DatasetGen::DatasetSpec spec;
        spec.kind = "osv";
        spec.channels.assign(2, DatasetGen::ChannelSpec{});
        spec.channels[1].scope = true;
        spec.events = {{2, 0.0, 0.1, -3.0, 3.0, true, "pulse", false}, {1, 0.0, 0.1, 0.0, 2.0, true, "vod", false}};
        DataSet &ds = open(generate(spec).settingsFile);
        EXPECT_EQ(ds.graphCount(), 4);
        return ds;
    }
    // Graph 2 over a rising distance with a downward spike at sample 4.
    DataSet &openSpiky()
    {
        return open(writeHandMadeSetWithEvent(dir, {900, 800, 700, 950, 500, 400, 300, 200}));
    }
};

TEST_F(EditHistoryTest, EachKindOfEditComesBackByteForByteAndGoesAgain)
{
    struct Case
    {
        const char *name;
        bool spiky;
        qint32 graph;
        std::function<void(DataSet &)> edit;
    };
    const Case cases[] = {
        {"point removal", false, kVodSub, [](DataSet &ds) { graphOf(ds, kVodSub)->removePt(graphOf(ds, kVodSub)->X()[9], 10); }},
        {"point move", false, kScopeSub, [](DataSet &ds) { graphOf(ds, kScopeSub)->movePt(graphOf(ds, kScopeSub)->X()[9], 1.25, 10); }},
        {"spike repair", true, 2,
         [](DataSet &ds) {
             qint32 count = 0;
             CurveAnalysis(ds).removeSpikes(2, 1.0, 7.0, count, kCountSpikes);
             ASSERT_GT(count, 0);
             CurveAnalysis(ds).removeSpikes(2, 1.0, 7.0, count, kMoveSpikes);
         }},
        {"offset", false, kScopeSub, [](DataSet &ds) { graphOf(ds, kScopeSub)->offsetToPoint(30); }},
        {"sub-graph deletion", false, kScopeSub, [](DataSet &ds) { graphOf(ds, kScopeSub)->deleteCurGraph(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        hub.closeAllDataSets();
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        DataSet &ds = c.spiky ? openSpiky() : openTwoChannels();
        // A moved point and a removed one already there, so that the edit changes existing files.
        ds.storeMovedPtAtIndex(c.graph, 2, 0.5);
        ds.storeRemovedPt(graphOf(ds, c.graph)->X()[2], c.graph, 1);
        ds.editHistory().clear();

        const Files before = filesOf(dir);
        c.edit(ds);
        const Files after = filesOf(dir);
        ASSERT_NE(after, before);
        ASSERT_TRUE(ds.editHistory().canUndo());

        ds.undoEdit();
        EXPECT_EQ(filesOf(dir), before);
        EXPECT_FALSE(ds.editHistory().canUndo());
        ASSERT_TRUE(ds.editHistory().canRedo());
        ds.redoEdit();
        EXPECT_EQ(filesOf(dir), after);
        ds.undoEdit();
        EXPECT_EQ(filesOf(dir), before);
    }
}

TEST_F(EditHistoryTest, AStepKeepsThePointAndPlotFilesOfEveryEventAndNothingElse)
{
    const QString settings = dir.write("A.kvp", "[Settings]\r\n");
    // Events from 100 on get three digits in their point files' names.
    const QStringList kept{"A.r01", "A.s99", "A.t05", "A.ml01", "A.mv01", "A.ml100", "A.mv299", "A.plot001", "A.plot150"};
    const QStringList left{"A.plot000", "A.raw", "B.mv01", "A.kvp.lock", ".A.mv01.pending", "A.txt"};
    for (const QString &name : kept + left)
        dir.write(name, name.toUtf8());
    EditHistory history;
    history.setSettingsFile(settings);
    QStringList names;
    for (const auto &[path, bytes] : history.snapshot())
        names << QFileInfo(path).fileName();
    QStringList expected = QStringList{"A.kvp"} + kept;
    expected.sort();
    EXPECT_EQ(names, expected) << names.join(u' ').toStdString();
}

TEST_F(EditHistoryTest, TheGraphShowsWhatTheFilesGiveBack)
{
    DataSet &ds = openSpiky();
    const auto plotted = [&ds](qint32 graph) {
        const Graph &g = *graphOf(ds, graph);
        return std::vector<double>(g.Y().begin(), g.Y().begin() + g.pointCount());
    };
    const std::vector<double> original = plotted(2);
    Graph *g = graphOf(ds, 2);
    g->removePt(g->X()[4], 5);
    // As the set's files give the edited graph.
    g->replotWithNewTable(1.0);
    const std::vector<double> edited = plotted(2);
    ASSERT_NE(edited, original);
    ds.undoEdit();
    EXPECT_EQ(plotted(2), original);
    ds.redoEdit();
    EXPECT_EQ(plotted(2), edited);

    // A deleted sub-graph comes back in a window of its own, and goes again.
    graphOf(ds, 2)->deleteCurGraph();
    const qint32 back = ds.undoEdit();
    ASSERT_GT(back, 2);
    ASSERT_NE(graphOf(ds, back), nullptr);
    EXPECT_EQ(plotted(back), edited);
    EXPECT_EQ(ds.redoEdit(), 0);
    EXPECT_TRUE(ds.settings().isTrue(SettingsFile::eventSection(1), QStringLiteral("Graph Deleted")));
}

TEST_F(EditHistoryTest, ASetChangedUnderneathIsLeftAsItIs)
{
    DataSet &ds = openTwoChannels();
    ds.storeMovedPtAtIndex(kScopeSub, 5, 2.0);
    // Another program edits the set after the move.
    setKey(ds.settingsFileName(), "Event1", "EventTitle", "theirs");
    const Files theirs = filesOf(dir);
    try {
        ds.undoEdit();
        FAIL() << "undo went through";
    } catch (const KvError &e) {
        EXPECT_EQ(e.description(), EditHistory::kChangedMsg);
    }
    EXPECT_EQ(filesOf(dir), theirs);
    EXPECT_TRUE(ds.editHistory().canUndo());

    // Nothing to take back is said so, and writes nothing either.
    ds.editHistory().clear();
    EXPECT_THROW(ds.undoEdit(), KvError);
    EXPECT_THROW(ds.redoEdit(), KvError);
    EXPECT_EQ(filesOf(dir), theirs);
}

TEST_F(EditHistoryTest, ANewEditDropsWhatWasUndoneAndOldStepsGo)
{
    DataSet &ds = openTwoChannels();
    ds.storeMovedPtAtIndex(kScopeSub, 5, 2.0);
    ds.undoEdit();
    ds.storeMovedPtAtIndex(kScopeSub, 6, 2.0);
    EXPECT_FALSE(ds.editHistory().canRedo());

    for (qint32 i = 0; i < EditHistory::kMaxSteps + 5; ++i)
        ds.storeMovedPtAtIndex(kScopeSub, 7, double(i));
    qint32 undone = 0;
    while (ds.editHistory().canUndo()) {
        ds.undoEdit();
        ++undone;
    }
    EXPECT_EQ(undone, EditHistory::kMaxSteps);
}

// A cancelled edit puts back what it had already written, keeps no step and
// leaves the step that was undone before it to be redone.
TEST_F(EditHistoryTest, ACancelledEditLeavesTheFilesAndTheHistoryAsTheyWere)
{
    DataSet &ds = openSpiky();
    ds.storeMovedPtAtIndex(2, 2, 0.5);
    ds.undoEdit();
    const Files before = filesOf(dir);
    const std::vector<double> plottedBefore(graphOf(ds, 2)->Y().begin(),
                                            graphOf(ds, 2)->Y().begin() + graphOf(ds, 2)->pointCount());

    EXPECT_THROW(ds.recordEdit(2,
                               [&ds] {
                                   ds.storeMovedPtAtIndex(2, 3, 0.75);
                                   ds.storeMovedPtAtIndex(2, 4, 0.75);
                                   throw WorkCancelled{};
                               }),
                 WorkCancelled);
    EXPECT_EQ(filesOf(dir), before);
    EXPECT_FALSE(ds.editHistory().canUndo());
    EXPECT_TRUE(ds.editHistory().canRedo());

    // The spike repair, cancelled at its first step: nothing moved, nothing shown moved.
    ui.cancelAtStep = 1;
    qint32 count = 1;
    EXPECT_THROW(CurveAnalysis(ds).removeSpikes(2, 1.0, 7.0, count, kMoveSpikes), WorkCancelled);
    EXPECT_EQ(filesOf(dir), before);
    const Graph &g = *graphOf(ds, 2);
    EXPECT_EQ(std::vector<double>(g.Y().begin(), g.Y().begin() + g.pointCount()), plottedBefore);
    EXPECT_TRUE(ds.editHistory().canRedo());
}

// A change kept in memory beside the files: a step of its own even without
// files, put back after the files on undo and made again after them on redo,
// put back at once when its edit is cancelled, and nothing outside a recording.
TEST_F(EditHistoryTest, ChangesKeptInMemoryFollowTheirStep)
{
    DataSet &ds = openSpiky();
    EditHistory &history = ds.editHistory();
    std::vector<std::pair<char, bool>> calls;
    Files filesAtCall;
    const auto change = [&](char name) {
        return [&, name](bool forward) {
            calls.emplace_back(name, forward);
            filesAtCall = filesOf(dir);
        };
    };
    history.keepInMemory(change('x'), 1);
    EXPECT_FALSE(history.canUndo());

    const Files before = filesOf(dir);
    ds.recordEdit(2, [&] {
        history.keepInMemory(change('a'), 1);
        ds.storeMovedPtAtIndex(2, 2, 0.5);
        history.keepInMemory(change('b'), 1);
    });
    const Files after = filesOf(dir);
    ds.recordEdit(2, [&] { history.keepInMemory(change('c'), 1); });
    EXPECT_TRUE(calls.empty());

    ds.undoEdit();
    EXPECT_EQ(calls, (std::vector<std::pair<char, bool>>{{'c', false}}));
    calls.clear();
    ds.undoEdit();
    EXPECT_EQ(calls, (std::vector<std::pair<char, bool>>{{'b', false}, {'a', false}}));
    EXPECT_EQ(filesAtCall, before);
    calls.clear();
    ds.redoEdit();
    EXPECT_EQ(calls, (std::vector<std::pair<char, bool>>{{'a', true}, {'b', true}}));
    EXPECT_EQ(filesAtCall, after);
    calls.clear();

    EXPECT_THROW(ds.recordEdit(2,
                               [&] {
                                   history.keepInMemory(change('d'), 1);
                                   throw WorkCancelled{};
                               }),
                 WorkCancelled);
    EXPECT_EQ(calls, (std::vector<std::pair<char, bool>>{{'d', false}}));
    EXPECT_TRUE(history.canRedo());
}

} // namespace
