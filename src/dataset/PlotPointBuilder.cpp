#include "dataset/PlotPointBuilder.h"

#include "dataset/DataSet.h"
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

template <bool Removed, bool Moved, bool OpenClosed>
void buildPoints(GraphSampleReader &r, qint32 first, qint32 last, qint32 bucketSize, qint32 budget,
                 BuildOutput &out)
{
    qint32 i = 1; // output index from 1
    qint32 j = 0; // samples in the current bucket
    bool anyUsed = false;
    Bucket b;

    const auto emitOne = [&] {
        if (i > out.capacity)
            return;
        out.x[i - 1] = r.displayTime(b.maxS);
        out.y[i - 1] = b.maxV;
        out.count = i;
        ++i;
    };
    const auto emitPair = [&] {
        if (i + 1 > out.capacity)
            return;
        const bool minFirst = b.minS < b.maxS;
        out.x[i - 1] = r.displayTime(minFirst ? b.minS : b.maxS);
        out.y[i - 1] = minFirst ? b.minV : b.maxV;
        out.x[i] = r.displayTime(minFirst ? b.maxS : b.minS);
        out.y[i] = minFirst ? b.maxV : b.minV;
        out.count = i + 1;
        i += 2;
        out.ymax = std::max(out.ymax, b.maxV);
        out.ymin = std::min(out.ymin, b.minV);
    };

    for (qint32 s = first; s <= last; ++s) {
        if constexpr (Removed) {
            if (r.removed(s))
                continue;
        }
        ++j;
        const quint16 code = r.code(s);
        double v = r.valueOfCode(code);
        if constexpr (Moved)
            v = r.movedOr(s, v);
        if constexpr (OpenClosed)
            v = code > 16382 ? 0.0 : 1.0;

        if (j == 1) {
            b.maxV = v;
            b.maxS = s;
            if (!anyUsed) {
                anyUsed = true;
                out.ymin = v - kYPad;
                out.ymax = v + kYPad;
            }
        } else if (j == 2) {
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

        const bool end = i > budget - 1 || s == last;
        if (j == 1 && end) {
            emitOne();
            return;
        }
        if ((j > 1 && end) || j == bucketSize) {
            emitPair();
            j = 0;
            if (end)
                return;
        }
    }
    // The last samples were removed: the bucket they left open still belongs to the plot.
    if (j == 1)
        emitOne();
    else if (j > 1)
        emitPair();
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

// To the nearest whole number, halves to even, kept within [low, high].
double roundedWithin(double value, double low, double high)
{
    if (std::isnan(value))
        throw KvError(KvErrorNr::Overflow, QStringLiteral("Invalid time"), DataSet::kSource);
    return std::clamp(std::nearbyint(value), low, high);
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

BuiltPlot PlotPointBuilder::setPlotDataMaxMinAll(qint32 graph, std::vector<double> &x, std::vector<double> &y,
                                                 qint32 budget)
{
    if (const std::optional<DirSettingsTimes> times = m_dataSet.dirSettingsTimes())
        return setPlotDataMaxMinTimes(graph, x, y, budget, times->time1, times->time2);
    return buildPlotPoints(graph, x, y, budget, SampleRange{1, m_dataSet.pointsPerChannel() - 1});
}

BuiltPlot PlotPointBuilder::setPlotDataMaxMinTimes(qint32 graph, std::vector<double> &x, std::vector<double> &y,
                                                   qint32 budget, double start, double stop)
{
    // Without samples the empty range plots nothing.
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

    const bool openClosed = m_dataSet.showsOpenClosedCircuit(graph);
    GraphSampleReader reader = m_dataSet.sampleReader(graph);

    const qint64 count = qint64(last) - first + 1;
    plot.decimated = count > budget - 1;
    qint32 bucketSize = 2;
    qint32 limit = budget;
    qint64 capacity = count + 1;
    if (plot.decimated) {
        // Buckets emit two points each, so the budget is used as an even number.
        limit = budget & ~1;
        bucketSize = qint32(std::max<qint64>(2, 2 * count / limit + 1));
        capacity = limit;
    }
    x.assign(size_t(capacity), 0.0);
    y.assign(size_t(capacity), 0.0);

    BuildOutput out{x.data(), y.data(), qint32(capacity)};
    builderFor(reader.hasRemovedPts(), reader.hasMovedPts(), openClosed)(reader, first, last, bucketSize, limit,
                                                                           out);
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
