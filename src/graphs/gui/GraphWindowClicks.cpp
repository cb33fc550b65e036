/*
 * Runs the click modes: switching point mode on and off, starting two-point measurements, and
 * acting on clicks on data points and on empty plot area according to m_clickMode. Chart point
 * indexes start at 0 and the graph's at 1, so a click adds one before it calls the graph and
 * subtracts one to ring the point. Two-point modes count clicks in m_twoPtCount and measure once a
 * second, different point is chosen; arrows and lines collect two plot positions; moving a point
 * takes one point click and then two plot clicks. Errors the graph raises as KvError show their
 * description and leave point mode, while other exceptions are only logged.
 */
#include "graphs/core/Graph.h"
#include "graphs/core/GraphHub.h"
#include "graphs/gui/GraphWindow.h"
#include "platform/chart/Chart.h"
#include "common/GeneralUtils.h"
#include "common/KvError.h"

void GraphWindow::pointModeOn()
{
    m_chart->setPointsClickable(true);
    // Markers are drawn only for fewer than 500 points, e.g. a 499-point curve gets them and a
    // 500-point curve does not.
    m_chart->setPointMarkers(m_chart->pointCount() < kMarkerLimit);
    m_hub.openPointsWindow();
    setFocus();
    m_chart->redraw();
}

void GraphWindow::pointModeOff()
{
    // Leaves every click mode: the cursor, clickable points, markers, zoom mode and the ring are
    // all cleared.
    m_clickMode = ClickMode::None;
    m_chart->setPlacementCursor(false);
    m_chart->setPointsClickable(false);
    m_chart->setPointMarkers(false);
    m_chart->setZoomMode(false);
    markPicked(-1);
    m_hub.closePointsWindow();
    m_hub.resetToolbarAndFocus();
    m_chart->redraw();
}

// Clears the waits and counters but leaves the chart's clickable points and markers as they are.
void GraphWindow::resetClickState()
{
    m_clickMode = ClickMode::None;
    m_awaitingTwoClicks = false;
    m_twoPtCount = 0;
    m_endPtCount = 0;
    m_pendingText.clear();
    m_movePtStage = 0;
    markPicked(-1);
    m_hub.resetToolbarAndFocus();
    m_hub.closePointsWindow();
}

void GraphWindow::startTwoPointMode(ClickMode mode, const QString &message)
{
    const bool vod = mode == ClickMode::VOD2pt || mode == ClickMode::VODLR;
    // VOD measurements need a VOD graph; any other graph gets a message and point mode is turned
    // off.
    if (vod && !(m_graph && m_graph->isVodGraph())) {
        showMessage(m_hub.userInterface(), QStringLiteral("Not a VOD graph."));
        pointModeOff();
        return;
    }
    showMessage(m_hub.userInterface(), message);
    pointModeOn();
    m_clickMode = mode;
    m_awaitingTwoClicks = true;
    m_twoPtCount = 0;
}

void GraphWindow::menuCalcDelay()
{
    startTwoPointMode(ClickMode::Delay, QStringLiteral("Click on 2 points.  The time between them will be shown."));
}

void GraphWindow::menuCalcYDifference()
{
    startTwoPointMode(ClickMode::YDifference,
                      QStringLiteral("Click on 2 points.  The difference in value between them will be shown."));
}

void GraphWindow::menuVOD2pt()
{
    startTwoPointMode(ClickMode::VOD2pt, QStringLiteral("Click on 2 points to calculate the VOD."));
}

void GraphWindow::menuVODLR()
{
    startTwoPointMode(ClickMode::VODLR, QStringLiteral("Click on 2 points to calculate the VOD."));
}

bool GraphWindow::pointEditsAllowed(const QString &refusal)
{
    // Only an event graph allows point edits; every other case, including no graph, shows the
    // refusal.
    if (m_graph && m_graph->isEventGraph())
        return true;
    showMessage(m_hub.userInterface(), refusal + QStringLiteral("\r\nSave as a Sub-graph and try again."));
    return false;
}

void GraphWindow::menuRemoveBadPt()
{
    if (!pointEditsAllowed(QStringLiteral("This function is unavailabe in an Orignal graph.")))
        return;
    m_clickMode = ClickMode::RemovePoint;
    pointModeOn();
    m_hub.setDataCursor();
}

void GraphWindow::menuMoveBadPt()
{
    if (!pointEditsAllowed(QStringLiteral("This function is unavailable in an Original graph.")))
        return;
    m_clickMode = ClickMode::MovePoint;
    m_movePtStage = 0;
    pointModeOn();
    m_hub.setDataCursor();
}

void GraphWindow::onDataPointClicked(qint32 chartIndex)
{
    // The index is checked against the graph's count before the shift to 1-based: chart index 0 is
    // graph point 1.
    if (!m_graph || chartIndex < 0 || chartIndex >= m_graph->pointCount())
        return;
    const qint32 index = chartIndex + 1;
    try {
        // A pending two-point measurement takes the click before any other mode.
        if (m_awaitingTwoClicks) {
            onTwoPointClick(index);
            return;
        }
        switch (m_clickMode) {
        case ClickMode::DataCursor: {
            markPicked(chartIndex);
            const QPointF point = m_graph->plotPoint(index);
            m_hub.picks().setPickedPoint(point.x(), point.y());
            break;
        }
        case ClickMode::RemovePoint:
            removePointAt(index);
            break;
        case ClickMode::MovePoint:
            // Once chosen, a click near another point gives the new value instead.
            if (m_movePtStage == 2)
                break;
            m_movePtIndex = index;
            markPicked(chartIndex);
            m_chart->setPlacementCursor(true);
            m_movePtStage = 1;
            break;
        case ClickMode::InsertText: {
            const QPointF point = m_graph->plotPoint(index);
            placeText(point.x(), point.y());
            break;
        }
        case ClickMode::Offset:
            offsetToPoint(index);
            break;
        default:
            break;
        }
    } catch (const KvError &e) {
        // The data set says why (a point edit on a channel graph, say).
        showMessage(m_hub.userInterface(), e.description());
        pointModeOff();
    } catch (const std::exception &e) {
        qWarning("Point click: %s", e.what());
    }
}

void GraphWindow::onTwoPointClick(qint32 index)
{
    // A third click ends the measurement without measuring.
    ++m_twoPtCount;
    if (m_twoPtCount > 2) {
        m_awaitingTwoClicks = false;
        pointModeOff();
        return;
    }
    if (m_twoPtCount == 1) {
        m_twoPtIndex[0] = index;
        markPicked(index - 1);
        const QPointF point = m_graph->plotPoint(index);
        m_hub.picks().setPickedPoint(point.x(), point.y());
        return;
    }
    // The first point is found again by the ring: a zoom between the clicks
    // brings new points, and the arrow keys may have moved it.
    if (m_chart->markedPoint() >= 0)
        m_twoPtIndex[0] = m_chart->markedPoint() + 1;
    // Clicking the first point again counts as one click, so the next click becomes the second
    // point.
    if (index == m_twoPtIndex[0]) {
        m_twoPtCount = 1;
        return;
    }
    m_twoPtIndex[1] = index;
    m_awaitingTwoClicks = false;
    const auto [point1, point2] = m_graph->twoPlotPoints(m_twoPtIndex[0], m_twoPtIndex[1]);
    // The mode is read before the reset so that measure draws the right kind of result.
    const ClickMode mode = m_clickMode;
    measure(mode, point1.x(), point1.y(), point2.x(), point2.y());
    m_clickMode = ClickMode::None;
    pointModeOff();
}

void GraphWindow::removePointAt(qint32 index)
{
    const QPointF point = m_graph->plotPoint(index);
    markPicked(-1);
    m_hub.picks().setPickedPoint(point.x(), point.y());
    // The graph removes the point, and the chart shows it at once as missing instead of reloading
    // all points.
    m_graph->removePt(point.x(), index);
    m_chart->setPointY(index - 1, Graph::MISSING_POINT_VALUE);
    m_chart->redraw();
    letEventsRun();
}

void GraphWindow::offsetToPoint(qint32 index)
{
    // The clicked value becomes the graph's 0: one click, one offset.
    m_graph->offsetToPoint(index);
    pointModeOff();
}

void GraphWindow::shiftDrawingsY(double change)
{
    // A zero change moves nothing and skips the redraw.
    if (change == 0.0)
        return;
    // Every stored zoom level moves with the curve, e.g. a change of 5 turns Y 0 to 10 into 5 to
    // 15.
    for (ChartBox &level : m_zoomStack) {
        level.dYMin += change;
        level.dYMax += change;
    }
    // Texts, lines and arrows stay on the part of the curve they were put on.
    const ChartAnnotations annotations = m_chart->annotations();
    // The loop runs over a copy of the annotations, so writing each one back to the chart does not
    // disturb it.
    for (auto it = annotations.cbegin(); it != annotations.cend(); ++it) {
        ChartAnnotation moved = it.value();
        moved.dY += change;
        m_chart->setAnnotation(it.key(), moved);
    }
    m_chart->redraw();
}

void GraphWindow::onPlotAreaClicked()
{
    const bool endpointMode = m_clickMode == ClickMode::Arrow || m_clickMode == ClickMode::Line;
    const bool moving = m_clickMode == ClickMode::MovePoint && m_movePtStage > 0;
    // Only a pending arrow or line, text insertion, or a point move already under way takes a
    // click on empty plot area.
    if (!(m_awaitingTwoClicks && endpointMode) && m_clickMode != ClickMode::InsertText && !moving)
        return;
    const QPointF at = m_chart->pixelToGraph(m_chart->lastMousePosition());
    try {
        if (m_awaitingTwoClicks && endpointMode) {
            // m_endPtCount is 0 or 1 here: the first click stores a point and returns, and the
            // second draws and resets.
            m_endPts[size_t(m_endPtCount)] = at;
            if (++m_endPtCount < 2)
                return;
            const QPointF a = m_endPts[0], b = m_endPts[1];
            if (m_clickMode == ClickMode::Arrow)
                drawArrow(a.x(), a.y(), b.x(), b.y());
            else
                DrawLine(a.x(), a.y(), b.x(), b.y());
            resetClickState();
        } else if (m_clickMode == ClickMode::InsertText) {
            placeText(at.x(), at.y());
        } else if (m_movePtStage == 1) {
            // The first plot click after choosing a point only arms the move; the next one sets
            // the value.
            m_movePtStage = 2;
        } else if (m_graph) {
            // The ring gives the chosen point if it has moved since it was picked.
            if (m_chart->markedPoint() >= 0)
                m_movePtIndex = m_chart->markedPoint() + 1;
            m_graph->movePt(m_graph->plotPoint(m_movePtIndex).x(), at.y(), m_movePtIndex);
            // After the move the plot points are reloaded for the current X range.
            m_graph->resetPlotPtsChannel(graphValuePE(GraphValue::XStart), graphValuePE(GraphValue::XEnd), true, true);
            // The mode stays MovePoint at stage 0, ready for the next point.
            m_clickMode = ClickMode::MovePoint;
            m_movePtStage = 0;
            m_chart->setPlacementCursor(false);
            letEventsRun();
        }
    } catch (const KvError &e) {
        showMessage(m_hub.userInterface(), e.description());
        pointModeOff();
    } catch (const std::exception &e) {
        qWarning("Plot click: %s", e.what());
    }
}
