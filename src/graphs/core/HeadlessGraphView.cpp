/*
 * Keeps in memory what a graph hands its window (points, axis limits, titles, status text,
 * messages and edit counts) and answers the value and text queries from those copies. Every query
 * first calls settle, so a graph that plots on demand hands over its points before anything is
 * read. The titles come from load, from setData for non-event graphs, and from the edit calls,
 * with the latest write kept. Texts that depend on the graph stay empty until setParentObject or
 * initGraph has given the view its graph.
 */
#include "graphs/core/HeadlessGraphView.h"

#include "graphs/core/Graph.h"
#include "graphs/core/GraphHub.h"

#include <QFileInfo>
#include <algorithm>

namespace {

// The status text the view falls back to when the progress text is hidden.
const QString kProcessingZoom = QStringLiteral(" Processing Zoom");

} // namespace

// Only records the graph and its numbers; nothing is drawn or asked of the graph here.
void HeadlessGraphView::initGraph(Graph *graph, qint32 dataSetNr, qint32 graphNr)
{
    m_graph = graph;
    m_dataSetNr = dataSetNr;
    m_graphNr = graphNr;
}

void HeadlessGraphView::load(const QString &timeUnits)
{
    m_loaded = true;
    m_loadedPlotName = m_hub.pendingPlotName();
    // A window keeps the chart of its plot file; without one it starts plain.
    if (!m_loadedPlotName.isEmpty() && !QFileInfo::exists(m_loadedPlotName)) {
        // Labels are written only for a named plot file that does not exist on disk; an empty
        // pending name or an existing file leaves the labels as they were.
        m_strings[GraphText::XAxisLabel] = QStringLiteral("Time (") + timeUnits + u')';
        m_strings[GraphText::YAxisLabel] = QStringLiteral("Distance");
    }
}

void HeadlessGraphView::setData(const std::vector<double> &x, const std::vector<double> &y, qint32 count,
                                double xmin, double xmax, double ymin, double ymax)
{
    // Points are copied before the limits are stored, through the same clamping that reSetData
    // applies.
    reSetData(x, y, count, true);
    m_xmin = xmin;
    m_xmax = xmax;
    m_ymin = ymin;
    m_ymax = ymax;
    // For a non-event graph all four titles are overwritten, which replaces any labels set earlier
    // by load or by edits; with no graph yet, the titles are left alone.
    if (m_graph && !m_graph->isEventGraph()) {
        m_strings[GraphText::MainTitle] = QStringLiteral("Korvalis");
        m_strings[GraphText::SubTitle] = QStringLiteral("VOD Data");
        m_strings[GraphText::XAxisLabel] = QStringLiteral("Time (") + m_graph->currentTimeUnits() + u')';
        m_strings[GraphText::YAxisLabel] = m_graph->quantityUnitsText();
    }
}

// The refresh flag has no effect here, because nothing is drawn.
void HeadlessGraphView::reSetData(const std::vector<double> &x, const std::vector<double> &y, qint32 count, bool)
{
    // The count is clamped to the shorter array: count 10 with 8 x values and 6 y values keeps 6
    // points, and a negative count keeps none.
    const size_t n = size_t(std::clamp<qint32>(count, 0, qint32(std::min(x.size(), y.size()))));
    m_x.assign(x.begin(), x.begin() + qsizetype(n));
    m_y.assign(y.begin(), y.begin() + qsizetype(n));
    m_count = qint32(n);
}

void HeadlessGraphView::processMsg(GraphMessage code)
{
    // Every code is kept in arrival order, including repeats, so callers can check the sequence
    // that was sent.
    m_messages.push_back(code);
    if (code == GraphMessage::RelabelYAxis && m_graph)
        m_strings[GraphText::YAxisLabel] = QStringLiteral(" ") + m_graph->quantityUnitsText();
}

void HeadlessGraphView::resetAxisLimits(double xmin, double ymin, double xmax, double ymax)
{
    m_xmin = xmin;
    m_ymin = ymin;
    m_xmax = xmax;
    m_ymax = ymax;
}

void HeadlessGraphView::settle() const
{
    // Without a graph there is nothing to settle, and the stored values are returned as they are.
    if (m_graph)
        m_graph->ensurePlotted();
}

double HeadlessGraphView::graphValuePE(GraphValue code)
{
    settle();
    switch (code) {
    case GraphValue::XStart:
        return m_xmin;
    case GraphValue::XEnd:
        return m_xmax;
    case GraphValue::YMin:
        return m_ymin;
    case GraphValue::YMax:
        return m_ymax;
    // Any other value code gives 0, as GraphView requires.
    default:
        return 0.0;
    }
}

QString HeadlessGraphView::graphValuePE(GraphText code)
{
    settle();
    switch (code) {
    case GraphText::MainTitle:
    case GraphText::SubTitle:
    case GraphText::XAxisLabel:
    case GraphText::YAxisLabel:
        return m_strings.value(code);
    case GraphText::YUnits:
    case GraphText::SerialNr:
        // Y units and serial number are not stored; they are read from the graph model on each
        // call, or are empty without a graph.
        return m_graph ? m_graph->modelGraphString(code) : QString();
    case GraphText::FileInfo:
        // This holds the text from setCurrentFileInfo; setGraphStrPE cannot change it.
        return m_fileInfo;
    default:
        return QString();
    }
}

void HeadlessGraphView::setGraphStrPE(GraphText code, const QString &text)
{
    switch (code) {
    case GraphText::MainTitle:
    case GraphText::SubTitle:
    case GraphText::XAxisLabel:
    case GraphText::YAxisLabel:
        m_strings[code] = text;
        break;
    case GraphText::ShowProgress:
        m_statusText = text;
        m_statusShown = true;
        break;
    case GraphText::HideProgress:
        m_statusText = kProcessingZoom;
        // Hiding the progress text also resets it to the fallback text, so statusText shows that
        // text afterwards.
        m_statusShown = false;
        break;
    // Codes other than the four titles and the two progress codes are ignored.
    default:
        break;
    }
}

void HeadlessGraphView::processEdit(const AnnotationEdit &edit)
{
    // The count rises for every edit, including edit types that change no stored text.
    ++m_edits;
    if (edit.type == AnnotationEditType::XAxisLabel)
        m_strings[GraphText::XAxisLabel] = edit.text;
    else if (edit.type == AnnotationEditType::YAxisLabel)
        m_strings[GraphText::YAxisLabel] = edit.text;
}

void HeadlessGraphView::processEditTitle(const AnnotationEdit &edit)
{
    // Counted in the same total as processEdit, so edits() does not tell title edits from label
    // edits.
    ++m_edits;
    if (edit.type == AnnotationEditType::MainTitle)
        m_strings[GraphText::MainTitle] = edit.text;
    else if (edit.type == AnnotationEditType::SubTitle)
        m_strings[GraphText::SubTitle] = edit.text;
}
