#include "shell/gui/CentreInMainWindow.h"

#include <QWidget>

void centreInMainWindow(QWidget &dialog, const QWidget &area)
{
    const QSize size = dialog.isWindow() ? dialog.frameGeometry().size() : dialog.size();
    QPoint topLeft((area.width() - size.width()) / 2, (area.height() - size.height()) / 2);
    if (dialog.isWindow())
        topLeft = area.mapToGlobal(topLeft);
    else if (dialog.parentWidget() && dialog.parentWidget() != &area)
        topLeft = dialog.parentWidget()->mapFrom(area.window(), area.mapTo(area.window(), topLeft));
    dialog.move(topLeft);
}
