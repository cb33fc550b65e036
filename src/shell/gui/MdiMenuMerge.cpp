#include "shell/gui/MdiMenuMerge.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>

namespace {

QMenuBar *ownBar(const QMdiSubWindow *window)
{
    if (!window || !window->widget())
        return nullptr;
    return window->widget()->findChild<QMenuBar *>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

MdiMenuMerge::MdiMenuMerge(QMainWindow &main, QMdiArea &area)
    : QObject(&main), m_main(main), m_area(area), m_own(main.menuBar()->actions())
{
    connect(&area, &QMdiArea::subWindowActivated, this, &MdiMenuMerge::follow);
}

void MdiMenuMerge::refresh()
{
    follow(m_area.activeSubWindow());
}

void MdiMenuMerge::follow(QMdiSubWindow *window)
{
    // The main window losing the focus to a dialog leaves the child current.
    if (!window)
        window = m_area.currentSubWindow();
    for (QMdiSubWindow *child : m_area.subWindowList()) {
        if (QMenuBar *bar = ownBar(child))
            bar->hide();
    }
    const QMenuBar *bar = ownBar(window);
    showMenus(bar ? bar->actions() : m_own);
}

void MdiMenuMerge::showMenus(const QList<QAction *> &menus)
{
    QMenuBar *mainBar = m_main.menuBar();
    if (mainBar->actions() == menus)
        return;
    // Taken out, not cleared: clearing would delete the main window's own plain items.
    for (QAction *action : mainBar->actions())
        mainBar->removeAction(action);
    mainBar->addActions(menus);
}
