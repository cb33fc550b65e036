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

void Graph::SetGraphAndDataSetNr(qint32 graphNr, qint32 dataSetNr)
{
    m_graphNr = graphNr;
    m_dataSetNr = dataSetNr;
    Window().SetParentObject(this);
}

bool Graph::isVodGraph() const
{
    return DS().isVodChannel(m_channelNr);
}

void Graph::GetLntChannelType(bool &rbScope, qint32 &rlScopeNr) const
{
    rbScope = !isVodGraph();
    rlScopeNr = m_scopeBncNr;
}

qint32 Graph::nextAnnotationNr()
{
    return DS().nextGraphIniCounter(m_graphNr, QStringLiteral("NrAnnotations"));
}

void Graph::Setup(DataSet &dataSet, const QString &settingsFile)
{
    m_dataSet = &dataSet;
    bool scope = false;
    qint32 channel = m_channelNr;
    qint32 bnc = 0;
    dataSet.GetChannelInfo(m_graphNr, scope, channel, bnc);
    m_scopeBncNr = scope ? bnc : 0;
    if (m_isEvent)
        InitEventGraph();
    else
        InitChannelGraph();
    SetFileInfo(settingsFile);
}

void Graph::SetFileInfo(const QString &settingsFile)
{
    DataSet &ds = DS();
    if (isVodGraph()) {
        bool unitSet = false, metres = false;
        double unitRes = 0.0;
        ProbeUnitResistance(ds).GetUnitResValueLnt(m_channelNr, unitSet, unitRes, metres);
        if (unitSet)
            Window().SetCurrentFileInfo(settingsFile + QStringLiteral("  VOD test  ")
                                        + sFormat(unitRes, QStringLiteral("0.0#")) + QStringLiteral(" ohms/")
                                        + (metres ? QStringLiteral("m") : QStringLiteral("ft")));
        else
            Window().SetCurrentFileInfo(settingsFile + QStringLiteral("  VOD test"));
        return;
    }
    double maxV = 0.0, minV = 0.0;
    ds.GetMaxMinVoltages(m_channelNr, maxV, minV);
    Window().SetCurrentFileInfo(settingsFile + QStringLiteral(" Scope Channel ") + QString::number(m_scopeBncNr)
                                + QStringLiteral("  ") + sFormat(minV, QStringLiteral("0.0")) + QStringLiteral(" V to ")
                                + sFormat(maxV, QStringLiteral("0.0")) + QStringLiteral(" V"));
    QString device;
    bool found = false;
    UnitsAndNames(ds).GetSensorDeviceName(m_graphNr, device, found);
    if (found)
        Window().SetDeviceStr(device);
}

void Graph::InitChannelGraph()
{
    GraphView &view = Window();
    view.InitGraph(this, m_dataSetNr, m_graphNr);
    qint32 count = 0;
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    PlotPointBuilder(DS()).SetPlotDataMaxMinAll(m_graphNr, m_x, m_y, kChannelGraphBudget, count, xmin, xmax, ymin, ymax);
    m_nrPts = count;
    view.Load(currentTimeUnits());
    view.SetData(m_x, m_y, count, xmin, xmax, ymin, ymax);
}

void Graph::InitEventGraph()
{
    DataSet &ds = DS();
    GraphView &view = Window();
    const double start = ds.graphIniDouble(m_graphNr, QStringLiteral("StartTimeInMilliSec"));
    const double end = ds.graphIniDouble(m_graphNr, QStringLiteral("EndTimeMilliSec"));
    const QString title = ds.graphIniStringOrDefault(m_graphNr, QStringLiteral("EventTitle"), QString());

    qint32 count = 0;
    bool decimated = false;
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    PlotPointBuilder(ds).SetPlotDataMaxMinTimes(m_graphNr, m_x, m_y, kEventGraphBudget, count, start, end, decimated,
                                                xmin, xmax, ymin, ymax);
    m_nrPts = count;
    if (ds.graphIniBool(m_graphNr, QStringLiteral("YS"))) {
        ymin = ds.graphIniDouble(m_graphNr, QStringLiteral("Y1"));
        ymax = ds.graphIniDouble(m_graphNr, QStringLiteral("Y2"));
    }
    // Loaded first, so that the label stays over the labels a window starts with.
    view.Load(currentTimeUnits());
    if (ds.showsOpenClosedCircuit(m_graphNr)) {
        view.SetGraphStrPE(GraphText::YAxisLabel, QStringLiteral("Connection  1=closed  0=open"));
        ymin = -1.1;
        ymax = 2.0;
    }
    view.SetCurRootCaption(title);
    view.InitGraph(this, m_dataSetNr, m_graphNr);
    view.SetData(m_x, m_y, count, start, end, ymin, ymax);
}

void Graph::SetAsCurGraph(const QString &)
{
    m_hub.SetCurrentGraph(m_dataSetNr, m_graphNr);
}

void Graph::ProcessGraphMsg(GraphMessage code)
{
    Window().ProcessMsg(code);
}

void Graph::SetAxisLimits(double xmin, double ymin, double xmax, double ymax)
{
    Window().ResetAxisLimits(xmin, ymin, xmax, ymax);
    ResetPlotPtsChannel(xmin, xmax, false, true);
}

void Graph::ResetPlotPtsChannel(double start, double stop, bool forceReplot, bool refreshGraph)
{
    const bool rebuild = start < m_cache.dPlotStart || stop > m_cache.dPlotStop || m_cache.lPlotNrPts > kReuseLimit
                         || !m_cache.bPlotValid || m_cache.bPlotDecimated || forceReplot;
    if (!rebuild) {
        m_cache.bPlotValid = true;
        return;
    }
    const qint32 budget = m_isEvent ? kEventGraphBudget : kChannelGraphBudget;
    qint32 count = 0;
    bool decimated = false;
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    PlotPointBuilder(DS()).SetPlotDataMaxMinTimes(m_graphNr, m_x, m_y, budget, count, start, stop, decimated, xmin,
                                                  xmax, ymin, ymax);
    m_nrPts = count;
    m_cache.bPlotDecimated = decimated;
    Window().ReSetData(m_x, m_y, count, refreshGraph);
    m_cache.lPlotNrPts = count;
    m_cache.dPlotStart = start;
    m_cache.dPlotStop = stop;
    m_cache.bPlotValid = true;
}

void Graph::CheckIndex(qint32 index) const
{
    if (index < 1 || index > m_nrPts)
        throw KvError(KvErrorNr::SubscriptOutOfRange,
                      QStringLiteral("Point %1 is not one of the %2 plotted points").arg(index).arg(m_nrPts), kSource);
}

void Graph::Get1Pt(qint32 index, double &rdX, double &rdY) const
{
    CheckIndex(index);
    rdX = m_x[size_t(index - 1)];
    rdY = m_y[size_t(index - 1)];
}

void Graph::Get2Pts(qint32 index1, qint32 index2, double &rdX1, double &rdY1, double &rdX2, double &rdY2) const
{
    Get1Pt(index1, rdX1, rdY1);
    Get1Pt(index2, rdX2, rdY2);
}

void Graph::MovePt(double x, double newY, qint32 index)
{
    CheckIndex(index);
    DS().StoreMovedPt(m_graphNr, m_channelNr, x, newY);
    m_y[size_t(index - 1)] = newY;
}

void Graph::RemovePt(double x, qint32 index)
{
    CheckIndex(index);
    DS().StoreRemovedPt(x, m_graphNr, m_channelNr);
    m_y[size_t(index - 1)] = MISSING_POINT_VALUE;
}

void Graph::SaveStartEndTimes(double start, double end, double y1, double y2)
{
    DS().SaveNewStartEndTimes(m_graphNr, start, end);
    DS().SaveNewStartEndYvalues(m_graphNr, y1, y2);
}

void Graph::DeleteCurGraph()
{
    DS().DeleteGraph(m_graphNr);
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
    return Window().dGraphValuePE(code);
}

QString Graph::graphString(GraphText code)
{
    return Window().sGraphValuePE(code);
}

void Graph::G_SetGraphStr(GraphText code, const QString &text)
{
    Window().SetGraphStrPE(code, text);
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
        UnitsAndNames(DS()).GetDistanceUnitVOD(unit, found);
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
        return ds.graphIniString(m_graphNr, QStringLiteral("Y quantity")) + QStringLiteral(" (")
               + ds.graphIniString(m_graphNr, QStringLiteral("Y units")) + u')';
    }
    QString formula, quantity, units;
    UnitsAndNames(ds).GetFormulaQuantityUnits_ChannelScopeGraph(m_graphNr, formula, quantity, units);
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

void Graph::GetKv2SerialNr(QString &rsSerial, bool &rbFound) const
{
    try {
        UnitsAndNames(DS()).DS_GetKv2SerialNr(rsSerial, rbFound);
    } catch (const KvError &) {
        rsSerial.clear();
        rbFound = false;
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

void Graph::ExitGraphs()
{
    m_hub.ExitToIntro();
}

void Graph::AnalyzeFile()
{
    m_hub.ExitToOpenDialog();
}

void Graph::CloseGraph()
{
    if (m_closedByUser)
        return;
    try {
        if (m_view)
            m_view->ExitClose();
    } catch (...) {
        // The view goes below whatever its exit did: a close always completes.
    }
    m_view.reset();
}

bool Graph::modelGraphString(GraphText code, QString &rsText) const
{
    if (code == GraphText::YUnits) {
        rsText = yUnits();
        return true;
    }
    if (code == GraphText::SerialNr) {
        bool found = false;
        GetKv2SerialNr(rsText, found);
        if (!found)
            rsText.clear();
        return true;
    }
    return false;
}
