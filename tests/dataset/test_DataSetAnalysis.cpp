// The VOD line and the spike repair as the data set runs them: the samples
// of a time window read through the graph's table and its edited points.
#include "graphs/core/HubFixture.h"
#include "dataset/CurveAnalysis.h"

#include "analysis/LineFit.h"
#include "analysis/SpikeRepair.h"
#include "common/SafeFileWriter.h"
#include "datafiles/SettingsFile.h"

#include <QDir>
#include <QFileInfo>
#include <functional>

using namespace hubtest;

namespace {

using Line = LineFitResult;

// Wraps CurveAnalysis::slopeInterceptAverage, which takes the two times before the graph number,
// so that every test calls it in graph-then-times order; the window is given in the times the set
// shows.
Line fit(DataSet &ds, qint32 graph, double t1, double t2)
{
    return CurveAnalysis(ds).slopeInterceptAverage(t1, t2, graph);
}

// Samples of a hand-made set lie at s ms; graph 2 is an event graph over all of them.
class DataSetLine : public ::testing::Test, public HubFixture
{
protected:
    // Every sample gets code 500, so the table gives a flat curve; only the moved values a test
    // stores can put a slope into the line.
    DataSet &openFlat(size_t samples)
    {
        return open(writeHandMadeSetWithEvent(dir, std::vector<quint16>(samples, 500)));
    }
};

// Sample s lies at s ms, so moved values 10, 20 and 30 at samples 1 to 3 lie on y = 10x: slope 10,
// intercept 0, average 60 / 3 = 20.
TEST_F(DataSetLine, MovedValuesEnterTheLineAndRemovedSamplesStayOut)
{
    DataSet &ds = openFlat(8);
    for (qint32 s = 1; s <= 3; ++s)
        ds.storeMovedPtAtIndex(2, s, 10.0 * s);

    // The pair is given in both orders to show that the fit takes the window the same way when t1
    // is after t2.
    for (const auto &[t1, t2] : {std::pair{1.0, 3.0}, std::pair{3.0, 1.0}}) {
        const Line l = fit(ds, 2, t1, t2);
        ASSERT_TRUE(l.success);
        EXPECT_NEAR(l.slope, 10.0, 1e-12);
        EXPECT_NEAR(l.intercept, 0.0, 1e-12);
        EXPECT_NEAR(l.average, 20.0, 1e-12);
    }

    // A wild sample, removed, changes nothing; the samples after it still count.
    ds.storeMovedPtAtIndex(2, 4, 1000.0);
    // Sample 4 lies at 4 ms. With it removed, the window 1 to 5 holds 10, 20, 30 and 50, which all
    // lie on y = 10x, and the average is 110 / 4 = 27.5. If the removed sample were still counted,
    // 1000 would pull all three numbers off.
    ds.storeRemovedPt(4.0, 2, 1);
    ds.storeMovedPtAtIndex(2, 5, 50.0);
    const Line l = fit(ds, 2, 1.0, 5.0);
    ASSERT_TRUE(l.success);
    EXPECT_NEAR(l.slope, 10.0, 1e-12);
    EXPECT_NEAR(l.intercept, 0.0, 1e-12);
    EXPECT_NEAR(l.average, 27.5, 1e-12);
}

// In every case the fit must report failure and leave slope, intercept and average at zero rather
// than at a half-computed value.
TEST_F(DataSetLine, RangesWithoutTwoUsableSamplesFailAndSetNothing)
{
    DataSet &ds = openFlat(8);
    // Samples 5 and 6 are removed before any case runs, so the last two cases see only removed
    // samples, or one usable sample, in their windows.
    ds.storeRemovedPt(5.0, 2, 1);
    ds.storeRemovedPt(6.0, 2, 1);
    struct Case
    {
        const char *name;
        double t1, t2;
    };
    // Times 2.2 and 1.8 both go to the nearest sample, 2. The window 5 to 6 holds only removed
    // samples. The window 4 to 6 keeps only sample 4.
    const Case cases[] = {
        {"both times on one sample", 2.2, 1.8},
        {"every sample removed", 5.0, 6.0},
        {"all but one removed", 4.0, 6.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Line l = fit(ds, 2, c.t1, c.t2);
        EXPECT_FALSE(l.success);
        EXPECT_EQ(l.slope, 0); // a failed fit gives no line
        EXPECT_EQ(l.intercept, 0);
        EXPECT_EQ(l.average, 0);
    }
}

// Graph 1 is the channel graph itself. Its line must match, to the last ulp, a LineFit fed
// directly with the generator's expected values at each sample's record time.
TEST_F(DataSetLine, ChannelGraphGivesTheLineThroughItsTableValues)
{
    // 1 MHz with 512 samples before the trigger: sample s lies at (s - 512) us.
    DatasetGen::DatasetSpec spec;
    spec.channels[0].vod = 6500;
    const auto gen = generate(spec);
    DataSet &ds = open(gen.settingsFile);
    const SampleTiming timing = ds.timing();
    struct Case
    {
        const char *name;
        double t1, t2;
        qint32 first, last;
    };
    // At 1 us per sample, -0.010 ms is 10 samples before sample 512, so sample 502, and 0.010 ms
    // is sample 522. The window 0.050 to 0.450 ms covers samples 562 to 962 in either order.
    const Case cases[] = {
        // Record times that sum to 0 are no failure.
        {"evenly around time 0", -0.010, 0.010, 502, 522},
        {"probe being consumed", 0.050, 0.450, 562, 962},
        {"times in reverse order", 0.450, 0.050, 562, 962},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LineFit direct;
        direct.addSamples(c.first, c.last, [&](qint32 s, double &x, double &y) {
            // This is the same record time that the data set computes from its timing: sample
            // index times step, plus the start offset.
            x = s * timing.stepMs + timing.startMs;
            // Samples are numbered from 1, so sample s is entry s - 1 of the generated values.
            y = gen.expectedValues[0][size_t(s - 1)];
            return true;
        });
        const LineFitResult want = direct.result();
        const Line l = fit(ds, 1, c.t1, c.t2);
        ASSERT_TRUE(l.success);
        EXPECT_DOUBLE_EQ(l.slope, want.slope);
        EXPECT_DOUBLE_EQ(l.intercept, want.intercept);
        EXPECT_DOUBLE_EQ(l.average, want.average);
    }
}

// EXPECT_EQ on doubles demands identical bits, so the data set's fit must add the same samples, in
// the same order and with the same x and y, as a LineFit fed from the graph's own sample reader.
TEST_F(DataSetLine, AnUneditedGraphGivesTheBitsOfASampleBySampleFit)
{
    // Three channels rotated so that channel 3's last frame runs past the
    // file's end; the first samples lie under the settings block.
    DatasetGen::DatasetSpec spec;
    spec.kind = "osv";
    spec.pointsPerChannel = 3000;
    spec.channels.assign(3, DatasetGen::ChannelSpec{});
    spec.channels[1].scope = true;
    spec.astopChannel = 2;
    spec.spikes = 10;
    DataSet &ds = open(generate(spec).settingsFile);
    const SampleTiming timing = ds.timing();
    // Turns a sample number into the time the fit is given: its record time in ms, divided by the
    // timing factor.
    const auto timeOf = [&](qint32 s) { return (s * timing.stepMs + timing.startMs) / timing.factor; };
    for (qint32 channel = 1; channel <= 3; ++channel) {
        // These windows are the whole record up to sample 2999, a short window at the start, and a
        // window that runs from the middle to the end. They reach the samples near both file edges
        // that the comment above describes.
        for (const auto &[first, last] : {std::pair{1, 2999}, {2, 200}, {150, 2999}}) {
            SCOPED_TRACE(testing::Message() << "channel " << channel << ", samples " << first << " to " << last);
            // Each case gets a fresh reader, so no read position carries over from the case
            // before.
            GraphSampleReader reader = ds.sampleReader(channel);
            LineFit bySample;
            bySample.addSamples(first, last, [&](qint32 s, double &x, double &y) {
                x = reader.recordTimeMs(s);
                y = reader.value(s);
                return true;
            });
            const LineFitResult want = bySample.result();
            const Line l = fit(ds, channel, timeOf(first), timeOf(last));
            ASSERT_TRUE(l.success);
            EXPECT_EQ(l.slope, want.slope);
            EXPECT_EQ(l.intercept, want.intercept);
            EXPECT_EQ(l.average, want.average);
        }
    }
}

// The factor 1000 shows ms as seconds. Window 0.002 to 0.004 s must pick samples 2 to 4, which
// hold 20, 30 and 40, so the slope stays 10 per ms (not 10000 per s) and the average is 30.
TEST_F(DataSetLine, ChangedTimePicksSamplesByDisplayTimeAndKeepsTheSlopePerMs)
{
    const QByteArray event = "[Event1]\r\nEventChannelNr=1\r\nStartTimeInMilliSec=0.001\r\nEndTimeMilliSec=0.007\r\n"
                             "YS=F\r\nEventTitle=seconds\r\n";
    DataSet &ds = open(writeHandMadeSet(
        dir, std::vector<quint16>(8, 500),
        "NrEventGraphs=1\r\nChange Time=T\r\nChange Time Factor=1000\r\nChange Time Units=s\r\n", event));
    ASSERT_EQ(ds.timeUnits(), "s");
    // Samples 2 to 4 on a line; their neighbours far off it.
    for (qint32 s = 1; s <= 6; ++s)
        ds.storeMovedPtAtIndex(2, s, s >= 2 && s <= 4 ? 10.0 * s : 500.0);

    const Line l = fit(ds, 2, 0.002, 0.004);
    ASSERT_TRUE(l.success);
    EXPECT_NEAR(l.slope, 10.0, 1e-12);
    EXPECT_NEAR(l.intercept, 0.0, 1e-12);
    EXPECT_NEAR(l.average, 30.0, 1e-12);
}

class DataSetSpikes : public ::testing::Test, public HubFixture
{
protected:
    // The table falls with the code, so these codes read 5, 7, 6, 6, 8, 7 in
    // shape: samples 3, 4 and 6 are spikes, 3 and 4 up to sample 2's value, 6
    // up to sample 5's. Sample 8, the last of the record, is a deep dip.
    static std::vector<quint16> spikeCodes() { return {600, 400, 500, 500, 300, 400, 300, 900}; }

    // Gives the point file of the given kind for event 1, the event graph these tests edit as
    // graph 2.
    static QString pointFile(const DataSet &ds, int kind) { return ds.settings().customFileName(kind, 1); }
    // Gives the value that channel 1's table gives for a raw code, so that tests can store moved
    // values in the same units the curve uses.
    static double v(DataSet &ds, quint16 code) { return ds.channelTable(1).valueOfCode(code, false); }

    // Counting mode only reports through n, so n starts at 0 and the call's result is read back
    // from it.
    static qint32 count(DataSet &ds, qint32 graph, double start, double stop)
    {
        qint32 n = 0;
        CurveAnalysis(ds).removeSpikes(graph, start, stop, n, kCountSpikes);
        return n;
    }
};

TEST_F(DataSetSpikes, CountSeesTheEditedCurveOfItsWindow)
{
    struct Case
    {
        const char *name;
        std::function<void(DataSet &)> edit;
        double stop;
        qint32 want;
    };
    const Case cases[] = {
        {"plain", [](DataSet &) {}, 4.0, 3},
        {"a removed spike sample is not counted", [](DataSet &ds) { ds.storeRemovedPt(3.0, 2, 1); }, 4.0, 2},
        // Sample 2 moved above all: everything after it lies below.
        {"a moved sample raises the reference",
         [](DataSet &ds) { ds.storeMovedPtAtIndex(2, 2, v(ds, 300) + 1.0); }, 4.0, 4},
        // The window ends at sample N - 1 = 7, so the dip at sample 8 is not in it.
        {"a window at the end stops before the last sample", [](DataSet &) {}, 7.0, 3},
        {"a window that ends two samples early misses sample 6", [](DataSet &) {}, 3.0, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes and opens a fresh set, and closes it at the end, so the edits of one
        // case never reach the next.
        DataSet &ds = open(writeHandMadeSetWithEvent(dir, spikeCodes()));
        c.edit(ds);
        EXPECT_EQ(count(ds, 2, 1.0, c.stop), c.want);
        // The second count must agree with the first, which shows that counting stores no edits of
        // its own.
        EXPECT_EQ(count(ds, 2, 1.0, c.stop), c.want) << "counting twice";
        hub.closeAllDataSets();
    }
}

TEST_F(DataSetSpikes, RepairStoresWhatSingleStoresWouldAndCountsOnce)
{
    // The same set twice, with one spike sample and one other sample moved before.
    const auto prepare = [&](const QString &name) -> DataSet & {
        const QString file = writeHandMadeSetWithEvent(dir, spikeCodes());
        const QString renamed = dir.path(name + ".kvp");
        EXPECT_TRUE(QFile::rename(file, renamed));
        EXPECT_TRUE(QFile::rename(dir.path("hand.raw"), dir.path(name + ".raw")));
        DataSet &ds = open(renamed);
        ds.storeMovedPtAtIndex(2, 4, v(ds, 550)); // still a spike
        ds.storeMovedPtAtIndex(2, 7, v(ds, 300)); // not one
        return ds;
    };
    DataSet &single = prepare("single");
    DataSet &batch = prepare("batch");

    // Samples 3, 4 and 6 still count as spikes. Sample 7, moved to code 300's value, is not one.
    // The counter holds 2, one for each moved sample.
    EXPECT_EQ(count(batch, 2, 1.0, 4.0), 3);
    EXPECT_FALSE(QFileInfo::exists(pointFile(batch, SettingsFile::kRemovedPtsFile)));
    EXPECT_EQ(key(batch.settingsFileName(), "Event1", "Moved"), "2") << "counting wrote nothing";

    // The counter comes in holding the count from before, 3, and leaves holding the number of
    // points the repair stored, which is 3 again.
    qint32 moved = 3;
    CurveAnalysis(batch).removeSpikes(2, 1.0, 4.0, moved, kMoveSpikes);
    EXPECT_EQ(moved, 3);
    EXPECT_EQ(ui.ptsToMove, 3);
    ASSERT_FALSE(ui.ptsMovedReports.empty());
    EXPECT_EQ(ui.ptsMovedReports.back(), 3);
    EXPECT_EQ(count(batch, 2, 1.0, 4.0), 0);

    // These are the stores the repair is expected to make: samples 3 and 4 go up to sample 2's
    // value, and sample 6 to sample 5's.
    for (const auto &[s, code] : {std::pair{3, 400}, std::pair{4, 400}, std::pair{6, 300}})
        single.storeMovedPtAtIndex(2, s, v(single, quint16(code)));
    // Sample 4 was already counted as moved, so the counter is 2 + 3 - 1 = 4 and not 5. Both sets
    // must also leave byte-for-byte equal point files.
    EXPECT_EQ(key(batch.settingsFileName(), "Event1", "Moved"), "4");
    EXPECT_EQ(key(single.settingsFileName(), "Event1", "Moved"), "4");
    for (int kind : {SettingsFile::kMovedPtsLocationFile, SettingsFile::kMovedPtsValueFile})
        EXPECT_EQ(TempDir::read(pointFile(batch, kind)), TempDir::read(pointFile(single, kind))) << kind;
}

TEST_F(DataSetSpikes, RepairOverSeveralBatchesAddsEveryBatchToTheCounter)
{
    // Every other sample dips: more spikes than one batch of stores holds.
    constexpr qint32 kSpikes = 4100;
    std::vector<quint16> codes;
    for (qint32 i = 0; i < kSpikes + 1; ++i)
        codes.insert(codes.end(), {100, 200});
    DataSet &ds = open(writeHandMadeSetWithEvent(dir, codes));
    const double stop = double(codes.size());

    qint32 moved = count(ds, 2, 1.0, stop);
    ASSERT_EQ(moved, kSpikes);
    int syncs = 0;
    // The hook counts each Sync step the writer passes through. It is cleared right after the
    // repair so that later writes in the test do not run it.
    SafeFileWriter::setFaultHookForTesting([&syncs](SafeWriteStep step) {
        syncs += step == SafeWriteStep::Sync;
        return 0;
    });
    CurveAnalysis(ds).removeSpikes(2, 1.0, stop, moved, kMoveSpikes);
    SafeFileWriter::setFaultHookForTesting({});
    EXPECT_EQ(syncs, 1) << "the whole repair reaches the disk at once";
    EXPECT_EQ(moved, kSpikes);
    EXPECT_EQ(key(ds.settingsFileName(), "Event1", "Moved"), QString::number(kSpikes));

    // The same points stored one at a time leave the same files.
    MovedPointStore single;
    single.setup(dir.path("single.ml"), dir.path("single.mv"));
    // Each dip is raised to the value of code 100, its neighbours' value, so the single stores use
    // that same value for every even sample up to 8200.
    const double top = v(ds, 100);
    for (qint32 s = 2; s <= 2 * kSpikes; s += 2)
        single.storeMoved(s, top);
    EXPECT_EQ(TempDir::read(pointFile(ds, SettingsFile::kMovedPtsLocationFile)), TempDir::read(dir.path("single.ml")));
    EXPECT_EQ(TempDir::read(pointFile(ds, SettingsFile::kMovedPtsValueFile)), TempDir::read(dir.path("single.mv")));
}

// Graph 1 is a channel graph. Counting its spikes is allowed, but a repair must throw before any
// progress starts or any point is stored.
TEST_F(DataSetSpikes, ChannelGraphIsCountedButNeverRepaired)
{
    DataSet &ds = open(writeHandMadeSetWithEvent(dir, spikeCodes()));
    EXPECT_EQ(count(ds, 1, 1.0, 4.0), 3);
    qint32 moved = 3;
    try {
        CurveAnalysis(ds).removeSpikes(1, 1.0, 4.0, moved, kMoveSpikes);
        ADD_FAILURE() << "a channel graph was repaired";
    } catch (const KvError &e) {
        EXPECT_EQ(e.number(), DataSet::kErrOriginalGraph);
    }
    EXPECT_EQ(ui.ptsToMove, 0) << "no progress was started";
    EXPECT_EQ(count(ds, 1, 1.0, 4.0), 3);
}

// Folders at the point files' paths make every write fail. The repair must then report 0 moved
// points, leave the Moved key unwritten, and show no message to the user.
TEST_F(DataSetSpikes, StoreFailureEndsTheRepairQuietlyWithTheCounterUntouched)
{
    DataSet &ds = open(writeHandMadeSetWithEvent(dir, spikeCodes()));
    // A folder where the point files belong: nothing can be written.
    ASSERT_TRUE(QDir().mkpath(pointFile(ds, SettingsFile::kMovedPtsValueFile)));
    ASSERT_TRUE(QDir().mkpath(pointFile(ds, SettingsFile::kMovedPtsLocationFile)));
    qint32 moved = 3;
    CurveAnalysis(ds).removeSpikes(2, 1.0, 4.0, moved, kMoveSpikes);
    EXPECT_EQ(moved, 0);
    ASSERT_FALSE(ui.ptsMovedReports.empty());
    EXPECT_EQ(ui.ptsMovedReports.back(), 0);
    EXPECT_EQ(key(ds.settingsFileName(), "Event1", "Moved"), "<absent>");
    EXPECT_TRUE(ui.messages.empty());
}

// A raw file with four samples is present, yet a set with this collector reports no raw data. Both
// the fit and a mere count must throw kErrNoSamples with the text given.
TEST(DataSetWithoutRawData, RefusesLineAndRepair)
{
    HubFixture f;
    const QByteArray ini = "[Settings]\r\nDataCollector=Other\r\nNrChannels=1\r\nSampleSpeedInHz=1000\r\n"
                           "PreTriggerPts=0\r\nLength unit for unit resistance=m\r\n"
                           "[Channel1]\r\nVS0=1000\r\nUnit resistance=10\r\nMinVoltage=0\r\nMaxVoltage=5\r\n";
    f.dir.write("other.raw", rawWords({500, 500, 500, 500}));
    DataSet &ds = f.open(f.dir.write("other.kvp", ini));
    ASSERT_FALSE(ds.hasRawData());
    const auto expectRefused = [](const std::function<void()> &operation) {
        try {
            operation();
            ADD_FAILURE() << "no refusal";
        } catch (const KvError &e) {
            EXPECT_EQ(e.number(), DataSet::kErrNoSamples);
            EXPECT_EQ(e.description(), "This data set has no raw data to work on.");
        }
    };
    expectRefused([&] { fit(ds, 1, 1.0, 3.0); });
    expectRefused([&] {
        qint32 n = 0;
        CurveAnalysis(ds).removeSpikes(1, 1.0, 3.0, n, kCountSpikes);
    });
}

} // namespace
