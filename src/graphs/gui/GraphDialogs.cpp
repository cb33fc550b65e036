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

void GraphDialogs::InitAxisDialog(double xmin, double ymin, double xmax, double ymax)
{
    m_axes->InitAxisDialog(xmin, ymin, xmax, ymax);
}

bool GraphDialogs::bAxisDialogLoaded() const
{
    return m_axes->bLoaded();
}

void GraphDialogs::CloseAxisBox()
{
    m_axes->CloseAxisBox();
}

void GraphDialogs::SetFileBoxForCopy(const QString &settingsFile)
{
    if (!m_copySet)
        m_copySet = new CopySetDialog(m_hub, m_ui, m_mainWindow);
    m_copySet->SetFileBoxForCopy(settingsFile);
}

void GraphDialogs::Unload()
{
    if (m_editor->bLoaded())
        m_editor->Unload();
    if (m_copySet)
        m_copySet->Unload();
    if (m_axes->bLoaded())
        m_axes->Unload();
}

void InstallGraphDialogs(GraphWindows &windows, GraphDialogs &dialogs)
{
    windows.dialogs = &dialogs;
    windows.unloadDialogs = [before = std::move(windows.unloadDialogs), &dialogs] {
        if (before)
            before();
        dialogs.Unload();
    };
}
