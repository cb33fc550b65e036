/*
 * Gathers what a report shows for a data set: facts taken from its settings file, units and time
 * format, then, for each requested graph, its result rows and, for VOD graphs, their steady
 * segments and record checks. Result rows are built once for the whole set and then shared out by
 * graph number.
 */
#include "graphs/core/ReportContent.h"

#include "analysis/RecordDiagnostics.h"
#include "analysis/SteadySegments.h"
#include "dataset/DataSet.h"
#include "dataset/GraphTrace.h"
#include "dataset/UnitsAndNames.h"
#include "graphs/core/Graph.h"
#include "graphs/core/GraphFindings.h"

#include <QFileInfo>
#include <cmath>

namespace {

std::vector<ReportSegment> steadySegments(DataSet &dataSet, qint32 graph, const QString &lengthUnit)
{
    GraphTraceReader reader(dataSet);
    // The trace is read over the graph's own span, not over any zoomed window.
    const GraphTrace read = reader.read(graph, reader.ownSpan(graph));
    const Segmentation found = findSegments(read.trace, segmentationOptionsFor(lengthUnit));
    std::vector<ReportSegment> out;
    for (const TraceSegment &s : found.segments) {
        // Only steady segments with a successful fit are reported; other kinds and failed fits are
        // dropped.
        if (s.kind != SegmentKind::Steady || !s.fit.success)
            continue;
        ReportSegment segment;
        segment.start = read.displayTime(s.first);
        segment.end = read.displayTime(s.last);
        segment.n = s.fit.n;
        // Slope and uncertainty are both multiplied by 1000, so they stay in the same units as
        // each other.
        segment.vod = s.fit.slope * 1000.0;
        // The uncertainty is left empty when the fit gives none or gives a non-finite value.
        if (s.fit.slopeU95 && std::isfinite(*s.fit.slopeU95))
            segment.u95 = *s.fit.slopeU95 * 1000.0;
        segment.r2 = s.fit.r2;
        out.push_back(segment);
    }
    return out;
}

} // namespace

ReportSet reportContent(DataSet &dataSet, const std::vector<qint32> &graphs)
{
    ReportSet set;
    set.settingsFile = dataSet.settingsFileName();
    set.name = QFileInfo(set.settingsFile).completeBaseName();
    set.blast = BlastInfo::read(set.settingsFile);
    // The length unit defaults to "m" when the set names none.
    set.lengthUnit = UnitsAndNames(dataSet).distanceUnitVOD().value_or(QStringLiteral("m"));
    set.vodUnits = diagnosticLimits(set.lengthUnit).vodUnits;
    set.timeUnits = dataSet.timeUnits();
    set.timePattern = dataSet.displayTimePattern();

    const std::vector<ResultRow> allResults = resultRows(dataSet);
    for (const qint32 g : graphs) {
        // A graph without a window gives null here; it still gets its caption and result rows but
        // is treated as non-VOD, with no segments or checks.
        const Graph *graphObject = graphOf(dataSet, g);
        ReportGraph graph;
        graph.graph = g;
        graph.caption = graphCaption(dataSet, g);
        graph.vod = graphObject && graphObject->isVodGraph();
        for (const ResultRow &row : allResults)
            if (row.graphNr == g)
                graph.results.push_back(row);
        if (graph.vod) {
            graph.segments = steadySegments(dataSet, g, set.lengthUnit);
            graph.checks = checkRecord(dataSet, g).rows;
        }
        set.graphs.push_back(std::move(graph));
    }
    return set;
}

std::vector<qint32> graphsWithWindows(DataSet &dataSet)
{
    std::vector<qint32> graphs;
    // Graph numbers run from 1 through graphCount.
    for (qint32 g = 1; g <= dataSet.graphCount(); ++g)
        if (graphOf(dataSet, g))
            graphs.push_back(g);
    return graphs;
}
