/*
 * Places the child windows of an MDI area as tiles, as a cascade or as rows of icons, by computing
 * each child's rectangle in viewport coordinates and setting it directly. Tiling and cascading
 * take only the visible, non-minimised children, in creation order. They shrink the usable height
 * by the band the minimised windows occupy, so the icons stay uncovered. Arranging icons moves
 * only the minimised children.
 */
#include "shell/gui/MdiArrangement.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtMath>

namespace MdiArrangement {

namespace {

// The children to lay out are the visible, non-minimised ones, listed in the order they were
// created.
QList<QMdiSubWindow *> openWindows(QMdiArea &area)
{
    QList<QMdiSubWindow *> windows;
    for (QMdiSubWindow *window : area.subWindowList(QMdiArea::CreationOrder)) {
        if (window->isVisible() && !window->isMinimized())
            windows << window;
    }
    return windows;
}

// The height the minimised windows take at the bottom of the area.
int iconRowsHeight(QMdiArea &area)
{
    // Starts at the full viewport height, so with no minimised window the result is 0; otherwise
    // the highest icon top decides, e.g. a viewport of 600 with icons at y 570 gives 30.
    int top = area.viewport()->height();
    for (QMdiSubWindow *window : area.subWindowList()) {
        if (window->isVisible() && window->isMinimized())
            top = qMin(top, window->y());
    }
    return area.viewport()->height() - top;
}

} // namespace

void tile(QMdiArea &area, bool horizontally)
{
    const QList<QMdiSubWindow *> windows = openWindows(area);
    const int n = int(windows.size());
    if (n == 0)
        return;
    // The space is never less than 1 pixel high, so the cells keep a positive height even when the
    // icon rows fill the whole viewport.
    const QRect space(0, 0, area.viewport()->width(), qMax(1, area.viewport()->height() - iconRowsHeight(area)));
    // Two windows share one band; more go into a grid of bands.
    const int bands = n <= 2 ? 1 : qMax(2, int(qFloor(qSqrt(n))));
    int placed = 0;
    for (int band = 0; band < bands; ++band) {
        // The first n % bands bands take one extra window: 7 windows give bands = max(2,
        // floor(sqrt 7)) = 2, so band 0 holds 4 and band 1 holds 3.
        const int inBand = n / bands + (band < n % bands ? 1 : 0);
        for (int i = 0; i < inBand; ++i, ++placed) {
            QRect cell;
            if (horizontally) {
                // Horizontally the bands are columns and the windows stack inside each. Each edge
                // is computed from the full width, so rounding leaves no gaps: a width of 1000 in
                // 3 bands gives columns 0–332, 333–665 and 666–999.
                const int x0 = space.width() * band / bands, x1 = space.width() * (band + 1) / bands;
                const int y0 = space.height() * i / inBand, y1 = space.height() * (i + 1) / inBand;
                cell = QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
            } else {
                const int y0 = space.height() * band / bands, y1 = space.height() * (band + 1) / bands;
                const int x0 = space.width() * i / inBand, x1 = space.width() * (i + 1) / inBand;
                cell = QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
            }
            // Restored first, so a maximised child takes the cell as its normal geometry.
            windows[placed]->showNormal();
            windows[placed]->setGeometry(cell);
        }
    }
}

void cascade(QMdiArea &area)
{
    const QList<QMdiSubWindow *> windows = openWindows(area);
    if (windows.isEmpty())
        return;
    const int step = 26;
    const QSize space(area.viewport()->width(), qMax(1, area.viewport()->height() - iconRowsHeight(area)));
    const int steps = int(windows.size()) - 1;
    // All windows share one size, shrunk by the total offset so the last one still ends inside,
    // but never below 320×220; e.g. 4 windows in 1000×700 get 3 steps of 26 and a size of 922×622.
    const QSize size(qMax(320, space.width() - steps * step), qMax(220, space.height() - steps * step));
    int offset = 0;
    for (QMdiSubWindow *window : windows) {
        window->showNormal();
        window->setGeometry(QRect(QPoint(offset, offset), size));
        // Raising in list order leaves the last-created window on top.
        window->raise();
        // Past the bottom, start again at the top.
        offset = offset + step + size.height() > space.height() ? 0 : offset + step;
    }
}

void arrangeIcons(QMdiArea &area)
{
    const int areaWidth = area.viewport()->width();
    int x = 0;
    int bottom = area.viewport()->height();
    int rowHeight = 0;
    for (QMdiSubWindow *window : area.subWindowList()) {
        if (!window->isMinimized())
            continue;
        const QSize size = window->size();
        // A row wraps when the next icon would pass the right edge, except for the first icon of a
        // row, which always goes in; the new row sits above the tallest icon of the row before.
        if (x > 0 && x + size.width() > areaWidth) {
            x = 0;
            bottom -= rowHeight;
            rowHeight = 0;
        }
        // Each icon is placed with its bottom edge on the current row's bottom line.
        window->move(x, bottom - size.height());
        x += size.width();
        rowHeight = qMax(rowHeight, size.height());
    }
}

} // namespace MdiArrangement
