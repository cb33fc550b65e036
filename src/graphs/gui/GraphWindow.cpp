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

const QString kProcessingZoom = QStringLiteral(" Processing Zoom");

} // namespace

GraphWindow::GraphWindow(GraphHub &hub, QMdiArea *area) : m_hub(hub)
{
    m_chart = new Chart(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_chart);

    m_txtZooming = new QLineEdit(kProcessingZoom, this);
    m_txtZooming->setReadOnly(true);
    m_txtZooming->setFocusPolicy(Qt::NoFocus);
    m_txtZooming->setFixedWidth(160);
    m_txtZooming->move(8, 8);
    m_txtZooming->hide();

    MakeMenus();

    connect(m_chart, &Chart::ZoomBoxCompleted, this, &GraphWindow::OnZoomBoxCompleted);
    connect(m_chart, &Chart::FullViewRequested, this, &GraphWindow::OnFullViewRequested);
    connect(m_chart, &Chart::DataPointClicked, this, &GraphWindow::OnDataPointClicked);
    connect(m_chart, &Chart::PlotAreaClicked, this, &GraphWindow::OnPlotAreaClicked);
    connect(m_chart, &Chart::AnnotationClicked, this, &GraphWindow::OnAnnotationClicked);
    connect(m_chart, &Chart::TitleClicked, this, &GraphWindow::OnTitleClicked);
    connect(m_chart, &Chart::AxisLabelClicked, this, &GraphWindow::OnAxisLabelClicked);
    connect(m_chart, &Chart::AxisAreaClicked, this, &GraphWindow::OnAxisAreaClicked);
    connect(m_chart, &Chart::MouseMoved, this, &GraphWindow::OnMouseMoved);
    connect(m_chart, &Chart::MouseReleased, this, &GraphWindow::OnMouseReleased);

    if (area) {
        // Closed children stay in the area until their graph lets the window go.
        m_sub = area->addSubWindow(this);
        m_sub->setAttribute(Qt::WA_DeleteOnClose, false);
        m_sub->resize(640, 420);
        connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *w) {
            if (w && w == m_sub)
                OnActivated();
        });
    }
}

GraphWindow::~GraphWindow()
{
    if (m_sub) {
        QMdiSubWindow *sub = m_sub;
        setParent(nullptr);
        delete sub;
    }
}

void GraphWindow::InitGraph(Graph *graph, qint32 dataSetNr, qint32 graphNr)
{
    m_graph = graph;
    m_dataSetNr = dataSetNr;
    m_graphNr = graphNr;
}

void GraphWindow::Load(const QString &timeUnits)
{
    const QString plotName = m_hub.pendingPlotName();
    if (!plotName.isEmpty()) {
        if (!QFileInfo::exists(plotName) || !m_chart->LoadState(plotName)) {
            m_chart->SetAxisLabel(ChartAxis::X, QStringLiteral("Time (") + timeUnits + u')');
            m_chart->SetAxisLabel(ChartAxis::Y, QStringLiteral("Distance"));
        }
    }
    if (m_sub)
        m_sub->show();
    else
        show();
}

void GraphWindow::SetData(const std::vector<double> &x, const std::vector<double> &y, qint32 count, double xmin,
                         double xmax, double ymin, double ymax)
{
    m_chart->SetPoints(x, y, count);
    double yMargin = std::abs(ymax - ymin) * 0.03;
    if (yMargin < 0.00002)
        yMargin = 0.001;
    const bool isEvent = m_graph && m_graph->isEventGraph();
    const double xMargin = isEvent ? 0.0 : std::abs(xmax - xmin) * 0.03;
    m_chart->SetAxisRange(ChartAxis::X, xmin - xMargin, xmax + xMargin);
    m_chart->SetAxisRange(ChartAxis::Y, ymin - yMargin, ymax + yMargin);
    if (m_graph && !isEvent) {
        m_chart->SetTitle(ChartTitleKind::Main, ChartTitle{QStringLiteral("Korvalis")});
        m_chart->SetTitle(ChartTitleKind::Sub, ChartTitle{QStringLiteral("VOD Data")});
        m_chart->SetAxisLabel(ChartAxis::X, QStringLiteral("Time (") + m_graph->currentTimeUnits() + u')');
        m_chart->SetAxisLabel(ChartAxis::Y, m_graph->quantityUnitsText());
    }
    UpdateMenusForGraph();
    m_chart->Redraw();
    StoreZoomLevel(0);
    m_initialXStart = dGraphValuePE(201);
    m_initialXEnd = dGraphValuePE(202);
}

void GraphWindow::ReSetData(const std::vector<double> &x, const std::vector<double> &y, qint32 count,
                           bool refreshGraph)
{
    m_chart->SetPoints(x, y, count);
    if (refreshGraph)
        m_chart->Redraw();
}

void GraphWindow::SetCurrentFileInfo(const QString &text)
{
    m_fileInfo = text;
    MenuCurrentGraphInfo->setText(text);
}

void GraphWindow::SetCurRootCaption(const QString &text)
{
    m_caption = (m_graph ? m_graph->filePrefix() : QString()) + text;
    setWindowTitle(m_caption);
    if (m_sub)
        m_sub->setWindowTitle(m_caption);
}

void GraphWindow::SetYaxis()
{
    if (m_graph)
        m_chart->SetAxisLabel(ChartAxis::Y, QStringLiteral(" ") + m_graph->quantityUnitsText());
    m_chart->Redraw();
}

void GraphWindow::SetThisAsCurrentGraph()
{
    if (m_graph)
        m_graph->SetAsCurGraph(m_caption);
}

void GraphWindow::ProcessMsg(qint32 code)
{
    if (code >= 1 && code <= 10 && code != 5 && code != 7) {
        m_awaitingTwoClicks = false;
        m_hub.Windows().ResetToolbar();
    }
    switch (code) {
    case 1:
        PointModeOff();
        break;
    case 2:
        MenuZoom();
        break;
    case 3:
        PointModeOn();
        m_clickMode = ClickMode::DataCursor;
        break;
    case 4:
    case 6:
        m_clickMode = code == 4 ? ClickMode::Arrow : ClickMode::Line;
        ShowMessage(m_hub.Ui(), code == 4 ? QStringLiteral("Click on the 2 endpoints of the arrow.")
                                          : QStringLiteral("Click on the 2 endpoints of the line."));
        setFocus();
        m_awaitingTwoClicks = true;
        m_endPtCount = 0;
        break;
    case 5:
        Unzoom();
        m_hub.Windows().ResetToolbar();
        break;
    case 7:
        MenuPrint();
        m_hub.Windows().ResetToolbar();
        break;
    case 8:
        ShowMessage(m_hub.Ui(), QStringLiteral("Click on insertion point, then enter text."));
        m_clickMode = ClickMode::InsertText;
        m_pendingText = QStringLiteral("New Text");
        break;
    case 9:
        MenuVODLR();
        break;
    case 10:
        MenuCalcDelay();
        break;
    case 43:
        SetYaxis();
        break;
    case 44:
        if (m_sub && m_sub->isMinimized())
            m_sub->showNormal();
        break;
    case 45:
        setFocus();
        break;
    case 61:
    case 62:
    case 63:
    case 64:
        HandleSelected2ptFunction(code);
        break;
    default:
        break;
    }
    LetEventsRun();
}

void GraphWindow::ResetAxisLimits(double xmin, double ymin, double xmax, double ymax)
{
    m_chart->SetZoomBox(ChartBox{xmin, xmax, ymin, ymax});
    m_chart->SetAxisRange(ChartAxis::X, xmin, xmax);
    m_chart->SetAxisRange(ChartAxis::Y, ymin, ymax);
    m_chart->Redraw();
}

void GraphWindow::ExitClose()
{
    m_closingByProgram = true;
    if (m_sub)
        m_sub->close();
    else
        close();
}

double GraphWindow::dGraphValuePE(qint32 code)
{
    switch (code) {
    case 201:
        return m_chart->dAxisMin(ChartAxis::X);
    case 202:
        return m_chart->dAxisMax(ChartAxis::X);
    case 203:
        return m_chart->dAxisMin(ChartAxis::Y);
    case 204:
        return m_chart->dAxisMax(ChartAxis::Y);
    default:
        return 0.0;
    }
}

QString GraphWindow::sGraphValuePE(qint32 code)
{
    switch (code) {
    case 222:
        return m_chart->Title(ChartTitleKind::Main).sText;
    case 223:
        return m_chart->Title(ChartTitleKind::Sub).sText;
    case 224:
        return m_chart->sAxisLabel(ChartAxis::X);
    case 225:
        return m_chart->sAxisLabel(ChartAxis::Y);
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

void GraphWindow::SetGraphStrPE(qint32 code, const QString &text)
{
    auto setTitle = [this, &text](ChartTitleKind kind) {
        ChartTitle title = m_chart->Title(kind);
        title.sText = text;
        m_chart->SetTitle(kind, title);
    };
    switch (code) {
    case 222:
        setTitle(ChartTitleKind::Main);
        break;
    case 223:
        setTitle(ChartTitleKind::Sub);
        break;
    case 224:
        m_chart->SetAxisLabel(ChartAxis::X, text);
        break;
    case 225:
        m_chart->SetAxisLabel(ChartAxis::Y, text);
        break;
    case 229:
        ShowZooming(text);
        return;
    case 230:
        HideZooming();
        return;
    default:
        return;
    }
    m_chart->Redraw();
}

void GraphWindow::closeEvent(QCloseEvent *event)
{
    const bool isEvent = m_graph && m_graph->isEventGraph();
    if (!isEvent) {
        if (m_closingByProgram || !m_graph) {
            event->accept();
            return;
        }
        ShowMessage(m_hub.Ui(), QStringLiteral("Channel graphs cannot be closed."));
        event->ignore();
        return;
    }
    // A set opened only to be read keeps its plot files as they are.
    const bool inspected = m_graph->dataSet() && m_graph->dataSet()->access() == SetAccess::Inspect;
    if (!m_beingDeleted && !inspected) {
        if (m_sub)
            m_sub->showMinimized();
        bStoreChartState();
    }
    m_graph->SetClosedByUser();
    event->accept();
}

void GraphWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_sub && m_sub->isMinimized()) {
        m_hub.Ui().ArrangeMinimizedWindows();
        return;
    }
    if (m_previewOrientation != 0)
        FitChartToWindow();
}

void GraphWindow::OnActivated()
{
    if (m_activationDepth >= 3)
        return;
    ++m_activationDepth;
    try {
        SetThisAsCurrentGraph();
        ResetClickState();
        m_hub.CloseAxisDialog();
    } catch (...) {
        // Nothing may escape an activation; the next click makes the graph current again.
    }
    m_activationDepth = 0;
}

void GraphWindow::LetEventsRun()
{
    m_hub.Ui().LetEventsRun();
}

GraphViewFactory MakeGraphViewFactory(QMdiArea *area)
{
    QPointer<QMdiArea> guarded(area);
    return [guarded](GraphHub &hub) -> std::unique_ptr<GraphView> {
        return std::make_unique<GraphWindow>(hub, guarded.data());
    };
}
