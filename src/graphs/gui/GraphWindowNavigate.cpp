/*
 * Handles the chart's navigation signals for a graph window: wheel or drag views, stepping the
 * marked point with keys, missed clicks, cancel, and the pointer readout. onViewRequested is the
 * busiest path. It keeps a requested view within the full view kept in m_zoomStack[0] and drops
 * views that are too narrow. Each gesture adds one zoom level, and points are replotted only when
 * the time range changes. markPicked and onPointMissed share m_missShown, so the miss message
 * shown on a bad click closes as soon as a point is marked. The pointer handlers share cached unit
 * strings that stay set from the first move until the pointer leaves.
 */
#include "graphs/core/Graph.h"
#include "graphs/core/GraphHub.h"
#include "graphs/gui/GraphWindow.h"
#include "platform/chart/Chart.h"
#include "common/NumberFormat.h"
#include "common/UserInterface.h"

#include <cmath>

namespace {

// Shown by onPointMissed; markPicked closes it again once a point is marked.
const QString kNoPointHere = QStringLiteral("No point here: click on the trace to pick one.");
// The narrowest view, as a part of the full one: below it the axes run out of digits.
constexpr double kNarrowestView = 1e-7;

} // namespace

void GraphWindow::connectNavigation()
{
    // Unzoom and the picture copy take no arguments, so lambdas adapt those two signals.
    connect(m_chart, &Chart::viewRequested, this, &GraphWindow::onViewRequested);
    connect(m_chart, &Chart::pointStepRequested, this, &GraphWindow::onPointStep);
    connect(m_chart, &Chart::pointMissed, this, &GraphWindow::onPointMissed);
    connect(m_chart, &Chart::cancelRequested, this, &GraphWindow::onCancelRequested);
    connect(m_chart, &Chart::pointerMoved, this, &GraphWindow::onPointerMoved);
    connect(m_chart, &Chart::pointerLeft, this, &GraphWindow::onPointerLeft);
    connect(m_chart, &Chart::unzoomRequested, this, [this] { Unzoom(); });
    connect(m_chart, &Chart::copyPictureRequested, this, [this] { copyGraphToClipboard(); });
}

void GraphWindow::onViewRequested(ChartBox box, bool newGesture)
{
    // Times stay within the full view: there is nothing to show beyond it.
    const ChartBox &full = m_zoomStack[0];
    const double fullWidth = full.dXMax - full.dXMin;
    const double width = box.dXMax - box.dXMin;
    // Negated comparisons also reject NaN edges, since every comparison with NaN is false.
    if (!(width > 0.0) || !(box.dYMax > box.dYMin))
        return;
    if (fullWidth > 0.0) {
        // A view as wide as the full one or wider becomes the full one; otherwise it is slid back
        // inside with its width kept. For example, with a full view of 0..100, a box of -10..30
        // becomes 0..40 and a box of 80..120 becomes 60..100.
        if (width >= fullWidth) {
            box.dXMin = full.dXMin;
            box.dXMax = full.dXMax;
        } else if (box.dXMin < full.dXMin) {
            box.dXMax += full.dXMin - box.dXMin;
            box.dXMin = full.dXMin;
        } else if (box.dXMax > full.dXMax) {
            box.dXMin -= box.dXMax - full.dXMax;
            box.dXMax = full.dXMax;
        }
        // Width is measured before the slide, which never changes it. With a full width of 100,
        // anything under 1e-5 is dropped.
        if (width < kNarrowestView * fullWidth)
            return;
    }
    const double fullHeight = full.dYMax - full.dYMin;
    // The value axis is never clamped to the full view; only the narrowness limit applies to it.
    if (fullHeight > 0.0 && box.dYMax - box.dYMin < kNarrowestView * fullHeight)
        return;
    const ChartBox shown = m_chart->view();
    if (box == shown)
        return;

    // A gesture (a run of wheel turns, one drag) is one zoom level, so that
    // Unzoom takes it back at once.
    if (newGesture || !m_gestureOpen) {
        // At kMaxZoomLevel no level is opened: the view still changes but nothing is stored, so
        // Unzoom goes back to the last stored level. While a gesture stays open, later steps
        // overwrite the same level.
        m_gestureOpen = m_zoomLevel < kMaxZoomLevel;
        if (m_gestureOpen)
            ++m_zoomLevel;
    }
    if (!m_chart->setAxisRange(ChartAxis::X, box.dXMin, box.dXMax) ||
        !m_chart->setAxisRange(ChartAxis::Y, box.dYMin, box.dYMax))
        return;
    m_zoomed = true;
    // The level is saved after both axes are set, so it records the range now shown.
    if (m_gestureOpen)
        storeZoomLevel(m_zoomLevel);
    // Only new times need new points; a change of the value range alone keeps them.
    if (box.dXMin != shown.dXMin || box.dXMax != shown.dXMax)
        replotRange(box.dXMin, box.dXMax, false);
    m_chart->redraw();
}

void GraphWindow::markPicked(qint32 chartIndex)
{
    m_chart->setMarkedPoint(chartIndex);
    if (m_missShown) {
        m_missShown = false;
        m_hub.userInterface().closeBottomMsg();
    }
}

void GraphWindow::onPointStep(qint32 step)
{
    // Chart indices count from 0, while the graph's point numbers count from 1, hence the to + 1
    // below.
    const qint32 from = m_chart->markedPoint();
    const bool firstOfTwo = m_awaitingTwoClicks && m_twoPtCount == 1;
    const bool moving = m_clickMode == ClickMode::MovePoint && m_movePtStage > 0;
    // Stepping applies only while the first of two points is picked, while a point is being moved,
    // or in data-cursor mode.
    if (!m_graph || from < 0 || !(firstOfTwo || moving || m_clickMode == ClickMode::DataCursor))
        return;
    const qint32 to = m_chart->neighbourPoint(from, step);
    if (to < 0 || to >= m_graph->pointCount())
        return;
    markPicked(to);
    const QPointF point = m_graph->plotPoint(to + 1);
    // A moved point only tracks its new index; the hub's picked point is left untouched.
    if (moving) {
        m_movePtIndex = to + 1;
        return;
    }
    // In both other cases the stepped point becomes the first of the two points and the hub's
    // picked point.
    m_twoPtIndex[0] = to + 1;
    m_hub.picks().setPickedPoint(point.x(), point.y());
}

void GraphWindow::onPointMissed()
{
    // The click that places a moved point is not meant for a point.
    if (m_clickMode == ClickMode::MovePoint && m_movePtStage == 2)
        return;
    // Set so that the next markPicked knows to close the bottom message.
    m_missShown = true;
    m_hub.userInterface().showBottomMsg(kNoPointHere);
}

void GraphWindow::onCancelRequested()
{
    // When there is no two-click wait, no zoom mode and no click mode, there is nothing to cancel.
    if (!m_awaitingTwoClicks && !m_chart->zoomMode() && m_clickMode == ClickMode::None)
        return;
    m_chart->setZoomMode(false);
    resetClickState();
    pointModeOff();
}

void GraphWindow::onPointerMoved(QPointF at)
{
    if (!m_graph)
        return;
    // The units are read once on the first move after the pointer enters and reused until
    // onPointerLeft clears them.
    if (m_pointerTimeUnits.isNull()) {
        m_pointerTimeUnits = m_graph->currentTimeUnits();
        m_pointerValueUnits = m_graph->yUnits();
    }
    // The time uses the graph's current time pattern; the value uses 6 significant digits, for
    // example 12.3456789 shows as 12.3457.
    m_hub.userInterface().showPointerPosition(QStringLiteral("Time %1 %2    Value %3 %4")
                                                  .arg(format(at.x(), m_graph->currentTimePattern()), m_pointerTimeUnits,
                                                       QString::number(at.y(), 'g', 6), m_pointerValueUnits));
}

void GraphWindow::onPointerLeft()
{
    // Clearing the cache makes the next entry read the units again, in case the graph's units have
    // changed.
    m_pointerTimeUnits = QString();
    m_pointerValueUnits = QString();
    m_hub.userInterface().showPointerPosition(QString());
}
