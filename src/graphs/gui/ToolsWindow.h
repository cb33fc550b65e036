#pragma once

#include "graphs/core/HubWindows.h"

#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QToolBar;
class GraphHub;
struct GraphWindows;

// "Tools": a row of buttons in a tool bar of the main window (floating above
// any other owner) whose buttons set what the mouse does on the current graph
// window, which keeps the keyboard focus. A press is a numbered
// message to that window through the hub; the hub's toolbar hooks only
// change which button looks pressed.
class ToolsWindow : public QWidget, public HubWindows
{
    Q_OBJECT

public:
    // owner: the main window, which the toolbar stays above.
    ToolsWindow(GraphHub &hub, QWidget *owner);

    void setShown(bool visible);
    // Forgets its place, so that the next showing places it by the main window again.
    void unload();

    void setToolbarToVibMode(bool inVibMode) override;
    void setZoomCursorOn() override;
    void setDataCursorOn() override;
    void resetToolbar() override;

    // The key of the button shown pressed.
    QString pressedKey() const;
    QAbstractButton *buttonNamed(const QString &key) const;

private:
    void buttonPressed(QAbstractButton *button);
    void showPressed(const QString &key);
    void placeByOwner();

    GraphHub &m_hub;
    QButtonGroup *m_buttons;
    bool m_placed = false;
    QToolBar *m_bar = nullptr; // the row of a main window that holds the tools
};

// Puts the toolbar into the graph windows the shell installs: the toolbar
// hooks of the hub, showing and unloading.
void installToolbar(GraphWindows &windows, ToolsWindow &toolbar);
