#pragma once

#include <QList>
#include <QObject>

class QAction;
class QMainWindow;
class QMdiArea;
class QMdiSubWindow;

// One menu bar at a time: while a child window that has a menu bar of its own
// is current, its menus take the place of the main window's in the main
// window's menu bar, and the child's own bar stays hidden; with no child
// current the main window's menus come back.
class MdiMenuMerge : public QObject
{
public:
    MdiMenuMerge(QMainWindow &main, QMdiArea &area);

    // Shows the menus of the current child; call after children were added.
    void refresh();

private:
    void follow(QMdiSubWindow *window);
    void showMenus(const QList<QAction *> &menus);

    QMainWindow &m_main;
    QMdiArea &m_area;
    QList<QAction *> m_own;
};
