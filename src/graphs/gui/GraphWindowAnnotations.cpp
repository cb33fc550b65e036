/*
 * Handles clicks and drags on the chart's drawings and applies the edits that the hub's dialogs
 * send back. A single click on a text starts a drag that onMouseMoved follows and onMouseReleased
 * records. A double click on an annotation or title, or a single click on an axis label, opens an
 * editor placed at the mouse, given in twips relative to the main window. processEdit and
 * processEditTitle go through recordDrawingEdit, so each change becomes a history step. A line is
 * a pair of annotations: a start whose kind carries the thickness and an end at the next number,
 * so edits and deletes touch both.
 */
#include "graphs/core/Graph.h"
#include "graphs/core/GraphHub.h"
#include "graphs/gui/GraphWindow.h"
#include "platform/chart/Chart.h"

#include <QMdiSubWindow>
#include <utility>

namespace {

// Window positions go to the dialogs in twips.
constexpr int kTwipsPerPixel = 15;

} // namespace

// The child window's top-left corner in main-window pixels, times 15: a corner at (100, 50) gives
// (1500, 750).
QPoint GraphWindow::editorCornerTwips() const
{
    // The editors place themselves relative to the main window.
    const QWidget *frame = m_sub ? static_cast<const QWidget *>(m_sub.data()) : this;
    return frame->mapTo(frame->window(), QPoint(0, 0)) * kTwipsPerPixel;
}

QPoint GraphWindow::mouseTwips() const
{
    // The mouse as the main window sees it, so that an editor opens where the click was.
    return m_chart->mapTo(m_chart->window(), m_chart->lastMousePosition()) * kTwipsPerPixel;
}

// A single click on a text starts a drag; a channel graph also keeps its drawing as it was before
// the drag, which an event graph does not.
void GraphWindow::onAnnotationClicked(qint32 number, bool doubleClick)
{
    const ChartAnnotation a = m_chart->annotation(number);
    if (!doubleClick) {
        // Only texts are dragged about; lines and arrows stay where they were drawn.
        if (a.kind == AnnotationKind::Text) {
            m_dragging = true;
            m_dragAnnotationNr = number;
            if (m_graph && !m_graph->isEventGraph())
                m_drawingBeforeDrag = drawingToUndo();
        }
        return;
    }
    // A double click fills an edit with the annotation's number, colour and position, then adds
    // what fits its kind.
    AnnotationEdit edit{.number = number, .color = a.color, .x1 = a.dX, .y1 = a.dY};
    if (a.kind == AnnotationKind::Text) {
        edit.type = AnnotationEditType::Text;
        edit.text = a.text;
    } else if (a.kind == AnnotationKind::ArrowHead) {
        edit.type = AnnotationEditType::Arrow;
    } else if (isLineStart(a.kind)) {
        edit.type = AnnotationEditType::LineStart;
        edit.thickness = thicknessOfLineStart(a.kind).value_or(LineThickness::None);
    } else if (a.kind == AnnotationKind::LineEnd) {
        edit.type = AnnotationEditType::LineEnd;
        // A line end has no thickness of its own, so it is read from the start one number below.
        edit.thickness = thicknessOfLineStart(m_chart->annotation(number - 1).kind).value_or(LineThickness::None);
    } else {
        // Other kinds of annotation open no editor.
        return;
    }
    const QPoint at = mouseTwips();
    m_hub.openEditDialog(edit, at.x(), at.y());
}

void GraphWindow::onTitleClicked(ChartTitleKind which, bool doubleClick)
{
    if (!doubleClick)
        return;
    const ChartTitle title = m_chart->title(which);
    const QWidget *frame = m_sub ? static_cast<const QWidget *>(m_sub.data()) : this;
    // The title editor opens a third of the frame's height below the mouse: a 420-pixel frame
    // moves it 420 × 15 / 3 = 2100 twips down.
    const QPoint at = mouseTwips() + QPoint(0, frame->height() * kTwipsPerPixel / 3);
    m_hub.openEditTitleDialog({.type = which == ChartTitleKind::Main ? AnnotationEditType::MainTitle
                                                                     : AnnotationEditType::SubTitle,
                               .text = title.text,
                               .bold = title.bold,
                               .italic = title.italic,
                               .underlined = title.underline},
                              at.x(), at.y());
}

void GraphWindow::onAxisLabelClicked(ChartAxis axis, bool doubleClick)
{
    // The first click opens the editor; the second of a double click must not open it again.
    if (doubleClick)
        return;
    const QPoint mouse = mouseTwips();
    const bool x = axis == ChartAxis::X;
    // The X label's editor opens at the window's top edge; the Y label's opens at the mouse
    // height.
    const QPoint at(mouse.x(), x ? editorCornerTwips().y() : mouse.y());
    m_hub.openEditDialog({.type = x ? AnnotationEditType::XAxisLabel : AnnotationEditType::YAxisLabel,
                          .text = m_chart->axisLabel(axis),
                          .color = m_chart->axisLabelColor(axis)},
                         at.x(), at.y());
}

void GraphWindow::onAxisAreaClicked(bool doubleClick)
{
    // Only a single click opens the axis dialog; the second click of a double click is ignored.
    if (!doubleClick)
        menuChangeAxes();
}

void GraphWindow::onMouseMoved(QPoint pixel)
{
    // Nothing moves unless a text drag is running; m_dragGuard drops a move that comes while the
    // previous one is still being applied.
    if (m_dragGuard || !m_dragging)
        return;
    m_dragGuard = true;
    ChartAnnotation a = m_chart->annotation(m_dragAnnotationNr);
    // The text is put at the graph coordinates under the mouse, and only the annotations are
    // redrawn.
    const QPointF at = m_chart->pixelToGraph(pixel);
    a.dX = at.x();
    a.dY = at.y();
    // A result's text put down by hand stays where it was put.
    a.followsLine = false;
    m_chart->setAnnotation(m_dragAnnotationNr, a);
    m_chart->redrawAnnotations();
    m_dragGuard = false;
    letEventsRun();
}

void GraphWindow::onMouseReleased()
{
    // The text dragged about is in its place: the plot file takes the move.
    if (std::exchange(m_dragging, false))
        recordDrawingEdit([] {});
    // std::exchange gives the old flag and clears it, so only a release that ends a drag records a
    // step; the empty edit stores the drawing as it now stands. The snapshot from before the drag
    // is dropped either way.
    m_drawingBeforeDrag.reset();
}

void GraphWindow::processEdit(const AnnotationEdit &edit)
{
    // The edit is applied inside recordDrawingEdit, so the change forms one step of the set's
    // history.
    recordDrawingEdit([&] { applyEdit(edit); });
}

void GraphWindow::applyEdit(const AnnotationEdit &edit)
{
    // A line of no known thickness becomes a text.
    const AnnotationKind lineStart = lineStartOfThickness(edit.thickness).value_or(AnnotationKind::Text);
    // Each change reads the annotation, changes it and writes it back, so its other fields stay as
    // they were.
    const auto change = [this](qint32 number, auto &&apply) {
        ChartAnnotation a = m_chart->annotation(number);
        apply(a);
        m_chart->setAnnotation(number, a);
    };
    switch (edit.type) {
    case AnnotationEditType::Text:
        change(edit.number, [&](ChartAnnotation &a) {
            a.text = edit.text;
            a.color = edit.color;
        });
        break;
    case AnnotationEditType::XAxisLabel:
    case AnnotationEditType::YAxisLabel: {
        const ChartAxis axis = edit.type == AnnotationEditType::XAxisLabel ? ChartAxis::X : ChartAxis::Y;
        m_chart->setAxisLabel(axis, edit.text);
        m_chart->setAxisLabelColor(axis, edit.color);
        // Axis labels return before the annotation redraw below.
        return;
    }
    case AnnotationEditType::LineStart:
        change(edit.number, [&](ChartAnnotation &a) {
            a.kind = lineStart;
            a.color = edit.color;
        });
        change(edit.number + 1, [&](ChartAnnotation &a) { a.color = edit.color; });
        break;
    // Editing a line by its end also sets the start's kind at number - 1, so the thickness lives
    // on the start.
    case AnnotationEditType::LineEnd:
        change(edit.number, [&](ChartAnnotation &a) { a.color = edit.color; });
        change(edit.number - 1, [&](ChartAnnotation &a) {
            a.kind = lineStart;
            a.color = edit.color;
        });
        break;
    case AnnotationEditType::Arrow:
        change(edit.number, [&](ChartAnnotation &a) { a.color = edit.color; });
        break;
    case AnnotationEditType::Delete:
        deleteAnnotationGroup(edit.number);
        return;
    default:
        return;
    }
    m_chart->redrawAnnotations();
}

void GraphWindow::deleteAnnotationGroup(qint32 number)
{
    // A cleared slot becomes a hidden, empty text rather than being removed, so the numbers of the
    // other annotations stay the same.
    const auto clear = [this](qint32 n) {
        ChartAnnotation a = m_chart->annotation(n);
        a.kind = AnnotationKind::Text;
        a.shown = false;
        a.text.clear();
        m_chart->setAnnotation(n, a);
    };
    const AnnotationKind kind = m_chart->annotation(number).kind;
    if (kind == AnnotationKind::Text || kind == AnnotationKind::ArrowHead) {
        clear(number);
    } else if (isLineStart(kind)) {
        clear(number);
        clear(number + 1);
    } else if (kind == AnnotationKind::LineEnd) {
        clear(number);
        if (number > 0)
            clear(number - 1);
    }
    // A full redraw, not just the annotations, follows a delete.
    m_chart->redraw();
}

void GraphWindow::processEditTitle(const AnnotationEdit &edit)
{
    recordDrawingEdit([&] { applyEditTitle(edit); });
}

void GraphWindow::applyEditTitle(const AnnotationEdit &edit)
{
    // Edits of other types are ignored here.
    if (edit.type != AnnotationEditType::MainTitle && edit.type != AnnotationEditType::SubTitle)
        return;
    m_chart->setTitle(edit.type == AnnotationEditType::MainTitle ? ChartTitleKind::Main : ChartTitleKind::Sub,
                      ChartTitle{edit.text, edit.bold, edit.italic, edit.underlined});
    m_chart->redraw();
}
