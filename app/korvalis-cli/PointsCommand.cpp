// points: the plot points of a graph, as its window would get them.
#include "CliDataSetCommand.h"
#include "JsonText.h"

#include "dataset/DataSet.h"
#include "dataset/PlotPointBuilder.h"
#include "graphs/core/Graph.h"

namespace {

constexpr char kPointsUsage[] = "SET --graph G [--from T1 --to T2] [--budget B]";

// Returns an empty string when the options are valid. A lone --from or --to is refused, and so is
// a budget below 2, such as 1.
QString checkPoints(const CliArguments &arguments)
{
    if (arguments.isSet("from") != arguments.isSet("to"))
        return QStringLiteral("give --from and --to together");
    if (arguments.isSet("budget") && arguments.whole("budget") < 2)
        return QStringLiteral("--budget must be at least 2");
    return QString();
}

// Prints a JSON header line, then one "x,y" line per plot point. The points are built by the same
// builder a window uses.
int runPoints(const CliArguments &arguments, CliSession &session)
{
    DataSet &ds = session.dataSet();
    const qint32 g = arguments.whole("graph");
    const Graph &graph = session.graph(g);
    // Without --budget, the point budget is the one a graph window of that kind uses: the event
    // graph budget or the channel graph budget.
    const qint32 budget = arguments.isSet("budget")
                              ? arguments.whole("budget")
                              : (graph.isEventGraph() ? Graph::kEventGraphBudget : Graph::kChannelGraphBudget);

    std::vector<double> x, y;
    PlotPointBuilder builder(ds);
    // With a range, points come only from --from to --to, and otherwise from the whole graph.
    // Either way the builder fills x and y and returns the count, the limits, and whether it
    // decimated.
    const BuiltPlot plot = arguments.isSet("from") ? builder.setPlotDataMaxMinTimes(g, x, y, budget, arguments.number("from"),
                                                                                   arguments.number("to"))
                                                   : builder.setPlotDataMaxMinAll(g, x, y, budget);

    printLine(JsonObjectText()
                  .addInteger("count", plot.count)
                  .addBool("decimated", plot.decimated)
                  .addNumber("xmin", plot.xMin)
                  .addNumber("xmax", plot.xMax)
                  .addNumber("ymin", plot.yMin)
                  .addNumber("ymax", plot.yMax)
                  .text());
    // Only the first plot.count entries of x and y are printed, indexed from 0.
    for (qint32 i = 0; i < plot.count; ++i)
        printLine(cliNumber(x[size_t(i)]) + ',' + cliNumber(y[size_t(i)]));
    return kExitOk;
}

const CliDataSetCommand kPoints{"points",
                                kPointsUsage,
                                {{"graph", CliValue::Whole, true},
                                 {"from", CliValue::Number, false},
                                 {"to", CliValue::Number, false},
                                 {"budget", CliValue::Whole, false}},
                                checkPoints,
                                runPoints,
                                inspectOnly};

int points(const QStringList &args, ConsoleUserInterface &ui)
{
    return runDataSetCommand(kPoints, args, ui);
}

} // namespace

const CliCommand kPointsCommand = {"points", kPointsUsage, points};
