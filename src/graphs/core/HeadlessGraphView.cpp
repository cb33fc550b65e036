#include "graphs/core/HeadlessGraphView.h"

#include "graphs/core/Graph.h"
#include "graphs/core/GraphHub.h"

#include <QFileInfo>
#include <algorithm>

namespace {

const QString kProcessingZoom = QStringLiteral(" Processing Zoom");

} // namespace

void HeadlessGraphView::InitGraph(Graph *graph, qint32 dataSetNr, qint32 graphNr)
{
    m_graph = graph;
    m_dataSetNr = dataSetNr;
    m_graphNr = graphNr;
}

void HeadlessGraphView::Load(const QString &timeUnits)
{
    m_loaded = true;
    m_loadedPlotName = m_hub.pendingPlotName();
    // A window keeps the chart of its plot file; without one it starts plain.
    if (!m_loadedPlotName.isEmpty() && !QFileInfo::exists(m_loadedPlotName)) {
        m_strings[224] = QStringLiteral("Time (") + timeUnits + u')';
        m_strings[225] = QStringLiteral("Distance");
    }
}

void HeadlessGraphView::SetData(const std::vector<double> &x, const std::vector<double> &y, qint32 count,
                                double xmin, double xmax, double ymin, double ymax)
{
    ReSetData(x, y, count, true);
    m_xmin = xmin;
    m_xmax = xmax;
    m_ymin = ymin;
    m_ymax = ymax;
    if (m_graph && !m_graph->isEventGraph()) {
        m_strings[222] = QStringLiteral("Korvalis");
        m_strings[223] = QStringLiteral("VOD Data");
        m_strings[224] = QStringLiteral("Time (") + m_graph->currentTimeUnits() + u')';
        m_strings[225] = m_graph->quantityUnitsText();
    }
}

void HeadlessGraphView::ReSetData(const std::vector<double> &x, const std::vector<double> &y, qint32 count, bool)
{
    const size_t n = size_t(std::clamp<qint32>(count, 0, qint32(std::min(x.size(), y.size()))));
    m_x.assign(x.begin(), x.begin() + qsizetype(n));
    m_y.assign(y.begin(), y.begin() + qsizetype(n));
    m_count = qint32(n);
}

void HeadlessGraphView::ProcessMsg(qint32 code)
{
    m_messages.push_back(code);
    if (code == 43 && m_graph)
        m_strings[225] = QStringLiteral(" ") + m_graph->quantityUnitsText();
}

void HeadlessGraphView::ResetAxisLimits(double xmin, double ymin, double xmax, double ymax)
{
    m_xmin = xmin;
    m_ymin = ymin;
    m_xmax = xmax;
    m_ymax = ymax;
}

double HeadlessGraphView::dGraphValuePE(qint32 code)
{
    switch (code) {
    case 201:
        return m_xmin;
    case 202:
        return m_xmax;
    case 203:
        return m_ymin;
    case 204:
        return m_ymax;
    default:
        return 0.0;
    }
}

QString HeadlessGraphView::sGraphValuePE(qint32 code)
{
    switch (code) {
    case 222:
    case 223:
    case 224:
    case 225:
        return m_strings.value(code);
    case 227:
    case 228: {
        QString text;
        if (m_graph)
            m_graph->modelGraphString(code, text);
        return text;
    }
    case 231:
        return m_fileInfo;
    default:
        return QString();
    }
}

void HeadlessGraphView::SetGraphStrPE(qint32 code, const QString &text)
{
    if (code >= 222 && code <= 225) {
        m_strings[code] = text;
    } else if (code == 229) {
        m_statusText = text;
        m_statusShown = true;
    } else if (code == 230) {
        m_statusText = kProcessingZoom;
        m_statusShown = false;
    }
}

void HeadlessGraphView::ProcessEdit(qint32 editType, qint32, const QString &text, qint32, qint32, double, double,
                                    double, double)
{
    ++m_edits;
    if (editType == 4)
        m_strings[224] = text;
    else if (editType == 5)
        m_strings[225] = text;
}

void HeadlessGraphView::ProcessEditTitle(qint32 editType, const QString &text, bool, bool, bool)
{
    ++m_edits;
    if (editType == 7)
        m_strings[222] = text;
    else if (editType == 8)
        m_strings[223] = text;
}
