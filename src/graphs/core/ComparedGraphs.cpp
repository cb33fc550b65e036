/*
 * Lists the graphs of the open data sets that can be drawn together in one comparison chart, and
 * builds the points of the one chosen. comparableGraphs walks sets 1 to dataSetCount and each
 * set's graphs 1 to graphCount, skipping missing sets and graphs the user has closed.
 * comparedCurve checks the choice against the hub again, since sets and graphs can go away after
 * the list is offered. It then decimates the graph to kComparedPointBudget points the same way its
 * window does, and converts the plotted times to milliseconds.
 */
#include "graphs/core/ComparedGraphs.h"

#include "dataset/DataSet.h"
#include "dataset/GraphSettings.h"
#include "dataset/PlotPointBuilder.h"
#include "graphs/core/Graph.h"
#include "graphs/core/GraphHub.h"
#include "graphs/core/ResultTexts.h"

std::vector<ComparableGraph> comparableGraphs(const GraphHub &hub)
{
    std::vector<ComparableGraph> graphs;
    for (qint32 n = 1; n <= hub.dataSetCount(); ++n) {
        const DataSet *set = hub.dataSet(n);
        if (!set)
            continue;
        for (qint32 g = 1; g <= set->graphCount(); ++g) {
            const Graph *graph = graphOf(*set, g);
            if (graph && !graph->isClosedByUser())
                graphs.push_back({n, g, graphCaption(*set, g)});
        }
    }
    return graphs;
}

std::optional<ComparedCurve> comparedCurve(const GraphHub &hub, const ComparableGraph &chosen)
{
    DataSet *set = hub.dataSet(chosen.dataSetNr);
    if (!set || chosen.graphNr < 1 || chosen.graphNr > set->graphCount())
        return std::nullopt;
    const Graph *graph = graphOf(*set, chosen.graphNr);
    if (!graph)
        return std::nullopt;

    ComparedCurve curve;
    curve.caption = graphCaption(*set, chosen.graphNr);
    curve.yUnits = graph->yUnits();
    PlotPointBuilder builder(*set);
    BuiltPlot plot;
    // Event graphs cover only their saved start to end window, in the set's plotted time units;
    // channel graphs cover the whole record.
    if (set->graphIsEvent(chosen.graphNr)) {
        const GraphSettings &settings = set->graphSettings();
        plot = builder.setPlotDataMaxMinTimes(chosen.graphNr, curve.timeMs, curve.value, kComparedPointBudget,
                                              settings.readDouble(chosen.graphNr, QStringLiteral("StartTimeInMilliSec")),
                                              settings.readDouble(chosen.graphNr, QStringLiteral("EndTimeMilliSec")));
    } else {
        plot = builder.setPlotDataMaxMinAll(chosen.graphNr, curve.timeMs, curve.value, kComparedPointBudget);
    }
    // The builder fills at most the budget, so both vectors are trimmed to plot.count, and a
    // negative count is treated as zero; value is sized from timeMs so the two stay the same
    // length.
    curve.timeMs.resize(size_t(std::max(plot.count, 0)));
    curve.value.resize(curve.timeMs.size());
    // Plotted times are milliseconds divided by the set's time factor (1000 for seconds).
    const double factor = set->timeFactor();
    // For example, a point plotted at 0.0125 in a set timed in seconds becomes 12.5 ms.
    for (double &time : curve.timeMs)
        time *= factor;
    return curve;
}
