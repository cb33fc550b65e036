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
    m_initialXStart = dGraphValuePE(GraphValue::XStart);
    m_initialXEnd = dGraphValuePE(GraphValue::XEnd);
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

void GraphWindow::ProcessMsg(GraphMessage code)
{
    // A toolbar button that chooses a click mode ends the wait for two clicks.
    const bool isToolbarButton = code >= GraphMessage::NormalMouse && code <= GraphMessage::ShowDelay;
    if (isToolbarButton && code != GraphMessage::Unzoom && code != GraphMessage::Print) {
        m_awaitingTwoClicks = false;
        m_hub.Windows().ResetToolbar();
    }
    switch (code) {
    case GraphMessage::NormalMouse:
        PointModeOff();
        break;
    case GraphMessage::Zoom:
        MenuZoom();
        break;
    case GraphMessage::ShowDataValue:
        PointModeOn();
        m_clickMode = ClickMode::DataCursor;
        break;
    case GraphMessage::DrawArrow:
    case GraphMessage::DrawLine: {
        const bool arrow = code == GraphMessage::DrawArrow;
        m_clickMode = arrow ? ClickMode::Arrow : ClickMode::Line;
        ShowMessage(m_hub.Ui(), arrow ? QStringLiteral("Click on the 2 endpoints of the arrow.")
                                      : QStringLiteral("Click on the 2 endpoints of the line."));
        setFocus();
        m_awaitingTwoClicks = true;
        m_endPtCount = 0;
        break;
    }
    case GraphMessage::Unzoom:
        Unzoom();
        m_hub.Windows().ResetToolbar();
        break;
    case GraphMessage::Print:
        MenuPrint();
        m_hub.Windows().ResetToolbar();
        break;
    case GraphMessage::DrawText:
        ShowMessage(m_hub.Ui(), QStringLiteral("Click on insertion point, then enter text."));
        m_clickMode = ClickMode::InsertText;
        m_pendingText = QStringLiteral("New Text");
        break;
    case GraphMessage::CalcVod:
        MenuVODLR();
        break;
    case GraphMessage::ShowDelay:
        MenuCalcDelay();
        break;
    case GraphMessage::RelabelYAxis:
        SetYaxis();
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

double GraphWindow::dGraphValuePE(GraphValue code)
{
    switch (code) {
    case GraphValue::XStart:
        return m_chart->dAxisMin(ChartAxis::X);
    case GraphValue::XEnd:
        return m_chart->dAxisMax(ChartAxis::X);
    case GraphValue::YMin:
        return m_chart->dAxisMin(ChartAxis::Y);
    case GraphValue::YMax:
        return m_chart->dAxisMax(ChartAxis::Y);
    default:
        return 0.0;
    }
}

QString GraphWindow::sGraphValuePE(GraphText code)
{
    switch (code) {
    case GraphText::MainTitle:
        return m_chart->Title(ChartTitleKind::Main).sText;
    case GraphText::SubTitle:
        return m_chart->Title(ChartTitleKind::Sub).sText;
    case GraphText::XAxisLabel:
        return m_chart->sAxisLabel(ChartAxis::X);
    case GraphText::YAxisLabel:
        return m_chart->sAxisLabel(ChartAxis::Y);
    case GraphText::YUnits:
    case GraphText::SerialNr: {
        QString text;
        if (m_graph)
            m_graph->modelGraphString(code, text);
        return text;
    }
    case GraphText::FileInfo:
        return m_fileInfo;
    default:
        return QString();
    }
}

void GraphWindow::SetGraphStrPE(GraphText code, const QString &text)
{
    auto setTitle = [this, &text](ChartTitleKind kind) {
        ChartTitle title = m_chart->Title(kind);
        title.sText = text;
        m_chart->SetTitle(kind, title);
    };
    switch (code) {
    case GraphText::MainTitle:
        setTitle(ChartTitleKind::Main);
        break;
    case GraphText::SubTitle:
        setTitle(ChartTitleKind::Sub);
        break;
    case GraphText::XAxisLabel:
        m_chart->SetAxisLabel(ChartAxis::X, text);
        break;
    case GraphText::YAxisLabel:
        m_chart->SetAxisLabel(ChartAxis::Y, text);
        break;
    case GraphText::ShowProgress:
        ShowZooming(text);
        return;
    case GraphText::HideProgress:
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
