#include "shell/gui/GraphWindowsSeam.h"

#include "graphs/core/HeadlessGraphView.h"

GraphWindowsSeam::GraphWindowsSeam() = default;

void GraphWindowsSeam::Install(GraphWindows windows)
{
    m_windows = std::move(windows);
    m_pointsBox.target = m_windows.pointsBox;
}

GraphViewFactory GraphWindowsSeam::Factory()
{
    return [this](GraphHub &hub) -> std::unique_ptr<GraphView> {
        if (m_windows.makeView)
            return m_windows.makeView(hub);
        return std::make_unique<HeadlessGraphView>(hub);
    };
}

void GraphWindowsSeam::ShowToolbar(bool visible)
{
    if (m_windows.showToolbar)
        m_windows.showToolbar(visible);
}

void GraphWindowsSeam::UnloadToolbar()
{
    if (m_windows.unloadToolbar)
        m_windows.unloadToolbar();
}

void GraphWindowsSeam::UnloadDialogs()
{
    if (m_windows.unloadDialogs)
        m_windows.unloadDialogs();
}

void GraphWindowsSeam::InitAxisDialog(double xmin, double ymin, double xmax, double ymax)
{
    Dialogs().InitAxisDialog(xmin, ymin, xmax, ymax);
}

void GraphWindowsSeam::SetupEdit(qint32 editType, qint32 annotNr, const QString &text, qint32 color, qint32 code,
                                 double x1, double y1, double x2, double y2, qint32 xPos, qint32 yPos)
{
    Dialogs().SetupEdit(editType, annotNr, text, color, code, x1, y1, x2, y2, xPos, yPos);
}

void GraphWindowsSeam::SetupEditTitle(qint32 editType, const QString &text, bool bold, bool italic,
                                      bool underlined, qint32 xPos, qint32 yPos)
{
    Dialogs().SetupEditTitle(editType, text, bold, italic, underlined, xPos, yPos);
}

void GraphWindowsSeam::ShowOpenSetDialog()
{
    if (m_showOpenSet)
        m_showOpenSet();
}

void GraphWindowsSeam::PointsBoxForwarder::SetVisible(bool visible)
{
    if (target)
        target->SetVisible(visible);
}

void GraphWindowsSeam::PointsBoxForwarder::SetClickedPtText(const QString &text)
{
    if (target)
        target->SetClickedPtText(text);
}

void GraphWindowsSeam::PointsBoxForwarder::SetSelectedPtText(int point, const QString &text)
{
    if (target)
        target->SetSelectedPtText(point, text);
}

void GraphWindowsSeam::PointsBoxForwarder::SetAllowClose(bool allow)
{
    if (target)
        target->SetAllowClose(allow);
}

void GraphWindowsSeam::PointsBoxForwarder::OpenPointsBox()
{
    if (target)
        target->OpenPointsBox();
}

void GraphWindowsSeam::PointsBoxForwarder::ClosePointsBox_Final()
{
    if (target)
        target->ClosePointsBox_Final();
}
