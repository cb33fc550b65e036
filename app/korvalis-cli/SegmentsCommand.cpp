// segments and diagnose: the straight pieces of a trace, and the checks of a record.
#include "CliDataSetCommand.h"
#include "JsonText.h"

#include "analysis/RecordDiagnostics.h"
#include "analysis/SteadySegments.h"
#include "common/GeneralUtils.h"
#include "dataset/DataSet.h"
#include "dataset/GraphTrace.h"
#include "dataset/UnitsAndNames.h"
#include "graphs/core/Graph.h"

#include <cmath>

namespace {

constexpr char kSegmentsUsage[] = "SET --graph G [--from T1 --to T2] [--min-ms M]";
constexpr char kDiagnoseUsage[] = "SET [--graph G]";

// Returns an empty string when the options are valid. The test !(value > 0) rejects NaN as well as
// zero and negative values.
QString checkSegments(const CliArguments &arguments)
{
    if (arguments.isSet("from") != arguments.isSet("to"))
        return QStringLiteral("give --from and --to together");
    if (arguments.isSet("min-ms") && !(arguments.number("min-ms") > 0.0))
        return QStringLiteral("--min-ms must be above 0");
    return QString();
}

// A set that names no VOD distance unit is treated as measured in metres.
QString lengthUnitOf(DataSet &ds)
{
    return UnitsAndNames(ds).distanceUnitVOD().value_or(QStringLiteral("m"));
}

// Starts from the default options for the set's length unit. A --min-ms value is turned into a
// sample count, rounded up.
SegmentationOptions segmentationOptions(DataSet &ds, const CliArguments &arguments)
{
    SegmentationOptions options = segmentationOptionsFor(lengthUnitOf(ds));
    if (arguments.isSet("min-ms"))
        options.minSamples = qint32(std::min(std::ceil(arguments.number("min-ms") / ds.timeStepMs()), 1e9));
    return options;
}

struct TraceAndSegments
{
    GraphTrace trace;
    Segmentation segments;
};

// Reads the graph's trace over the span first, because the segments are found in that trace and
// their sample indices refer to it.
TraceAndSegments segmentGraph(DataSet &ds, qint32 graph, SampleSpan span, const SegmentationOptions &options)
{
    TraceAndSegments out;
    out.trace = GraphTraceReader(ds).read(graph, span);
    out.segments = findSegments(out.trace.trace, options);
    return out;
}

// Gives null both for a missing value and for one that is not finite.
QByteArray optionalNumber(const std::optional<double> &value)
{
    return value && std::isfinite(*value) ? cliNumber(*value) : QByteArray("null");
}

// Prints one JSON object with every piece of the trace, the number of samples excluded as spikes,
// and the cut-off time. The range is either --from to --to or the graph's own span.
int runSegments(const CliArguments &arguments, CliSession &session)
{
    DataSet &ds = session.dataSet();
    const qint32 g = arguments.whole("graph");
    // The graph is fetched only for the effect of the lookup, and the reference it returns is not
    // used.
    session.graph(g);
    // checkSegments does not compare the two ends. This check refuses --from after --to and still
    // allows them to be equal.
    if (arguments.isSet("from") && arguments.number("from") > arguments.number("to")) {
        showMessage(session.userInterface(), QStringLiteral("--from must not lie after --to."));
        return kExitFailed;
    }
    GraphTraceReader reader(ds);
    const SampleSpan span =
        arguments.isSet("from") ? reader.span(arguments.number("from"), arguments.number("to")) : reader.ownSpan(g);
    const TraceAndSegments found = segmentGraph(ds, g, span, segmentationOptions(ds, arguments));

    QList<QByteArray> pieces;
    for (const TraceSegment &s : found.segments.segments) {
        const LineFitResult &fit = s.fit;
        JsonObjectText piece;
        // Start and end are sample indices that are converted to display time by the trace that
        // was read.
        piece.addNumber("start", found.trace.displayTime(s.first))
            .addNumber("end", found.trace.displayTime(s.last))
            .addInteger("n", fit.n);
        if (fit.success)
            piece.addNumber("vod", fit.slope * 1000.0)
                .addJson("vod_u95", optionalNumber(fit.slopeU95 ? std::optional(*fit.slopeU95 * 1000.0) : std::nullopt))
                .addNumber("r2", fit.r2)
                .addNumber("slope", fit.slope)
                .addNumber("intercept", fit.intercept);
        else
            piece.addNull("vod").addNull("vod_u95").addNull("r2").addNull("slope").addNull("intercept");
        piece.addString("kind", s.kind == SegmentKind::Steady ? QStringLiteral("steady") : QStringLiteral("flat"));
        pieces << piece.text();
    }
    const std::optional<qint32> cutOff = found.segments.cutOff;
    printLine(JsonObjectText()
                  .addJson("segments", jsonArray(pieces))
                  .addInteger("excluded", qint64(found.segments.spikes.size()))
                  .addJson("cut_off", optionalNumber(cutOff ? std::optional(found.trace.displayTime(*cutOff))
                                                           : std::nullopt))
                  .text());
    return kExitOk;
}

// Prints every finding of the record checks as JSON. With --graph, only that graph is checked, and
// it must be a VOD graph. Without it, every VOD graph that loads and is not an event graph is
// checked.
int runDiagnose(const CliArguments &arguments, CliSession &session)
{
    DataSet &ds = session.dataSet();
    std::vector<qint32> graphs;
    if (arguments.isSet("graph")) {
        graphs.push_back(arguments.whole("graph"));
        if (!session.graph(graphs.front()).isVodGraph()) {
            showMessage(session.userInterface(),
                        QStringLiteral("Graph %1 is not a VOD graph.").arg(graphs.front()));
            return kExitFailed;
        }
    } else {
        for (qint32 g = 1; g <= ds.graphCount(); ++g)
            if (const Graph *graph = graphOf(ds, g); graph && !graph->isEventGraph() && graph->isVodGraph())
                graphs.push_back(g);
    }
    // The limits and the segmentation options both follow the set's length unit, which is "m" when
    // the set names none.
    const DiagnosticLimits limits = diagnosticLimits(lengthUnitOf(ds));
    const SegmentationOptions options = segmentationOptionsFor(lengthUnitOf(ds));
    QList<QByteArray> findings;
    for (const qint32 g : graphs) {
        session.graph(g);
        // Each graph is checked over its whole own span. No range option exists here.
        const TraceAndSegments found = segmentGraph(ds, g, GraphTraceReader(ds).ownSpan(g), options);
        // The table-top samples of the trace are passed on to the diagnosis along with the trace
        // and its segments.
        const TableTopSamples top{found.trace.atTableTop, found.trace.firstAtTableTop};
        for (const RecordFinding &f : diagnoseRecord(found.trace.trace, found.segments, top, limits))
            findings << JsonObjectText()
                            .addInteger("graph", g)
                            .addString("code", f.code)
                            .addString("severity", severityName(f.severity))
                            .addJson("time", optionalNumber(f.sample ? std::optional(found.trace.displayTime(*f.sample))
                                                                     : std::nullopt))
                            .addJson("value", optionalNumber(f.value))
                            .addString("text", f.text)
                            .text();
    }
    // When no graph qualifies, or nothing is found, the output is an empty findings array and the
    // exit code is still kExitOk.
    printLine(JsonObjectText().addJson("findings", jsonArray(findings)).text());
    return kExitOk;
}

const CliDataSetCommand kSegments{"segments",
                                  kSegmentsUsage,
                                  {{"graph", CliValue::Whole, true},
                                   {"from", CliValue::Number, false},
                                   {"to", CliValue::Number, false},
                                   {"min-ms", CliValue::Number, false}},
                                  checkSegments,
                                  runSegments,
                                  inspectOnly};
// --graph is optional here, unlike in segments.
const CliDataSetCommand kDiagnose{"diagnose", kDiagnoseUsage, {{"graph", CliValue::Whole, false}}, nullptr,
                                  runDiagnose, inspectOnly};

int segments(const QStringList &args, ConsoleUserInterface &ui)
{
    return runDataSetCommand(kSegments, args, ui);
}

int diagnose(const QStringList &args, ConsoleUserInterface &ui)
{
    return runDataSetCommand(kDiagnose, args, ui);
}

} // namespace

const CliCommand kSegmentsCommand = {"segments", kSegmentsUsage, segments};
const CliCommand kDiagnoseCommand = {"diagnose", kDiagnoseUsage, diagnose};
