#pragma once

#include "graphs/core/HubWindows.h"

#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class GraphHub;
struct GraphWindows;

// "Tools": a small window floating above the main window whose buttons set
// what the mouse does on the current graph window. A press is a numbered
// message to that window through the hub; the hub's toolbar hooks only
// change which button looks pressed.
class ToolsWindow : public QWidget, public HubWindows
{
    Q_OBJECT

public:
    // owner: the main window, which the toolbar stays above.
    ToolsWindow(GraphHub &hub, QWidget *owner);

    void SetVisible(bool visible);
    // Forgets its place, so that the next showing places it by the main window again.
    void Unload();

    void SetToolbarToVibMode(bool inVibMode) override;
    void SetZoomCursorOn() override;
    void SetDataCursorOn() override;
    void ResetToolbar() override;

    // The key of the button shown pressed.
    QString sPressedKey() const;
    QAbstractButton *Button(const QString &key) const;

private:
    void ButtonPressed(QAbstractButton *button);
    void ShowPressed(const QString &key);
    void PlaceByOwner();

    GraphHub &m_hub;
    QButtonGroup *m_buttons;
    bool m_placed = false;
};

// Puts the toolbar into the graph windows the shell installs: the toolbar
// hooks of the hub, showing and unloading.
void InstallToolbar(GraphWindows &windows, ToolsWindow &toolbar);
