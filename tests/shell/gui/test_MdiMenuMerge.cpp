// One menu bar at a time: the current child window's menus stand in the main
// window's bar, its own bar hidden, and the main window's come back without one.

#include "shell/gui/MdiMenuMerge.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A child with a menu bar in its layout, as a graph window has.
QWidget *childWithMenus(const QString &menu)
{
    auto *child = new QWidget;
    auto *layout = new QVBoxLayout(child);
    auto *bar = new QMenuBar(child);
    bar->addMenu(menu)->addAction(QStringLiteral("Unzoom"), QKeySequence(Qt::CTRL | Qt::Key_U), [] {});
    layout->setMenuBar(bar);
    layout->addWidget(new QWidget(child));
    return child;
}

QStringList menuTitles(const QMenuBar *bar)
{
    QStringList titles;
    for (const QAction *action : bar->actions())
        titles << action->text();
    return titles;
}

} // namespace

TEST(MdiMenuMerge, TheCurrentChildsMenusStandInTheMainBarAndTheOwnOnesComeBack)
{
    QMainWindow main;
    auto *area = new QMdiArea;
    main.setCentralWidget(area);
    main.menuBar()->addMenu(QStringLiteral("&File"));
    QAction *plain = main.menuBar()->addAction(QStringLiteral("&Analyze"));
    MdiMenuMerge merge(main, *area);
    main.resize(800, 600);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));

    QMdiSubWindow *first = area->addSubWindow(childWithMenus(QStringLiteral("&Graph")));
    QMdiSubWindow *second = area->addSubWindow(childWithMenus(QStringLiteral("&Edit")));
    first->show();
    second->show();
    second->showMaximized();
    area->setActiveSubWindow(second);
    merge.refresh();
    EXPECT_EQ(menuTitles(main.menuBar()), QStringList{"&Edit"});
    for (QMdiSubWindow *w : {first, second})
        EXPECT_TRUE(w->widget()->findChild<QMenuBar *>()->isHidden()) << "two menu bars";

    area->setActiveSubWindow(first);
    EXPECT_EQ(menuTitles(main.menuBar()), QStringList{"&Graph"});

    delete first;
    delete second;
    merge.refresh();
    EXPECT_EQ(menuTitles(main.menuBar()), (QStringList{"&File", "&Analyze"}));
    EXPECT_EQ(main.menuBar()->actions().last(), plain) << "the main window's own item survives";
}
