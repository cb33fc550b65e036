#include "graphs/core/Graph.h"
#include "graphs/core/GraphHub.h"
#include "graphs/gui/GraphWindow.h"
#include "platform/chart/ChartColor.h"
#include "platform/chart/Chart.h"
#include "common/NumberFormat.h"

#include <cmath>

QString GraphWindow::sMeasure(ClickMode mode, double x1, double y1, double x2, double y2)
{
    if (!m_graph)
        return QString();
    switch (mode) {
    case ClickMode::Delay: {
        const QString text =
            QStringLiteral("T = ") + sFormat(x2 - x1, m_graph->currentTimePattern()) + u' ' + m_graph->currentTimeUnits();
        DrawResultLine(x1, y1, x2, y1, text, false);
        return text;
    }
    case ClickMode::YDifference: {
        const QString text =
            QStringLiteral("Y = ") + sFormat(y2 - y1, QStringLiteral("0.0000")) + u' ' + m_graph->yUnits();
        DrawResultLine(x1, y1, x1, y2, text, false);
        return text;
    }
    case ClickMode::VOD2pt: {
        QString text = QStringLiteral("VOD = ?");
        if (x2 != x1) {
            // Per ms of record time, whatever unit the times are shown in.
            const double v = std::abs((y2 - y1) / ((x2 - x1) * m_graph->currentTimeFactor())) * 1000.0;
            text = QStringLiteral("VOD = ") + sFormat(v, QStringLiteral("#0.0")) + u' ' + m_graph->vodUnits();
        }
        DrawResultLine(x1, y1, x2, y2, text, false);
        return text;
    }
    case ClickMode::VODLR: {
        double slope = 0.0, intercept = 0.0;
        bool success = false;
        try {
            m_graph->GetCurGraphSlope(x1, x2, slope, intercept, success);
        } catch (const std::exception &) {
            success = false;
        }
        if (!success || !std::isfinite(slope) || !std::isfinite(intercept))
            return QString();
        const QString text = sFormat(slope * 1000.0, QStringLiteral("#0.0")) + u' ' + m_graph->vodUnits();
        // The line is fitted over record time in ms; the chart shows display time.
        const double factor = m_graph->currentTimeFactor();
        DrawResultLine(x1, slope * x1 * factor + intercept, x2, slope * x2 * factor + intercept, text, true);
        return text;
    }
    default:
        return QString();
    }
}

void GraphWindow::HandleSelected2ptFunction(GraphMessage code)
{
    ClickMode mode = ClickMode::None;
    switch (code) {
    case GraphMessage::VodTwoPoints:
        mode = ClickMode::VOD2pt;
        break;
    case GraphMessage::VodLinearRegression:
        mode = ClickMode::VODLR;
        break;
    case GraphMessage::DeltaT:
        mode = ClickMode::Delay;
        break;
    case GraphMessage::DeltaY:
        mode = ClickMode::YDifference;
        break;
    default:
        return;
    }
    bool bothSet = false;
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    m_hub.Picks().GetTwoPoints(bothSet, x1, y1, x2, y2);
    QString text;
    if (bothSet)
        text = sMeasure(mode, x1, y1, x2, y2);
    m_hub.Picks().SetPointInfo(text);
    m_clickMode = ClickMode::None;
}

qint32 GraphWindow::lAddAnnotation(AnnotationKind kind, double x, double y, qint32 color, const QString &text)
{
    // The graph's counter numbers its drawings from 1; the chart's from 0.
    qint32 number = 0;
    if (m_graph)
        number = m_graph->nextAnnotationNr() - 1;
    else if (!m_chart->Annotations().isEmpty())
        number = m_chart->Annotations().lastKey() + 1;
    ChartAnnotation a;
    a.kind = kind;
    a.dX = x;
    a.dY = y;
    a.sText = text;
    a.lColor = color;
    a.bShown = true;
    m_chart->SetAnnotation(std::max(number, 0), a);
    return number;
}

void GraphWindow::DrawLine(double x1, double y1, double x2, double y2)
{
    m_chart->SetShowAnnotations(true);
    lAddAnnotation(AnnotationKind::MediumLineStart, x1, y1, ChartColor::kRed);
    lAddAnnotation(AnnotationKind::LineEnd, x2, y2, ChartColor::kRed);
    PointModeOff();
    m_chart->RedrawAnnotations();
}

void GraphWindow::DrawArrow(double x1, double y1, double x2, double y2)
{
    lAddAnnotation(AnnotationKind::Text, x1, y1, ChartColor::kBlack, QStringLiteral(" "));
    lAddAnnotation(AnnotationKind::ArrowHead, x2, y2, ChartColor::kRed);
    PointModeOff();
    m_chart->RedrawAnnotations();
}

void GraphWindow::DrawResultLine(double x1, double y1, double x2, double y2, const QString &text, bool regression)
{
    if (!regression)
        m_chart->SetShowAnnotations(true);
    lAddAnnotation(AnnotationKind::MediumLineStart, x1, y1, ChartColor::kRed);
    lAddAnnotation(AnnotationKind::LineEnd, x2, y2, ChartColor::kRed);
    lAddAnnotation(AnnotationKind::Text, x2, y2, ChartColor::kBlack, regression ? text : text + u' ');
    PointModeOff();
    m_chart->RedrawAnnotations();
}

void GraphWindow::PlaceText(double x, double y)
{
    const QString text = m_pendingText;
    const qint32 number = lAddAnnotation(AnnotationKind::Text, x, y, ChartColor::kBlack, text);
    m_chart->Redraw();
    const QPoint corner = EditorCornerTwips();
    const AnnotationEdit placed{.type = AnnotationEditType::Text,
                                .number = number,
                                .text = text,
                                .color = ChartColor::kBlack,
                                .x1 = x,
                                .y1 = y};
    m_hub.openEditDialog(placed, corner.x(), corner.y());
    ResetClickState();
}
