// points: the plot points of a graph, as its window would get them.
#include "CliDataSetCommand.h"
#include "JsonText.h"

#include "dataset/DataSet.h"
#include "dataset/PlotPointBuilder.h"
#include "graphs/core/Graph.h"

namespace {

constexpr char kPointsUsage[] = "SET --graph G [--from T1 --to T2] [--budget B]";

QString checkPoints(const CliArguments &arguments)
{
    if (arguments.isSet("from") != arguments.isSet("to"))
        return QStringLiteral("give --from and --to together");
    if (arguments.isSet("budget") && arguments.whole("budget") < 2)
        return QStringLiteral("--budget must be at least 2");
    return QString();
}

int runPoints(const CliArguments &arguments, CliSession &session)
{
    DataSet &ds = session.dataSet();
    const qint32 g = arguments.whole("graph");
    const Graph &graph = session.graph(g);
    const qint32 budget = arguments.isSet("budget")
                              ? arguments.whole("budget")
                              : (graph.isEventGraph() ? Graph::kEventGraphBudget : Graph::kChannelGraphBudget);

    std::vector<double> x, y;
    qint32 count = 0;
    bool decimated = false;
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    const auto plotWindow = [&](double start, double stop) {
        PlotPointBuilder(ds).setPlotDataMaxMinTimes(g, x, y, budget, count, start, stop, decimated, xmin, xmax, ymin, ymax);
    };
    if (arguments.isSet("from")) {
        plotWindow(arguments.number("from"), arguments.number("to"));
    } else {
        // The whole-record plot as setPlotDataMaxMinAll builds it, keeping its decimated flag.
        bool dirTimes = false, autoOffset = false;
        double time1 = 0, time2 = 0;
        qint32 digits = 0, outputDir = 0;
        ds.dirSettingsTimes(dirTimes, time1, time2, autoOffset, digits, outputDir);
        if (dirTimes)
            plotWindow(time1, time2);
        else
            PlotPointBuilder(ds).buildPlotPoints(g, x, y, budget, count, 1, ds.pointsPerChannel() - 1, decimated, xmin,
                                                 xmax, ymin, ymax);
    }

    printLine(JsonObjectText()
                  .addInteger("count", count)
                  .addBool("decimated", decimated)
                  .addNumber("xmin", xmin)
                  .addNumber("xmax", xmax)
                  .addNumber("ymin", ymin)
                  .addNumber("ymax", ymax)
                  .text());
    for (qint32 i = 0; i < count; ++i)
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
