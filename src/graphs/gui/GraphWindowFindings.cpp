/*
 * Runs two analyses on the window's graph, a steady-segment search and a record check. Each one's
 * results become chart annotations, and its result rows go to the hub under that analysis's kind.
 * Each kind has its own list: m_segmentMarks for segments, m_checkMarks for checks. A run replaces
 * only its own list, and showFoundMarks draws both lists together, so one analysis never removes
 * the other's marks.
 */
#include "common/GeneralUtils.h"
#include "common/KvError.h"
#include "dataset/DataSet.h"
#include "graphs/core/Graph.h"
#include "graphs/core/GraphFindings.h"
#include "graphs/core/GraphHub.h"
#include "graphs/gui/GraphWindow.h"
#include "platform/chart/Chart.h"
#include "platform/chart/ChartColor.h"

namespace {

const QColor kSegmentColor(0, 160, 70);
const QColor kFindingColor(210, 100, 0);
// An arrow to a finding is this share of the visible value range long.
constexpr double kArrowShare = 0.08;

// Copies the two points into the shape's first and second coordinates and converts the color to
// the chart's value. Text defaults to empty for lines and arrows.
ChartAnnotationShape shape(ChartAnnotationShape::Kind kind, QPointF from, QPointF to, const QColor &color,
                           const QString &text = QString())
{
    ChartAnnotationShape s;
    s.kind = kind;
    s.dX1 = from.x();
    s.dY1 = from.y();
    s.dX2 = to.x();
    s.dY2 = to.y();
    s.color = ChartColor::valueOfColor(color);
    s.text = text;
    return s;
}

} // namespace

// Each found line becomes two shapes: a 2.5-wide green line, and a black label that follows the
// line. The "nothing found" message depends only on the rows. The rows go to the hub even when
// empty, after the marks are redrawn.
void GraphWindow::menuFindSteadySegments()
{
    if (!m_graph || !m_graph->dataSet())
        return;
    // A zoomed window searches what it shows.
    std::optional<DisplayRange> range;
    if (m_zoomed)
        range = DisplayRange{m_chart->axisMin(ChartAxis::X), m_chart->axisMax(ChartAxis::X)};
    try {
        GraphFindings found = findSteadySegments(*m_graph->dataSet(), m_graphNr, range);
        m_segmentMarks.clear();
        for (const FoundLine &line : found.lines) {
            ChartAnnotationShape drawn = shape(ChartAnnotationShape::Kind::Line, line.from, line.to, kSegmentColor);
            drawn.penWidth = 2.5;
            m_segmentMarks.push_back(drawn);
            ChartAnnotationShape label =
                shape(ChartAnnotationShape::Kind::Text, line.from, line.to, QColor(Qt::black), line.label);
            label.followsLine = true;
            m_segmentMarks.push_back(label);
        }
        showFoundMarks();
        if (found.rows.empty())
            showMessage(m_hub.userInterface(), QStringLiteral("No steady segment was found."));
        m_hub.setFoundRows(m_dataSetNr, m_graphNr, GraphHub::FoundKind::SteadySegments, std::move(found.rows));
    } catch (const KvError &e) {
        showMessage(m_hub.userInterface(), e.description());
    }
}

void GraphWindow::menuCheckRecord()
{
    if (!m_graph || !m_graph->dataSet())
        return;
    try {
        GraphFindings found = checkRecord(*m_graph->dataSet(), m_graphNr);
        // The arrow length scales with the visible Y range. For an axis from 0 to 50, rise is 0.08
        // × 50 = 4. Each arrow runs from 4 above the point down to it, and the finding's code is
        // written at the arrow's tail.
        const double rise = kArrowShare * (m_chart->axisMax(ChartAxis::Y) - m_chart->axisMin(ChartAxis::Y));
        m_checkMarks.clear();
        for (const FoundMark &mark : found.marks) {
            const QPointF tail(mark.at.x(), mark.at.y() + rise);
            m_checkMarks.push_back(shape(ChartAnnotationShape::Kind::Arrow, tail, mark.at, kFindingColor));
            m_checkMarks.push_back(shape(ChartAnnotationShape::Kind::Text, tail, tail, kFindingColor, mark.code));
        }
        showFoundMarks();
        m_hub.setFoundRows(m_dataSetNr, m_graphNr, GraphHub::FoundKind::RecordChecks, std::move(found.rows));
    } catch (const KvError &e) {
        showMessage(m_hub.userInterface(), e.description());
    }
}

// Segment marks come first, then check marks, in one list handed to the chart.
void GraphWindow::showFoundMarks()
{
    m_chart->setMarks(m_segmentMarks + m_checkMarks);
}
