/*
 * Centres a dialog over an area of the main window and then, for placement, keeps its top-left
 * corner inside the screen's available area, 4 pixels in from the edge.
 */
#include "shell/gui/CentreInMainWindow.h"

#include <QMainWindow>
#include <QScreen>
#include <QWidget>

namespace {

constexpr int kScreenMargin = 4; // 50 twips, whole pixels

} // namespace

void centreInMainWindow(QWidget &dialog, const QWidget &area)
{
    const QSize size = dialog.isWindow() ? dialog.frameGeometry().size() : dialog.size();
    // Computed in the area's own coordinates. For example, a 400×300 dialog over an 800×600 area
    // gets (200, 150).
    QPoint topLeft((area.width() - size.width()) / 2, (area.height() - size.height()) / 2);
    if (dialog.isWindow())
        topLeft = area.mapToGlobal(topLeft);
    else if (dialog.parentWidget() && dialog.parentWidget() != &area)
        topLeft = dialog.parentWidget()->mapFrom(area.window(), area.mapTo(area.window(), topLeft));
    dialog.move(topLeft);
}

void placeInMainWindow(QWidget &dialog, const QMainWindow &mainWindow)
{
    // centralWidget() is dereferenced, so the main window must have one.
    centreInMainWindow(dialog, *mainWindow.centralWidget());
    if (const QScreen *screen = mainWindow.screen()) {
        const QRect available = screen->availableGeometry();
        // Only pushes the dialog right or down; a dialog already further in is left where centring
        // put it.
        dialog.move(qMax(dialog.pos().x(), available.left() + kScreenMargin),
                    qMax(dialog.pos().y(), available.top() + kScreenMargin));
    }
}
