// fit and spikes: the VOD line and the repair of downward spikes.
#include "CliDataSetCommand.h"
#include "JsonText.h"

#include "analysis/SpikeRepair.h"
#include "dataset/DataSet.h"
#include "dataset/CurveAnalysis.h"
#include "graphs/core/Graph.h"
#include "common/GeneralUtils.h"
#include "common/KvError.h"

#include <cstdio>

namespace {

// Usage texts shared by the usage errors that runDataSetCommand prints and by the CliCommand
// entries at the end.
constexpr char kFitUsage[] = "SET --graph G --from T1 --to T2";
constexpr char kSpikesUsage[] = "SET --graph G --from T1 --to T2 [--repair]";

// Fits a line over the window from --from to --to of graph G and prints one JSON object.
// session.graph checks G and makes it current before the fit. On an unsuccessful fit the numeric
// fields are null, while vod_units and n are still given. vod is the slope times 1000, so a slope
// of 6.5 prints vod 6500.
int runFit(const CliArguments &arguments, CliSession &session)
{
    const qint32 g = arguments.whole("graph");
    const Graph &graph = session.graph(g);
    const LineFitResult line =
        CurveAnalysis(session.dataSet()).slopeInterceptAverage(arguments.number("from"), arguments.number("to"), g);
    JsonObjectText fit;
    fit.addBool("success", line.success);
    if (line.success)
        fit.addNumber("slope", line.slope)
            .addNumber("intercept", line.intercept)
            .addNumber("average", line.average)
            .addNumber("vod", line.slope * 1000.0);
    else
        fit.addNull("slope").addNull("intercept").addNull("average").addNull("vod");
    fit.addString("vod_units", graph.vodUnits()).addInteger("n", line.n);
    if (line.success)
        fit.addNumber("r2", line.r2).addNumber("rms", line.rms);
    else
        fit.addNull("r2").addNull("rms");
    // The slope's error fields are printed only when both optionals hold values, whatever success
    // says. vod_u95 uses the same factor of 1000 as vod.
    if (line.slopeSe && line.slopeU95)
        fit.addNumber("slope_se", *line.slopeSe).addNumber("vod_u95", *line.slopeU95 * 1000.0);
    else
        fit.addNull("slope_se").addNull("vod_u95");
    printLine(fit.text());
    return kExitOk;
}

// Counts the downward spikes in the window first and, with --repair, moves them in a second pass.
// The counting pass runs even without --repair, and every refusal comes before any point is moved.
int runSpikes(const CliArguments &arguments, CliSession &session)
{
    DataSet &ds = session.dataSet();
    const qint32 g = arguments.whole("graph");
    const Graph &graph = session.graph(g);
    const double from = arguments.number("from");
    const double to = arguments.number("to");
    const bool repair = arguments.isSet("repair");
    // The graph window's refusals of a repair.
    if (repair && !graph.isEventGraph()) {
        showMessage(session.userInterface(), DataSet::kOriginalGraphMsg);
        return kExitFailed;
    }
    qint32 count = 0;
    CurveAnalysis(ds).removeSpikes(g, from, to, count, kCountSpikes);
    // The move limit applies only to a repair, so counting alone reports any number. Too many
    // spikes refuses the whole repair before a single point is moved.
    if (repair && count > Graph::kMaxPointsToMove) {
        showMessage(session.userInterface(), QStringLiteral("Maximum number of moved points is ")
                                      + QString::number(Graph::kMaxPointsToMove)
                                      + QStringLiteral(".  Please zoom in to a smaller graph area. "));
        return kExitFailed;
    }
    qint32 repaired = 0;
    // repaired goes in holding the count. Going by the check below, it comes back holding how many
    // points were moved.
    if (repair && count > 0) {
        repaired = count;
        CurveAnalysis(ds).removeSpikes(g, from, to, repaired, kMoveSpikes);
    }
    // The counts are printed before the check, so a repair that stopped early still reports them.
    // With count 5 and repaired 3, both are printed, then the stderr line, and the exit status is
    // 1.
    printLine(JsonObjectText().addInteger("count", count).addInteger("repaired", repaired).text());
    // Without --repair the bound is 0, so this never fails.
    if (repaired < (repair ? count : 0)) {
        // The repair stops quietly on a failure; the points moved so far stay moved.
        std::fprintf(stderr, "The repair stopped after %d of %d points.\n", repaired, count);
        return kExitFailed;
    }
    return kExitOk;
}

const CliDataSetCommand kFit{"fit",
                             kFitUsage,
                             {{"graph", CliValue::Whole, true},
                              {"from", CliValue::Number, true},
                              {"to", CliValue::Number, true}},
                             nullptr,
                             runFit,
                             inspectOnly};
// The set is opened for editing, and so locked, only with --repair. Plain counting opens it for
// inspection.
const CliDataSetCommand kSpikes{"spikes",
                                kSpikesUsage,
                                {{"graph", CliValue::Whole, true},
                                 {"from", CliValue::Number, true},
                                 {"to", CliValue::Number, true},
                                 {"repair", CliValue::Flag, false}},
                                nullptr,
                                runSpikes,
                                [](const CliArguments &arguments) {
                                    return arguments.isSet("repair") ? SetAccess::Edit : SetAccess::Inspect;
                                }};

int fit(const QStringList &args, ConsoleUserInterface &ui)
{
    return runDataSetCommand(kFit, args, ui);
}

int spikes(const QStringList &args, ConsoleUserInterface &ui)
{
    return runDataSetCommand(kSpikes, args, ui);
}

} // namespace

const CliCommand kFitCommand = {"fit", kFitUsage, fit};
const CliCommand kSpikesCommand = {"spikes", kSpikesUsage, spikes};
