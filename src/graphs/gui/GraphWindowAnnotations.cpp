#include "graphs/core/Graph.h"
#include "graphs/core/GraphHub.h"
#include "graphs/gui/GraphWindow.h"
#include "platform/chart/Chart.h"

#include <QMdiSubWindow>

namespace {

// Window positions go to the dialogs in twips.
constexpr int kTwipsPerPixel = 15;

} // namespace

QPoint GraphWindow::EditorCornerTwips() const
{
    // The editors place themselves relative to the main window.
    const QWidget *frame = m_sub ? static_cast<const QWidget *>(m_sub.data()) : this;
    return frame->mapTo(frame->window(), QPoint(0, 0)) * kTwipsPerPixel;
}

QPoint GraphWindow::MouseTwips() const
{
    // The mouse as the main window sees it, so that an editor opens where the click was.
    return m_chart->mapTo(m_chart->window(), m_chart->LastMousePosition()) * kTwipsPerPixel;
}

void GraphWindow::OnAnnotationClicked(qint32 number, bool doubleClick)
{
    const ChartAnnotation a = m_chart->Annotation(number);
    if (!doubleClick) {
        // Only texts are dragged about; lines and arrows stay where they were drawn.
        if (a.kind == AnnotationKind::Text) {
            m_dragging = true;
            m_dragAnnotationNr = number;
        }
        return;
    }
    AnnotationEdit edit{.number = number, .color = a.lColor, .x1 = a.dX, .y1 = a.dY};
    if (a.kind == AnnotationKind::Text) {
        edit.type = AnnotationEditType::Text;
        edit.text = a.sText;
    } else if (a.kind == AnnotationKind::ArrowHead) {
        edit.type = AnnotationEditType::Arrow;
    } else if (isLineStart(a.kind)) {
        edit.type = AnnotationEditType::LineStart;
        edit.thickness = thicknessOfLineStart(a.kind).value_or(LineThickness::None);
    } else if (a.kind == AnnotationKind::LineEnd) {
        edit.type = AnnotationEditType::LineEnd;
        edit.thickness = thicknessOfLineStart(m_chart->Annotation(number - 1).kind).value_or(LineThickness::None);
    } else {
        return;
    }
    const QPoint at = MouseTwips();
    m_hub.openEditDialog(edit, at.x(), at.y());
}

void GraphWindow::OnTitleClicked(ChartTitleKind which, bool doubleClick)
{
    if (!doubleClick)
        return;
    const ChartTitle title = m_chart->Title(which);
    const QWidget *frame = m_sub ? static_cast<const QWidget *>(m_sub.data()) : this;
    const QPoint at = MouseTwips() + QPoint(0, frame->height() * kTwipsPerPixel / 3);
    m_hub.openEditTitleDialog({.type = which == ChartTitleKind::Main ? AnnotationEditType::MainTitle
                                                                     : AnnotationEditType::SubTitle,
                               .text = title.sText,
                               .bold = title.bBold,
                               .italic = title.bItalic,
                               .underlined = title.bUnderline},
                              at.x(), at.y());
}

void GraphWindow::OnAxisLabelClicked(ChartAxis axis, bool doubleClick)
{
    // The first click opens the editor; the second of a double click must not open it again.
    if (doubleClick)
        return;
    const QPoint mouse = MouseTwips();
    const bool x = axis == ChartAxis::X;
    const QPoint at(mouse.x(), x ? EditorCornerTwips().y() : mouse.y());
    m_hub.openEditDialog({.type = x ? AnnotationEditType::XAxisLabel : AnnotationEditType::YAxisLabel,
                          .text = m_chart->sAxisLabel(axis),
                          .color = m_chart->lAxisLabelColor(axis)},
                         at.x(), at.y());
}

void GraphWindow::OnAxisAreaClicked(bool doubleClick)
{
    if (!doubleClick)
        MenuChangeAxes();
}

void GraphWindow::OnMouseMoved(QPoint pixel)
{
    if (m_dragGuard || !m_dragging)
        return;
    m_dragGuard = true;
    ChartAnnotation a = m_chart->Annotation(m_dragAnnotationNr);
    const QPointF at = m_chart->PixelToGraph(pixel);
    a.dX = at.x();
    a.dY = at.y();
    m_chart->SetAnnotation(m_dragAnnotationNr, a);
    m_chart->RedrawAnnotations();
    m_dragGuard = false;
    LetEventsRun();
}

void GraphWindow::OnMouseReleased()
{
    m_dragging = false;
}

void GraphWindow::processEdit(const AnnotationEdit &edit)
{
    // A line of no known thickness becomes a text.
    const AnnotationKind lineStart = lineStartOfThickness(edit.thickness).value_or(AnnotationKind::Text);
    const auto change = [this](qint32 number, auto &&apply) {
        ChartAnnotation a = m_chart->Annotation(number);
        apply(a);
        m_chart->SetAnnotation(number, a);
    };
    switch (edit.type) {
    case AnnotationEditType::Text:
        change(edit.number, [&](ChartAnnotation &a) {
            a.sText = edit.text;
            a.lColor = edit.color;
        });
        break;
    case AnnotationEditType::XAxisLabel:
    case AnnotationEditType::YAxisLabel: {
        const ChartAxis axis = edit.type == AnnotationEditType::XAxisLabel ? ChartAxis::X : ChartAxis::Y;
        m_chart->SetAxisLabel(axis, edit.text);
        m_chart->SetAxisLabelColor(axis, edit.color);
        return;
    }
    case AnnotationEditType::LineStart:
        change(edit.number, [&](ChartAnnotation &a) {
            a.kind = lineStart;
            a.lColor = edit.color;
        });
        change(edit.number + 1, [&](ChartAnnotation &a) { a.lColor = edit.color; });
        break;
    case AnnotationEditType::LineEnd:
        change(edit.number, [&](ChartAnnotation &a) { a.lColor = edit.color; });
        change(edit.number - 1, [&](ChartAnnotation &a) {
            a.kind = lineStart;
            a.lColor = edit.color;
        });
        break;
    case AnnotationEditType::Arrow:
        change(edit.number, [&](ChartAnnotation &a) { a.lColor = edit.color; });
        break;
    case AnnotationEditType::Delete:
        DeleteAnnotationGroup(edit.number);
        return;
    default:
        return;
    }
    m_chart->RedrawAnnotations();
}

void GraphWindow::DeleteAnnotationGroup(qint32 number)
{
    const auto clear = [this](qint32 n) {
        ChartAnnotation a = m_chart->Annotation(n);
        a.kind = AnnotationKind::Text;
        a.bShown = false;
        a.sText.clear();
        m_chart->SetAnnotation(n, a);
    };
    const AnnotationKind kind = m_chart->Annotation(number).kind;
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
    m_chart->Redraw();
}

void GraphWindow::processEditTitle(const AnnotationEdit &edit)
{
    if (edit.type != AnnotationEditType::MainTitle && edit.type != AnnotationEditType::SubTitle)
        return;
    m_chart->SetTitle(edit.type == AnnotationEditType::MainTitle ? ChartTitleKind::Main : ChartTitleKind::Sub,
                      ChartTitle{edit.text, edit.bold, edit.italic, edit.underlined});
    m_chart->Redraw();
}
