// remove-point, move-point, save-graph and delete-graph: the edits a graph
// window makes, written to the data set's files at once.
#include "CliDataSetCommand.h"
#include "JsonText.h"

#include "dataset/DataSet.h"
#include "graphs/core/GraphView.h"
#include "graphs/core/Graph.h"

namespace {

// Usage texts shared by the usage errors and by the CliCommand entries at the end.
constexpr char kRemovePointUsage[] = "SET --graph G --time T";
constexpr char kMovePointUsage[] = "SET --graph G --time T --value V";
constexpr char kSaveGraphUsage[] = "SET --graph G --from T1 --to T2 --ymin Y1 --ymax Y2 --title TEXT";
constexpr char kDeleteGraphUsage[] = "SET --graph G";

// The graph type that a graph window passes for an ordinary event graph.
constexpr qint32 kEventGraphType = 16;

// session.graph checks G and makes it current, and the removal is stored for the point at --time
// on the graph's channel. Nothing is printed.
int runRemovePoint(const CliArguments &arguments, CliSession &session)
{
    const qint32 g = arguments.whole("graph");
    const Graph &graph = session.graph(g);
    session.dataSet().storeRemovedPt(arguments.number("time"), g, graph.channelNr());
    return kExitOk;
}

// Works as runRemovePoint does, with the new value added. The argument order of storeMovedPt
// differs from that of storeRemovedPt.
int runMovePoint(const CliArguments &arguments, CliSession &session)
{
    const qint32 g = arguments.whole("graph");
    const Graph &graph = session.graph(g);
    session.dataSet().storeMovedPt(g, graph.channelNr(), arguments.number("time"), arguments.number("value"));
    return kExitOk;
}

// Runs after parse, so every option here is present and finite. The tests are written as
// negations, so equal bounds are refused too: --from 5 --to 5 fails.
QString checkSaveGraph(const CliArguments &arguments)
{
    if (!(arguments.number("from") < arguments.number("to")))
        return QStringLiteral("--from must be before --to");
    if (!(arguments.number("ymin") < arguments.number("ymax")))
        return QStringLiteral("--ymin must be below --ymax");
    return QString();
}

// Sets the source graph's axes to the given window, then saves the current graph as a new event
// graph with the title. The current graph is the source, because session.graph just made it
// current. Prints the new graph's number and its event number.
int runSaveGraph(const CliArguments &arguments, CliSession &session)
{
    Graph &source = session.graph(arguments.whole("graph"));
    // The new graph takes its window from the source graph's axes, as the person zoomed them.
    source.view()->resetAxisLimits(arguments.number("from"), arguments.number("ymin"), arguments.number("to"),
                                   arguments.number("ymax"));
    // saveCurGraphAs returns the number of the graph it added, which is used to look that graph up
    // for its event number.
    const qint32 added = session.hub().saveCurGraphAs(arguments.text("title"), kEventGraphType);
    printLine(JsonObjectText()
                  .addInteger("graph", added)
                  .addInteger("event", graphOf(session.dataSet(), added)->eventNr())
                  .text());
    return kExitOk;
}

int runDeleteGraph(const CliArguments &arguments, CliSession &session)
{
    // Deletes the graph named by --graph, after session.graph has made it current.
    session.graph(arguments.whole("graph")).deleteCurGraph();
    return kExitOk;
}

// Shared by all four commands: a required 32-bit graph number.
const CliOption kGraphOption{"graph", CliValue::Whole, true};

// None of these commands gives an access function, so each opens the set for editing under a write
// lock.
const CliDataSetCommand kRemovePoint{"remove-point",
                                     kRemovePointUsage,
                                     {kGraphOption, {"time", CliValue::Number, true}},
                                     nullptr,
                                     runRemovePoint};
const CliDataSetCommand kMovePoint{"move-point",
                                   kMovePointUsage,
                                   {kGraphOption, {"time", CliValue::Number, true}, {"value", CliValue::Number, true}},
                                   nullptr,
                                   runMovePoint};
// checkSaveGraph adds the order rules on top of the option kinds.
const CliDataSetCommand kSaveGraph{"save-graph",
                                   kSaveGraphUsage,
                                   {kGraphOption,
                                    {"from", CliValue::Number, true},
                                    {"to", CliValue::Number, true},
                                    {"ymin", CliValue::Number, true},
                                    {"ymax", CliValue::Number, true},
                                    {"title", CliValue::Text, true}},
                                   checkSaveGraph,
                                   runSaveGraph};
const CliDataSetCommand kDeleteGraph{"delete-graph", kDeleteGraphUsage, {kGraphOption}, nullptr, runDeleteGraph};

// Entry points stored in the CliCommand entries below.
int removePoint(const QStringList &args, ConsoleUserInterface &ui)
{
    return runDataSetCommand(kRemovePoint, args, ui);
}

int movePoint(const QStringList &args, ConsoleUserInterface &ui)
{
    return runDataSetCommand(kMovePoint, args, ui);
}

int saveGraph(const QStringList &args, ConsoleUserInterface &ui)
{
    return runDataSetCommand(kSaveGraph, args, ui);
}

int deleteGraph(const QStringList &args, ConsoleUserInterface &ui)
{
    return runDataSetCommand(kDeleteGraph, args, ui);
}

} // namespace

const CliCommand kRemovePointCommand = {"remove-point", kRemovePointUsage, removePoint};
const CliCommand kMovePointCommand = {"move-point", kMovePointUsage, movePoint};
const CliCommand kSaveGraphCommand = {"save-graph", kSaveGraphUsage, saveGraph};
const CliCommand kDeleteGraphCommand = {"delete-graph", kDeleteGraphUsage, deleteGraph};
