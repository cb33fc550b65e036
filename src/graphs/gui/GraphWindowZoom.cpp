/*
 * Handles box zoom, unzoom and full view for a graph window, with a stack of views in m_zoomStack
 * indexed by m_zoomLevel. Level 0 holds the full view. onZoomBoxCompleted pushes a level and
 * Unzoom pops one, while menuResetToFullRange and onFullViewRequested go back to level 0. Every
 * path sets both axes, calls replotRange for new points, and then redraws once. The status label
 * from showZooming covers the long steps, and letEventsRun lets it paint before the replot starts.
 */
#include "graphs/core/Graph.h"
#include "graphs/core/GraphHub.h"
#include "graphs/gui/GraphWindow.h"
#include "platform/chart/Chart.h"

#include <QLineEdit>
#include <cmath>

namespace {

// The label's resting text; hideZooming puts it back after any other text is shown.
const QString kProcessingZoom = QStringLiteral(" Processing Zoom");

} // namespace

void GraphWindow::menuZoom()
{
    // Box zoom starts here, and the window takes keyboard focus.
    m_chart->setZoomMode(true);
    m_chart->redraw();
    setFocus();
}

void GraphWindow::replotRange(double start, double stop, bool forced)
{
    if (!m_graph)
        return;
    // An exception is logged, not passed on, so the zoom still completes with the points it had.
    try {
        // Every caller redraws once the axes are set as well: one replot, not two.
        m_graph->resetPlotPtsChannel(start, stop, forced, false);
    } catch (const std::exception &e) {
        qWarning("Replot of %g to %g: %s", start, stop, e.what());
    }
}

void GraphWindow::storeZoomLevel(qint32 level)
{
    // Levels outside 0..kMaxZoomLevel are ignored. A slot is filled from the graph's current X
    // start, X end, Y min and Y max, so it must be called after the axes are set.
    if (level < 0 || level > kMaxZoomLevel)
        return;
    m_zoomStack[size_t(level)] = ChartBox{graphValuePE(GraphValue::XStart), graphValuePE(GraphValue::XEnd), graphValuePE(GraphValue::YMin),
                                          graphValuePE(GraphValue::YMax)};
}

void GraphWindow::showZooming(const QString &text)
{
    m_txtZooming->setText(text);
    m_txtZooming->show();
    m_txtZooming->raise();
    // Events run so the label paints before the replot that follows blocks the window.
    letEventsRun();
}

void GraphWindow::hideZooming()
{
    m_txtZooming->hide();
    m_txtZooming->setText(kProcessingZoom);
    letEventsRun();
}

bool GraphWindow::statusShown() const
{
    return !m_txtZooming->isHidden();
}

void GraphWindow::onZoomBoxCompleted(ChartBox box)
{
    // Non-finite edges and an empty or reversed time range are dropped, with nothing changed.
    if (!std::isfinite(box.dXMin) || !std::isfinite(box.dXMax) || !std::isfinite(box.dYMin)
        || !std::isfinite(box.dYMax) || box.dXMax <= box.dXMin)
        return;
    showZooming(kProcessingZoom);
    setThisAsCurrentGraph();
    m_chart->setZoomMode(false);
    // Closing any open wheel gesture means the next wheel turn starts a level of its own.
    m_gestureOpen = false;
    m_zoomed = true;

    // A box over nearly the whole height is taken as "all of it", with room to spare.
    const ChartBox &current = m_zoomStack[size_t(std::min(m_zoomLevel, kMaxZoomLevel))];
    const double c = std::abs(current.dYMax - current.dYMin);
    const double f = std::abs(box.dYMax - box.dYMin);
    double ymin = std::min(box.dYMin, box.dYMax);
    double ymax = std::max(box.dYMin, box.dYMax);
    // For example, with a current range of 0..100, a box of 1..99.5 has f = 98.5 > 98, so it grows
    // by 2.955 at each end to -1.955..102.455.
    if (f > 0.98 * c) {
        ymin -= 0.03 * f;
        ymax += 0.03 * f;
    }
    // A box of zero height keeps the current value range.
    if (ymax <= ymin) {
        ymin = current.dYMin;
        ymax = current.dYMax;
    }
    m_chart->setAxisRange(ChartAxis::X, box.dXMin, box.dXMax);
    m_chart->setAxisRange(ChartAxis::Y, ymin, ymax);
    replotRange(box.dXMin, box.dXMax, false);
    m_chart->redraw();
    m_hub.windows().resetToolbar();

    // Past the top level the view still zooms; only the way back is not kept.
    if (m_zoomLevel < kMaxZoomLevel) {
        ++m_zoomLevel;
        storeZoomLevel(m_zoomLevel);
    }
    hideZooming();
}

void GraphWindow::Unzoom()
{
    if (m_zoomLevel <= 0)
        return;
    showZooming(kProcessingZoom);
    m_gestureOpen = false;
    --m_zoomLevel;
    const ChartBox &level = m_zoomStack[size_t(m_zoomLevel)];
    m_chart->setAxisRange(ChartAxis::X, level.dXMin, level.dXMax);
    m_chart->setAxisRange(ChartAxis::Y, level.dYMin, level.dYMax);
    // The replot is forced, unlike a zoom step, even if the stored range matches what is loaded.
    replotRange(level.dXMin, level.dXMax, true);
    m_chart->redraw();
    if (m_zoomLevel == 0)
        m_zoomed = false;
    hideZooming();
}

void GraphWindow::menuResetToFullRange()
{
    // Setting level 1 makes Unzoom drop to level 0, the full view, and clear m_zoomed.
    m_zoomLevel = 1;
    Unzoom();
}

void GraphWindow::onFullViewRequested()
{
    m_zoomed = false;
    m_zoomLevel = 0;
    m_gestureOpen = false;
    const ChartBox &full = m_zoomStack[0];
    m_chart->setAxisRange(ChartAxis::X, full.dXMin, full.dXMax);
    m_chart->setAxisRange(ChartAxis::Y, full.dYMin, full.dYMax);
    // Points are replotted over the initial X range, not over the stored full box.
    replotRange(m_initialXStart, m_initialXEnd, false);
    m_chart->redraw();
}
