// The plot point builder and the windows it is asked for: budgets and
// buckets, the order of a bucket's two points, the Y range, removed, moved
// and open/closed samples, and windows at the end of the record.
#include "dataset/PlotPointBuilder.h"
#include "dataset/SubGraphOffset.h"
#include "graphs/core/HubFixture.h"

#include <algorithm>
#include <random>

using namespace hubtest;

namespace {

// BuiltPlot together with the buffers the builder fills; the buffers can be longer than count, so
// xs and ys return only the points in use.
struct Plot : BuiltPlot
{
    std::vector<double> x, y;

    std::vector<double> xs() const { return {x.begin(), x.begin() + count}; }
    std::vector<double> ys() const { return {y.begin(), y.begin() + count}; }
};

// Builds graph's points over samples first to last with the given budget, and copies the returned
// BuiltPlot into the plot's base part.
Plot build(DataSet &ds, qint32 graph, qint32 budget, qint32 first, qint32 last)
{
    Plot p;
    static_cast<BuiltPlot &>(p) = PlotPointBuilder(ds).buildPlotPoints(graph, p.x, p.y, budget, SampleRange{first, last});
    return p;
}

// Same as build, but over a time window, which the builder turns into samples itself.
Plot window(DataSet &ds, qint32 graph, qint32 budget, double start, double stop)
{
    Plot p;
    static_cast<BuiltPlot &>(p) = PlotPointBuilder(ds).setPlotDataMaxMinTimes(graph, p.x, p.y, budget, start, stop);
    return p;
}

class PlotPoints : public ::testing::Test, public HubFixture
{
protected:
    // A hand-made set of these codes, with an event graph (graph 2) over all of it.
    DataSet &openCodes(const std::vector<quint16> &codes, const QByteArray &eventExtra = QByteArray())
    {
        return open(writeHandMadeSetWithEvent(dir, codes, eventExtra));
    }
    // The table value of a code on channel 1.
    static double v(DataSet &ds, quint16 code) { return ds.channelTable(1).valueOfCode(code, false); }
};

TEST_F(PlotPoints, ABucketEmitsItsMinimumAndMaximumInTimeOrder)
{
    // The table falls with the code: falling codes are a rising curve.
    struct Case
    {
        const char *name;
        std::vector<quint16> codes;
        std::vector<double> xs; // sample numbers = times in ms
        std::vector<quint16> yCodes;
    };
    // Values are compared as table values of the listed codes; xs are sample numbers, since
    // samples are 1 ms apart.
    const Case cases[] = {
        // Budget 4 and 6 samples: buckets of (2 * 6) \ 4 + 1 = 4 samples, then the rest.
        {"rising", {600, 590, 580, 570, 560, 550}, {1, 4, 5, 6}, {600, 570, 560, 550}},
        {"falling", {550, 560, 570, 580, 590, 600}, {1, 4, 5, 6}, {550, 580, 590, 600}},
        {"peak inside", {500, 400, 300, 450, 520, 510}, {1, 3, 5, 6}, {500, 300, 520, 510}},
        {"dip inside", {500, 600, 700, 550, 520, 510}, {1, 3, 5, 6}, {500, 700, 520, 510}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DataSet &ds = openCodes(c.codes);
        // Budget 4 over 6 samples is more than budget - 1, so the builder thins.
        const Plot p = build(ds, 1, 4, 1, 6);
        EXPECT_TRUE(p.decimated);
        EXPECT_EQ(p.xs(), c.xs);
        std::vector<double> ys;
        for (quint16 code : c.yCodes)
            ys.push_back(v(ds, code));
        EXPECT_EQ(p.ys(), ys);
        EXPECT_EQ(p.xMin, c.xs.front());
        EXPECT_EQ(p.xMax, c.xs.back());
        hub.closeAllDataSets();
    }
}

TEST_F(PlotPoints, BudgetDecidesBetweenEveryPointAndBuckets)
{
    // A sawtooth of codes from 300 to 499 stepping by 37.
    std::vector<quint16> codes(40);
    for (size_t i = 0; i < codes.size(); ++i)
        codes[i] = quint16(300 + (i * 37) % 200);
    codes[21] = 990; // a downward spike that thinning must keep
    DataSet &ds = openCodes(codes);

    struct Case
    {
        qint32 budget;
        qint32 samples;
        bool decimated;
        qint32 count;
    };
    // With budget 30 and 30 samples, 30 > 29 thins. The bucket size is 2 x 30 / 30 + 1 = 3, so ten
    // buckets give 20 points.
    const Case cases[] = {
        {41, 40, false, 40}, // fewer samples than the budget
        {31, 30, false, 30}, // budget - 1 samples: still every one
        {30, 30, true, 20},  // buckets of 3: ten pairs
        {10, 40, true, 10},  // buckets of 9: four pairs and a pair of four
        {11, 40, true, 10},  // an odd budget is used as the even one below it
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "budget " << c.budget << " samples " << c.samples);
        const Plot p = build(ds, 1, c.budget, 1, c.samples);
        EXPECT_EQ(p.decimated, c.decimated);
        EXPECT_EQ(p.count, c.count);
        EXPECT_LE(p.count, c.budget);
        EXPECT_TRUE(std::is_sorted(p.x.begin(), p.x.begin() + p.count));
        // The spike is at sample 22, so it lies in the range only when more than 21 samples are
        // built.
        if (c.samples > 21) {
            EXPECT_NE(std::find(p.y.begin(), p.y.begin() + p.count, v(ds, 990)), p.y.begin() + p.count);
        }
        if (!c.decimated) {
            // Without thinning, each sample is a point at its own index, in order.
            for (qint32 s = 1; s <= c.samples; ++s)
                ASSERT_EQ(p.y[size_t(s - 1)], v(ds, codes[size_t(s - 1)])) << s;
        }
    }
}

TEST_F(PlotPoints, YRangeComesFromThePairsAndTheFirstSample)
{
    // Without decimation buckets hold two samples; the fifth is a bucket of
    // its own, whose single point is drawn but does not widen the range.
    DataSet &ds = openCodes({500, 500, 500, 500, 100});
    // Budget 100 over 5 samples: no thinning, pairs (1, 2) and (3, 4), then sample 5 alone. The
    // first sample seeds the range at plus or minus 1e-8, and the final margin adds another 1e-8.
    const Plot p = build(ds, 1, 100, 1, 5);
    EXPECT_EQ(p.count, 5);
    EXPECT_EQ(p.y[4], v(ds, 100));
    EXPECT_DOUBLE_EQ(p.yMin, v(ds, 500) - 2e-8);
    EXPECT_DOUBLE_EQ(p.yMax, v(ds, 500) + 2e-8);

    hub.closeAllDataSets();
    DataSet &wide = openCodes({500, 400, 600, 300, 500});
    // Samples 1 to 4: code 600 is the lowest value and 300 the highest. Both are outside the seed
    // from sample 1, so only the final 1e-8 margin is added.
    const Plot q = build(wide, 1, 100, 1, 4);
    EXPECT_DOUBLE_EQ(q.yMin, v(wide, 600) - 1e-8);
    EXPECT_DOUBLE_EQ(q.yMax, v(wide, 300) + 1e-8);
}

TEST_F(PlotPoints, EnvelopeOfAThinnedRecordIsExact)
{
    DatasetGen::DatasetSpec spec;
    spec.kind = "osv";
    spec.pointsPerChannel = 200000;
    spec.preTriggerPts = 20000;
    spec.spikes = 20;
    const auto gen = generate(spec);
    DataSet &ds = open(gen.settingsFile);
    // Budget 1000 over 199999 samples must thin, yet every extreme must survive.
    const Plot p = build(ds, 1, 1000, 1, 199999);
    ASSERT_TRUE(p.decimated);
    EXPECT_EQ(p.count, 1000);
    const auto &expected = gen.expectedValues[0];
    const auto [lo, hi] = std::minmax_element(expected.begin(), expected.begin() + 199999);
    EXPECT_EQ(*std::min_element(p.y.begin(), p.y.begin() + p.count), *lo);
    EXPECT_EQ(*std::max_element(p.y.begin(), p.y.begin() + p.count), *hi);
    // The first sample seeds the range with a margin of its own.
    EXPECT_DOUBLE_EQ(p.yMin, std::min(expected[0] - 1e-8, *lo) - 1e-8);
    EXPECT_DOUBLE_EQ(p.yMax, std::max(expected[0] + 1e-8, *hi) + 1e-8);
    // Each generated spike inside the range must appear among the points.
    for (const qint64 spike : gen.spikeSamples[0]) {
        if (spike < 199999) {
            EXPECT_NE(std::find(p.y.begin(), p.y.begin() + p.count, expected[size_t(spike - 1)]),
                      p.y.begin() + p.count)
                << "spike at " << spike;
        }
    }
}

TEST_F(PlotPoints, RemovedSamplesLeaveAGapAndMovedOnesTheirNewValue)
{
    DataSet &ds = openCodes({500, 510, 520, 530, 540, 550});
    // On graph 2, time 3 is removed and time 4 gets 123.0.
    ds.storeRemovedPt(3.0, 2, 1);
    ds.storeMovedPt(2, 1, 4.0, 123.0);
    const Plot p = build(ds, 2, 100, 1, 6);
    EXPECT_EQ(p.xs(), (std::vector<double>{1, 2, 4, 5, 6}));
    EXPECT_EQ(p.ys(), (std::vector<double>{v(ds, 500), v(ds, 510), 123.0, v(ds, 540), v(ds, 550)}));
    // The channel graph of the same channel shows the record as it is.
    EXPECT_EQ(build(ds, 1, 100, 1, 6).count, 6);
}

TEST_F(PlotPoints, ABucketLeftOpenByRemovedLastSamplesIsStillDrawn)
{
    DataSet &ds = openCodes({500, 510, 520, 530, 540, 550, 560});
    // Sample 6 of graph 2 is removed; sample 7 lies outside the range.
    ds.storeRemovedPt(6.0, 2, 1);
    // Pairs (1, 2), (3, 4); sample 5 opens a bucket that sample 6 would have closed.
    EXPECT_EQ(build(ds, 2, 100, 1, 6).xs(), (std::vector<double>{1, 2, 3, 4, 5}));
    // Thinned: a bucket of four, then sample 5 alone.
    EXPECT_EQ(build(ds, 2, 4, 1, 6).xs(), (std::vector<double>{1, 4, 5}));
}

TEST_F(PlotPoints, AWindowWhoseEverySampleIsRemovedFails)
{
    DataSet &ds = openCodes({500, 510, 520, 530, 540, 550});
    // Samples 2, 3 and 4 of graph 2 are removed.
    for (double t : {2.0, 3.0, 4.0})
        ds.storeRemovedPt(t, 2, 1);
    try {
        build(ds, 2, 100, 2, 4);
        FAIL() << "no error";
    } catch (const KvError &e) {
        EXPECT_EQ(e.number(), DataSet::kErrAllPointsRemoved);
    }
    // Samples 1 and 5 are still inside the range and kept.
    EXPECT_EQ(build(ds, 2, 100, 1, 5).xs(), (std::vector<double>{1, 5}));
}

TEST_F(PlotPoints, OpenClosedGraphShowsOnlyZeroAndOne)
{
    // The open/closed view shows 0 for codes above 16382 and 1 for all others.
    std::vector<quint16> codes(300, 500);
    codes[1] = 16382;
    codes[2] = 16383;
    // Sample 4 is in the first words, where, as the sample reader test shows, the 0x4000 bit is
    // dropped.
    codes[3] = 0x4000; // the settings block's bit alone: code 0
    // Sample 295 is past those words, so 0x4000 stays 16384 and shows 0; 0xFFFF after it does the
    // same.
    codes[294] = 0x4000;
    codes[295] = 0xFFFF;
    // ShowOC is set on the event graph only, so the channel graph 1 keeps its values.
    DataSet &ds = openCodes(codes, "ShowOC=1\r\n");
    EXPECT_TRUE(ds.showsOpenClosedCircuit(2));
    EXPECT_FALSE(ds.showsOpenClosedCircuit(1));
    // Budget 1000 over 299 samples: no thinning, so y[s - 1] is sample s.
    const Plot p = build(ds, 2, 1000, 1, 299);
    for (qint32 s : {1, 2, 4, 5})
        EXPECT_EQ(p.y[size_t(s - 1)], 1.0) << s;
    for (qint32 s : {3, 295, 296})
        EXPECT_EQ(p.y[size_t(s - 1)], 0.0) << s;
    EXPECT_EQ(view(ds, 2).graphValuePE(GraphText::YAxisLabel), QStringLiteral("Connection  1=closed  0=open"));
    // The open/closed axis runs from -1.1 to 2.0.
    EXPECT_EQ(view(ds, 2).graphValuePE(GraphValue::YMin), -1.1);
    EXPECT_EQ(view(ds, 2).graphValuePE(GraphValue::YMax), 2.0);
}

TEST_F(PlotPoints, TimeWindowsStayInsideTheRecord)
{
    // Twenty samples at 1 ms: the last sample a plot may use is 19.
    DataSet &ds = openCodes(std::vector<quint16>(20, 500));
    struct Case
    {
        double start, stop;
        double firstX, lastX;
    };
    const Case cases[] = {
        {5, 9, 5, 10},        // the stop sample and the one after it
        {5, 5, 5, 7},         // at least three samples
        {4.5, 7.5, 4, 8},     // halves to even
        {5.5, 6.5, 6, 8},
        {-100, 100, 1, 19},   // the whole record, less its last sample
        {18.2, 18.4, 17, 19}, // near the end: moved back to span three samples
        {19.6, 30, 17, 19},
        {500, 600, 17, 19},
        {9, 3, 9, 11},        // a stop before the start
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " .. " << c.stop);
        // Each window is built with budget 100 on the channel graph; only the first and last x are
        // checked.
        const Plot p = window(ds, 1, 100, c.start, c.stop);
        ASSERT_GT(p.count, 0);
        EXPECT_EQ(p.xMin, c.firstX);
        EXPECT_EQ(p.xMax, c.lastX);
    }
    // Sample 21 lies past the 20-sample record, so the build throws the no-samples error.
    try {
        build(ds, 1, 100, 1, 21);
        FAIL() << "no error";
    } catch (const KvError &e) {
        EXPECT_EQ(e.number(), DataSet::kErrNoSamples);
    }
}

TEST_F(PlotPoints, DirectorySettingsLimitTheWholeRecordPlot)
{
    DatasetGen::DatasetSpec spec;
    spec.kind = "osv";
    spec.dirSettings = true;
    spec.dirTime1 = -0.05;
    spec.dirTime2 = 0.3;
    const auto gen = generate(spec);
    DataSet &ds = open(gen.settingsFile);
    const Graph &g = *graphOf(ds, 1);
    // The directory times bound the plot: from -0.05 to one step past 0.3.
    EXPECT_NEAR(g.X()[0], -0.05, 1e-12);
    EXPECT_NEAR(g.X()[size_t(g.pointCount() - 1)], 0.301, 1e-12);

    const std::optional<DirSettingsTimes> times = ds.dirSettingsTimes();
    ASSERT_TRUE(times.has_value());
    EXPECT_EQ(times->time1, -0.05);
    EXPECT_EQ(times->time2, 0.3);
    EXPECT_FALSE(times->applyAutoOffset);
    // The other directory settings are read with them: no auto offset, 5 digits after the decimal
    // point, output directory 1.
    EXPECT_EQ(times->digitsAfterDecimal, 5);
    EXPECT_EQ(times->outputDirNr, 1);

    // Without Time2 the directory settings give no times at all.
    removeKey(gen.dirSettingsFile, "Time2");
    EXPECT_FALSE(ds.dirSettingsTimes().has_value());
}

TEST_F(PlotPoints, SampleReaderGivesTheValuesOfTheGraph)
{
    std::vector<quint16> codes(400, 0);
    // Code 100 + i for sample i + 1, so sample 11 is code 110.
    for (size_t i = 0; i < codes.size(); ++i)
        codes[i] = quint16(100 + i);
    codes[10] |= 0x4000; // under the settings block
    codes[300] = 0x4000 | 5; // past it: a code above the table
    DataSet &ds = openCodes(codes);
    ds.storeRemovedPt(7.0, 2, 1);
    ds.storeMovedPt(2, 1, 8.0, -4.5);

    GraphSampleReader r = ds.sampleReader(2);
    EXPECT_TRUE(r.hasRemovedPts());
    EXPECT_TRUE(r.hasMovedPts());
    EXPECT_EQ(r.pointsPerChannel(), 400);
    // Sample 11 is within the settings block, so its 0x4000 bit is dropped.
    EXPECT_EQ(r.code(11), 110);
    EXPECT_EQ(r.code(301), 0x4000 | 5);
    // A code beyond the table gives the table's last entry.
    EXPECT_EQ(r.tableValue(301), ds.channelTable(1).entries().back());
    EXPECT_TRUE(r.removed(7));
    // Sample 8 is moved, not removed, so it reads as -4.5.
    EXPECT_FALSE(r.removed(8));
    EXPECT_EQ(r.value(8), -4.5);
    EXPECT_EQ(r.value(9), v(ds, 108));
    // With no offset or time change, the record time and the display time of sample 9 are both 9
    // ms.
    EXPECT_EQ(r.recordTimeMs(9), 9.0);
    EXPECT_EQ(r.displayTime(9), 9.0);

    // The channel's reader ignores graph 2's edits.
    GraphSampleReader channel = ds.sampleReader(1);
    EXPECT_FALSE(channel.hasRemovedPts());
    EXPECT_FALSE(channel.removed(7));
    EXPECT_EQ(channel.value(8), v(ds, 107));
}

TEST_F(PlotPoints, SampleReadersOfDifferentChannelsReadTheirOwnInTurn)
{
    DatasetGen::DatasetSpec spec;
    spec.kind = "osv";
    spec.channels.assign(3, DatasetGen::ChannelSpec{});
    spec.channels[1].scope = true;
    spec.channels[2].scope = true;
    spec.channels[2].scopeAmplitude = -1.5;
    spec.astopChannel = 2; // rotated, so that no channel starts at the first word
    const auto gen = DatasetGen::generateDataset(dir.path(), "three", spec);
    ASSERT_TRUE(hub.OpenDataSet(gen.settingsFile, true)) << hub.lastOpenFailure().toStdString();
    DataSet &ds = *hub.dataSet(1);

    // Made in one order and read in another, as an export of all channels does.
    std::vector<GraphSampleReader> readers;
    // Readers are made for channels 1, 3 and 2, so readers[r] belongs to channel channelOf[r] + 1.
    for (qint32 channel : {1, 3, 2})
        readers.push_back(ds.sampleReader(channel));
    const size_t channelOf[] = {0, 2, 1};
    qint32 differing = 0;
    // The rotation pushes the last frame past the file's end, where the reader gives 0.
    for (qint32 s = 1; s < readers[0].pointsPerChannel(); ++s) {
        SCOPED_TRACE(s);
        // Readers are read in a different order from the one they were made in, so one reader's
        // reads cannot steer another's.
        for (size_t r : {size_t(2), size_t(0), size_t(1)}) {
            const size_t c = channelOf[r];
            ASSERT_EQ(readers[r].code(s), gen.codes[c][size_t(s - 1)]) << "channel " << c + 1;
            ASSERT_EQ(readers[r].value(s), gen.expectedValues[c][size_t(s - 1)]) << "channel " << c + 1;
        }
        // Counts the samples where channels 1 and 2 differ and channels 2 and 3 differ, so that a
        // reader reading the wrong channel would be caught.
        differing += gen.codes[0][size_t(s - 1)] != gen.codes[1][size_t(s - 1)] &&
                     gen.codes[1][size_t(s - 1)] != gen.codes[2][size_t(s - 1)];
    }
    EXPECT_GT(differing, readers[0].pointsPerChannel() / 2) << "the channels must differ to tell them apart";
}

} // namespace

namespace {

// The builder as it was before it widened whole runs: every sample asks
// whether it is removed, moved, the last one or over the budget.
Plot referencePlot(DataSet &ds, qint32 graph, qint32 budget, qint32 first, qint32 last)
{
    // The reader gives graph's codes, values, edits and display times.
    GraphSampleReader r = ds.sampleReader(graph);
    const bool openClosed = ds.showsOpenClosedCircuit(graph);
    const qint64 count = qint64(last) - first + 1;
    Plot p;
    // Thins when there are more samples than budget - 1. The budget is then made even, and the
    // bucket size is 2 x count / limit + 1, at least 2. For example 40 samples at budget 11 give
    // limit 10 and buckets of 9.
    p.decimated = count > budget - 1;
    qint32 bucketSize = 2;
    qint32 limit = budget;
    qint64 capacity = count + 1;
    if (p.decimated) {
        limit = budget & ~1;
        bucketSize = qint32(std::max<qint64>(2, 2 * count / limit + 1));
        capacity = limit;
    }
    p.x.assign(size_t(capacity), 0.0);
    p.y.assign(size_t(capacity), 0.0);
    // i is the 1-based next point to write; j counts the kept samples in the current bucket.
    qint32 i = 1, j = 0;
    bool anyUsed = false;
    double maxV = 0, minV = 0, ymin = 0, ymax = 0;
    qint32 maxS = 0, minS = 0;
    // Writes a point at i - 1 and sets count to i before i moves on.
    const auto put = [&](qint32 s, double v) {
        p.x[size_t(i - 1)] = r.displayTime(s);
        p.y[size_t(i - 1)] = v;
        p.count = i++;
    };
    // A bucket with one sample gives a single point, only while there is room, and does not widen
    // the Y range.
    const auto emitOne = [&] {
        if (i <= capacity)
            put(maxS, maxV);
    };
    // A pair is written only if both points fit, earlier sample first. Pairs alone widen the Y
    // range.
    const auto emitPair = [&] {
        if (i + 1 > capacity)
            return;
        if (minS < maxS) {
            put(minS, minV);
            put(maxS, maxV);
        } else {
            put(maxS, maxV);
            put(minS, minV);
        }
        ymax = std::max(ymax, maxV);
        ymin = std::min(ymin, minV);
    };
    bool ended = false;
    for (qint32 s = first; s <= last && !ended; ++s) {
        // Removed samples leave no point and do not count in the bucket.
        if (r.removed(s))
            continue;
        ++j;
        const quint16 code = r.code(s);
        double v = r.movedOr(s, r.valueOfCode(code));
        // Open/closed graphs replace the value by 0 for codes above 16382 and 1 otherwise.
        if (openClosed)
            v = code > 16382 ? 0.0 : 1.0;
        // The first sample of a bucket seeds its maximum; the first kept sample of all seeds the Y
        // range at plus or minus 1e-8.
        if (j == 1) {
            maxV = v;
            maxS = s;
            if (!anyUsed) {
                anyUsed = true;
                ymin = v - 1e-8;
                ymax = v + 1e-8;
            }
        } else if (j == 2 && v > maxV) {
            minV = maxV;
            minS = maxS;
            maxV = v;
            maxS = s;
        } else if (j == 2) {
            minV = v;
            minS = s;
        } else if (v > maxV) {
            maxV = v;
            maxS = s;
        } else if (v < minV) {
            minV = v;
            minS = s;
        }
        // The plot ends when the output is nearly full or the last sample is reached.
        const bool end = i > limit - 1 || s == last;
        if (j == 1 && end) {
            emitOne();
            ended = true;
        } else if ((j > 1 && end) || j == bucketSize) {
            emitPair();
            j = 0;
            ended = end;
        }
    }
    // A bucket left open, because the range's last samples were removed, is still written after
    // the loop.
    if (!ended && j == 1)
        emitOne();
    else if (!ended && j > 1)
        emitPair();
    if (p.count > 0) {
        p.xMin = p.x[0];
        p.xMax = p.x[size_t(p.count - 1)];
        // The final margin of 1e-8 is added to the range on each side.
        p.yMin = ymin - 1e-8;
        p.yMax = ymax + 1e-8;
    }
    return p;
}

} // namespace

TEST_F(PlotPoints, RunsWidenedAtOnceGiveThePointsOfTheSampleBySampleBuilder)
{
    // Codes from a narrow band, so that buckets hold ties, a few beyond the
    // table's end, and settings-block bits in the first words.
    constexpr qint32 kSamples = 3000;
    // A fixed seed, so the codes are the same on every run.
    std::mt19937 random(11);
    std::vector<quint16> codes(kSamples);
    for (quint16 &c : codes)
        c = quint16(480 + random() % 40);
    // Every seventh word of the first 200 carries the settings-block bit.
    for (size_t k = 0; k < 200; k += 7)
        codes[k] |= 0x4000;
    // Codes past the table's end, the last at sample 3000.
    for (size_t k : {size_t(500), size_t(1700), size_t(2999)})
        codes[k] = 0xFFF0;
    std::fill(codes.begin() + 900, codes.begin() + 960, quint16(500)); // a flat stretch

    struct Edit
    {
        const char *name;
        std::vector<qint32> removed;
        std::vector<std::pair<qint32, double>> moved;
        QByteArray eventLines;
    };
    std::vector<qint32> removedRun;
    for (qint32 s = 1; s <= 40; ++s)
        removedRun.push_back(s);
    for (qint32 s = 2950; s <= kSamples - 1; ++s)
        removedRun.push_back(s);
    std::vector<std::pair<qint32, double>> movedMany;
    for (qint32 s = 3; s < kSamples; s += 97)
        movedMany.push_back({s, (s % 2 ? -1.0 : 1.0) * s});
    const Edit edits[] = {
        {"none", {}, {}, {}},
        {"removed here and there", {2, 3, 57, 58, 59, 1000, 1001, 2998, 2999}, {}, {}},
        {"removed at both ends", removedRun, {}, {}},
        {"moved", {}, movedMany, {}},
        {"moved and removed", {3, 100, 1167, 2000}, movedMany, {}},
        {"open and closed", {10}, {{11, 1e6}}, "ShowOC=1\r\n"},
    };
    // Ranges cover the whole plot, a single sample, small windows at either end and the middle.
    const SampleRange ranges[] = {{1, kSamples - 1}, {1, 1}, {5, 6},    {17, 19},
                                  {1, 41},           {2949, 2999}, {123, 2876}, {999, 1003}};
    // Budgets of 2 and 3, odd ones, ones near the sample count and a huge one, so every thinning
    // path is taken.
    const qint32 budgets[] = {2, 3, 4, 7, 64, 1001, 2999, 3000, 1 << 20};
    const auto compare = [&](DataSet &ds, std::initializer_list<qint32> graphs) {
        for (qint32 graph : graphs) {
            for (const SampleRange &range : ranges) {
                for (qint32 budget : budgets) {
                    SCOPED_TRACE(testing::Message() << "graph " << graph << ", samples " << range.first << ".."
                                                    << range.last << ", budget " << budget);
                    const Plot expected = referencePlot(ds, graph, budget, range.first, range.last);
                    // When the reference gives no points, the builder must throw.
                    if (expected.count == 0) {
                        EXPECT_THROW(build(ds, graph, budget, range.first, range.last), KvError);
                        continue;
                    }
                    const Plot p = build(ds, graph, budget, range.first, range.last);
                    ASSERT_EQ(p.count, expected.count);
                    EXPECT_EQ(p.decimated, expected.decimated);
                    EXPECT_EQ(p.xs(), expected.xs());
                    EXPECT_EQ(p.ys(), expected.ys());
                    // The buffers must also be sized as the reference sizes them: count + 1, or
                    // the even limit when thinning.
                    EXPECT_EQ(p.x.size(), expected.x.size());
                    EXPECT_EQ(p.yMin, expected.yMin);
                    EXPECT_EQ(p.yMax, expected.yMax);
                }
            }
        }
    };
    for (const Edit &e : edits) {
        SCOPED_TRACE(e.name);
        DataSet &ds = openCodes(codes, e.eventLines);
        for (qint32 s : e.removed)
            ds.storeRemovedPt(double(s), 2, 1);
        for (const auto &[s, value] : e.moved)
            ds.storeMovedPt(2, 1, double(s), value);
        // Graph 1 is the channel, unedited; graph 2 is the event graph carrying the edits.
        compare(ds, {1, 2});
        hub.closeAllDataSets();
    }

    // An offset shifts a scope sub-graph's table under the removed and moved samples.
    SCOPED_TRACE("offset");
    DatasetGen::DatasetSpec spec;
    spec.kind = "osv";
    spec.pointsPerChannel = kSamples;
    spec.channels[0].scope = true;
    spec.events = {{1, -1.0, 10.0, -3.0, 3.0, true, "pulse", false}};
    DataSet &ds = open(generate(spec).settingsFile);
    const SampleTiming timing = ds.timing();
    // Sample s's time, used to place the removed and moved points.
    const auto timeOf = [&](qint32 s) { return s * timing.stepMs + timing.startMs; };
    for (qint32 s : {2, 57, 58, 1000, 2999})
        ds.storeRemovedPt(timeOf(s), 2, 1);
    ds.storeMovedPt(2, 1, timeOf(60), 7.0);
    ds.storeMovedPt(2, 1, timeOf(1001), -7.0);
    // The offset of 2.5 on graph 2 is set after the edits.
    SubGraphOffset(ds).setGraphOffset(2, 2.5);
    compare(ds, {2});
}

TEST_F(PlotPoints, ChannelPlotsBuiltInOnePassAreThoseOfEachChannelAlone)
{
    DatasetGen::DatasetSpec spec;
    spec.kind = "osv";
    spec.pointsPerChannel = 30000;
    spec.channels.assign(3, DatasetGen::ChannelSpec{});
    spec.channels[1].scope = true;
    spec.channels[2].scope = true;
    spec.channels[2].scopeAmplitude = -1.5;
    spec.astopChannel = 2; // rotated: the last frame runs past the file's end
    spec.spikes = 10;
    for (const bool dirSettings : {false, true}) {
        SCOPED_TRACE(dirSettings ? "directory settings" : "whole record");
        spec.dirSettings = dirSettings;
        spec.dirTime1 = -0.05;
        spec.dirTime2 = 0.3;
        DataSet &ds = open(DatasetGen::generateDataset(dir.path(), dirSettings ? "dir" : "whole", spec).settingsFile);
        for (const qint32 budget : {2, 5, 1000, 29999, 130384}) {
            SCOPED_TRACE(budget);
            // Channels are given out of order, and one call builds all three plots.
            std::vector<ChannelPlot> plots{{3, {}, {}, {}}, {1, {}, {}, {}}, {2, {}, {}, {}}};
            PlotPointBuilder(ds).buildChannelPlots(plots, budget);
            for (const ChannelPlot &p : plots) {
                SCOPED_TRACE(p.channel);
                Plot alone;
                // Each channel is then built alone, with the same budget, for comparison.
                static_cast<BuiltPlot &>(alone) =
                    PlotPointBuilder(ds).setPlotDataMaxMinAll(p.channel, alone.x, alone.y, budget);
                ASSERT_GT(alone.count, 0);
                EXPECT_EQ(p.x, alone.x);
                EXPECT_EQ(p.y, alone.y);
                EXPECT_EQ(p.plot.count, alone.count);
                EXPECT_EQ(p.plot.decimated, alone.decimated);
                EXPECT_EQ(p.plot.xMin, alone.xMin);
                EXPECT_EQ(p.plot.xMax, alone.xMax);
                EXPECT_EQ(p.plot.yMin, alone.yMin);
                EXPECT_EQ(p.plot.yMax, alone.yMax);
                EXPECT_TRUE(p.plot.samples == alone.samples);
            }
        }
        hub.closeAllDataSets();
    }
}
