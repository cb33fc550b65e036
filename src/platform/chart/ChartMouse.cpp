#include "platform/chart/Chart.h"

#include "platform/chart/ChartAnnotationLayer.h"
#include "platform/chart/ChartSeries.h"
#include "platform/chart/Qcp.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

namespace {

// How near a click must come to a point or an annotation, in pixels.
constexpr double kClickTolerance = 6.0;
// A dragged box thinner than this is a slip of the hand, not a zoom.
constexpr int kMinBoxSide = 4;

} // namespace

void Chart::connectMouse()
{
    connect(m_plot, &QCustomPlot::mousePress, this, [this](QMouseEvent *e) { onPress(e, false); });
    connect(m_plot, &QCustomPlot::mouseDoubleClick, this, [this](QMouseEvent *e) { onPress(e, true); });
    connect(m_plot, &QCustomPlot::mouseMove, this, [this](QMouseEvent *e) {
        m_lastMouse = chartPixel(e->position());
        emit mouseMoved(m_lastMouse);
    });
    connect(m_plot, &QCustomPlot::mouseRelease, this, [this](QMouseEvent *e) {
        m_lastMouse = chartPixel(e->position());
        emit mouseReleased(m_lastMouse);
    });
    connect(m_plot->selectionRect(), &QCPSelectionRect::accepted, this, &Chart::onBoxAccepted);
}

QPointF Chart::plotPixel(const QPointF &chartPixel) const
{
    return chartPixel - QPointF(m_plot->pos());
}

QPoint Chart::chartPixel(const QPointF &plotPixel) const
{
    return (plotPixel + QPointF(m_plot->pos())).toPoint();
}

QPointF Chart::pixelToGraph(const QPointF &pixel) const
{
    const QPointF at = plotPixel(pixel);
    return {m_plot->xAxis->pixelToCoord(at.x()), m_plot->yAxis->pixelToCoord(at.y())};
}

QPointF Chart::graphToPixel(const QPointF &graph) const
{
    return QPointF(m_plot->xAxis->coordToPixel(graph.x()), m_plot->yAxis->coordToPixel(graph.y())) +
           QPointF(m_plot->pos());
}

QRect Chart::plotAreaRect() const
{
    return m_plot->axisRect()->rect().translated(m_plot->pos());
}

QRect Chart::titleRect(ChartTitleKind which) const
{
    const QCPTextElement *element = titleElement(which);
    return element->visible() ? element->outerRect().translated(m_plot->pos()) : QRect();
}

void Chart::onPress(QMouseEvent *event, bool doubleClick)
{
    const QPointF at = event->position();
    m_lastMouse = chartPixel(at);
    if (event->button() != Qt::LeftButton || m_zoomMode)
        return;

    if (m_plot->axisRect()->rect().contains(at.toPoint())) {
        // Annotations lie over the curve, so they take the click first.
        const qint32 number = m_annotationLayer->numberAt(at, kClickTolerance);
        if (number >= 0) {
            emit annotationClicked(number, doubleClick);
            return;
        }
        // A double click arrives after a click on the same spot; the points
        // and the plot area take the first only, so that nothing is picked twice.
        if (doubleClick)
            return;
        if (m_pointsClickable) {
            const qint32 index = pointIndexAt(at);
            if (index >= 0)
                emit dataPointClicked(index);
        }
        emit plotAreaClicked();
        return;
    }

    for (ChartTitleKind which : {ChartTitleKind::Main, ChartTitleKind::Sub}) {
        const QCPTextElement *element = titleElement(which);
        if (element->visible() && element->outerRect().contains(at.toPoint())) {
            emit titleClicked(which, doubleClick);
            return;
        }
    }
    for (ChartAxis axis : {ChartAxis::X, ChartAxis::Y}) {
        QVariant details;
        if (chartAxis(axis)->selectTest(at, false, &details) < 0)
            continue;
        if (details.value<QCPAxis::SelectablePart>() == QCPAxis::spAxisLabel)
            emit axisLabelClicked(axis, doubleClick);
        else
            emit axisAreaClicked(doubleClick);
        return;
    }
}

qint32 Chart::pointIndexAt(const QPointF &pixel) const
{
    const QCPAxis *xAxis = m_plot->xAxis;
    const QCPAxis *yAxis = m_plot->yAxis;
    double k1 = xAxis->pixelToCoord(pixel.x() - kClickTolerance);
    double k2 = xAxis->pixelToCoord(pixel.x() + kClickTolerance);
    if (k1 > k2)
        std::swap(k1, k2);

    // Only the points within the tolerance in X are looked at: the keys are
    // sorted, so a dense curve costs a few hundred distances, not all of them.
    const QSharedPointer<QCPGraphDataContainer> data = m_graph->data();
    const auto begin = data->findBegin(k1, false);
    const auto end = data->findEnd(k2, false);
    double best = kClickTolerance * kClickTolerance;
    qint32 bestPosition = -1;
    for (auto it = begin; it != end; ++it) {
        if (std::isnan(it->value))
            continue;
        const double dx = xAxis->coordToPixel(it->key) - pixel.x();
        const double dy = yAxis->coordToPixel(it->value) - pixel.y();
        const double d2 = dx * dx + dy * dy;
        if (d2 < best || (bestPosition < 0 && d2 <= best)) {
            best = d2;
            bestPosition = qint32(it - data->constBegin());
        }
    }
    return bestPosition < 0 ? -1 : m_series->indexAt(bestPosition);
}

void Chart::onBoxAccepted(const QRect &rect, QMouseEvent *event)
{
    if (!m_zoomMode || event->button() != Qt::LeftButton)
        return;
    const QRect box = rect.normalized().intersected(m_plot->axisRect()->rect());
    if (box.width() < kMinBoxSide || box.height() < kMinBoxSide)
        return;
    const QCPAxis *xAxis = m_plot->xAxis;
    const QCPAxis *yAxis = m_plot->yAxis;
    m_zoomBox = ChartBox{xAxis->pixelToCoord(box.left()), xAxis->pixelToCoord(box.right()),
                         yAxis->pixelToCoord(box.bottom()), yAxis->pixelToCoord(box.top())};
    emit zoomBoxCompleted(m_zoomBox);
}

void Chart::setPointsClickable(bool on)
{
    m_pointsClickable = on;
}

void Chart::setPlacementCursor(bool on)
{
    m_placementCursor = on;
    updateCursor();
}

void Chart::updateCursor()
{
    if (m_placementCursor || m_zoomMode)
        m_plot->setCursor(Qt::CrossCursor);
    else
        m_plot->unsetCursor();
}

void Chart::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Home && event->modifiers() == Qt::NoModifier) {
        emit fullViewRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Chart::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    menu.addAction(tr("Full View\tHome"), this, &Chart::fullViewRequested);
    menu.exec(event->globalPos());
}
