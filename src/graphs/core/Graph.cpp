/*
 * Ties one graph of a data set to its window (GraphView) and to the hub: it builds decimated plot
 * points in m_x and m_y, hands them to the view, and routes point edits, settings and file names
 * to the DataSet. setGraphAndDataSetNr and then setup must run before anything that reaches DS()
 * or the view, or a KvError is thrown. Channel graphs may put off plotting until the view is first
 * needed (m_plotPending); Window() forces that plot, viewAsIs() does not. While zoomed, the
 * full-view points are kept aside so that zooming back out can reuse them, as long as the set's
 * plot stamp has not changed.
 */
#include "graphs/core/Graph.h"

#include "dataset/DataSet.h"
#include "dataset/ProbeUnitResistance.h"
#include "dataset/UnitsAndNames.h"
#include "dataset/PlotPointBuilder.h"
#include "graphs/core/GraphHub.h"
#include "common/KvError.h"
#include "common/NumberFormat.h"

namespace {

const QString kSource = QStringLiteral("Graph");

} // namespace

Graph::Graph(GraphHub &hub, std::unique_ptr<GraphView> view) : m_hub(hub), m_view(std::move(view)) {}

Graph::~Graph() = default;

Graph *graphOf(const DataSet &dataSet, qint32 graph)
{
    // The cast is unchecked, so the object the set returns for that number must be a Graph (or
    // null).
    return static_cast<Graph *>(dataSet.graph(graph));
}

DataSet &Graph::DS() const
{
    // m_dataSet is only set in setup, so any call before it fails here with an error naming the
    // graph.
    if (!m_dataSet)
        throw KvError(KvErrorNr::SubscriptOutOfRange, QStringLiteral("Graph %1 is not set up").arg(m_graphNr),
                      kSource);
    return *m_dataSet;
}

GraphView &Graph::Window() const
{
    // Whatever the view is told next must not be undone by points it gets later.
    ensurePlotted();
    return viewAsIs();
}

GraphView &Graph::viewAsIs() const
{
    if (!m_view)
        throw KvError(KvErrorNr::SubscriptOutOfRange, QStringLiteral("Graph %1 has no window").arg(m_graphNr),
                      kSource);
    return *m_view;
}

void Graph::setGraphAndDataSetNr(qint32 graphNr, qint32 dataSetNr)
{
    m_graphNr = graphNr;
    m_dataSetNr = dataSetNr;
    // viewAsIs throws if there is no view, so this must run before closeGraph drops it.
    viewAsIs().setParentObject(this);
}

bool Graph::isVodGraph() const
{
    return DS().isVodChannel(m_channelNr);
}

void Graph::lntChannelType(bool &scope, qint32 &scopeNr) const
{
    // Any channel that is not a VOD channel counts as a scope channel.
    scope = !isVodGraph();
    scopeNr = m_scopeBncNr;
}

qint32 Graph::nextAnnotationNr()
{
    return DS().graphSettings().nextCounter(m_graphNr, QStringLiteral("NrAnnotations"));
}

void Graph::setup(DataSet &dataSet, const QString &settingsFile)
{
    // Stored first because the init functions and setFileInfo all go through DS(); a channel with
    // no scope BNC number gets 0.
    m_dataSet = &dataSet;
    m_scopeBncNr = dataSet.channelInfo(m_graphNr).scopeBncNr.value_or(0);
    if (m_isEvent)
        initEventGraph();
    else
        initChannelGraph();
    setFileInfo(settingsFile);
}

void Graph::setFileInfo(const QString &settingsFile)
{
    DataSet &ds = DS();
    if (isVodGraph()) {
        const ChannelUnitResistance probe = ProbeUnitResistance(ds).channelUnitResistance(m_channelNr);
        // The resistance per metre or per foot is shown only when the probe's length unit is set;
        // otherwise the line just says it is a VOD test.
        if (probe.unit != ProbeLengthUnit::Unset)
            viewAsIs().setCurrentFileInfo(settingsFile + QStringLiteral("  VOD test  ")
                                        + format(probe.ohmsPerUnit, QStringLiteral("0.0#")) + QStringLiteral(" ohms/")
                                        + (probe.unit == ProbeLengthUnit::Metres ? QStringLiteral("m") : QStringLiteral("ft")));
        else
            viewAsIs().setCurrentFileInfo(settingsFile + QStringLiteral("  VOD test"));
        return;
    }
    const VoltageRange volts = ds.maxMinVoltages(m_channelNr);
    viewAsIs().setCurrentFileInfo(settingsFile + QStringLiteral(" Scope Channel ") + QString::number(m_scopeBncNr)
                                + QStringLiteral("  ") + format(volts.min, QStringLiteral("0.0")) + QStringLiteral(" V to ")
                                + format(volts.max, QStringLiteral("0.0")) + QStringLiteral(" V"));
    if (const std::optional<QString> device = UnitsAndNames(ds).sensorDeviceName(m_graphNr))
        viewAsIs().setDeviceStr(*device);
}

void Graph::initChannelGraph()
{
    GraphView &view = viewAsIs();
    view.initGraph(this, m_dataSetNr, m_graphNr);
    view.load(currentTimeUnits());
    // Views that plot on demand leave this set, and the first Window(), checkIndex or
    // resetPlotPtsChannel call builds the points.
    m_plotPending = true;
    if (!view.plotsOnDemand())
        ensurePlotted();
}

void Graph::ensurePlotted() const
{
    if (!m_plotPending)
        return;
    // The flag and the point buffers are changed inside const methods, so they are mutable cache
    // state.
    m_plotPending = false;
    plotChannelGraph();
}

void Graph::plotChannelGraph() const
{
    // The current full-view points are moved aside before m_x and m_y are overwritten, so
    // restoreFullView can later bring them back.
    setAsideFullView();
    std::optional<BuiltPlot> opening = DS().takeOpeningPlot(m_graphNr, kChannelGraphBudget, m_x, m_y);
    // An opening plot the data set already holds is used if there is one; otherwise the points are
    // built from all samples.
    const BuiltPlot plot =
        opening ? *opening : PlotPointBuilder(DS()).setPlotDataMaxMinAll(m_graphNr, m_x, m_y, kChannelGraphBudget);
    m_nrPts = plot.count;
    keepFullView(plot, kChannelGraphBudget);
    viewAsIs().setData(m_x, m_y, plot.count, plot.xMin, plot.xMax, plot.yMin, plot.yMax);
}

void Graph::initEventGraph()
{
    DataSet &ds = DS();
    GraphView &view = Window();
    const double start = ds.graphSettings().readDouble(m_graphNr, QStringLiteral("StartTimeInMilliSec"));
    const double end = ds.graphSettings().readDouble(m_graphNr, QStringLiteral("EndTimeMilliSec"));
    const QString title = ds.graphSettings().stringOr(m_graphNr, QStringLiteral("EventTitle"), QString());

    setAsideFullView();
    const BuiltPlot plot = PlotPointBuilder(ds).setPlotDataMaxMinTimes(m_graphNr, m_x, m_y, kEventGraphBudget, start, end);
    m_nrPts = plot.count;
    keepFullView(plot, kEventGraphBudget);
    double ymin = plot.yMin, ymax = plot.yMax;
    // When the graph's YS setting is true, the saved Y1 and Y2 override the data's own range.
    if (ds.graphSettings().isTrue(m_graphNr, QStringLiteral("YS"))) {
        ymin = ds.graphSettings().readDouble(m_graphNr, QStringLiteral("Y1"));
        ymax = ds.graphSettings().readDouble(m_graphNr, QStringLiteral("Y2"));
    }
    // Loaded first, so that the label stays over the labels a window starts with.
    view.load(currentTimeUnits());
    // Open and closed circuit graphs get fixed limits of -1.1 to 2.0, so the 0 and 1 levels sit
    // inside the frame and the label above replaces the loaded Y label.
    if (ds.showsOpenClosedCircuit(m_graphNr)) {
        view.setGraphStrPE(GraphText::YAxisLabel, QStringLiteral("Connection  1=closed  0=open"));
        ymin = -1.1;
        ymax = 2.0;
    }
    view.setCurRootCaption(title);
    view.initGraph(this, m_dataSetNr, m_graphNr);
    view.setData(m_x, m_y, plot.count, start, end, ymin, ymax);
}

void Graph::setAsCurGraph(const QString &)
{
    m_hub.setCurrentGraph(m_dataSetNr, m_graphNr);
}

void Graph::processGraphMsg(GraphMessage code)
{
    // Focus changes nothing the points would undo.
    (code == GraphMessage::Focus ? viewAsIs() : Window()).processMsg(code);
}

void Graph::setAxisLimits(double xmin, double ymin, double xmax, double ymax)
{
    Window().resetAxisLimits(xmin, ymin, xmax, ymax);
    // Not forced and with a refresh, so new points are built only when the new range needs them.
    resetPlotPtsChannel(xmin, xmax, false, true);
}

void Graph::resetPlotPtsChannel(double start, double stop, bool forceReplot, bool refreshGraph)
{
    ensurePlotted();
    // Example: the cache holds 0 to 100 with 3000 points, not decimated and valid; zooming to 20
    // to 50 rebuilds nothing, because the points already cover that range. Widening the range,
    // holding decimated points or more than kReuseLimit points, an invalid cache, or forceReplot
    // each force a rebuild.
    const bool rebuild = start < m_cache.plotStart || stop > m_cache.plotStop || m_cache.plotNrPts > kReuseLimit
                         || !m_cache.plotValid || m_cache.plotDecimated || forceReplot;
    if (!rebuild) {
        m_cache.plotValid = true;
        return;
    }
    const qint32 budget = m_isEvent ? kEventGraphBudget : kChannelGraphBudget;
    PlotPointBuilder builder(DS());
    const std::optional<SampleRange> samples = builder.plotSampleRange(start, stop);
    // If the range maps to the same samples as the kept full view (same budget and unchanged plot
    // stamp), those points are reused; otherwise the current full view is set aside before the
    // builder overwrites m_x and m_y.
    std::optional<BuiltPlot> kept = samples ? restoreFullView(*samples, budget) : std::nullopt;
    if (!kept)
        setAsideFullView();
    const BuiltPlot plot = kept ? *kept : builder.setPlotDataMaxMinTimes(m_graphNr, m_x, m_y, budget, start, stop);
    // The full view built again after an edit is the one kept from now on.
    if (!kept && m_fullView.budget == budget && plot.samples == m_fullView.plot.samples)
        keepFullView(plot, budget);
    m_nrPts = plot.count;
    m_cache.plotDecimated = plot.decimated;
    Window().reSetData(m_x, m_y, plot.count, refreshGraph);
    m_cache.plotNrPts = plot.count;
    m_cache.plotStart = start;
    m_cache.plotStop = stop;
    m_cache.plotValid = true;
}

// The points stay where they are, in m_x and m_y, until others replace them:
// most graphs are never zoomed, and a copy of a large one costs as much as
// drawing it.
void Graph::keepFullView(const BuiltPlot &plot, qint32 budget) const
{
    // While shown, the live points are m_x and m_y, so the kept copies stay empty; the stamp ties
    // the view to the set's current edits.
    m_fullView.x.clear();
    m_fullView.y.clear();
    m_fullView.plot = plot;
    m_fullView.budget = budget;
    m_fullView.stamp = DS().plotStamp(m_graphNr);
    m_fullView.valid = true;
    m_fullView.shown = true;
}

void Graph::setAsideFullView() const
{
    // If the full view is not what is shown, m_x and m_y hold zoomed points, which are simply
    // overwritten.
    if (!m_fullView.shown)
        return;
    m_fullView.x = std::move(m_x);
    m_fullView.y = std::move(m_y);
    m_x.clear();
    m_y.clear();
    m_fullView.shown = false;
}

std::optional<BuiltPlot> Graph::restoreFullView(SampleRange samples, qint32 budget)
{
    // All four must hold: a full view was kept, it used the same budget, it covers the same
    // samples, and the set has not been edited since.
    if (!m_fullView.valid || m_fullView.budget != budget || !(m_fullView.plot.samples == samples)
        || m_fullView.stamp != DS().plotStamp(m_graphNr))
        return std::nullopt;
    if (!m_fullView.shown) {
        m_x = std::move(m_fullView.x);
        m_y = std::move(m_fullView.y);
        m_fullView.x.clear();
        m_fullView.y.clear();
        m_fullView.shown = true;
    }
    return m_fullView.plot;
}

void Graph::checkIndex(qint32 index) const
{
    ensurePlotted();
    // Indexes are 1-based, from 1 to m_nrPts; a deferred plot is built first so m_nrPts is
    // current.
    if (index < 1 || index > m_nrPts)
        throw KvError(KvErrorNr::SubscriptOutOfRange,
                      QStringLiteral("Point %1 is not one of the %2 plotted points").arg(index).arg(m_nrPts), kSource);
}

QPointF Graph::plotPoint(qint32 index) const
{
    checkIndex(index);
    return QPointF(m_x[size_t(index - 1)], m_y[size_t(index - 1)]);
}

std::pair<QPointF, QPointF> Graph::twoPlotPoints(qint32 index1, qint32 index2) const
{
    return {plotPoint(index1), plotPoint(index2)};
}

void Graph::movePt(double x, double newY, qint32 index)
{
    checkIndex(index);
    // The data set records the move first; then only the shown point changes, so nothing is
    // replotted.
    DS().storeMovedPt(m_graphNr, m_channelNr, x, newY);
    m_y[size_t(index - 1)] = newY;
}

void Graph::removePt(double x, qint32 index)
{
    checkIndex(index);
    DS().storeRemovedPt(x, m_graphNr, m_channelNr);
    // The removed point stays in the buffer with the missing-value marker as its y.
    m_y[size_t(index - 1)] = MISSING_POINT_VALUE;
}

void Graph::saveStartEndTimes(double start, double end, double y1, double y2)
{
    DS().saveNewStartEndTimes(m_graphNr, start, end);
    DS().saveNewStartEndYvalues(m_graphNr, y1, y2);
}

void Graph::deleteCurGraph()
{
    DS().deleteGraph(m_graphNr);
    // The hub is told because deleting a graph changes the results it shows.
    m_hub.resultsChanged();
}

void Graph::processEdit(const AnnotationEdit &edit)
{
    Window().processEdit(edit);
}

void Graph::processEditTitle(const AnnotationEdit &edit)
{
    Window().processEditTitle(edit);
}

void Graph::reloadDrawing()
{
    Window().reloadDrawing();
}

bool Graph::graphSetting(GraphSetting code) const
{
    // Only IsVod is answered; every other setting reads as false.
    return code == GraphSetting::IsVod && isVodGraph();
}

double Graph::graphValue(GraphValue code)
{
    // The channel number is answered here; every other value comes from the window, which forces
    // any pending plot.
    if (code == GraphValue::ChannelNr)
        return m_channelNr;
    return Window().graphValuePE(code);
}

QString Graph::graphString(GraphText code)
{
    return Window().graphValuePE(code);
}

void Graph::storeGraphString(GraphText code, const QString &text)
{
    Window().setGraphStrPE(code, text);
}

QString Graph::vodUnits() const
{
    return UnitsAndNames(DS()).channelUnits(m_channelNr) + QStringLiteral("/s");
}

QString Graph::yUnits() const
{
    if (isVodGraph()) {
        // When the set has no VOD distance unit, this fallback text is shown instead.
        return UnitsAndNames(DS()).distanceUnitVOD().value_or(QStringLiteral("Unknown m or ft"));
    }
    return UnitsAndNames(DS()).scopeYUnits(m_graphNr);
}

QString Graph::quantityUnitsText() const
{
    DataSet &ds = DS();
    // Event VOD graphs take their text from the channel; other event graphs take it from their
    // saved Y quantity and Y units, e.g. "Pressure (kPa)".
    if (m_isEvent) {
        if (isVodGraph())
            return UnitsAndNames(ds).lntVodQuantityUnits(m_channelNr);
        return ds.graphSettings().readString(m_graphNr, QStringLiteral("Y quantity")) + QStringLiteral(" (")
               + ds.graphSettings().readString(m_graphNr, QStringLiteral("Y units")) + u')';
    }
    const FormulaQuantityUnits texts = UnitsAndNames(ds).channelScopeFormulaQuantityUnits(m_graphNr);
    return texts.quantity + QStringLiteral(" (") + texts.units + u')';
}

QString Graph::currentTimeUnits() const
{
    return DS().timeUnits();
}

QString Graph::currentTimePattern() const
{
    return DS().displayTimePattern();
}

QString Graph::titleTimePattern() const
{
    return DS().titleTimePattern();
}

double Graph::currentTimeFactor() const
{
    return DS().timeFactor();
}

std::optional<QString> Graph::recorderSerialNumber() const
{
    try {
        return UnitsAndNames(DS()).recorderSerialNr();
    } catch (const KvError &) {
        // A set without a recorder serial number gives nothing rather than an error, and
        // modelGraphString turns that into an empty string.
        return std::nullopt;
    }
}

QString Graph::plotFile() const
{
    return DS().eventPlotName(m_eventNr);
}

QString Graph::jpgFileName() const
{
    return DS().graphFileName(m_graphNr, QStringLiteral(".jpg"));
}

QString Graph::bmpFileName() const
{
    return DS().graphFileName(m_graphNr, QStringLiteral(".bmp"));
}

QString Graph::metaFileName() const
{
    return DS().graphFileName(m_graphNr, QStringLiteral(".wmf"));
}

void Graph::exitGraphs()
{
    m_hub.exitToIntro();
}

void Graph::analyzeFile()
{
    m_hub.exitToOpenDialog();
}

void Graph::closeGraph()
{
    // A graph the user has already closed is left as it is.
    if (m_closedByUser)
        return;
    try {
        // Any exception from exitClose is swallowed, so the view is always released below.
        if (m_view)
            m_view->exitClose();
    } catch (...) {
        // The view goes below whatever its exit did: a close always completes.
    }
    m_view.reset();
}

QString Graph::modelGraphString(GraphText code) const
{
    // Only the Y units and the serial number are provided here; every other code gives an empty
    // string.
    if (code == GraphText::YUnits)
        return yUnits();
    if (code == GraphText::SerialNr)
        return recorderSerialNumber().value_or(QString());
    return QString();
}
