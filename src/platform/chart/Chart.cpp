#include "platform/chart/Chart.h"

#include "platform/chart/ChartAnnotationLayer.h"
#include "platform/chart/ChartColor.h"
#include "platform/chart/ChartLook.h"
#include "platform/chart/ChartSeries.h"
#include "platform/chart/Qcp.h"

#include <QVBoxLayout>
#include <algorithm>

Chart::Chart(QWidget *parent) : QWidget(parent), m_series(std::make_unique<ChartSeries>())
{
    m_plot = new QCustomPlot(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_plot);

    // Keys come to the chart itself; a click on the plot gives it the focus.
    setFocusPolicy(Qt::StrongFocus);
    m_plot->setFocusPolicy(Qt::NoFocus);
    m_plot->setMouseTracking(true);
    // No dragging or wheel zoom of its own: the window keeps the zoom levels.
    m_plot->setInteractions({});

    ChartLook::StylePlot(*m_plot);
    m_title = new QCPTextElement(m_plot, QString(), ChartLook::TitleFont());
    m_subtitle = new QCPTextElement(m_plot, QString(), ChartLook::SubtitleFont());
    m_title->setVisible(false);
    m_subtitle->setVisible(false);

    m_graph = m_plot->addGraph();
    m_graph->setPen(ChartLook::CurvePen());
    // The points come already thinned to a minimum and a maximum per bucket;
    // the library's own sampling would thin them again and could merge a
    // one-point spike or gap into its neighbours.
    m_graph->setAdaptiveSampling(false);
    m_graph->setAntialiased(false);
    m_graph->setLineStyle(QCPGraph::lsLine);

    m_annotationLayer = std::make_unique<ChartAnnotationLayer>(*m_plot);
    m_plot->xAxis->setRange(0.0, 1.0);
    m_plot->yAxis->setRange(0.0, 1.0);
    ConnectMouse();
}

Chart::~Chart() = default;

// ---- Points

void Chart::SetPoints(const std::vector<double> &x, const std::vector<double> &y, qint32 count)
{
    const size_t n = size_t(std::clamp<qint64>(count, 0, qint64(std::min(x.size(), y.size()))));
    const auto normal = [](double v) { return ChartSeries::bIsNull(v) ? kNullValue : v; };
    m_x.resize(n);
    m_y.resize(n);
    std::transform(x.begin(), x.begin() + qsizetype(n), m_x.begin(), normal);
    std::transform(y.begin(), y.begin() + qsizetype(n), m_y.begin(), normal);
    m_series->Build(m_x, m_y);
    m_graph->data()->set(m_series->Data(), true);
    ApplyMarkers();
}

qint32 Chart::lPointCount() const
{
    return qint32(m_x.size());
}

double Chart::dPointX(qint32 index) const
{
    return index >= 0 && index < lPointCount() ? m_x[size_t(index)] : kNullValue;
}

double Chart::dPointY(qint32 index) const
{
    return index >= 0 && index < lPointCount() ? m_y[size_t(index)] : kNullValue;
}

bool Chart::SetPointY(qint32 index, double y)
{
    if (index < 0 || index >= lPointCount())
        return false;
    const bool gap = ChartSeries::bIsNull(y) || ChartSeries::bIsNull(m_x[size_t(index)]);
    m_y[size_t(index)] = ChartSeries::bIsNull(y) ? kNullValue : y;
    auto it = m_graph->data()->begin() + m_series->lPositionOf(index);
    it->value = gap ? std::numeric_limits<double>::quiet_NaN() : y;
    return true;
}

// ---- Axes

QCPAxis *Chart::Axis(ChartAxis axis) const
{
    return axis == ChartAxis::X ? m_plot->xAxis : m_plot->yAxis;
}

bool Chart::SetAxisRange(ChartAxis axis, double min, double max)
{
    if (!std::isfinite(min) || !std::isfinite(max) || !(min < max) || !QCPRange::validRange(min, max))
        return false;
    Axis(axis)->setRange(min, max);
    return true;
}

double Chart::dAxisMin(ChartAxis axis) const
{
    return Axis(axis)->range().lower;
}

double Chart::dAxisMax(ChartAxis axis) const
{
    return Axis(axis)->range().upper;
}

bool Chart::SetZoomBox(const ChartBox &box)
{
    if (!std::isfinite(box.dXMin) || !std::isfinite(box.dXMax) || !std::isfinite(box.dYMin) ||
        !std::isfinite(box.dYMax))
        return false;
    m_zoomBox = box;
    return true;
}

ChartBox Chart::ZoomBox() const
{
    return m_zoomBox;
}

void Chart::SetZoomMode(bool on)
{
    m_zoomMode = on;
    m_plot->setSelectionRectMode(on ? QCP::srmCustom : QCP::srmNone);
    UpdateCursor();
}

// ---- Texts

QCPTextElement *Chart::TitleElement(ChartTitleKind which) const
{
    return which == ChartTitleKind::Main ? m_title : m_subtitle;
}

void Chart::SetTitle(ChartTitleKind which, const ChartTitle &title)
{
    QCPTextElement *element = TitleElement(which);
    QFont font = element->font();
    font.setBold(title.bBold);
    font.setItalic(title.bItalic);
    font.setUnderline(title.bUnderline);
    element->setFont(font);
    element->setText(title.sText);
    UpdateTitleRows();
}

void Chart::UpdateTitleRows()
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

ChartTitle Chart::Title(ChartTitleKind which) const
{
    const QCPTextElement *element = TitleElement(which);
    const QFont font = element->font();
    return ChartTitle{element->text(), font.bold(), font.italic(), font.underline()};
}

void Chart::SetAxisLabel(ChartAxis axis, const QString &text)
{
    Axis(axis)->setLabel(text);
}

QString Chart::sAxisLabel(ChartAxis axis) const
{
    return Axis(axis)->label();
}

void Chart::SetAxisLabelColor(ChartAxis axis, qint32 color)
{
    Axis(axis)->setLabelColor(ChartColor::ColorOfValue(color));
}

qint32 Chart::lAxisLabelColor(ChartAxis axis) const
{
    return ChartColor::lValueOfColor(Axis(axis)->labelColor());
}

// ---- Annotations

bool Chart::SetAnnotation(qint32 number, const ChartAnnotation &annotation)
{
    if (number < 0 || !std::isfinite(annotation.dX) || !std::isfinite(annotation.dY))
        return false;
    ChartAnnotation &a = m_annotations[number];
    a = annotation;
    a.lColor &= ChartColor::kValueMask;
    return true;
}

ChartAnnotation Chart::Annotation(qint32 number) const
{
    return m_annotations.value(number);
}

void Chart::SetShowAnnotations(bool on)
{
    m_showAnnotations = on;
}

void Chart::SyncAnnotations()
{
    m_annotationLayer->Show(AnnotationShapes(m_annotations, m_showAnnotations));
}

// ---- Markers and redraws

void Chart::SetPointMarkers(bool on)
{
    m_markers = on;
    ApplyMarkers();
}

void Chart::ApplyMarkers()
{
    const bool drawn = m_markers && lPointCount() < kMarkerLimit;
    m_graph->setScatterStyle(drawn ? ChartLook::MarkerStyle() : QCPScatterStyle(QCPScatterStyle::ssNone));
}

void Chart::Redraw()
{
    SyncAnnotations();
    m_plot->replot(QCustomPlot::rpQueuedRefresh);
}

void Chart::RedrawAnnotations()
{
    SyncAnnotations();
    m_annotationLayer->Replot();
}
