// The arrangements of the graph windows inside the main window's MDI area.

#include "shell/gui/MdiArrangement.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

namespace {

// Fixture holding a shown 900 by 600 MDI area. Add puts in 640 by 420 subwindows, and Space is the
// viewport rectangle the arrangements must fill.
class MdiArrangementTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        area.resize(900, 600);
        area.show();
    }
    QMdiSubWindow *Add()
    {
        QMdiSubWindow *window = area.addSubWindow(new QWidget);
        window->resize(640, 420);
        window->show();
        return window;
    }
    // Placed at the origin because subwindow geometry is measured in viewport coordinates.
    QRect Space() const { return QRect(QPoint(0, 0), area.viewport()->size()); }

    QMdiArea area;
};

TEST_F(MdiArrangementTest, TilesFillTheAreaWithoutOverlap)
{
    struct Case
    {
        int windows;
        bool horizontally;
    };
    // The cases cover one window, two windows both ways, three, and five side by side.
    for (const Case c : {Case{1, true}, Case{2, true}, Case{2, false}, Case{3, true}, Case{5, false}}) {
        for (QMdiSubWindow *w : area.subWindowList())
            area.removeSubWindow(w);
        QList<QMdiSubWindow *> windows;
        for (int i = 0; i < c.windows; ++i)
            windows << Add();
        MdiArrangement::tile(area, c.horizontally);
        // The area is summed in 64 bits. With no overlap and every window inside the viewport, a
        // total equal to the viewport's area means the tiles leave no gap.
        qint64 covered = 0;
        for (int i = 0; i < windows.size(); ++i) {
            const QRect g = windows[i]->geometry();
            EXPECT_TRUE(Space().contains(g)) << c.windows << " window " << i;
            covered += qint64(g.width()) * g.height();
            for (int j = 0; j < i; ++j)
                EXPECT_FALSE(g.intersects(windows[j]->geometry())) << c.windows << ": " << i << " and " << j;
        }
        EXPECT_EQ(covered, qint64(Space().width()) * Space().height()) << c.windows;
    }
}

TEST_F(MdiArrangementTest, TwoHorizontalWindowsAreFullWidthAndCascadeKeepsTitlesVisible)
{
    QMdiSubWindow *a = Add();
    QMdiSubWindow *b = Add();
    MdiArrangement::tile(area, true);
    // Tiled horizontally, two windows stack one above the other at full width; tiled the other
    // way, they stand side by side at full height.
    EXPECT_EQ(a->width(), Space().width());
    EXPECT_EQ(b->width(), Space().width());
    EXPECT_LT(a->y(), b->y());
    MdiArrangement::tile(area, false);
    EXPECT_EQ(a->height(), Space().height());
    EXPECT_LT(a->x(), b->x());

    // Cascade places the later window right of and below the earlier one, with both inside the
    // viewport.
    MdiArrangement::cascade(area);
    EXPECT_TRUE(Space().contains(a->geometry()));
    EXPECT_TRUE(Space().contains(b->geometry()));
    EXPECT_GT(b->y(), a->y());
    EXPECT_GT(b->x(), a->x());
}

} // namespace
