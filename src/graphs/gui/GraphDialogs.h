#pragma once

#include "graphs/core/HubWindows.h"

#include <QObject>

class frmChangeAxes;
class frmGraphDialog;
class msgGraphs;
class UserInterface;
class QWidget;
struct GraphWindows;

// The hub's dialog calls answered by the annotation editor and the axis
// dialog. Both dialogs are made at once, owned by the main window like this object.
class GraphDialogs : public QObject, public HubWindows
{
    Q_OBJECT

public:
    GraphDialogs(msgGraphs &hub, UserInterface &ui, QWidget *mainWindow);

    frmGraphDialog &Editor() const { return *m_editor; }
    frmChangeAxes &Axes() const { return *m_axes; }

    void SetupEdit(qint32 editType, qint32 annotNr, const QString &text, qint32 color, qint32 code, double x1,
                   double y1, double x2, double y2, qint32 xPos, qint32 yPos) override;
    void SetupEditTitle(qint32 editType, const QString &text, bool bold, bool italic, bool underlined, qint32 xPos,
                        qint32 yPos) override;
    void InitAxisDialog(double xmin, double ymin, double xmax, double ymax) override;
    bool bAxisDialogLoaded() const override;
    void CloseAxisBox() override;

    // The main window's unload: the editor, then the axis dialog, each if loaded.
    void Unload();

private:
    frmGraphDialog *m_editor;
    frmChangeAxes *m_axes;
};

// Puts the dialogs into the graph windows the shell installs; the unload that
// was there before (the "Current Point" box's) still runs, first.
void InstallGraphDialogs(GraphWindows &windows, GraphDialogs &dialogs);
