#include "dataset/PlotPointBuilder.h"

#include "dataset/DataSet.h"
#include "dataset/FrameExtremes.h"
#include "common/KvError.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kYPad = 1e-8;

struct Bucket
{
    double maxV = 0.0;
    double minV = 0.0;
    qint32 maxS = 0;
    qint32 minS = 0;
};

struct BuildOutput
{
    double *x;
    double *y;
    qint32 capacity;
    qint32 count = 0;
    double ymin = 0.0;
    double ymax = 0.0;
};

template <bool OpenClosed>
double valueOf(const GraphSampleReader &r, quint16 code)
{
    if constexpr (OpenClosed)
        return code > 16382 ? 0.0 : 1.0;
    else
        return r.valueOfCode(code);
}

// Takes the extremes of a stretch's codes, each at its first sample, into a
// bucket: their two values against the bucket's, as if taken one by one,
// since a larger value never is a smaller one.
void takeCodeExtremes(const GraphSampleReader &r, const ConversionTable::CodeOrder &order, const LaneExtremes &e,
                      Bucket &b)
{
    const std::vector<double> &values = r.table().entries();
    const double largest = values[size_t(order.falling ? e.low : e.high)];
    const double smallest = values[size_t(order.falling ? e.high : e.low)];
    if (largest > b.maxV) {
        b.maxV = largest;
        b.maxS = order.falling ? e.lowSample : e.highSample;
    }
    if (smallest < b.minV) {
        b.minV = smallest;
        b.minS = order.falling ? e.highSample : e.lowSample;
    }
}

// Widens a bucket that holds two samples or more by samples from..to. The
// words of the file are read in a row where they need no mask or end test.
template <bool OpenClosed>
void widenBucket(const GraphSampleReader &r, Bucket &b, qint32 from, qint32 to)
{
    Bucket c = b;
    const auto take = [&](qint32 s, quint16 code) {
        const double v = valueOf<OpenClosed>(r, code);
        if (v > c.maxV) {
            c.maxV = v;
            c.maxS = s;
        } else if (v < c.minV) {
            c.minV = v;
            c.minS = s;
        }
    };
    const qint32 directFrom = std::max(from, r.directFirst());
    const qint32 directTo = std::min(to, r.directLast());
    qint32 s = from;
    for (; s <= to && s < directFrom; ++s)
        take(s, r.code(s));
    if (directFrom <= directTo) {
        const uchar *word = r.wordPointer(directFrom);
        const qint64 step = r.wordStep();
        const std::optional<ConversionTable::CodeOrder> &order = r.table().codeOrder();
        if (!OpenClosed && order) {
            LaneExtremes e;
            for (; s <= directTo; ++s, word += step) {
                const int code = std::clamp<int>(GraphSampleReader::codeAt(word), order->first, order->last);
                if (code > e.high) {
                    e.high = code;
                    e.highSample = s;
                }
                if (code < e.low) {
                    e.low = code;
                    e.lowSample = s;
                }
            }
            takeCodeExtremes(r, *order, e, c);
        } else {
            for (; s <= directTo; ++s, word += step)
                take(s, GraphSampleReader::codeAt(word));
        }
    }
    for (; s <= to; ++s)
        take(s, r.code(s));
    b = c;
}

// Fills buckets of bucketSize samples not removed and emits the extremes of
// each. Sample by sample, the bucket's first sample is its maximum, the second
// sorts the two, and later ones replace the maximum when larger or else the
// minimum when smaller; whole runs between removed and moved samples are
// widened at once. A pass goes one bucket a step, so that passes over the
// channels of one file can take turns over the same stretch of it.
template <bool Removed, bool Moved, bool OpenClosed>
class BucketPass
{
public:
    BucketPass(GraphSampleReader &r, qint32 first, qint32 last, qint32 bucketSize, qint32 budget, BuildOutput &out)
        : m_r(&r), m_s(first), m_last(last), m_bucketSize(bucketSize), m_budget(budget), m_out(&out)
    {
    }

    // Lets the pass take its stretches' extremes from the lane of frames
    // shared with the passes over the other channels.
    void shareFrames(FrameExtremes *frames, int lane)
    {
        m_frames = frames;
        m_lane = lane;
    }

    // Fills and emits the next bucket; false once the plot is complete.
    bool step()
    {
        if (m_s > m_last)
            return false;
        // Once the plot is full, one more sample ends it on its own.
        const bool full = m_i > m_budget - 1;
        const qint32 want = full ? 1 : m_bucketSize;
        m_j = 0;
        fill(want);
        if (m_j == 1)
            emitOne();
        else if (m_j > 1)
            emitPair();
        if (m_j == 0 || full) {
            m_s = m_last + 1;
            return false;
        }
        return m_s <= m_last;
    }

private:
    void fill(qint32 want)
    {
        GraphSampleReader &r = *m_r;
        qint32 s = m_s;
        while (m_j < want && s <= m_last) {
            qint32 runEnd = m_last;
            if constexpr (Removed) {
                const qint32 removed = r.nextRemovedAt(s);
                if (removed == s) {
                    ++s;
                    continue;
                }
                runEnd = std::min(runEnd, removed - 1);
            }
            if constexpr (Moved) {
                const qint32 moved = r.nextMovedAt(s);
                if (moved == s) {
                    takeOne(s, OpenClosed ? valueOf<true>(r, r.code(s)) : r.nextMovedValue());
                    ++s;
                    continue;
                }
                runEnd = std::min(runEnd, moved - 1);
            }
            runEnd = qint32(std::min<qint64>(runEnd, qint64(s) + (want - m_j) - 1));
            while (m_j < 2 && s <= runEnd) {
                takeOne(s, valueOf<OpenClosed>(r, r.code(s)));
                ++s;
            }
            if (s <= runEnd) {
                widen(s, runEnd);
                m_j += runEnd - s + 1;
                s = runEnd + 1;
            }
        }
        m_s = s;
    }

    void widen(qint32 from, qint32 to)
    {
        const std::optional<ConversionTable::CodeOrder> &order = m_r->table().codeOrder();
        if (!Removed && !Moved && !OpenClosed && m_frames && order && m_frames->covers(from, to))
            takeCodeExtremes(*m_r, *order, m_frames->find(m_lane, from, to, order->first, order->last), m_b);
        else
            widenBucket<OpenClosed>(*m_r, m_b, from, to);
    }

    void takeOne(qint32 s, double v)
    {
        Bucket &b = m_b;
        ++m_j;
        if (m_j == 1) {
            b.maxV = v;
            b.maxS = s;
            if (!m_anyUsed) {
                m_anyUsed = true;
                m_out->ymin = v - kYPad;
                m_out->ymax = v + kYPad;
            }
        } else if (m_j == 2) {
            if (v > b.maxV) {
                b.minV = b.maxV;
                b.minS = b.maxS;
                b.maxV = v;
                b.maxS = s;
            } else {
                b.minV = v;
                b.minS = s;
            }
        } else if (v > b.maxV) {
            b.maxV = v;
            b.maxS = s;
        } else if (v < b.minV) {
            b.minV = v;
            b.minS = s;
        }
    }

    void emitOne()
    {
        BuildOutput &out = *m_out;
        if (m_i > out.capacity)
            return;
        out.x[m_i - 1] = m_r->displayTime(m_b.maxS);
        out.y[m_i - 1] = m_b.maxV;
        out.count = m_i;
        ++m_i;
    }

    void emitPair()
    {
        BuildOutput &out = *m_out;
        const Bucket &b = m_b;
        if (m_i + 1 > out.capacity)
            return;
        const bool minFirst = b.minS < b.maxS;
        out.x[m_i - 1] = m_r->displayTime(minFirst ? b.minS : b.maxS);
        out.y[m_i - 1] = minFirst ? b.minV : b.maxV;
        out.x[m_i] = m_r->displayTime(minFirst ? b.maxS : b.minS);
        out.y[m_i] = minFirst ? b.maxV : b.minV;
        out.count = m_i + 1;
        m_i += 2;
        out.ymax = std::max(out.ymax, b.maxV);
        out.ymin = std::min(out.ymin, b.minV);
    }

    GraphSampleReader *m_r;
    qint32 m_s;    // the next sample to look at
    qint32 m_last;
    qint32 m_bucketSize;
    qint32 m_budget;
    BuildOutput *m_out;
    qint32 m_i = 1; // output index from 1
    qint32 m_j = 0; // samples in the current bucket
    bool m_anyUsed = false;
    Bucket m_b;
    FrameExtremes *m_frames = nullptr;
    int m_lane = 0;
};

template <bool Removed, bool Moved, bool OpenClosed>
void buildPoints(GraphSampleReader &r, qint32 first, qint32 last, qint32 bucketSize, qint32 budget,
                 BuildOutput &out)
{
    BucketPass<Removed, Moved, OpenClosed> pass(r, first, last, bucketSize, budget, out);
    while (pass.step()) {
    }
}

using BuildFn = void (*)(GraphSampleReader &, qint32, qint32, qint32, qint32, BuildOutput &);

BuildFn builderFor(bool removed, bool moved, bool openClosed)
{
    static constexpr BuildFn table[8] = {
        buildPoints<false, false, false>, buildPoints<false, false, true>, buildPoints<false, true, false>,
        buildPoints<false, true, true>,   buildPoints<true, false, false>, buildPoints<true, false, true>,
        buildPoints<true, true, false>,   buildPoints<true, true, true>,
    };
    return table[(removed ? 4 : 0) + (moved ? 2 : 0) + (openClosed ? 1 : 0)];
}

// How a build over count samples lays out its points: every sample in
// buckets of two, or, past the budget, buckets of bucketSize and an even
// budget of points.
struct Layout
{
    bool decimated = false;
    qint32 bucketSize = 2;
    qint32 limit = 0;
    qint64 capacity = 0;
};

Layout layoutFor(qint64 count, qint32 budget)
{
    Layout layout;
    layout.decimated = count > budget - 1;
    layout.limit = budget;
    layout.capacity = count + 1;
    if (layout.decimated) {
        // Buckets emit two points each, so the budget is used as an even number.
        layout.limit = budget & ~1;
        layout.bucketSize = qint32(std::max<qint64>(2, 2 * count / layout.limit + 1));
        layout.capacity = layout.limit;
    }
    return layout;
}

// To the nearest whole number, halves to even, kept within [low, high].
double roundedWithin(double value, double low, double high)
{
    if (std::isnan(value))
        throw KvError(KvErrorNr::Overflow, QStringLiteral("Invalid time"), DataSet::kSource);
    return std::clamp(std::nearbyint(value), low, high);
}

// The frames of the file when the readers cover every word of them, one lane
// each, over the samples all of them read in a row.
std::optional<FrameExtremes> sharedFrames(const std::vector<GraphSampleReader> &readers)
{
    if (readers.empty() || readers.size() > size_t(FrameExtremes::kMaxLanes)
        || readers.front().wordStep() != qint64(2 * readers.size()))
        return std::nullopt;
    qint32 first = 1, last = INT32_MAX;
    for (const GraphSampleReader &r : readers) {
        first = std::max(first, r.directFirst());
        last = std::min(last, r.directLast());
    }
    if (last < first)
        return std::nullopt;
    const uchar *frame = readers.front().wordPointer(first);
    for (const GraphSampleReader &r : readers)
        frame = std::min(frame, r.wordPointer(first));
    std::vector<bool> seen(readers.size(), false);
    for (const GraphSampleReader &r : readers) {
        const qint64 bytes = r.wordPointer(first) - frame;
        if (bytes % 2 != 0 || bytes / 2 >= qint64(readers.size()) || seen[size_t(bytes / 2)])
            return std::nullopt;
        seen[size_t(bytes / 2)] = true;
    }
    return FrameExtremes(frame, int(readers.size()), first, last);
}

} // namespace

PlotPointBuilder::PlotPointBuilder(DataSet &dataSet) : m_dataSet(dataSet) {}

std::optional<SampleRange> PlotPointBuilder::plotSampleRange(double start, double stop) const
{
    const qint32 n = m_dataSet.hasRawData() ? m_dataSet.pointsPerChannel() : 0;
    if (n < 2)
        return std::nullopt;
    const double factor = m_dataSet.timeFactor();
    const double t0 = m_dataSet.startTimeMs() / factor;
    const double step = m_dataSet.timeStepMs() / factor;
    qint32 first = qint32(roundedWithin((start - t0) / step, 1, n));
    qint32 last = qint32(roundedWithin((stop - t0) / step + 1, -1, n));
    if (last >= n)
        last = n - 1;
    if (last < first + 2)
        last = first + 2;
    // A window at the end of the record moves back so that it stays inside it.
    if (last > n - 1) {
        last = n - 1;
        first = std::max(1, last - 2);
    }
    return SampleRange{first, last};
}

SampleRange PlotPointBuilder::wholeRecordRange() const
{
    // Without samples the empty range plots nothing.
    if (const std::optional<DirSettingsTimes> times = m_dataSet.dirSettingsTimes())
        return plotSampleRange(times->time1, times->time2).value_or(SampleRange{1, 0});
    return SampleRange{1, m_dataSet.pointsPerChannel() - 1};
}

BuiltPlot PlotPointBuilder::setPlotDataMaxMinAll(qint32 graph, std::vector<double> &x, std::vector<double> &y,
                                                 qint32 budget)
{
    return buildPlotPoints(graph, x, y, budget, wholeRecordRange());
}

void PlotPointBuilder::buildChannelPlots(std::vector<ChannelPlot> &plots, qint32 budget)
{
    if (budget < 2)
        throw KvError(KvErrorNr::SubscriptOutOfRange, QStringLiteral("A plot needs room for two points"), DataSet::kSource);
    const SampleRange samples = wholeRecordRange();
    if (samples.last < samples.first) {
        for (ChannelPlot &p : plots) {
            p.x.clear();
            p.y.clear();
            p.plot = BuiltPlot{};
        }
        return;
    }
    const Layout layout = layoutFor(qint64(samples.last) - samples.first + 1, budget);
    std::vector<GraphSampleReader> readers;
    std::vector<BuildOutput> outs;
    std::vector<BucketPass<false, false, false>> passes;
    readers.reserve(plots.size());
    outs.reserve(plots.size());
    passes.reserve(plots.size());
    for (ChannelPlot &p : plots) {
        readers.push_back(m_dataSet.channelSampleReader(p.channel));
        p.x.assign(size_t(layout.capacity), 0.0);
        p.y.assign(size_t(layout.capacity), 0.0);
        outs.push_back(BuildOutput{p.x.data(), p.y.data(), qint32(layout.capacity)});
        passes.emplace_back(readers.back(), samples.first, samples.last, layout.bucketSize, layout.limit, outs.back());
    }
    std::optional<FrameExtremes> frames = sharedFrames(readers);
    if (frames)
        for (size_t k = 0; k < passes.size(); ++k)
            passes[k].shareFrames(&*frames, int((readers[k].wordPointer(frames->firstSample()) - frames->firstFrame()) / 2));
    for (bool more = !passes.empty(); more;) {
        more = false;
        for (auto &pass : passes)
            more = pass.step() || more;
    }
    for (size_t k = 0; k < plots.size(); ++k) {
        ChannelPlot &p = plots[k];
        const BuildOutput &out = outs[k];
        p.plot = BuiltPlot{};
        p.plot.samples = samples;
        p.plot.decimated = layout.decimated;
        p.plot.count = out.count;
        p.plot.xMin = p.x[0];
        p.plot.xMax = p.x[size_t(out.count - 1)];
        p.plot.yMin = out.ymin - kYPad;
        p.plot.yMax = out.ymax + kYPad;
    }
}

BuiltPlot PlotPointBuilder::setPlotDataMaxMinTimes(qint32 graph, std::vector<double> &x, std::vector<double> &y,
                                                   qint32 budget, double start, double stop)
{
    return buildPlotPoints(graph, x, y, budget, plotSampleRange(start, stop).value_or(SampleRange{1, 0}));
}

BuiltPlot PlotPointBuilder::buildPlotPoints(qint32 graph, std::vector<double> &x, std::vector<double> &y,
                                            qint32 budget, SampleRange samples)
{
    if (budget < 2)
        throw KvError(KvErrorNr::SubscriptOutOfRange, QStringLiteral("A plot needs room for two points"), DataSet::kSource);
    const qint32 first = samples.first;
    const qint32 last = samples.last;
    BuiltPlot plot;
    if (last < first) {
        // A record without samples plots nothing.
        m_dataSet.graphTable(graph);
        x.clear();
        y.clear();
        return plot;
    }
    const qint32 n = m_dataSet.hasRawData() ? m_dataSet.pointsPerChannel() : 0;
    if (first < 1 || last > n)
        throw KvError(DataSet::kErrNoSamples,
                      QStringLiteral("Samples %1 to %2 lie outside the record of %3 samples").arg(first).arg(last).arg(n),
                      DataSet::kSource);

    plot.samples = samples;
    const bool openClosed = m_dataSet.showsOpenClosedCircuit(graph);
    GraphSampleReader reader = m_dataSet.sampleReader(graph);

    const Layout layout = layoutFor(qint64(last) - first + 1, budget);
    plot.decimated = layout.decimated;
    x.assign(size_t(layout.capacity), 0.0);
    y.assign(size_t(layout.capacity), 0.0);

    BuildOutput out{x.data(), y.data(), qint32(layout.capacity)};
    builderFor(reader.hasRemovedPts(), reader.hasMovedPts(), openClosed)(reader, first, last, layout.bucketSize,
                                                                           layout.limit, out);
    if (out.count == 0)
        throw KvError(DataSet::kErrAllPointsRemoved, QStringLiteral("Every point in this part of the graph has been removed."),
                      DataSet::kSource);
    plot.count = out.count;
    plot.xMin = x[0];
    plot.xMax = x[size_t(out.count - 1)];
    plot.yMin = out.ymin - kYPad;
    plot.yMax = out.ymax + kYPad;
    return plot;
}
