#include "platform/chart/Chart.h"

#include "platform/chart/ChartAnnotationLayer.h"
#include "platform/chart/ChartColor.h"
#include "platform/chart/ChartLook.h"
#include "platform/chart/ChartOverlay.h"
#include "platform/chart/ChartSeries.h"
#include "platform/chart/ChartTraceGraph.h"
#include "platform/chart/Qcp.h"

#include <QCoreApplication>
#include <QVBoxLayout>
#include <algorithm>

Chart::Chart(QWidget *parent) : QWidget(parent), m_series(std::make_unique<ChartSeries>())
{
    m_plot = new QCustomPlot(this);
    // The plot queues a replot of itself when made; delivered now, while it is
    // empty, it costs nothing, where later it would draw the first points a
    // second time.
    QCoreApplication::sendPostedEvents(m_plot, QEvent::MetaCall);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_plot);

    // Keys come to the chart itself; a click on the plot gives it the focus.
    setFocusPolicy(Qt::StrongFocus);
    m_plot->setFocusPolicy(Qt::NoFocus);
    m_plot->setMouseTracking(true);
    // No dragging or wheel zoom of its own: the window keeps the zoom levels.
    m_plot->setInteractions({});

    ChartLook::stylePlot(*m_plot);
    m_title = new QCPTextElement(m_plot, QString(), ChartLook::titleFont());
    m_subtitle = new QCPTextElement(m_plot, QString(), ChartLook::subtitleFont());
    m_title->setVisible(false);
    m_subtitle->setVisible(false);

    m_graph = new ChartTraceGraph(m_plot->xAxis, m_plot->yAxis);
    m_graph->setPen(ChartLook::curvePen());
    // The points come already thinned to a minimum and a maximum per bucket;
    // the library's own sampling would thin them again and could merge a
    // one-point spike or gap into its neighbours.
    m_graph->setAdaptiveSampling(false);
    m_graph->setAntialiased(false);
    m_graph->setLineStyle(QCPGraph::lsLine);

    m_annotationLayer = std::make_unique<ChartAnnotationLayer>(*m_plot);
    connect(m_plot, &QCustomPlot::afterReplot, this, [this] { m_replotWhenShown = false; });
    m_plot->xAxis->setRange(0.0, 1.0);
    m_plot->yAxis->setRange(0.0, 1.0);
    m_overlay = new ChartOverlay(*m_plot);
    connectMouse();
}

Chart::~Chart() = default;

// ---- Points

void Chart::setPoints(const std::vector<double> &x, const std::vector<double> &y, qint32 count)
{
    const size_t n = size_t(std::clamp<qint64>(count, 0, qint64(std::min(x.size(), y.size()))));
    const std::optional<QPointF> marked = m_overlay->marker();
    const auto normal = [](double v) { return ChartSeries::isNull(v) ? kNullValue : v; };
    m_x.resize(n);
    m_y.resize(n);
    std::transform(x.begin(), x.begin() + qsizetype(n), m_x.begin(), normal);
    std::transform(y.begin(), y.begin() + qsizetype(n), m_y.begin(), normal);
    m_series->build(m_x, m_y);
    m_graph->data()->set(m_series->data(), true);
    applyMarkers();
    if (m_markedPoint >= 0)
        setMarkedPoint(marked ? indexOfPoint(*marked) : -1);
}

qint32 Chart::indexOfPoint(const QPointF &point) const
{
    // Thinned points share times in pairs, so the value decides between them.
    const QSharedPointer<QCPGraphDataContainer> data = m_graph->data();
    qint32 found = -1;
    for (auto it = data->findBegin(point.x(), false); it != data->constEnd() && it->key == point.x(); ++it) {
        if (std::isnan(it->value))
            continue;
        if (found < 0 || it->value == point.y())
            found = m_series->indexAt(qint32(it - data->constBegin()));
        if (it->value == point.y())
            break;
    }
    return found;
}

qint32 Chart::pointCount() const
{
    return qint32(m_x.size());
}

double Chart::pointX(qint32 index) const
{
    return index >= 0 && index < pointCount() ? m_x[size_t(index)] : kNullValue;
}

double Chart::pointY(qint32 index) const
{
    return index >= 0 && index < pointCount() ? m_y[size_t(index)] : kNullValue;
}

bool Chart::setPointY(qint32 index, double y)
{
    if (index < 0 || index >= pointCount())
        return false;
    const bool gap = ChartSeries::isNull(y) || ChartSeries::isNull(m_x[size_t(index)]);
    m_y[size_t(index)] = ChartSeries::isNull(y) ? kNullValue : y;
    auto it = m_graph->data()->begin() + m_series->positionOf(index);
    it->value = gap ? std::numeric_limits<double>::quiet_NaN() : y;
    if (index == m_markedPoint)
        setMarkedPoint(index);
    return true;
}

// ---- Axes

QCPAxis *Chart::chartAxis(ChartAxis axis) const
{
    return axis == ChartAxis::X ? m_plot->xAxis : m_plot->yAxis;
}

bool Chart::setAxisRange(ChartAxis axis, double min, double max)
{
    if (!std::isfinite(min) || !std::isfinite(max) || !(min < max) || !QCPRange::validRange(min, max))
        return false;
    chartAxis(axis)->setRange(min, max);
    return true;
}

double Chart::axisMin(ChartAxis axis) const
{
    return chartAxis(axis)->range().lower;
}

double Chart::axisMax(ChartAxis axis) const
{
    return chartAxis(axis)->range().upper;
}

bool Chart::setZoomBox(const ChartBox &box)
{
    if (!std::isfinite(box.dXMin) || !std::isfinite(box.dXMax) || !std::isfinite(box.dYMin) ||
        !std::isfinite(box.dYMax))
        return false;
    m_zoomBox = box;
    return true;
}

ChartBox Chart::zoomBox() const
{
    return m_zoomBox;
}

void Chart::setZoomMode(bool on)
{
    m_zoomMode = on;
    m_plot->setSelectionRectMode(on ? QCP::srmCustom : QCP::srmNone);
    updateCursor();
}

// ---- Texts

QCPTextElement *Chart::titleElement(ChartTitleKind which) const
{
    return which == ChartTitleKind::Main ? m_title : m_subtitle;
}

void Chart::setTitle(ChartTitleKind which, const ChartTitle &title)
{
    QCPTextElement *element = titleElement(which);
    QFont font = element->font();
    font.setBold(title.bold);
    font.setItalic(title.italic);
    font.setUnderline(title.underline);
    element->setFont(font);
    element->setText(title.text);
    updateTitleRows();
}

void Chart::updateTitleRows()
{
    // An empty title would still take a line's height above the plot, so
    // only titles with a text have a row.
    QCPLayoutGrid *layout = m_plot->plotLayout();
    for (QCPTextElement *element : {m_title, m_subtitle}) {
        if (layout->elements(false).contains(element) && layout->take(element))
            layout->simplify();
        element->setVisible(false);
    }
    for (QCPTextElement *element : {m_subtitle, m_title}) {
        if (element->text().isEmpty())
            continue;
        layout->insertRow(0);
        layout->addElement(0, 0, element);
        element->setVisible(true);
    }
}

ChartTitle Chart::title(ChartTitleKind which) const
{
    const QCPTextElement *element = titleElement(which);
    const QFont font = element->font();
    return ChartTitle{element->text(), font.bold(), font.italic(), font.underline()};
}

void Chart::setAxisLabel(ChartAxis axis, const QString &text)
{
    chartAxis(axis)->setLabel(text);
}

QString Chart::axisLabel(ChartAxis axis) const
{
    return chartAxis(axis)->label();
}

void Chart::setAxisLabelColor(ChartAxis axis, qint32 color)
{
    chartAxis(axis)->setLabelColor(ChartColor::colorOfValue(color));
}

qint32 Chart::axisLabelColor(ChartAxis axis) const
{
    return ChartColor::valueOfColor(chartAxis(axis)->labelColor());
}

// ---- Annotations

bool Chart::setAnnotation(qint32 number, const ChartAnnotation &annotation)
{
    if (number < 0 || !std::isfinite(annotation.dX) || !std::isfinite(annotation.dY))
        return false;
    ChartAnnotation &a = m_annotations[number];
    a = annotation;
    a.color &= ChartColor::kValueMask;
    return true;
}

ChartAnnotation Chart::annotation(qint32 number) const
{
    return m_annotations.value(number);
}

void Chart::setShowAnnotations(bool on)
{
    m_showAnnotations = on;
}

void Chart::syncAnnotations()
{
    m_annotationLayer->show(annotationShapes(m_annotations, m_showAnnotations) + m_marks);
}

void Chart::setMarks(const QVector<ChartAnnotationShape> &marks)
{
    m_marks = marks;
    for (ChartAnnotationShape &mark : m_marks)
        mark.startNr = mark.endNr = -1;
    redrawAnnotations();
}

// ---- Markers and redraws

void Chart::setPointMarkers(bool on)
{
    m_markers = on;
    applyMarkers();
}

void Chart::applyMarkers()
{
    const bool drawn = m_markers && pointCount() < kMarkerLimit;
    m_graph->setScatterStyle(drawn ? ChartLook::markerStyle() : QCPScatterStyle(QCPScatterStyle::ssNone));
}

void Chart::redraw()
{
    syncAnnotations();
    if (!isVisible()) {
        m_replotWhenShown = true;
        return;
    }
    m_plot->replot(QCustomPlot::rpQueuedRefresh);
}

void Chart::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The plot's first show replots it on its own (for its size); a later one does not.
    if (m_replotWhenShown)
        m_plot->replot(QCustomPlot::rpQueuedRefresh);
}

void Chart::redrawAnnotations()
{
    syncAnnotations();
    m_annotationLayer->replot();
}
