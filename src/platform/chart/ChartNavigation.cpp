#include "platform/chart/Chart.h"

#include "platform/chart/ChartOverlay.h"
#include "platform/chart/Qcp.h"

#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {

// One wheel notch towards the screen shows this part of the width (or height).
constexpr double kWheelStep = 0.8;
constexpr double kNotch = 120.0;
// Wheel turns further apart than this start a new gesture (a new zoom level).
constexpr qint64 kGesturePauseMs = 700;

} // namespace

ChartBox Chart::view() const
{
    const QCPRange x = m_plot->xAxis->range();
    const QCPRange y = m_plot->yAxis->range();
    return ChartBox{x.lower, x.upper, y.lower, y.upper};
}

void Chart::onWheel(QWheelEvent *event)
{
    const double notches = event->angleDelta().y() / kNotch;
    if (notches == 0.0 || m_pan.active)
        return;
    const ChartAxis axis = event->modifiers().testFlag(Qt::ControlModifier) ? ChartAxis::Y : ChartAxis::X;
    // Over the axes or titles the zoom centres on the nearest edge of the plot.
    const QRect area = m_plot->axisRect()->rect();
    const QPointF at(std::clamp(event->position().x(), double(area.left()), double(area.right())),
                     std::clamp(event->position().y(), double(area.top()), double(area.bottom())));
    const QCPAxis *zoomed = chartAxis(axis);
    const double centre = zoomed->pixelToCoord(axis == ChartAxis::X ? at.x() : at.y());
    const double factor = std::pow(kWheelStep, notches);

    ChartBox box = view();
    double &low = axis == ChartAxis::X ? box.dXMin : box.dYMin;
    double &high = axis == ChartAxis::X ? box.dXMax : box.dYMax;
    low = centre - (centre - low) * factor;
    high = centre + (high - centre) * factor;

    const qint64 now = qint64(event->timestamp());
    const bool newGesture = m_lastWheelMs < 0 || axis != m_lastWheelAxis || now - m_lastWheelMs > kGesturePauseMs ||
                            now < m_lastWheelMs;
    m_lastWheelMs = now;
    m_lastWheelAxis = axis;
    emit viewRequested(box, newGesture);
}

bool Chart::startPan(QMouseEvent *event)
{
    if (event->button() != Qt::MiddleButton || !m_plot->axisRect()->rect().contains(event->position().toPoint()))
        return false;
    m_pan = Pan{true, false, event->position(), view()};
    // A wheel turn after a drag zooms the dragged view, as a level of its own.
    m_lastWheelMs = -1;
    updateCursor();
    return true;
}

bool Chart::continuePan(QMouseEvent *event)
{
    if (!m_pan.active)
        return false;
    if (!event->buttons().testFlag(Qt::MiddleButton)) {
        // The release went elsewhere (a menu, another window).
        m_pan.active = false;
        updateCursor();
        return false;
    }
    const QRect area = m_plot->axisRect()->rect();
    if (area.width() < 1 || area.height() < 1)
        return true;
    const QPointF moved = event->position() - m_pan.from;
    const ChartBox &start = m_pan.startView;
    // The graph follows the hand: dragging right shows earlier times,
    // dragging down shows higher values.
    const double dx = -moved.x() * (start.dXMax - start.dXMin) / area.width();
    const double dy = moved.y() * (start.dYMax - start.dYMin) / area.height();
    const ChartBox box{start.dXMin + dx, start.dXMax + dx, start.dYMin + dy, start.dYMax + dy};
    if (box == view())
        return true;
    const bool first = !m_pan.moved;
    m_pan.moved = true;
    emit viewRequested(box, first);
    return true;
}

bool Chart::endPan(QMouseEvent *event)
{
    if (!m_pan.active || event->button() != Qt::MiddleButton)
        return false;
    m_pan.active = false;
    updateCursor();
    return true;
}

void Chart::trackPointer(const QPointF &plotPixel)
{
    if (m_plot->axisRect()->rect().contains(plotPixel.toPoint())) {
        m_overlay->setCrosshair(plotPixel);
        emit pointerMoved(pixelToGraph(chartPixel(plotPixel)));
    } else if (m_overlay->crosshair()) {
        m_overlay->setCrosshair(std::nullopt);
        emit pointerLeft();
    }
}

void Chart::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (m_overlay->crosshair()) {
        m_overlay->setCrosshair(std::nullopt);
        emit pointerLeft();
    }
}
