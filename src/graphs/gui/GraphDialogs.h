#pragma once

#include "export/gui/CopySetDialog.h"
#include "graphs/core/HubWindows.h"

#include <QObject>
#include <QPointer>

class AxisLimitsDialog;
class AnnotationEditor;
class GraphHub;
class UserInterface;
class QWidget;
struct GraphWindows;

// The hub's dialog calls answered by the annotation editor, the axis dialog
// and the copy-set dialog. The first two are made at once, owned by the main
// window like this object; the copy-set dialog on first use.
class GraphDialogs : public QObject, public HubWindows
{
    Q_OBJECT

public:
    GraphDialogs(GraphHub &hub, UserInterface &ui, QWidget *mainWindow);

    AnnotationEditor &editor() const { return *m_editor; }
    AxisLimitsDialog &axes() const { return *m_axes; }

    void setupEdit(const AnnotationEdit &edit, qint32 xPos, qint32 yPos) override;
    void setupEditTitle(const AnnotationEdit &edit, qint32 xPos, qint32 yPos) override;
    void initAxisDialog(double xmin, double ymin, double xmax, double ymax) override;
    bool axisDialogLoaded() const override;
    void closeAxisBox() override;
    // Opens "Save Data Set As" for the set of that settings file.
    void setFileBoxForCopy(const QString &settingsFile) override;
    // The copy-set dialog while it is loaded, else null.
    CopySetDialog *copySetDialog() const { return m_copySet; }

    // The main window's unload: the editor, the copy-set dialog, then the axis
    // dialog, each if loaded.
    void unload();

private:
    GraphHub &m_hub;
    UserInterface &m_ui;
    QWidget *m_mainWindow;
    AnnotationEditor *m_editor;
    AxisLimitsDialog *m_axes;
    // Made on first use; it deletes itself when unloaded.
    QPointer<CopySetDialog> m_copySet;
};

// Puts the dialogs into the graph windows the shell installs; the unload that
// was there before (the "Current Point" box's) still runs, first.
void installGraphDialogs(GraphWindows &windows, GraphDialogs &dialogs);
