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

void GraphWindowsSeam::setupEdit(const AnnotationEdit &edit, qint32 xPos, qint32 yPos)
{
    Dialogs().setupEdit(edit, xPos, yPos);
}

void GraphWindowsSeam::setupEditTitle(const AnnotationEdit &edit, qint32 xPos, qint32 yPos)
{
    Dialogs().setupEditTitle(edit, xPos, yPos);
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
