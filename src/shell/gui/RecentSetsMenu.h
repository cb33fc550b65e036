#pragma once

#include <QMenu>

class GraphHub;
class MainWindow;
class UserInterface;

// "Recent Sets" in the File menus: the last eight sets opened, newest first;
// choosing one opens it beside those open. A set that is gone is taken off.
class RecentSetsMenu : public QMenu
{
public:
    RecentSetsMenu(GraphHub &hub, UserInterface &ui, MainWindow &main);

    // Puts the list above the menu's last item (its Exit), once.
    void addTo(QMenu &fileMenu);

private:
    void fill();

    GraphHub &m_hub;
    UserInterface &m_ui;
    MainWindow &m_main;
};
