/*
 * Tests repairSpikes, which reads a window of samples and moves each one that falls below the
 * highest earlier non-removed value up to that value, and also tests spikeWindowLast. FakeGraph
 * serves values, removed samples and earlier moves from memory. It logs each read and each stored
 * batch, and can throw a KvError at a chosen read or store. StripRecorder logs the status-strip
 * calls as text. The tests cover the count in both modes, progress, cancelling, batches of 4096,
 * failures that return the count reached, and agreement with single MovedPointStore stores.
 */
#include "analysis/SpikeRepair.h"
#include "common/WorkProgress.h"
#include "common/KvError.h"
#include "support/RecordingUserInterface.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace {

// A graph in memory: values from sample 1 on, removed samples, moved values,
// and every batch the repair stores. It can be told to fail.
class FakeGraph : public SpikeRepairSamples
{
public:
    // values[0] is sample 1.
    explicit FakeGraph(std::vector<double> values) : values(std::move(values)) {}

    bool pointRemoved(qint32 s) override { return removed.count(s) == 1; }
    double pointValue(qint32 s) override
    {
        // The tests' windows start at sample 1, so the default failReadAt of 0 never throws.
        if (s == failReadAt)
            throw KvError(KvErrorNr::FileAccess, QStringLiteral("record unreadable"), QStringLiteral("test"));
        // The read is logged only after the fail check, so a failing read leaves no entry.
        reads.push_back(s);
        const auto m = moved.find(s);
        // A moved value wins over the raw one, which is how a stored move raises the reference
        // seen by later reads.
        return m != moved.end() ? m->second : values.at(size_t(s) - 1);
    }
    void storeMovedPts(const std::vector<MovedPt> &points) override
    {
        // batches.size() + 1 is the 1-based number of this call, so failStoreAt 2 keeps the first
        // batch and throws on the second; the default 0 never matches.
        if (int(batches.size()) + 1 == failStoreAt)
            throw KvError(KvErrorNr::FileAccess, QStringLiteral("disk full"), QStringLiteral("test"));
        batches.push_back(points);
        // Stored values also go into moved, so a second pass reads the values after the repair.
        for (const MovedPt &p : points)
            moved[p.location] = p.value;
    }

    // Merges every batch into one map; a later batch overwrites an earlier entry at the same
    // location.
    std::map<qint32, double> storedPoints() const
    {
        std::map<qint32, double> points;
        for (const auto &batch : batches)
            for (const MovedPt &p : batch)
                points[p.location] = p.value;
        return points;
    }

    std::vector<double> values;
    std::set<qint32> removed;
    std::map<qint32, double> moved;
    std::vector<std::vector<MovedPt>> batches;
    std::vector<qint32> reads;
    // Sample whose pointValue throws.
    qint32 failReadAt = 0;
    int failStoreAt = 0; // the number of the storeMovedPts call that fails
};

// The status strip calls in order.
class StripRecorder : public RecordingUserInterface
{
public:
    // Each call is kept as text so a test can compare the whole sequence in order.
    void showBottomMsg(const QString &text) override { calls << QStringLiteral("show '%1'").arg(text); }
    void closeBottomMsg() override { calls << QStringLiteral("close"); }
    void setNrPts2move(qint32 count) override { calls << QStringLiteral("to move %1").arg(count); }
    void setNrPtsMoved(qint32 count) override { calls << QStringLiteral("moved %1").arg(count); }
    void letEventsRun() override { calls << QStringLiteral("events"); }
    QStringList calls;
};

// Gives 2 * count samples in pairs 10*(i+1), i: spikes(2) is 10, 0, 20, 1, so each second sample
// lies below its predecessor and count samples get moved.
std::vector<double> spikes(int count)
{
    // 0, 10, 1, 20, 2, 30, 3 ...: every other sample lies below its predecessor.
    std::vector<double> values;
    for (int i = 0; i < count; ++i) {
        values.push_back(10.0 * (i + 1));
        values.push_back(double(i));
    }
    return values;
}

// One repair window over a record: removed samples, moves stored before the run, the window's
// ends, and the expected location-to-value moves.
struct RepairCase
{
    const char *name;
    std::vector<double> values;
    std::set<qint32> removed;
    std::map<qint32, double> movedBefore;
    qint32 first, last;
    std::map<qint32, double> expectedMoves;
};

TEST(SpikeRepair, MovesEachSampleBelowTheRunningMaximumUpToIt)
{
    const std::vector<RepairCase> cases = {
        {"rising window", {1, 2, 2, 3, 9}, {}, {}, 1, 5, {}},
        {"spikes", {5, 7, 6, 6, 8, 7}, {}, {}, 1, 6, {{3, 7.0}, {4, 7.0}, {6, 8.0}}},
        {"removed sample inside a spike", {5, 7, 6, 2, 6, 8}, {4}, {}, 1, 6, {{3, 7.0}, {5, 7.0}}},
        {"removed peak sets no reference", {5, 9, 6, 8}, {2}, {}, 1, 4, {}},
        {"moved sample raises the reference", {5, 7, 6, 6}, {}, {{2, 9.0}}, 1, 4, {{3, 9.0}, {4, 9.0}}},
        {"window inside the record", {9, 1, 4, 3, 5, 0}, {}, {}, 3, 5, {{4, 4.0}}},
    };
    for (const RepairCase &c : cases) {
        // Both modes must return the same count; only the move mode may store.
        for (qint32 mode : {kCountSpikes, kMoveSpikes}) {
            FakeGraph graph(c.values);
            graph.removed = c.removed;
            graph.moved = c.movedBefore;
            StripRecorder ui;
            const qint32 count = repairSpikes(graph, c.first, c.last, 7, mode, ui);
            EXPECT_EQ(count, qint32(c.expectedMoves.size())) << c.name << " mode " << mode;
            // Every window is read from its first sample to its last.
            EXPECT_EQ(graph.reads.front(), c.first) << c.name;
            EXPECT_EQ(graph.reads.back(), c.last) << c.name;
            if (mode == kCountSpikes) {
                EXPECT_TRUE(graph.batches.empty()) << c.name;
                // A second count gives the same number, because counting stored nothing that could
                // change a reference.
                EXPECT_EQ(repairSpikes(graph, c.first, c.last, 7, mode, ui), count) << c.name << " again";
            } else {
                EXPECT_EQ(graph.storedPoints(), c.expectedMoves) << c.name;
            }
        }
    }
}

TEST(SpikeRepair, MovingShowsProgressEveryTwentyFifthSampleAndClosesTheStrip)
{
    // 120 samples with 60 spikes.
    FakeGraph graph(spikes(60));
    StripRecorder ui;
    EXPECT_EQ(repairSpikes(graph, 1, 120, 60, kMoveSpikes, ui), 60);
    // Progress shows at 0, after each 25 moves and at the final count, then events run and the
    // strip closes.
    EXPECT_EQ(ui.calls, QStringList({"show ''", "to move 60", "moved 0", "moved 25", "moved 50", "moved 60", "events",
                                     "close"}));
    EXPECT_EQ(ui.workTasks, QStringList({"Moving spikes"}));
    EXPECT_EQ(ui.workEnds, 1);

    StripRecorder counting;
    repairSpikes(graph, 1, 120, 0, kCountSpikes, counting);
    // Counting only reports 0 moved and lets events run.
    EXPECT_EQ(counting.calls, QStringList({"moved 0", "events"})) << "counting leaves the strip alone";
}

TEST(SpikeRepair, CancelStopsTheRepairAndLeavesTheStoredBatchesToTheCaller)
{
    FakeGraph graph(spikes(10000));
    StripRecorder ui;
    ui.cancelAtStep = 200; // a step every 25 moves: after the first batch of 4096 went to the store
    // Cancelling surfaces as WorkCancelled, yet the strip still closes and the work ends once.
    EXPECT_THROW(repairSpikes(graph, 1, 20000, 10000, kMoveSpikes, ui), WorkCancelled);
    EXPECT_EQ(graph.batches.size(), 1u);
    EXPECT_EQ(ui.calls.back(), QStringLiteral("close"));
    EXPECT_EQ(ui.workEnds, 1);
}

TEST(SpikeRepair, PointsGoToTheStoreInBatches)
{
    FakeGraph graph(spikes(10000));
    StripRecorder ui;
    // 10000 moves go to the store as 4096 + 4096 + 1808.
    EXPECT_EQ(repairSpikes(graph, 1, 20000, 10000, kMoveSpikes, ui), 10000);
    ASSERT_EQ(graph.batches.size(), 3u);
    EXPECT_EQ(graph.batches[0].size(), 4096u);
    EXPECT_EQ(graph.batches[2].size(), 10000u - 2 * 4096u);
    EXPECT_EQ(graph.batches[2].back().location, 20000);
    // Sample 20000 holds 9999 and is raised to the last peak, 10 * 10000.
    EXPECT_EQ(graph.batches[2].back().value, 100000.0);
}

TEST(SpikeRepair, FailuresEndQuietlyWithEveryPointFoundStoredAndCounted)
{
    // A record that cannot be read part-way: the points found before it are stored.
    {
        FakeGraph graph(spikes(100));
        // Samples 1 to 80 hold 40 spikes; the read of 81 throws and the repair returns 40 instead
        // of throwing.
        graph.failReadAt = 81;
        StripRecorder ui;
        EXPECT_EQ(repairSpikes(graph, 1, 200, 100, kMoveSpikes, ui), 40);
        EXPECT_EQ(graph.storedPoints().size(), 40u);
        EXPECT_EQ(ui.calls.mid(ui.calls.size() - 2), QStringList({"moved 40", "events"}));
        EXPECT_FALSE(ui.calls.contains("close")) << "the strip stays open with the count reached";
    }
    // A store that fails on its second batch: the first batch is all that counts.
    {
        FakeGraph graph(spikes(10000));
        // The second batch throws, so only the first 4096 points count and the third batch is
        // never tried.
        graph.failStoreAt = 2;
        StripRecorder ui;
        EXPECT_EQ(repairSpikes(graph, 1, 20000, 10000, kMoveSpikes, ui), 4096);
        EXPECT_EQ(graph.batches.size(), 1u) << "no store after the failed one";
        EXPECT_EQ(ui.calls.mid(ui.calls.size() - 2), QStringList({"moved 4096", "events"}));
        EXPECT_FALSE(ui.calls.contains("close"));
    }
    // Counting stops at the failure with what it counted.
    {
        FakeGraph graph(spikes(100));
        graph.failReadAt = 81;
        StripRecorder ui;
        // Counting also stops at the failed read with 40.
        EXPECT_EQ(repairSpikes(graph, 1, 200, 0, kCountSpikes, ui), 40);
    }
}

// A graph whose moved points live in a real store, wired as the data set
// wires it: one batch store and one counter update per batch.
class StoredGraph : public SpikeRepairSamples
{
public:
    // Holds a reference, so the store must outlive the graph.
    StoredGraph(std::vector<double> values, MovedPointStore &store) : m_values(std::move(values)), m_store(store) {}

    bool pointRemoved(qint32) override { return false; }
    double pointValue(qint32 s) override
    {
        double value = m_values.at(size_t(s) - 1);
        // Goes through findMoved just as the single-store loop below does, so both see the same
        // values.
        m_store.findMoved(s, value);
        return value;
    }
    void storeMovedPts(const std::vector<MovedPt> &points) override
    {
        qint32 newlyMoved = 0;
        // newlyMoved is added even when the store throws, then the error is passed on to the
        // repair.
        try {
            m_store.storeMovedBatch(points, newlyMoved);
        } catch (...) {
            movedCounter += newlyMoved;
            throw;
        }
        movedCounter += newlyMoved;
    }

    qint32 movedCounter = 0;

private:
    std::vector<double> m_values;
    MovedPointStore &m_store;
};

TEST(SpikeRepair, RepairThroughTheStoreLeavesTheFilesAndCounterOfSingleStores)
{
    // 5000 spikes over pages 1 to 5 of their slots, four of them moved before.
    TempDir dir;
    const std::vector<double> values = spikes(5000);
    // Sample 7 is raised from 40 to 100, and 100 becomes the reference for the samples after it.
    // The odd samples 9 to 17 (50 to 90) then become spikes, while sample 19 (100) equals the
    // reference and stays. The other three earlier moves sit on samples that are moved anyway.
    const std::vector<MovedPt> earlier = {{2, 1.5}, {4000, 2.5}, {9998, 3.5}, {7, 100.0}};

    MovedPointStore single;
    single.setup(dir.path(QStringLiteral("single.ml01")), dir.path(QStringLiteral("single.mv01")));
    MovedPointStore batched;
    batched.setup(dir.path(QStringLiteral("batched.ml01")), dir.path(QStringLiteral("batched.mv01")));
    for (const MovedPt &p : earlier) {
        single.storeMoved(p.location, p.value);
        batched.storeMoved(p.location, p.value);
    }

    // The repair as single stores would make it, sample by sample.
    qint32 singleCounter = qint32(earlier.size());
    qint32 singleMoves = 0;
    double reference = 0;
    for (qint32 s = 1; s <= 10000; ++s) {
        double value = values[s - 1];
        single.findMoved(s, value);
        // The first sample always sets the reference; a value equal to it neither raises nor
        // moves.
        if (s == 1 || value > reference) {
            reference = value;
        } else if (value < reference) {
            ++singleMoves;
            // The counter grows where storeMoved returns false; the batched path must reach the
            // same total through newlyMoved.
            if (!single.storeMoved(s, reference))
                ++singleCounter;
        }
    }
    ASSERT_EQ(singleMoves, 5000 + 5) << "the point moved to 100 makes five more spikes";

    StoredGraph graph(values, batched);
    // Starts from the four earlier moves, as singleCounter does.
    graph.movedCounter = qint32(earlier.size());
    StripRecorder ui;
    EXPECT_EQ(repairSpikes(graph, 1, 10000, 0, kMoveSpikes, ui), singleMoves);
    EXPECT_EQ(graph.movedCounter, singleCounter);
    // Byte-for-byte equal files on both sides.
    EXPECT_EQ(TempDir::read(dir.path(QStringLiteral("batched.ml01"))),
              TempDir::read(dir.path(QStringLiteral("single.ml01"))));
    EXPECT_EQ(TempDir::read(dir.path(QStringLiteral("batched.mv01"))),
              TempDir::read(dir.path(QStringLiteral("single.mv01"))));
}

TEST(SpikeRepair, WindowEndsTwoSamplesPastTheStopButBeforeTheLastSample)
{
    // spikeWindowLast gives the stop plus 2, capped at one below the last sample: 10 gives 12, 97
    // and 99 both give 99, and at the qint32 maximum it gives the maximum minus one without
    // overflowing.
    EXPECT_EQ(spikeWindowLast(10, 100), 12);
    EXPECT_EQ(spikeWindowLast(97, 100), 99);
    EXPECT_EQ(spikeWindowLast(99, 100), 99);
    EXPECT_EQ(spikeWindowLast(std::numeric_limits<qint32>::max(), std::numeric_limits<qint32>::max()),
              std::numeric_limits<qint32>::max() - 1);
}

} // namespace
