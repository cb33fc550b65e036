/*
 * Turns a graph's trace into what its window draws and what the Results panel lists.
 * GraphTraceReader reads the samples over a span, and findSegments splits them with options chosen
 * by the set's VOD length unit. Each steady fit or record finding then becomes a line, a mark or a
 * ResultRow. Lines and marks are placed in display time, while the fits are evaluated on the
 * trace's ms times.
 */
#include "graphs/core/GraphFindings.h"

#include "analysis/RecordDiagnostics.h"
#include "analysis/SteadySegments.h"
#include "common/NumberFormat.h"
#include "dataset/DataSet.h"
#include "dataset/GraphTrace.h"
#include "dataset/UnitsAndNames.h"
#include "graphs/core/ResultTexts.h"

#include <algorithm>
#include <cmath>

namespace {

QString lengthUnitOf(DataSet &dataSet)
{
    // A set with no VOD distance unit is treated as metres, both for the segmentation options and
    // for the diagnostic limits.
    return UnitsAndNames(dataSet).distanceUnitVOD().value_or(QStringLiteral("m"));
}

SegmentationOptions steadyOptions(DataSet &dataSet)
{
    return segmentationOptionsFor(lengthUnitOf(dataSet));
}

// The row of a graph, before its method and values.
ResultRow rowOf(DataSet &dataSet, qint32 graph)
{
    ResultRow row;
    row.dataSetNr = dataSet.dataSetNr();
    row.graphNr = graph;
    row.graph = graphCaption(dataSet, graph);
    return row;
}

QString timeText(DataSet &dataSet, double displayTime)
{
    return format(displayTime, dataSet.displayTimePattern());
}

// The value drawn at a sample: a left-out one takes the next kept one's.
double valueNear(const SampledTrace &trace, qint32 sample)
{
    // Searches forward first, then backward from just before the sample. With sample 1 left out
    // and sample 2 kept, sample 1 takes sample 2's value. A sample past the end starts at the last
    // one, and 0.0 is returned only when no sample is kept.
    for (qint32 i = sample; i < trace.size(); ++i)
        if (!trace.isLeftOut(i))
            return trace.values[size_t(i)];
    for (qint32 i = std::min(sample, trace.size()) - 1; i >= 0; --i)
        if (!trace.isLeftOut(i))
            return trace.values[size_t(i)];
    return 0.0;
}

} // namespace

GraphFindings findSteadySegments(DataSet &dataSet, qint32 graph, std::optional<DisplayRange> range)
{
    GraphTraceReader reader(dataSet);
    // A range given as 5 to 2 reads the samples from 2 to 5.
    const SampleSpan span = range ? reader.span(std::min(range->from, range->to), std::max(range->from, range->to))
                                  : reader.ownSpan(graph);
    const GraphTrace read = reader.read(graph, span);
    const Segmentation found = findSegments(read.trace, steadyOptions(dataSet));
    const QString units = diagnosticLimits(lengthUnitOf(dataSet)).vodUnits;

    GraphFindings out;
    for (const TraceSegment &s : found.segments) {
        const LineFitResult &fit = s.fit;
        // Other kinds of piece, and steady pieces whose fit failed, give neither a line nor a row.
        if (s.kind != SegmentKind::Steady || !fit.success)
            continue;
        const auto lineAt = [&](qint32 i) {
            // X is display time for drawing, but the fit is against record time in ms, so it is
            // evaluated at timeMs.
            return QPointF(read.displayTime(i), fit.intercept + fit.slope * read.trace.timeMs(i));
        };
        const std::optional<double> u95 = fit.slopeU95 ? std::optional(*fit.slopeU95 * 1000.0) : std::nullopt;
        const QString label = vodWithUncertaintyText(fit.slope * 1000.0, u95, units);
        out.lines.push_back({lineAt(s.first), lineAt(s.last), label});

        ResultRow row = rowOf(dataSet, graph);
        row.method = QStringLiteral("Steady segment");
        row.timeRange = timeText(dataSet, read.displayTime(s.first)) + QStringLiteral(" to ")
                        + timeText(dataSet, read.displayTime(s.last)) + u' ' + dataSet.timeUnits();
        row.points = QString::number(fit.n);
        row.value = label;
        row.rSquared = format(fit.r2, QStringLiteral("0.00000"));
        out.rows.push_back(row);
    }
    return out;
}

GraphFindings checkRecord(DataSet &dataSet, qint32 graph)
{
    GraphTraceReader reader(dataSet);
    const GraphTrace read = reader.read(graph, reader.ownSpan(graph));
    const Segmentation segments = findSegments(read.trace, steadyOptions(dataSet));
    const TableTopSamples top{read.atTableTop, read.firstAtTableTop};
    const std::vector<RecordFinding> findings =
        diagnoseRecord(read.trace, segments, top, diagnosticLimits(lengthUnitOf(dataSet)));

    GraphFindings out;
    for (const RecordFinding &f : findings) {
        ResultRow row = rowOf(dataSet, graph);
        row.method = QStringLiteral("Check: ") + f.code;
        row.value = f.text;
        // A finding without a sample still gets a row, but no time and no mark.
        if (f.sample) {
            const double time = read.displayTime(*f.sample);
            row.timeRange = timeText(dataSet, time) + u' ' + dataSet.timeUnits();
            out.marks.push_back({QPointF(time, valueNear(read.trace, *f.sample)), f.code});
        }
        out.rows.push_back(row);
    }
    // A check that found nothing still leaves one row, so the run shows in the Results panel.
    if (findings.empty()) {
        ResultRow row = rowOf(dataSet, graph);
        row.method = QStringLiteral("Check");
        row.value = QStringLiteral("Nothing found");
        out.rows.push_back(row);
    }
    return out;
}
