#include "graphs/core/Graph.h"
#include "graphs/core/GraphHub.h"
#include "graphs/gui/GraphWindow.h"
#include "platform/chart/Chart.h"
#include "common/GeneralUtils.h"
#include "common/KvError.h"

void GraphWindow::PointModeOn()
{
    m_chart->SetPointsClickable(true);
    m_chart->SetPointMarkers(m_chart->lPointCount() < kMarkerLimit);
    m_hub.OpenPointsWindow();
    setFocus();
    m_chart->Redraw();
}

void GraphWindow::PointModeOff()
{
    m_clickMode = ClickMode::None;
    m_chart->SetPlacementCursor(false);
    m_chart->SetPointsClickable(false);
    m_chart->SetPointMarkers(false);
    m_chart->SetZoomMode(false);
    m_hub.ClosePointsWindow();
    m_hub.ResetToolbarAndFocus();
    m_chart->Redraw();
}

void GraphWindow::ResetClickState()
{
    m_clickMode = ClickMode::None;
    m_awaitingTwoClicks = false;
    m_twoPtCount = 0;
    m_endPtCount = 0;
    m_pendingText.clear();
    m_movePtStage = 0;
    m_hub.ResetToolbarAndFocus();
    m_hub.ClosePointsWindow();
}

void GraphWindow::StartTwoPointMode(ClickMode mode, const QString &message)
{
    const bool vod = mode == ClickMode::VOD2pt || mode == ClickMode::VODLR;
    if (vod && !(m_graph && m_graph->isVodGraph())) {
        ShowMessage(m_hub.Ui(), QStringLiteral("Not a VOD graph."));
        PointModeOff();
        return;
    }
    ShowMessage(m_hub.Ui(), message);
    PointModeOn();
    m_clickMode = mode;
    m_awaitingTwoClicks = true;
    m_twoPtCount = 0;
}

void GraphWindow::MenuCalcDelay()
{
    StartTwoPointMode(ClickMode::Delay, QStringLiteral("Click on 2 points.  The time between them will be shown."));
}

void GraphWindow::MenuCalcYDifference()
{
    StartTwoPointMode(ClickMode::YDifference,
                      QStringLiteral("Click on 2 points.  The difference in value between them will be shown."));
}

void GraphWindow::MenuVOD2pt()
{
    StartTwoPointMode(ClickMode::VOD2pt, QStringLiteral("Click on 2 points to calculate the VOD."));
}

void GraphWindow::MenuVODLR()
{
    StartTwoPointMode(ClickMode::VODLR, QStringLiteral("Click on 2 points to calculate the VOD."));
}

bool GraphWindow::bPointEditsAllowed(const QString &refusal)
{
    if (m_graph && m_graph->isEventGraph())
        return true;
    ShowMessage(m_hub.Ui(), refusal + QStringLiteral("\r\nSave as a Sub-graph and try again."));
    return false;
}

void GraphWindow::MenuRemoveBadPt()
{
    if (!bPointEditsAllowed(QStringLiteral("This function is unavailabe in an Orignal graph.")))
        return;
    m_clickMode = ClickMode::RemovePoint;
    PointModeOn();
    m_hub.SetDataCursor();
}

void GraphWindow::MenuMoveBadPt()
{
    if (!bPointEditsAllowed(QStringLiteral("This function is unavailable in an Original graph.")))
        return;
    m_clickMode = ClickMode::MovePoint;
    m_movePtStage = 0;
    PointModeOn();
    m_hub.SetDataCursor();
}

void GraphWindow::OnDataPointClicked(qint32 chartIndex)
{
    if (!m_graph || chartIndex < 0 || chartIndex >= m_graph->pointCount())
        return;
    const qint32 index = chartIndex + 1;
    try {
        if (m_awaitingTwoClicks) {
            OnTwoPointClick(index);
            return;
        }
        double x = 0.0, y = 0.0;
        switch (m_clickMode) {
        case ClickMode::DataCursor:
            m_graph->Get1Pt(index, x, y);
            m_hub.Picks().SetPickedPoint(x, y);
            break;
        case ClickMode::RemovePoint:
            RemovePoint(index);
            break;
        case ClickMode::MovePoint:
            // Once chosen, a click near another point gives the new value instead.
            if (m_movePtStage == 2)
                break;
            m_movePtIndex = index;
            m_chart->SetPlacementCursor(true);
            m_movePtStage = 1;
            break;
        case ClickMode::InsertText:
            m_graph->Get1Pt(index, x, y);
            PlaceText(x, y);
            break;
        case ClickMode::Offset:
            OffsetToPoint(index);
            break;
        default:
            break;
        }
    } catch (const KvError &e) {
        // The data set says why (a point edit on a channel graph, say).
        ShowMessage(m_hub.Ui(), e.description());
        PointModeOff();
    } catch (const std::exception &e) {
        qWarning("Point click: %s", e.what());
    }
}

void GraphWindow::OnTwoPointClick(qint32 index)
{
    ++m_twoPtCount;
    if (m_twoPtCount > 2) {
        m_awaitingTwoClicks = false;
        PointModeOff();
        return;
    }
    if (m_twoPtCount == 1) {
        m_twoPtIndex[0] = index;
        double x = 0.0, y = 0.0;
        m_graph->Get1Pt(index, x, y);
        m_hub.Picks().SetPickedPoint(x, y);
        return;
    }
    if (index == m_twoPtIndex[0]) {
        m_twoPtCount = 1;
        return;
    }
    m_twoPtIndex[1] = index;
    m_awaitingTwoClicks = false;
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    m_graph->Get2Pts(m_twoPtIndex[0], m_twoPtIndex[1], x1, y1, x2, y2);
    const ClickMode mode = m_clickMode;
    sMeasure(mode, x1, y1, x2, y2);
    m_clickMode = ClickMode::None;
    PointModeOff();
}

void GraphWindow::RemovePoint(qint32 index)
{
    double x = 0.0, y = 0.0;
    m_graph->Get1Pt(index, x, y);
    m_hub.Picks().SetPickedPoint(x, y);
    m_graph->RemovePt(x, index);
    m_chart->SetPointY(index - 1, Graph::MISSING_POINT_VALUE);
    m_chart->Redraw();
    LetEventsRun();
}

void GraphWindow::OffsetToPoint(qint32 index)
{
    // The clicked value becomes the graph's 0: one click, one offset.
    ShiftDrawingsY(m_graph->OffsetToPoint(index));
    PointModeOff();
}

void GraphWindow::ShiftDrawingsY(double change)
{
    if (change == 0.0)
        return;
    for (ChartBox &level : m_zoomStack) {
        level.dYMin += change;
        level.dYMax += change;
    }
    // Texts, lines and arrows stay on the part of the curve they were put on.
    const ChartAnnotations annotations = m_chart->Annotations();
    for (auto it = annotations.cbegin(); it != annotations.cend(); ++it) {
        ChartAnnotation moved = it.value();
        moved.dY += change;
        m_chart->SetAnnotation(it.key(), moved);
    }
    m_chart->Redraw();
}

void GraphWindow::OnPlotAreaClicked()
{
    const bool endpointMode = m_clickMode == ClickMode::Arrow || m_clickMode == ClickMode::Line;
    const bool moving = m_clickMode == ClickMode::MovePoint && m_movePtStage > 0;
    if (!(m_awaitingTwoClicks && endpointMode) && m_clickMode != ClickMode::InsertText && !moving)
        return;
    const QPointF at = m_chart->PixelToGraph(m_chart->LastMousePosition());
    try {
        if (m_awaitingTwoClicks && endpointMode) {
            m_endPts[size_t(m_endPtCount)] = at;
            if (++m_endPtCount < 2)
                return;
            const QPointF a = m_endPts[0], b = m_endPts[1];
            if (m_clickMode == ClickMode::Arrow)
                DrawArrow(a.x(), a.y(), b.x(), b.y());
            else
                DrawLine(a.x(), a.y(), b.x(), b.y());
            ResetClickState();
        } else if (m_clickMode == ClickMode::InsertText) {
            PlaceText(at.x(), at.y());
        } else if (m_movePtStage == 1) {
            m_movePtStage = 2;
        } else if (m_graph) {
            double x = 0.0, y = 0.0;
            m_graph->Get1Pt(m_movePtIndex, x, y);
            m_graph->MovePt(x, at.y(), m_movePtIndex);
            m_graph->ResetPlotPtsChannel(dGraphValuePE(GraphValue::XStart), dGraphValuePE(GraphValue::XEnd), true, true);
            m_clickMode = ClickMode::MovePoint;
            m_movePtStage = 0;
            m_chart->SetPlacementCursor(false);
            LetEventsRun();
        }
    } catch (const KvError &e) {
        ShowMessage(m_hub.Ui(), e.description());
        PointModeOff();
    } catch (const std::exception &e) {
        qWarning("Plot click: %s", e.what());
    }
}
