/*
 * Reads a graph's samples over a span into a GraphTrace for analysis. Each public method first
 * requires raw data with at least two points per channel and raises KvError otherwise. Spans come
 * from the graph's own window or from two display times, ordered so that first never follows last.
 * A read walks the span once and marks removed samples in leftOut. It takes moved values over
 * table values and counts samples whose raw code reaches the converter's top code.
 */
#include "dataset/GraphTrace.h"

#include "common/KvError.h"
#include "dataset/DataSet.h"

#include <algorithm>

namespace {

void requireSamples(const DataSet &dataSet)
{
    // Fewer than two points per channel counts as having no samples, as does a set without raw
    // data.
    if (!dataSet.hasRawData() || dataSet.pointsPerChannel() < 2)
        throw KvError(DataSet::kErrNoSamples, QStringLiteral("This data set has no raw data to work on."),
                      DataSet::kSource);
}

// The highest code the recorder's converter delivers: an open probe reads it.
// The tables run further (to the widest converter's codes) than most converters.
int converterTopCode(const DataSet &dataSet, const ConversionTable &table)
{
    // The settings file's extension, in any letter case, chooses the top code: 1023 for kvp and
    // lnr, at most 4095 for kv2 and pd2, else the table's highest index.
    const QString kind = dataSet.settings().fileExtension().toLower();
    if (kind == QLatin1String("kvp") || kind == QLatin1String("lnr"))
        return 1023;
    if (kind == QLatin1String("kv2") || kind == QLatin1String("pd2"))
        return std::min(4095, table.highestIndex());
    return table.highestIndex();
}

} // namespace

SampleSpan GraphTraceReader::ownSpan(qint32 graph) const
{
    requireSamples(m_dataSet);
    // A channel graph spans samples 1 to pointsPerChannel() - 1; with 1000 points that is 1..999.
    if (!m_dataSet.graphIsEvent(graph))
        return SampleSpan{1, m_dataSet.pointsPerChannel() - 1};
    const GraphSettings &settings = m_dataSet.graphSettings();
    return span(settings.readDouble(graph, QStringLiteral("StartTimeInMilliSec")),
                settings.readDouble(graph, QStringLiteral("EndTimeMilliSec")));
}

SampleSpan GraphTraceReader::span(double t1, double t2) const
{
    requireSamples(m_dataSet);
    // minmax orders the two indices, so t1 after t2 gives the same span.
    const auto [first, last] = std::minmax({m_dataSet.timeToSampleIndex(t1), m_dataSet.timeToSampleIndex(t2)});
    return SampleSpan{first, last};
}

GraphTrace GraphTraceReader::read(qint32 graph, SampleSpan span)
{
    requireSamples(m_dataSet);
    GraphSampleReader reader = m_dataSet.sampleReader(graph);
    const int top = converterTopCode(m_dataSet, m_dataSet.graphTable(graph));
    GraphTrace out;
    out.first = span.first;
    const SampleTiming &timing = reader.timing();
    out.displayStep = timing.stepMs / timing.factor;
    out.displayStart = timing.startMs / timing.factor;
    SampledTrace &trace = out.trace;
    trace.stepMs = timing.stepMs;
    trace.firstTimeMs = reader.recordTimeMs(span.first);
    // An inverted span (last < first) gives count 0 and an empty trace.
    const qint32 count = std::max(span.last - span.first + 1, 0);
    trace.values.resize(size_t(count));
    // leftOut stays empty without a removed store; it is indexed only after removed() returns
    // true, which needs that store.
    if (reader.hasRemovedPts())
        trace.leftOut.assign(size_t(count), 0);
    for (qint32 i = 0; i < count; ++i) {
        const qint32 s = span.first + i;
        // A removed sample leaves values[i] at 0.0 and is never counted at the top.
        if (reader.removed(s)) {
            trace.leftOut[size_t(i)] = 1;
            continue;
        }
        const quint16 code = reader.code(s);
        const double table = reader.valueOfCode(code);
        const double value = reader.movedOr(s, table);
        trace.values[size_t(i)] = value;
        // A moved point reads its own value, whatever its code was.
        if (code >= top && (!reader.hasMovedPts() || value == table)) {
            // The post-increment is 0 only on the first hit, so firstAtTableTop keeps the earliest
            // offset.
            if (out.atTableTop++ == 0)
                out.firstAtTableTop = i;
        }
    }
    return out;
}
