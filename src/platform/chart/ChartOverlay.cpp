/*
 * Draws the cross-hair and the picked-point ring on a see-through child widget laid over the plot.
 * The constructor makes mouse events pass through it and sizes it to the plot, and the event
 * filter keeps that size on every plot resize. setCrosshair takes plot-widget pixels, while
 * setMarker takes graph units that are turned into pixels at paint time. Each setter repaints only
 * the small regions around the old and the new position.
 */
#include "platform/chart/ChartOverlay.h"

#include "platform/chart/Qcp.h"

#include <QPaintEvent>
#include <QPainter>

namespace {

constexpr int kMarkerRadius = 6;

} // namespace

ChartOverlay::ChartOverlay(QCustomPlot &plot) : QWidget(&plot), m_plot(plot)
{
    // Mouse events go through to the plot beneath, so the chart's press, move and wheel handling
    // is unaffected by the overlay.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    resize(plot.size());
    plot.installEventFilter(this);
}

bool ChartOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_plot && event->type() == QEvent::Resize)
        resize(m_plot.size());
    return QWidget::eventFilter(watched, event);
}

QRect ChartOverlay::plotArea() const
{
    return m_plot.axisRect()->rect();
}

QRect ChartOverlay::crosshairRegion(const std::optional<QPointF> &pixel) const
{
    if (!pixel)
        return QRect();
    const QRect area = plotArea();
    const QPoint at = pixel->toPoint();
    // Example: a cross-hair at (100, 50) in a plot area 400 high repaints a 3-pixel column at x 99
    // to 101 over the full height, joined with a 3-pixel row at y 49 to 51.
    return QRect(at.x() - 1, area.top(), 3, area.height()) | QRect(area.left(), at.y() - 1, area.width(), 3);
}

QRect ChartOverlay::markerRegion() const
{
    if (!m_marker)
        return QRect();
    const QPoint at(qRound(m_plot.xAxis->coordToPixel(m_marker->x())),
                    qRound(m_plot.yAxis->coordToPixel(m_marker->y())));
    // Three pixels beyond the radius cover the 2-pixel antialiased pen.
    const int r = kMarkerRadius + 3;
    return QRect(at - QPoint(r, r), QSize(2 * r + 1, 2 * r + 1));
}

void ChartOverlay::setCrosshair(std::optional<QPointF> pixel)
{
    if (pixel == m_crosshair)
        return;
    // The two lines where they were and where they go: a few strips, not the plot.
    update(crosshairRegion(m_crosshair));
    m_crosshair = pixel;
    update(crosshairRegion(m_crosshair));
}

void ChartOverlay::setMarker(std::optional<QPointF> graph)
{
    // The old region has to be taken before m_marker changes, or the old ring would stay on
    // screen.
    update(markerRegion());
    m_marker = graph;
    update(markerRegion());
}

void ChartOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect area = plotArea();
    // The clip keeps the ring and the lines off the axes and titles near the plot area's edge.
    painter.setClipRect(area);
    if (m_crosshair) {
        painter.setPen(QPen(QColor(90, 90, 90, 170), 1, Qt::DashLine));
        const int x = qRound(m_crosshair->x()), y = qRound(m_crosshair->y());
        painter.drawLine(x, area.top(), x, area.bottom());
        painter.drawLine(area.left(), y, area.right(), y);
    }
    if (m_marker) {
        const QPointF at(m_plot.xAxis->coordToPixel(m_marker->x()), m_plot.yAxis->coordToPixel(m_marker->y()));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(220, 0, 0), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(at, kMarkerRadius, kMarkerRadius);
    }
}
