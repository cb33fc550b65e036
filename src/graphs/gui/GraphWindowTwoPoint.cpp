#include "graphs/core/Graph.h"
#include "graphs/core/GraphHub.h"
#include "graphs/gui/GraphWindow.h"
#include "platform/chart/ChartColor.h"
#include "platform/chart/Chart.h"
#include "common/NumberFormat.h"

#include <cmath>

QString GraphWindow::measure(ClickMode mode, double x1, double y1, double x2, double y2)
{
    if (!m_graph)
        return QString();
    switch (mode) {
    case ClickMode::Delay: {
        const QString text =
            QStringLiteral("T = ") + format(x2 - x1, m_graph->currentTimePattern()) + u' ' + m_graph->currentTimeUnits();
        drawResultLine(x1, y1, x2, y1, text, false);
        return text;
    }
    case ClickMode::YDifference: {
        const QString text =
            QStringLiteral("Y = ") + format(y2 - y1, QStringLiteral("0.0000")) + u' ' + m_graph->yUnits();
        drawResultLine(x1, y1, x1, y2, text, false);
        return text;
    }
    case ClickMode::VOD2pt: {
        QString text = QStringLiteral("VOD = ?");
        if (x2 != x1) {
            // Per ms of record time, whatever unit the times are shown in.
            const double v = std::abs((y2 - y1) / ((x2 - x1) * m_graph->currentTimeFactor())) * 1000.0;
            text = QStringLiteral("VOD = ") + format(v, QStringLiteral("#0.0")) + u' ' + m_graph->vodUnits();
        }
        drawResultLine(x1, y1, x2, y2, text, false);
        return text;
    }
    case ClickMode::VODLR: {
        LineFitResult line;
        try {
            line = m_graph->curGraphSlope(x1, x2);
        } catch (const std::exception &) {
            // No line: the window shows no result.
        }
        const double slope = line.slope, intercept = line.intercept;
        if (!line.success || !std::isfinite(slope) || !std::isfinite(intercept))
            return QString();
        const QString text = format(slope * 1000.0, QStringLiteral("#0.0")) + u' ' + m_graph->vodUnits();
        // The line is fitted over record time in ms; the chart shows display time.
        const double factor = m_graph->currentTimeFactor();
        drawResultLine(x1, slope * x1 * factor + intercept, x2, slope * x2 * factor + intercept, text, true);
        return text;
    }
    default:
        return QString();
    }
}

void GraphWindow::handleSelected2ptFunction(GraphMessage code)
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
    QString text;
    if (const std::optional<std::pair<QPointF, QPointF>> points = m_hub.picks().twoPoints())
        text = measure(mode, points->first.x(), points->first.y(), points->second.x(), points->second.y());
    m_hub.picks().setPointInfo(text);
    m_clickMode = ClickMode::None;
}

qint32 GraphWindow::addAnnotation(AnnotationKind kind, double x, double y, qint32 color, const QString &text)
{
    // The graph's counter numbers its drawings from 1; the chart's from 0.
    qint32 number = 0;
    if (m_graph)
        number = m_graph->nextAnnotationNr() - 1;
    else if (!m_chart->annotations().isEmpty())
        number = m_chart->annotations().lastKey() + 1;
    ChartAnnotation a;
    a.kind = kind;
    a.dX = x;
    a.dY = y;
    a.text = text;
    a.color = color;
    a.shown = true;
    m_chart->setAnnotation(std::max(number, 0), a);
    return number;
}

void GraphWindow::DrawLine(double x1, double y1, double x2, double y2)
{
    m_chart->setShowAnnotations(true);
    addAnnotation(AnnotationKind::MediumLineStart, x1, y1, ChartColor::kRed);
    addAnnotation(AnnotationKind::LineEnd, x2, y2, ChartColor::kRed);
    pointModeOff();
    m_chart->redrawAnnotations();
}

void GraphWindow::drawArrow(double x1, double y1, double x2, double y2)
{
    addAnnotation(AnnotationKind::Text, x1, y1, ChartColor::kBlack, QStringLiteral(" "));
    addAnnotation(AnnotationKind::ArrowHead, x2, y2, ChartColor::kRed);
    pointModeOff();
    m_chart->redrawAnnotations();
}

void GraphWindow::drawResultLine(double x1, double y1, double x2, double y2, const QString &text, bool regression)
{
    if (!regression)
        m_chart->setShowAnnotations(true);
    addAnnotation(AnnotationKind::MediumLineStart, x1, y1, ChartColor::kRed);
    addAnnotation(AnnotationKind::LineEnd, x2, y2, ChartColor::kRed);
    addAnnotation(AnnotationKind::Text, x2, y2, ChartColor::kBlack, regression ? text : text + u' ');
    pointModeOff();
    m_chart->redrawAnnotations();
}

void GraphWindow::placeText(double x, double y)
{
    const QString text = m_pendingText;
    const qint32 number = addAnnotation(AnnotationKind::Text, x, y, ChartColor::kBlack, text);
    m_chart->redraw();
    const QPoint corner = editorCornerTwips();
    const AnnotationEdit placed{.type = AnnotationEditType::Text,
                                .number = number,
                                .text = text,
                                .color = ChartColor::kBlack,
                                .x1 = x,
                                .y1 = y};
    m_hub.openEditDialog(placed, corner.x(), corner.y());
    resetClickState();
}
