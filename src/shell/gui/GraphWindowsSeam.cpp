/*
 * Passes the hub's window calls on to whatever graph windows are installed, checking each hook
 * first so that a part left out turns its call into nothing. Toolbar and dialog calls go through
 * Toolbar() and dialogs(), which fall back to a default HubWindows. Points-box calls go through a
 * forwarder whose target install sets.
 */
#include "shell/gui/GraphWindowsSeam.h"

#include "graphs/core/HeadlessGraphView.h"

GraphWindowsSeam::GraphWindowsSeam() = default;

void GraphWindowsSeam::install(GraphWindows windows)
{
    m_windows = std::move(windows);
    // The hub holds the forwarder's address, not the box itself, so a later install still reaches
    // it without giving the hub a new pointer.
    m_pointsBox.target = m_windows.pointsBox;
}

GraphViewFactory GraphWindowsSeam::factory()
{
    // The lambda reads m_windows at each call, not when factory() runs, so graphs made after
    // install get the installed views; it captures this, so the seam must outlive every use of the
    // factory.
    return [this](GraphHub &hub) -> std::unique_ptr<GraphView> {
        if (m_windows.makeView)
            return m_windows.makeView(hub);
        // Before install, or when no makeView is given, each graph gets a headless view.
        return std::make_unique<HeadlessGraphView>(hub);
    };
}

void GraphWindowsSeam::showToolbar(bool visible)
{
    if (m_windows.showToolbar)
        m_windows.showToolbar(visible);
}

void GraphWindowsSeam::unloadToolbar()
{
    if (m_windows.unloadToolbar)
        m_windows.unloadToolbar();
}

void GraphWindowsSeam::unloadDialogs()
{
    if (m_windows.unloadDialogs)
        m_windows.unloadDialogs();
}

void GraphWindowsSeam::initAxisDialog(double xmin, double ymin, double xmax, double ymax)
{
    dialogs().initAxisDialog(xmin, ymin, xmax, ymax);
}

void GraphWindowsSeam::setupEdit(const AnnotationEdit &edit, qint32 xPos, qint32 yPos)
{
    dialogs().setupEdit(edit, xPos, yPos);
}

void GraphWindowsSeam::setupEditTitle(const AnnotationEdit &edit, qint32 xPos, qint32 yPos)
{
    dialogs().setupEditTitle(edit, xPos, yPos);
}

void GraphWindowsSeam::showOpenSetDialog()
{
    if (m_showOpenSet)
        m_showOpenSet();
}

// With no target the calls drop silently, and the two getters in the class answer false.
void GraphWindowsSeam::PointsBoxForwarder::setShown(bool visible)
{
    if (target)
        target->setShown(visible);
}

void GraphWindowsSeam::PointsBoxForwarder::setClickedPtText(const QString &text)
{
    if (target)
        target->setClickedPtText(text);
}

void GraphWindowsSeam::PointsBoxForwarder::setSelectedPtText(int point, const QString &text)
{
    if (target)
        target->setSelectedPtText(point, text);
}

void GraphWindowsSeam::PointsBoxForwarder::setAllowClose(bool allow)
{
    if (target)
        target->setAllowClose(allow);
}

void GraphWindowsSeam::PointsBoxForwarder::openPointsBox()
{
    if (target)
        target->openPointsBox();
}

void GraphWindowsSeam::PointsBoxForwarder::closePointsBoxForGood()
{
    if (target)
        target->closePointsBoxForGood();
}
