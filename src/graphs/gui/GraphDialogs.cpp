/*
 * Answers the hub's dialog calls by forwarding each one to the annotation editor, the axis dialog
 * or the copy-set dialog. The copy-set dialog is made only when the hub first asks for it.
 * installGraphDialogs adds this object's unload to the shell's unload chain.
 */
#include "graphs/gui/GraphDialogs.h"

#include "graphs/gui/AxisLimitsDialog.h"
#include "graphs/gui/AnnotationEditor.h"
#include "shell/gui/GraphWindowsSeam.h"

GraphDialogs::GraphDialogs(GraphHub &hub, UserInterface &ui, QWidget *mainWindow)
    : QObject(mainWindow), m_hub(hub), m_ui(ui), m_mainWindow(mainWindow),
      m_editor(new AnnotationEditor(hub, ui, mainWindow)),
      m_axes(new AxisLimitsDialog(hub, ui, mainWindow))
{
}

void GraphDialogs::setupEdit(const AnnotationEdit &edit, qint32 xPos, qint32 yPos)
{
    m_editor->setupEdit(edit, xPos, yPos);
}

void GraphDialogs::setupEditTitle(const AnnotationEdit &edit, qint32 xPos, qint32 yPos)
{
    m_editor->setupEditTitle(edit, xPos, yPos);
}

void GraphDialogs::initAxisDialog(double xmin, double ymin, double xmax, double ymax)
{
    m_axes->initAxisDialog(xmin, ymin, xmax, ymax);
}

bool GraphDialogs::axisDialogLoaded() const
{
    return m_axes->loaded();
}

void GraphDialogs::closeAxisBox()
{
    m_axes->closeAxisBox();
}

void GraphDialogs::setFileBoxForCopy(const QString &settingsFile)
{
    // The QPointer turns null once the dialog deletes itself, so a later request makes a new
    // dialog.
    if (!m_copySet)
        m_copySet = new CopySetDialog(m_hub, m_ui, m_mainWindow);
    m_copySet->setFileBoxForCopy(settingsFile);
}

void GraphDialogs::unload()
{
    if (m_editor->loaded())
        m_editor->unload();
    if (m_copySet)
        m_copySet->unload();
    if (m_axes->loaded())
        m_axes->unload();
}

void installGraphDialogs(GraphWindows &windows, GraphDialogs &dialogs)
{
    windows.dialogs = &dialogs;
    // The earlier unload is moved into the new lambda and runs first. dialogs is captured by
    // reference and must outlive the windows.
    windows.unloadDialogs = [before = std::move(windows.unloadDialogs), &dialogs] {
        if (before)
            before();
        dialogs.unload();
    };
}
