/*
 * Turns two picked points into a measurement, and places lines, arrows and text on the chart as
 * numbered annotations. measure maps a click mode to a measurement method. It then runs the
 * measurement and drawResultLine inside one recordDrawingEdit, so one undo removes both the result
 * and its drawing. handleSelected2ptFunction is the entry point from a menu message: it reads the
 * hub's two picks and posts the result text back to the hub. addAnnotation chooses every
 * annotation key, using the graph's counter when there is a graph and the chart's own keys
 * otherwise.
 */
#include "graphs/core/Graph.h"
#include "graphs/core/GraphHub.h"
#include "graphs/gui/GraphWindow.h"
#include "platform/chart/ChartColor.h"
#include "platform/chart/Chart.h"

#include <algorithm>

// Any mode outside the four two-point modes, and a window with no graph, give an empty string with
// nothing measured or drawn.
QString GraphWindow::measure(ClickMode mode, double x1, double y1, double x2, double y2)
{
    if (!m_graph)
        return QString();
    MeasurementMethod method = MeasurementMethod::Delay;
    switch (mode) {
    case ClickMode::Delay:
        break;
    case ClickMode::YDifference:
        method = MeasurementMethod::YDifference;
        break;
    case ClickMode::VOD2pt:
        method = MeasurementMethod::VodTwoPoints;
        break;
    case ClickMode::VODLR:
        method = MeasurementMethod::VodRegression;
        break;
    default:
        return QString();
    }
    // The stored result and its line are one step: undo takes both away.
    QString text;
    recordDrawingEdit([&] {
        const std::optional<MeasurementResult> result = m_graph->measure(method, QPointF(x1, y1), QPointF(x2, y2));
        // With no result, text stays empty and nothing is drawn, though the edit is still
        // recorded.
        if (!result)
            return;
        // The result's line in display time: a delay runs level, a Y difference upright.
        const double factor = m_graph->currentTimeFactor();
        const double endX = method == MeasurementMethod::YDifference ? x1 : result->t2Ms / factor;
        text = m_graph->resultLabel(*result);
        drawResultLine(result->t1Ms / factor, result->y1, endX, result->y2, text,
                       method == MeasurementMethod::VodRegression);
    });
    return text;
}

// Message codes other than the four two-point ones return with the click mode unchanged.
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
    // Without two picks, the text stays empty, so setPointInfo below still clears any earlier
    // info.
    if (const std::optional<std::pair<QPointF, QPointF>> points = m_hub.picks().twoPoints())
        text = measure(mode, points->first.x(), points->first.y(), points->second.x(), points->second.y());
    m_hub.picks().setPointInfo(text);
    // Reset after every handled code, so the next click starts with no mode.
    m_clickMode = ClickMode::None;
}

qint32 GraphWindow::addAnnotation(AnnotationKind kind, double x, double y, qint32 color, const QString &text)
{
    // The graph's counter numbers its drawings from 1; the chart's from 0.
    qint32 number = 0;
    // For example, a graph counter of 5 gives chart key 4. With no graph, the key is one past the
    // highest existing key, or 0 on an empty chart.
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
    // A negative number is stored under key 0 but returned unchanged, so callers clamp it again.
    m_chart->setAnnotation(std::max(number, 0), a);
    return number;
}

// The start and end annotations form one red line, recorded as one undo step; the annotations are
// made visible first.
void GraphWindow::DrawLine(double x1, double y1, double x2, double y2)
{
    recordDrawingEdit([&] {
        m_chart->setShowAnnotations(true);
        addAnnotation(AnnotationKind::MediumLineStart, x1, y1, ChartColor::kRed);
        addAnnotation(AnnotationKind::LineEnd, x2, y2, ChartColor::kRed);
    });
    pointModeOff();
    m_chart->redrawAnnotations();
}

void GraphWindow::drawArrow(double x1, double y1, double x2, double y2)
{
    recordDrawingEdit([&] {
        // The start point is a text annotation holding a single space, and the end point is the
        // arrow head.
        addAnnotation(AnnotationKind::Text, x1, y1, ChartColor::kBlack, QStringLiteral(" "));
        addAnnotation(AnnotationKind::ArrowHead, x2, y2, ChartColor::kRed);
    });
    pointModeOff();
    m_chart->redrawAnnotations();
}

// Called from inside measure's recordDrawingEdit. A regression line does not switch annotations
// on, while the other results do.
void GraphWindow::drawResultLine(double x1, double y1, double x2, double y2, const QString &text, bool regression)
{
    if (!regression)
        m_chart->setShowAnnotations(true);
    addAnnotation(AnnotationKind::MediumLineStart, x1, y1, ChartColor::kRed);
    addAnnotation(AnnotationKind::LineEnd, x2, y2, ChartColor::kRed);
    // The label sits at the line's end. It is read back and stored again with followsLine set, so
    // it moves with the line.
    const qint32 label = addAnnotation(AnnotationKind::Text, x2, y2, ChartColor::kBlack, text);
    ChartAnnotation a = m_chart->annotation(std::max(label, 0));
    a.followsLine = true;
    m_chart->setAnnotation(std::max(label, 0), a);
    pointModeOff();
    m_chart->redrawAnnotations();
}

void GraphWindow::placeText(double x, double y)
{
    // Copied before the edit so that the dialog gets the same text that was placed.
    const QString text = m_pendingText;
    qint32 number = 0;
    // The number comes out of the lambda so the edit dialog refers to the new annotation.
    recordDrawingEdit([&] { number = addAnnotation(AnnotationKind::Text, x, y, ChartColor::kBlack, text); });
    m_chart->redraw();
    const QPoint corner = editorCornerTwips();
    const AnnotationEdit placed{.type = AnnotationEditType::Text,
                                .number = number,
                                .text = text,
                                .color = ChartColor::kBlack,
                                .x1 = x,
                                .y1 = y};
    // The chart is redrawn first, then the edit dialog opens at the window's editor corner, and
    // the click state is reset only after the dialog call returns.
    m_hub.openEditDialog(placed, corner.x(), corner.y());
    resetClickState();
}
