/*
 * Keeps the open data sets in a vector indexed by data set number from 1, with slot 0 unused and a
 * parallel m_open flag, and relays window commands to the current data set and graph. OpenDataSet
 * fills the slot after m_count and counts it only once opening succeeds; closeAllDataSets empties
 * every slot and the found rows with them. Messages to the current graph pass a busy flag, so one
 * sent while another runs is dropped. resultRows merges each set's stored measurements with the
 * found rows kept only here.
 */
#include "graphs/core/GraphHub.h"

#include "dataset/DataSet.h"
#include "graphs/core/Graph.h"
#include "graphs/core/HeadlessGraphView.h"
#include "common/KvError.h"
#include "common/UserInterface.h"

#include <algorithm>
#include <new>
#include <utility>

namespace {

// Clears the busy flag on every way out of a relay.
class BusyGuard
{
public:
    // Raised on construction and lowered on destruction, so an exception from the graph still
    // clears it.
    explicit BusyGuard(bool &flag) : m_flag(flag) { m_flag = true; }
    ~BusyGuard() { m_flag = false; }
    BusyGuard(const BusyGuard &) = delete;
    BusyGuard &operator=(const BusyGuard &) = delete;

private:
    bool &m_flag;
};

} // namespace

// m_picks gets *m_pointsBox, which is already set because m_pointsBox is declared, and so
// initialised, before m_picks. Both vectors start with the unused slot 0.
GraphHub::GraphHub(UserInterface &ui, GraphViewFactory viewFactory, HubWindows *windows,
                     PointsBoxView *pointsBox)
    : m_ui(ui), m_viewFactory(std::move(viewFactory)), m_windows(windows ? windows : &m_noWindows),
      m_pointsBox(pointsBox ? pointsBox : &m_noPointsBox), m_picks(ui, *m_pointsBox, [this](qint32 dataSetNr, qint32 graphNr) { return pickTimeFormat(dataSetNr, graphNr); }), m_dataSets(1), m_open(1, false)
{
    if (!m_viewFactory)
        m_viewFactory = [](GraphHub &hub) { return std::make_unique<HeadlessGraphView>(hub); };
}

GraphHub::~GraphHub()
{
    // The data sets call back into the hub as they close.
    for (auto &dataSet : m_dataSets) {
        // Each set is closed and freed before the next one is closed.
        if (dataSet)
            dataSet->closeAll();
        dataSet.reset();
    }
}

std::unique_ptr<GraphView> GraphHub::createGraphView()
{
    return m_viewFactory(*this);
}

std::unique_ptr<DataSetGraph> GraphHub::createGraph()
{
    return std::make_unique<Graph>(*this, createGraphView());
}

void GraphHub::offerSetForCopy(const QString &settingsFile)
{
    windows().setFileBoxForCopy(settingsFile);
}

bool GraphHub::OpenDataSet(const QString &settingsFile, bool silent, SetAccess access)
{
    // The new set takes the number after the last counted one. With two sets open and size 3, both
    // vectors grow to 4, so index 3 exists.
    const qint32 n = m_count + 1;
    if (qint32(m_dataSets.size()) <= n) {
        m_dataSets.resize(size_t(n) + 1);
        m_open.resize(size_t(n) + 1, false);
    }
    // Picked points and the last failure text are cleared before every attempt, whatever its
    // outcome.
    m_picks.resetPickedPoints();
    m_lastOpenFailure.clear();
    bool opened = false;
    try {
        m_dataSets[size_t(n)] = std::make_unique<DataSet>(*this);
        opened = m_dataSets[size_t(n)]->open(settingsFile, n, silent, access);
        if (!opened) {
            const DataSet &failed = *m_dataSets[size_t(n)];
            m_lastOpenFailure = failed.openFailure();
            // The cause, when there is one, follows the failure text after a [nl] marker.
            if (!failed.openFailureCause().isEmpty())
                m_lastOpenFailure += QStringLiteral("[nl]") + failed.openFailureCause();
        }
    } catch (const KvError &e) {
        m_lastOpenFailure = e.description();
    } catch (const std::exception &e) {
        m_lastOpenFailure = QString::fromLocal8Bit(e.what());
    }
    // m_count moves only on success, so after a failure the slot is emptied and the same number is
    // tried next time.
    if (opened) {
        m_open[size_t(n)] = true;
        m_count = n;
        resultsChanged();
        return true;
    }
    m_dataSets[size_t(n)].reset();
    m_open[size_t(n)] = false;
    return false;
}

void GraphHub::closeAllDataSets()
{
    for (size_t n = 1; n < m_dataSets.size(); ++n) {
        if (m_dataSets[n] && m_open[n])
            m_dataSets[n]->closeAll();
        m_dataSets[n].reset();
        m_open[n] = false;
    }
    // Back to the single unused slot; the found rows go too, since they belong to the closed sets.
    m_dataSets.resize(1);
    m_open.resize(1);
    m_ui.showToolbar(false);
    m_count = 0;
    m_foundRows.clear();
    resultsChanged();
}

std::vector<ResultRow> GraphHub::resultRows() const
{
    std::vector<ResultRow> rows;
    // For each set: its own rows, then the found rows of graphs it still has. A found row for a
    // graph number beyond graphCount, or for a closed graph, is skipped but stays in the map.
    for (qint32 n = 1; n <= m_count; ++n) {
        if (DataSet *set = dataSet(n)) {
            std::vector<ResultRow> more = ::resultRows(*set);
            for (const auto &[key, found] : m_foundRows)
                if (key.dataSetNr == n && key.graphNr <= set->graphCount() && set->graph(key.graphNr))
                    more.insert(more.end(), found.begin(), found.end());
            // The stable sort orders by graph only. Within a graph, the set's measurements stay
            // before the found rows, and steady segments stay before record checks, as the map
            // keys order them.
            std::stable_sort(more.begin(), more.end(),
                             [](const ResultRow &a, const ResultRow &b) { return a.graphNr < b.graphNr; });
            rows.insert(rows.end(), more.begin(), more.end());
        }
    }
    return rows;
}

void GraphHub::setFoundRows(qint32 dataSetNr, qint32 graphNr, FoundKind kind, std::vector<ResultRow> rows)
{
    const FoundKey key{dataSetNr, graphNr, kind};
    // An empty list removes the entry, so a search that found nothing clears the earlier rows.
    if (rows.empty())
        m_foundRows.erase(key);
    else
        m_foundRows[key] = std::move(rows);
    resultsChanged();
}

void GraphHub::exitToIntro()
{
    closeAllDataSets();
    m_ui.showIntroBox();
}

void GraphHub::exitToOpenDialog()
{
    closeAllDataSets();
    m_windows->showOpenSetDialog();
}

PickedPoints::TimeFormat GraphHub::pickTimeFormat(qint32 dataSetNr, qint32 graphNr) const
{
    const DataSet *dataSet = this->dataSet(dataSetNr);
    if (!dataSet)
        return {};
    PickedPoints::TimeFormat time{dataSet->timeUnits(), dataSet->displayTimePattern()};
    // Y units are added only for a graph number within the set that still has a graph; otherwise
    // only the time fields are set.
    if (const Graph *graph = graphNr >= 1 && graphNr <= dataSet->graphCount() ? graphOf(*dataSet, graphNr) : nullptr)
        time.valueUnits = graph->yUnits();
    return time;
}

DataSet *GraphHub::dataSet(qint32 dataSetNr) const
{
    // A number out of range, slot 0 or a slot not marked open all give null.
    if (dataSetNr < 1 || dataSetNr >= qint32(m_dataSets.size()) || !m_open[size_t(dataSetNr)])
        return nullptr;
    return m_dataSets[size_t(dataSetNr)].get();
}

void GraphHub::setCurrentGraph(qint32 dataSetNr, qint32 graphNr)
{
    m_curDataSetNr = dataSetNr;
    m_curGraphNr = graphNr;
    m_ui.showToolbar(true);
    m_windows->setToolbarToVibMode(false);
    m_picks.selectPickGraph(graphNr, dataSetNr);
}

DataSet &GraphHub::curDataSet() const
{
    // A data set being opened is current before its opening has succeeded.
    const qint32 n = m_curDataSetNr;
    // m_open is not checked here, unlike in dataSet(), for that reason; an empty slot or an
    // out-of-range number raises.
    if (n < 1 || n >= qint32(m_dataSets.size()) || !m_dataSets[size_t(n)])
        throw KvError(kErrNoCurrentDataSet, QStringLiteral("No data set is open."), kSource);
    return *m_dataSets[size_t(n)];
}

DataSetGraph *GraphHub::currentGraphOrNone() const
{
    DataSet &dataSet = curDataSet();
    // Any number from 0 up goes to graphObject, which can raise.
    return m_curGraphNr < 0 ? nullptr : &dataSet.graphObject(m_curGraphNr);
}

void GraphHub::sendCurGraphMsg(GraphMessage code)
{
    // A message sent while another is being processed is dropped, not queued.
    if (m_busy)
        return;
    BusyGuard guard(m_busy);
    if (DataSetGraph *graph = currentGraphOrNone())
        graph->processGraphMsg(code);
}

void GraphHub::focusCurGraph()
{
    if (DataSetGraph *graph = currentGraphOrNone())
        graph->processGraphMsg(GraphMessage::Focus);
}

bool GraphHub::currentGraphSetting(GraphSetting code)
{
    const DataSetGraph *graph = currentGraphOrNone();
    return graph && graph->graphSetting(code);
}

double GraphHub::currentGraphValue(GraphValue code)
{
    DataSetGraph *graph = currentGraphOrNone();
    return graph ? graph->graphValue(code) : 0.0;
}

QString GraphHub::currentGraphString(GraphText code)
{
    return curDataSet().graphObject(m_curGraphNr).graphString(code);
}

void GraphHub::setCurGraphString(GraphText code, const QString &text)
{
    curDataSet().setCurGraphStr(m_curGraphNr, code, text);
    // A sub-graph's title names its results.
    if (code == GraphText::EventTitle)
        resultsChanged();
}

void GraphHub::setCurAxisLimits(double xmin, double ymin, double xmax, double ymax)
{
    curDataSet().setNewAxisLimits(m_curGraphNr, xmin, ymin, xmax, ymax);
}

qint32 GraphHub::saveCurGraphAs(const QString &title, qint32 graphType)
{
    return curDataSet().saveGraphAs(m_curGraphNr, title, graphType);
}

void GraphHub::editCurGraph(const AnnotationEdit &edit)
{
    curDataSet().processCurGraphEdit(m_curGraphNr, edit);
}

void GraphHub::editCurGraphTitle(const AnnotationEdit &edit)
{
    curDataSet().processCurGraphEditTitle(m_curGraphNr, edit, false);
}

QString GraphHub::currentTempPlotName()
{
    return curDataSet().tempPlotName();
}

void GraphHub::saveCurDataSet()
{
    curDataSet().saveFile();
}

void GraphHub::setZoomCursor()
{
    m_windows->setZoomCursorOn();
}

void GraphHub::setDataCursor()
{
    m_windows->setDataCursorOn();
}

void GraphHub::resetToolbarAndFocus()
{
    m_windows->resetToolbar();
    // The focus message goes through the busy check, so it is dropped when sent during another
    // message.
    sendCurGraphMsg(GraphMessage::Focus);
}

void GraphHub::openAxisDialog(double xmin, double ymin, double xmax, double ymax)
{
    m_windows->initAxisDialog(xmin, ymin, xmax, ymax);
}

void GraphHub::closeAxisDialog()
{
    if (m_windows->axisDialogLoaded())
        m_windows->closeAxisBox();
}

void GraphHub::openPointsWindow()
{
    m_pointsBox->openPointsBox();
}

void GraphHub::closePointsWindow()
{
    if (m_pointsBox->everLoaded())
        m_pointsBox->closePointsBoxForGood();
}

void GraphHub::openEditDialog(const AnnotationEdit &edit, qint32 xPos, qint32 yPos)
{
    m_windows->setupEdit(edit, xPos, yPos);
}

void GraphHub::openEditTitleDialog(const AnnotationEdit &edit, qint32 xPos, qint32 yPos)
{
    m_windows->setupEditTitle(edit, xPos, yPos);
}

void GraphHub::copyPointsToClipboard()
{
    m_picks.copyPointsToClipboard(currentGraphString(GraphText::YUnits));
}

GraphMessage GraphHub::toolbarKeyCode(const QString &key)
{
    // Names must match exactly, case included; an unknown key gives None.
    static const std::pair<const char *, GraphMessage> buttons[] = {
        {"NormalMouse", GraphMessage::NormalMouse}, {"ZoomGraph", GraphMessage::Zoom},
        {"ShowDataValue", GraphMessage::ShowDataValue}, {"DrawArrow", GraphMessage::DrawArrow},
        {"UnzoomGraph", GraphMessage::Unzoom}, {"DrawLine", GraphMessage::DrawLine},
        {"PrintGraph", GraphMessage::Print}, {"DrawText", GraphMessage::DrawText},
        {"CalcVOD", GraphMessage::CalcVod}, {"ShowDelay", GraphMessage::ShowDelay},
    };
    for (const auto &[name, message] : buttons)
        if (key == QLatin1String(name))
            return message;
    return GraphMessage::None;
}
