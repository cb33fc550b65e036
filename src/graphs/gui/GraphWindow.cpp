/*
 * Shows one graph in a widget filled by its chart, with a hidden, read-only zoom notice laid over
 * it and, when an area is given, a child window of that area that is kept rather than deleted when
 * closed. The graph's owner calls initGraph, then load to restore or label the chart and show the
 * window, then setData to fill the chart, pad its axes and note the starting X range; reSetData
 * only swaps the points. processMsg turns toolbar messages into a click mode that the chart's
 * click signals act on later. A channel graph refuses to close unless exitClose asked for it,
 * while an event graph may store its drawing and always tells its graph that the user closed it.
 */
#include "graphs/gui/GraphWindow.h"

#include "dataset/DataSet.h"
#include "graphs/core/Graph.h"
#include "graphs/core/GraphHub.h"
#include "platform/chart/Chart.h"
#include "common/GeneralUtils.h"
#include "common/UserInterface.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// Starting text of the zoom notice built in the constructor; the notice stays hidden until
// something shows it.
const QString kProcessingZoom = QStringLiteral(" Processing Zoom");

} // namespace

GraphWindow::GraphWindow(GraphHub &hub, QMdiArea *area) : m_hub(hub)
{
    // The chart is a child of this widget, so Qt deletes it together with the window.
    m_chart = new Chart(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_chart);
    // The chart takes the keys (Home) whenever the window is given the focus.
    setFocusProxy(m_chart);

    // The notice is read-only and takes no focus, so keys keep going to the chart through the
    // focus proxy; it sits fixed in the top-left corner.
    m_txtZooming = new QLineEdit(kProcessingZoom, this);
    m_txtZooming->setReadOnly(true);
    m_txtZooming->setFocusPolicy(Qt::NoFocus);
    m_txtZooming->setFixedWidth(160);
    m_txtZooming->move(8, 8);
    m_txtZooming->hide();

    makeMenus();

    // Each chart signal has one handler here or in the window's other files: zooming, clicks on
    // points, plot area, annotations, titles and axes, and the moves and releases that drag a
    // text.
    connect(m_chart, &Chart::zoomBoxCompleted, this, &GraphWindow::onZoomBoxCompleted);
    connect(m_chart, &Chart::fullViewRequested, this, &GraphWindow::onFullViewRequested);
    connect(m_chart, &Chart::dataPointClicked, this, &GraphWindow::onDataPointClicked);
    connect(m_chart, &Chart::plotAreaClicked, this, &GraphWindow::onPlotAreaClicked);
    connect(m_chart, &Chart::annotationClicked, this, &GraphWindow::onAnnotationClicked);
    connect(m_chart, &Chart::titleClicked, this, &GraphWindow::onTitleClicked);
    connect(m_chart, &Chart::axisLabelClicked, this, &GraphWindow::onAxisLabelClicked);
    connect(m_chart, &Chart::axisAreaClicked, this, &GraphWindow::onAxisAreaClicked);
    connect(m_chart, &Chart::mouseMoved, this, &GraphWindow::onMouseMoved);
    connect(m_chart, &Chart::mouseReleased, this, &GraphWindow::onMouseReleased);
    connectNavigation();

    // Without an area the window stands alone and m_sub stays null, so the methods here check
    // m_sub before using it.
    if (area) {
        // Closed children stay in the area until their graph lets the window go.
        m_sub = area->addSubWindow(this);
        // With delete-on-close off, closing only hides the child window, so closeEvent can accept
        // without destroying the chart, and the window can be shown again.
        m_sub->setAttribute(Qt::WA_DeleteOnClose, false);
        m_sub->resize(640, 420);
        // The area reports null when no child is active; only this window's own child triggers
        // onActivated.
        connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *w) {
            if (w && w == m_sub)
                onActivated();
        });
    }
}

// m_sub is a QPointer, so it is already null if the child window was deleted elsewhere.
GraphWindow::~GraphWindow()
{
    if (m_sub) {
        QMdiSubWindow *sub = m_sub;
        // The widget is detached first so that deleting the child window does not delete this
        // widget again while its destructor is running.
        setParent(nullptr);
        delete sub;
    }
}

// Only stores the graph and its numbers; nothing is drawn until load and setData.
void GraphWindow::initGraph(Graph *graph, qint32 dataSetNr, qint32 graphNr)
{
    m_graph = graph;
    m_dataSetNr = dataSetNr;
    m_graphNr = graphNr;
}

void GraphWindow::load(const QString &timeUnits)
{
    // With no pending plot name the chart keeps whatever labels it has; with one, a missing or
    // unreadable file falls back to default labels, for instance time units "ms" gives "Time
    // (ms)".
    const QString plotName = m_hub.pendingPlotName();
    if (!plotName.isEmpty()) {
        if (!QFileInfo::exists(plotName) || !m_chart->loadState(plotName)) {
            m_chart->setAxisLabel(ChartAxis::X, QStringLiteral("Time (") + timeUnits + u')');
            m_chart->setAxisLabel(ChartAxis::Y, QStringLiteral("Distance"));
        }
    }
    if (m_sub)
        m_sub->show();
    else
        show();
}

void GraphWindow::setData(const std::vector<double> &x, const std::vector<double> &y, qint32 count, double xmin,
                         double xmax, double ymin, double ymax)
{
    m_chart->setPoints(x, y, count);
    // The Y axis is padded by 3% of the span on each side, e.g. 10 to 20 becomes 9.7 to 20.3; a
    // span under about 0.00067 gives a margin below 0.00002 and gets a fixed 0.001, so a flat
    // curve still has a usable axis range.
    double yMargin = std::abs(ymax - ymin) * 0.03;
    if (yMargin < 0.00002)
        yMargin = 0.001;
    const bool isEvent = m_graph && m_graph->isEventGraph();
    // Event graphs get no X padding; other graphs are padded by 3% of the X span, like Y.
    const double xMargin = isEvent ? 0.0 : std::abs(xmax - xmin) * 0.03;
    m_chart->setAxisRange(ChartAxis::X, xmin - xMargin, xmax + xMargin);
    m_chart->setAxisRange(ChartAxis::Y, ymin - yMargin, ymax + yMargin);
    // Titles, units and caption are set only for a channel graph; an event graph keeps the ones it
    // has.
    if (m_graph && !isEvent) {
        m_chart->setTitle(ChartTitleKind::Main, ChartTitle{QStringLiteral("Korvalis")});
        m_chart->setTitle(ChartTitleKind::Sub, ChartTitle{QStringLiteral("VOD Data")});
        m_chart->setAxisLabel(ChartAxis::X, QStringLiteral("Time (") + m_graph->currentTimeUnits() + u')');
        m_chart->setAxisLabel(ChartAxis::Y, m_graph->quantityUnitsText());
        showCaption();
    }
    updateMenusForGraph();
    m_chart->redraw();
    // After the redraw the view is stored as level 0, the full view that unzooming returns to.
    storeZoomLevel(0);
    // The starting range is read back from the chart, so it includes the margin: a channel graph
    // with x from 0 to 100 notes -3 and 103.
    m_initialXStart = graphValuePE(GraphValue::XStart);
    m_initialXEnd = graphValuePE(GraphValue::XEnd);
}

void GraphWindow::reSetData(const std::vector<double> &x, const std::vector<double> &y, qint32 count,
                           bool refreshGraph)
{
    // Points change but axes, titles and zoom do not; the redraw is skipped when refreshGraph is
    // false.
    m_chart->setPoints(x, y, count);
    if (refreshGraph)
        m_chart->redraw();
}

void GraphWindow::setCurrentFileInfo(const QString &text)
{
    // Kept for graphValuePE(GraphText::FileInfo) and shown as the text of the menu's current-graph
    // item.
    m_fileInfo = text;
    MenuCurrentGraphInfo->setText(text);
}

void GraphWindow::setCurRootCaption(const QString &text)
{
    // The caption starts with the graph's file prefix; with no graph it is the text alone.
    m_caption = (m_graph ? m_graph->filePrefix() : QString()) + text;
    showCaption();
}

void GraphWindow::showCaption()
{
    // The set's name goes first: windows of several sets and probes stay apart.
    QString title = m_caption;
    try {
        if (m_graph && m_graph->dataSet())
            title = m_graph->windowCaption(m_caption);
    } catch (const std::exception &) {
        // A set whose settings cannot be read keeps the bare caption.
    }
    // The title goes to both this widget and the child window, whose frame is what shows it.
    setWindowTitle(title);
    if (m_sub)
        m_sub->setWindowTitle(title);
}

void GraphWindow::setYaxis()
{
    // The label gets a leading space before the units; the chart redraws even when no graph is
    // set.
    if (m_graph)
        m_chart->setAxisLabel(ChartAxis::Y, QStringLiteral(" ") + m_graph->quantityUnitsText());
    m_chart->redraw();
}

void GraphWindow::setThisAsCurrentGraph()
{
    if (m_graph)
        m_graph->setAsCurGraph(m_caption);
}

// After any message, queued UI events run before returning.
void GraphWindow::processMsg(GraphMessage code)
{
    // A toolbar button that chooses a click mode ends the wait for two clicks.
    const bool isToolbarButton = code >= GraphMessage::NormalMouse && code <= GraphMessage::ShowDelay;
    // Unzoom and Print leave the click mode alone and reset the toolbar in their own cases below;
    // the reset here comes before the switch, so a case below can start a new wait.
    if (isToolbarButton && code != GraphMessage::Unzoom && code != GraphMessage::Print) {
        m_awaitingTwoClicks = false;
        m_hub.windows().resetToolbar();
    }
    switch (code) {
    case GraphMessage::NormalMouse:
        pointModeOff();
        break;
    case GraphMessage::Zoom:
        menuZoom();
        break;
    case GraphMessage::ShowDataValue:
        pointModeOn();
        m_clickMode = ClickMode::DataCursor;
        break;
    case GraphMessage::DrawArrow:
    case GraphMessage::DrawLine: {
        const bool arrow = code == GraphMessage::DrawArrow;
        m_clickMode = arrow ? ClickMode::Arrow : ClickMode::Line;
        showMessage(m_hub.userInterface(), arrow ? QStringLiteral("Click on the 2 endpoints of the arrow.")
                                      : QStringLiteral("Click on the 2 endpoints of the line."));
        setFocus();
        // m_endPtCount starts at 0 so onPlotAreaClicked collects exactly two endpoints before
        // drawing.
        m_awaitingTwoClicks = true;
        m_endPtCount = 0;
        break;
    }
    case GraphMessage::Unzoom:
        Unzoom();
        m_hub.windows().resetToolbar();
        break;
    case GraphMessage::Print:
        menuPrint();
        m_hub.windows().resetToolbar();
        break;
    case GraphMessage::DrawText:
        showMessage(m_hub.userInterface(), QStringLiteral("Click on insertion point, then enter text."));
        m_clickMode = ClickMode::InsertText;
        // The text insertion mode starts with a placeholder text.
        m_pendingText = QStringLiteral("New Text");
        break;
    case GraphMessage::CalcVod:
        menuVODLR();
        break;
    case GraphMessage::ShowDelay:
        menuCalcDelay();
        break;
    case GraphMessage::RelabelYAxis:
        setYaxis();
        break;
    case GraphMessage::Restore:
        if (m_sub && m_sub->isMinimized())
            m_sub->showNormal();
        break;
    case GraphMessage::Focus:
        setFocus();
        break;
    case GraphMessage::VodTwoPoints:
    case GraphMessage::VodLinearRegression:
    case GraphMessage::DeltaT:
    case GraphMessage::DeltaY:
        handleSelected2ptFunction(code);
        break;
    default:
        break;
    }
    letEventsRun();
}

void GraphWindow::resetAxisLimits(double xmin, double ymin, double xmax, double ymax)
{
    // Arguments come as xmin, ymin, xmax, ymax, while ChartBox takes X min, X max, Y min, Y max;
    // the zoom box is set along with both axes before one redraw.
    m_chart->setZoomBox(ChartBox{xmin, xmax, ymin, ymax});
    m_chart->setAxisRange(ChartAxis::X, xmin, xmax);
    m_chart->setAxisRange(ChartAxis::Y, ymin, ymax);
    m_chart->redraw();
}

void GraphWindow::exitClose()
{
    // The flag lets closeEvent accept the close of a channel graph, which a user close would be
    // refused.
    m_closingByProgram = true;
    if (m_sub)
        m_sub->close();
    else
        close();
}

// Limits are read from the chart as it stands, so they follow the current zoom; unknown codes give
// 0.
double GraphWindow::graphValuePE(GraphValue code)
{
    switch (code) {
    case GraphValue::XStart:
        return m_chart->axisMin(ChartAxis::X);
    case GraphValue::XEnd:
        return m_chart->axisMax(ChartAxis::X);
    case GraphValue::YMin:
        return m_chart->axisMin(ChartAxis::Y);
    case GraphValue::YMax:
        return m_chart->axisMax(ChartAxis::Y);
    default:
        return 0.0;
    }
}

QString GraphWindow::graphValuePE(GraphText code)
{
    switch (code) {
    case GraphText::MainTitle:
        return m_chart->title(ChartTitleKind::Main).text;
    case GraphText::SubTitle:
        return m_chart->title(ChartTitleKind::Sub).text;
    case GraphText::XAxisLabel:
        return m_chart->axisLabel(ChartAxis::X);
    case GraphText::YAxisLabel:
        return m_chart->axisLabel(ChartAxis::Y);
    case GraphText::YUnits:
    case GraphText::SerialNr:
        return m_graph ? m_graph->modelGraphString(code) : QString();
    case GraphText::FileInfo:
        // The text last passed to setCurrentFileInfo.
        return m_fileInfo;
    default:
        return QString();
    }
}

void GraphWindow::setGraphStrPE(GraphText code, const QString &text)
{
    // Only the text is replaced; the title's bold, italic and underline settings are kept.
    auto setTitle = [this, &text](ChartTitleKind kind) {
        ChartTitle title = m_chart->title(kind);
        title.text = text;
        m_chart->setTitle(kind, title);
    };
    switch (code) {
    case GraphText::MainTitle:
        setTitle(ChartTitleKind::Main);
        break;
    case GraphText::SubTitle:
        setTitle(ChartTitleKind::Sub);
        break;
    case GraphText::XAxisLabel:
        m_chart->setAxisLabel(ChartAxis::X, text);
        break;
    case GraphText::YAxisLabel:
        m_chart->setAxisLabel(ChartAxis::Y, text);
        break;
    // Progress codes and unknown codes return before the redraw at the end.
    case GraphText::ShowProgress:
        showZooming(text);
        return;
    case GraphText::HideProgress:
        hideZooming();
        return;
    default:
        return;
    }
    m_chart->redraw();
}

void GraphWindow::closeEvent(QCloseEvent *event)
{
    const bool isEvent = m_graph && m_graph->isEventGraph();
    if (!isEvent) {
        // A window with no graph, or one closed by exitClose, closes at once.
        if (m_closingByProgram || !m_graph) {
            event->accept();
            return;
        }
        showMessage(m_hub.userInterface(), QStringLiteral("Channel graphs cannot be closed."));
        event->ignore();
        return;
    }
    // A set opened only to be read keeps its plot files as they are.
    const bool inspected = m_graph->dataSet() && m_graph->dataSet()->access() == SetAccess::Inspect;
    // A sub-graph deleted by a redo keeps no plot file.
    const bool deleted = m_graph->dataSet()
                         && m_graph->dataSet()->settings().isTrue(SettingsFile::eventSection(m_graph->eventNr()),
                                                                  QStringLiteral("Graph Deleted"));
    // A window being deleted, an inspected set or a deleted sub-graph skips storing; otherwise the
    // child is minimized and the chart state written.
    if (!m_beingDeleted && !inspected && !deleted) {
        if (m_sub)
            m_sub->showMinimized();
        storeChartState();
    }
    // Every event-graph close is reported to the graph and accepted, whether or not the state was
    // stored.
    m_graph->setClosedByUser();
    event->accept();
}

void GraphWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A minimized child only asks for the minimized windows to be arranged again.
    if (m_sub && m_sub->isMinimized()) {
        m_hub.userInterface().arrangeMinimizedWindows();
        return;
    }
    // With a print preview on (1 landscape, 2 portrait) the chart is fitted to the page's
    // proportions again.
    if (m_previewOrientation != 0)
        fitChartToWindow();
}

void GraphWindow::onActivated()
{
    // Activation can re-enter itself, and a guard stops it at three levels deep; the counter is
    // set back to 0 rather than decremented, so an inner call clears it for the outer ones as
    // well.
    if (m_activationDepth >= 3)
        return;
    ++m_activationDepth;
    try {
        setThisAsCurrentGraph();
        resetClickState();
        m_hub.closeAxisDialog();
    } catch (...) {
        // Nothing may escape an activation; the next click makes the graph current again.
    }
    m_activationDepth = 0;
}

void GraphWindow::letEventsRun()
{
    // Handled by the program's user interface, which processes pending events.
    m_hub.userInterface().letEventsRun();
}

GraphViewFactory makeGraphViewFactory(QMdiArea *area)
{
    // The QPointer turns a deleted area into null, and a window made after that stands alone.
    QPointer<QMdiArea> guarded(area);
    return [guarded](GraphHub &hub) -> std::unique_ptr<GraphView> {
        return std::make_unique<GraphWindow>(hub, guarded.data());
    };
}
