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
    return static_cast<Graph *>(dataSet.graph(graph));
}

DataSet &Graph::DS() const
{
    if (!m_dataSet)
        throw KvError(KvErrorNr::SubscriptOutOfRange, QStringLiteral("Graph %1 is not set up").arg(m_graphNr),
                      kSource);
    return *m_dataSet;
}

GraphView &Graph::Window() const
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
    Window().setParentObject(this);
}

bool Graph::isVodGraph() const
{
    return DS().isVodChannel(m_channelNr);
}

void Graph::lntChannelType(bool &scope, qint32 &scopeNr) const
{
    scope = !isVodGraph();
    scopeNr = m_scopeBncNr;
}

qint32 Graph::nextAnnotationNr()
{
    return DS().graphSettings().nextCounter(m_graphNr, QStringLiteral("NrAnnotations"));
}

void Graph::setup(DataSet &dataSet, const QString &settingsFile)
{
    m_dataSet = &dataSet;
    bool scope = false;
    qint32 channel = m_channelNr;
    qint32 bnc = 0;
    dataSet.channelInfo(m_graphNr, scope, channel, bnc);
    m_scopeBncNr = scope ? bnc : 0;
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
        bool unitSet = false, metres = false;
        double unitRes = 0.0;
        ProbeUnitResistance(ds).unitResValueLnt(m_channelNr, unitSet, unitRes, metres);
        if (unitSet)
            Window().setCurrentFileInfo(settingsFile + QStringLiteral("  VOD test  ")
                                        + format(unitRes, QStringLiteral("0.0#")) + QStringLiteral(" ohms/")
                                        + (metres ? QStringLiteral("m") : QStringLiteral("ft")));
        else
            Window().setCurrentFileInfo(settingsFile + QStringLiteral("  VOD test"));
        return;
    }
    double maxV = 0.0, minV = 0.0;
    ds.maxMinVoltages(m_channelNr, maxV, minV);
    Window().setCurrentFileInfo(settingsFile + QStringLiteral(" Scope Channel ") + QString::number(m_scopeBncNr)
                                + QStringLiteral("  ") + format(minV, QStringLiteral("0.0")) + QStringLiteral(" V to ")
                                + format(maxV, QStringLiteral("0.0")) + QStringLiteral(" V"));
    QString device;
    bool found = false;
    UnitsAndNames(ds).sensorDeviceName(m_graphNr, device, found);
    if (found)
        Window().setDeviceStr(device);
}

void Graph::initChannelGraph()
{
    GraphView &view = Window();
    view.initGraph(this, m_dataSetNr, m_graphNr);
    qint32 count = 0;
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    PlotPointBuilder(DS()).setPlotDataMaxMinAll(m_graphNr, m_x, m_y, kChannelGraphBudget, count, xmin, xmax, ymin, ymax);
    m_nrPts = count;
    view.load(currentTimeUnits());
    view.setData(m_x, m_y, count, xmin, xmax, ymin, ymax);
}

void Graph::initEventGraph()
{
    DataSet &ds = DS();
    GraphView &view = Window();
    const double start = ds.graphSettings().readDouble(m_graphNr, QStringLiteral("StartTimeInMilliSec"));
    const double end = ds.graphSettings().readDouble(m_graphNr, QStringLiteral("EndTimeMilliSec"));
    const QString title = ds.graphSettings().stringOr(m_graphNr, QStringLiteral("EventTitle"), QString());

    qint32 count = 0;
    bool decimated = false;
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    PlotPointBuilder(ds).setPlotDataMaxMinTimes(m_graphNr, m_x, m_y, kEventGraphBudget, count, start, end, decimated,
                                                xmin, xmax, ymin, ymax);
    m_nrPts = count;
    if (ds.graphSettings().isTrue(m_graphNr, QStringLiteral("YS"))) {
        ymin = ds.graphSettings().readDouble(m_graphNr, QStringLiteral("Y1"));
        ymax = ds.graphSettings().readDouble(m_graphNr, QStringLiteral("Y2"));
    }
    // Loaded first, so that the label stays over the labels a window starts with.
    view.load(currentTimeUnits());
    if (ds.showsOpenClosedCircuit(m_graphNr)) {
        view.setGraphStrPE(GraphText::YAxisLabel, QStringLiteral("Connection  1=closed  0=open"));
        ymin = -1.1;
        ymax = 2.0;
    }
    view.setCurRootCaption(title);
    view.initGraph(this, m_dataSetNr, m_graphNr);
    view.setData(m_x, m_y, count, start, end, ymin, ymax);
}

void Graph::setAsCurGraph(const QString &)
{
    m_hub.setCurrentGraph(m_dataSetNr, m_graphNr);
}

void Graph::processGraphMsg(GraphMessage code)
{
    Window().processMsg(code);
}

void Graph::setAxisLimits(double xmin, double ymin, double xmax, double ymax)
{
    Window().resetAxisLimits(xmin, ymin, xmax, ymax);
    resetPlotPtsChannel(xmin, xmax, false, true);
}

void Graph::resetPlotPtsChannel(double start, double stop, bool forceReplot, bool refreshGraph)
{
    const bool rebuild = start < m_cache.plotStart || stop > m_cache.plotStop || m_cache.plotNrPts > kReuseLimit
                         || !m_cache.plotValid || m_cache.plotDecimated || forceReplot;
    if (!rebuild) {
        m_cache.plotValid = true;
        return;
    }
    const qint32 budget = m_isEvent ? kEventGraphBudget : kChannelGraphBudget;
    qint32 count = 0;
    bool decimated = false;
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    PlotPointBuilder(DS()).setPlotDataMaxMinTimes(m_graphNr, m_x, m_y, budget, count, start, stop, decimated, xmin,
                                                  xmax, ymin, ymax);
    m_nrPts = count;
    m_cache.plotDecimated = decimated;
    Window().reSetData(m_x, m_y, count, refreshGraph);
    m_cache.plotNrPts = count;
    m_cache.plotStart = start;
    m_cache.plotStop = stop;
    m_cache.plotValid = true;
}

void Graph::checkIndex(qint32 index) const
{
    if (index < 1 || index > m_nrPts)
        throw KvError(KvErrorNr::SubscriptOutOfRange,
                      QStringLiteral("Point %1 is not one of the %2 plotted points").arg(index).arg(m_nrPts), kSource);
}

void Graph::plotPoint(qint32 index, double &x, double &y) const
{
    checkIndex(index);
    x = m_x[size_t(index - 1)];
    y = m_y[size_t(index - 1)];
}

void Graph::twoPlotPoints(qint32 index1, qint32 index2, double &x1, double &y1, double &x2, double &y2) const
{
    plotPoint(index1, x1, y1);
    plotPoint(index2, x2, y2);
}

void Graph::movePt(double x, double newY, qint32 index)
{
    checkIndex(index);
    DS().storeMovedPt(m_graphNr, m_channelNr, x, newY);
    m_y[size_t(index - 1)] = newY;
}

void Graph::removePt(double x, qint32 index)
{
    checkIndex(index);
    DS().storeRemovedPt(x, m_graphNr, m_channelNr);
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
}

void Graph::processEdit(const AnnotationEdit &edit)
{
    Window().processEdit(edit);
}

void Graph::processEditTitle(const AnnotationEdit &edit)
{
    Window().processEditTitle(edit);
}

bool Graph::graphSetting(GraphSetting code) const
{
    return code == GraphSetting::IsVod && isVodGraph();
}

double Graph::graphValue(GraphValue code)
{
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
        QString unit;
        bool found = false;
        UnitsAndNames(DS()).distanceUnitVOD(unit, found);
        return found ? unit : QStringLiteral("Unknown m or ft");
    }
    return UnitsAndNames(DS()).scopeYUnits(m_graphNr);
}

QString Graph::quantityUnitsText() const
{
    DataSet &ds = DS();
    if (m_isEvent) {
        if (isVodGraph())
            return UnitsAndNames(ds).lntVodQuantityUnits(m_channelNr);
        return ds.graphSettings().readString(m_graphNr, QStringLiteral("Y quantity")) + QStringLiteral(" (")
               + ds.graphSettings().readString(m_graphNr, QStringLiteral("Y units")) + u')';
    }
    QString formula, quantity, units;
    UnitsAndNames(ds).channelScopeFormulaQuantityUnits(m_graphNr, formula, quantity, units);
    return quantity + QStringLiteral(" (") + units + u')';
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

void Graph::recorderSerialNumber(QString &serial, bool &found) const
{
    try {
        UnitsAndNames(DS()).recorderSerialNr(serial, found);
    } catch (const KvError &) {
        serial.clear();
        found = false;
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
    if (m_closedByUser)
        return;
    try {
        if (m_view)
            m_view->exitClose();
    } catch (...) {
        // The view goes below whatever its exit did: a close always completes.
    }
    m_view.reset();
}

bool Graph::modelGraphString(GraphText code, QString &text) const
{
    if (code == GraphText::YUnits) {
        text = yUnits();
        return true;
    }
    if (code == GraphText::SerialNr) {
        bool found = false;
        recorderSerialNumber(text, found);
        if (!found)
            text.clear();
        return true;
    }
    return false;
}
