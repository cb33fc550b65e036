// render: a graph drawn by its own window, offscreen, into an image file.
#include "CliDataSetCommand.h"
#include "CompanionCommands.h"
#include "WidgetApplication.h"

#include "dataset/DataSet.h"
#include "graphs/core/Graph.h"
#include "graphs/gui/GraphWindow.h"
#include "platform/chart/Chart.h"
#include "common/GeneralUtils.h"
#include "common/KvError.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

namespace {

constexpr const char *kRenderUsage = kRenderEntry.usage;
const QString kSource = QStringLiteral("korvalis-cli render");
constexpr qint32 kDefaultWidth = 1000;
constexpr qint32 kDefaultHeight = 700;
// Upper bound, in pixels, that checkRender sets for --width and --height.
constexpr qint32 kMaxSide = 20000;

const std::vector<CliOption> kRenderOptions{{"graph", CliValue::Whole, true},  {"out", CliValue::Text, true},
                                            {"width", CliValue::Whole, false}, {"height", CliValue::Whole, false},
                                            {"from", CliValue::Number, false}, {"to", CliValue::Number, false}};

// Returns an empty string when the options are valid. A range must have --from strictly below
// --to, so a range such as 5 to 5 is refused.
QString checkRender(const CliArguments &arguments)
{
    if (arguments.isSet("from") != arguments.isSet("to"))
        return QStringLiteral("give --from and --to together");
    if (arguments.isSet("from") && arguments.number("from") >= arguments.number("to"))
        return QStringLiteral("--from must be less than --to");
    for (const char *side : {"width", "height"})
        if (arguments.isSet(side) && (arguments.whole(side) < 1 || arguments.whole(side) > kMaxSide))
            return QStringLiteral("--%1 must lie between 1 and %2").arg(QLatin1String(side)).arg(kMaxSide);
    return QString();
}

// Zooms the window as a zoom box would: the graph rebuilds its plot points for
// the range, so a window shows the finer points, and the Y axis fits them.
void zoomTo(Graph &graph, double from, double to)
{
    graph.resetPlotPtsChannel(from, to, true, false);
    // After the rebuild, a range that holds no points raises an error, since there would be
    // nothing to fit the Y axis to.
    if (graph.pointCount() < 1)
        throw KvError(KvErrorNr::SubscriptOutOfRange,
                      QStringLiteral("The graph has no points between %1 and %2").arg(from).arg(to), kSource);
    // Plot points are numbered from 1, so the first point seeds both limits and the loop starts at
    // 2.
    double ymin = graph.plotPoint(1).y(), ymax = ymin;
    for (qint32 i = 2; i <= graph.pointCount(); ++i) {
        const double y = graph.plotPoint(i).y();
        ymin = std::min(ymin, y);
        ymax = std::max(ymax, y);
    }
    // The window's own margin on a new plot.
    double margin = std::abs(ymax - ymin) * 0.03;
    // A near-flat trace gets a fixed margin. For example, all y equal to 5 gives a span of 0, a
    // margin of 0.001, and an axis from 4.999 to 5.001.
    if (margin < 0.00002)
        margin = 0.001;
    graph.setAxisLimits(from, ymin - margin, to, ymax + margin);
}

// Opens the set as read-only, takes the graph's real GraphWindow, zooms it if a range was given,
// and saves its chart as an image. The file extension and the set path are checked before anything
// is opened.
int renderGraph(const CliArguments &arguments, CliUserInterface &ui)
{
    const QString out = arguments.text("out");
    ChartImageFormat format{};
    // The image format is chosen from the extension of --out. An unknown extension fails before
    // any work is done.
    if (!Chart::imageFormatOfFileName(out, format)) {
        showMessage(ui, QStringLiteral("%1: the picture's extension must be .png, .jpg, .bmp, .svg or .wmf")
                            .arg(QDir::toNativeSeparators(out)));
        return kExitFailed;
    }
    const QSize size(arguments.isSet("width") ? arguments.whole("width") : kDefaultWidth,
                     arguments.isSet("height") ? arguments.whole("height") : kDefaultHeight);

    const QFileInfo set(arguments.setPath());
    if (!set.isFile()) {
        showMessage(ui, QStringLiteral("File not found: ") + QDir::toNativeSeparators(set.absoluteFilePath()));
        return kExitFailed;
    }
    // The program's own graph windows, in an area that is never shown; the hub
    // goes before the area, so each window leaves its child window first.
    QMdiArea area;
    GraphHub hub(ui, makeGraphViewFactory(&area));
    if (!hub.OpenDataSet(set.absoluteFilePath(), true, SetAccess::Inspect)) {
        showMessage(ui, hub.lastOpenFailure());
        return kExitFailed;
    }
    // The set that was just opened is the hub's last one.
    DataSet *dataSet = hub.dataSet(hub.dataSetCount());
    const qint32 g = arguments.whole("graph");
    Graph *graph = dataSet ? graphOf(*dataSet, g) : nullptr;
    auto *window = graph ? dynamic_cast<GraphWindow *>(graph->view()) : nullptr;
    // The window is null when the set did not open, the graph did not load, or its view is not a
    // GraphWindow. All three cases raise the same error.
    if (!window)
        throw KvError(KvErrorNr::SubscriptOutOfRange, QStringLiteral("Graph %1 could not be loaded").arg(g), kSource);
    hub.setCurrentGraph(dataSet->dataSetNr(), g);

    if (arguments.isSet("from"))
        zoomTo(*graph, arguments.number("from"), arguments.number("to"));
    // The chart is drawn at the requested size, which by default is 1000 by 700.
    const ChartResult saved = window->chart().saveImage(out, format, size);
    if (!saved) {
        showMessage(ui, QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(out), saved.reason));
        return kExitFailed;
    }
    return kExitOk;
}

int render(const QStringList &args, ConsoleUserInterface &console)
{
    CliArguments arguments;
    // The options are parsed first, and checkRender runs only when parsing succeeded, so only the
    // first problem found is reported. Usage errors leave with kExitUsage before any set is
    // opened.
    QString reason = CliArguments::parse(kRenderOptions, args, arguments);
    if (reason.isEmpty())
        reason = checkRender(arguments);
    if (!reason.isEmpty()) {
        std::fprintf(stderr, "korvalis-cli render: %s\nusage: korvalis-cli render %s\n",
                     reason.toLocal8Bit().constData(), kRenderUsage);
        return kExitUsage;
    }
    CliUserInterface ui(console);
    // Errors raised while rendering are handled by runShowingErrors.
    return runShowingErrors(ui, [&] { return renderGraph(arguments, ui); });
}

} // namespace

// render needs widgets, so it runs inside runWithWidgets, which receives argc by reference.
int runRenderCommand(int &argc, char **argv)
{
    return runWithWidgets(argc, argv, render);
}
