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
        if (a.lKind == ChartAnnotation::kText) {
            m_dragging = true;
            m_dragAnnotationNr = number;
        }
        return;
    }
    qint32 editType = 0;
    QString text;
    qint32 code = 0;
    if (a.lKind == ChartAnnotation::kText) {
        editType = 1;
        text = a.sText;
    } else if (a.lKind == ChartAnnotation::kArrowHead) {
        editType = 16;
    } else if (ChartAnnotation::bIsLineStart(a.lKind)) {
        editType = 11;
        code = GraphHub::LineCodeOfAnnotation(a.lKind).value_or(0);
    } else if (a.lKind == ChartAnnotation::kLineEnd) {
        editType = 12;
        code = GraphHub::LineCodeOfAnnotation(m_chart->Annotation(number - 1).lKind).value_or(0);
    } else {
        return;
    }
    const QPoint at = MouseTwips();
    m_hub.OpenEditDialog(editType, number, text, a.lColor, code, a.dX, a.dY, 0.0, 0.0, at.x(), at.y());
}

void GraphWindow::OnTitleClicked(ChartTitleKind which, bool doubleClick)
{
    if (!doubleClick)
        return;
    const ChartTitle title = m_chart->Title(which);
    const QWidget *frame = m_sub ? static_cast<const QWidget *>(m_sub.data()) : this;
    const QPoint at = MouseTwips() + QPoint(0, frame->height() * kTwipsPerPixel / 3);
    m_hub.OpenEditTitleDialog(which == ChartTitleKind::Main ? 7 : 8, title.sText, title.bBold, title.bItalic,
                              title.bUnderline, at.x(), at.y());
}

void GraphWindow::OnAxisLabelClicked(ChartAxis axis, bool doubleClick)
{
    // The first click opens the editor; the second of a double click must not open it again.
    if (doubleClick)
        return;
    const QPoint mouse = MouseTwips();
    const bool x = axis == ChartAxis::X;
    const QPoint at(mouse.x(), x ? EditorCornerTwips().y() : mouse.y());
    m_hub.OpenEditDialog(x ? 4 : 5, 0, m_chart->sAxisLabel(axis), m_chart->lAxisLabelColor(axis), 0, 0.0, 0.0, 0.0,
                         0.0, at.x(), at.y());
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

void GraphWindow::ProcessEdit(qint32 editType, qint32 annotNr, const QString &text, qint32 color, qint32 code,
                             double, double, double, double)
{
    const auto lineStartKind = [code] { return GraphHub::AnnotationOfLineCode(code).value_or(0); };
    const auto change = [this](qint32 number, auto &&edit) {
        ChartAnnotation a = m_chart->Annotation(number);
        edit(a);
        m_chart->SetAnnotation(number, a);
    };
    switch (editType) {
    case 1:
        change(annotNr, [&](ChartAnnotation &a) {
            a.sText = text;
            a.lColor = color;
        });
        break;
    case 4:
    case 5: {
        const ChartAxis axis = editType == 4 ? ChartAxis::X : ChartAxis::Y;
        m_chart->SetAxisLabel(axis, text);
        m_chart->SetAxisLabelColor(axis, color);
        return;
    }
    case 11:
        change(annotNr, [&](ChartAnnotation &a) {
            a.lKind = lineStartKind();
            a.lColor = color;
        });
        change(annotNr + 1, [&](ChartAnnotation &a) { a.lColor = color; });
        break;
    case 12:
        change(annotNr, [&](ChartAnnotation &a) { a.lColor = color; });
        change(annotNr - 1, [&](ChartAnnotation &a) {
            a.lKind = lineStartKind();
            a.lColor = color;
        });
        break;
    case 16:
        change(annotNr, [&](ChartAnnotation &a) { a.lColor = color; });
        break;
    case 101:
        DeleteAnnotationGroup(annotNr);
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
        a.lKind = ChartAnnotation::kText;
        a.bShown = false;
        a.sText.clear();
        m_chart->SetAnnotation(n, a);
    };
    const qint32 kind = m_chart->Annotation(number).lKind;
    if (kind == ChartAnnotation::kText || kind == ChartAnnotation::kArrowHead) {
        clear(number);
    } else if (ChartAnnotation::bIsLineStart(kind)) {
        clear(number);
        clear(number + 1);
    } else if (kind == ChartAnnotation::kLineEnd) {
        clear(number);
        if (number > 0)
            clear(number - 1);
    }
    m_chart->Redraw();
}

void GraphWindow::ProcessEditTitle(qint32 editType, const QString &text, bool bold, bool italic, bool underlined)
{
    if (editType != 7 && editType != 8)
        return;
    m_chart->SetTitle(editType == 7 ? ChartTitleKind::Main : ChartTitleKind::Sub,
                      ChartTitle{text, bold, italic, underlined});
    m_chart->Redraw();
}
