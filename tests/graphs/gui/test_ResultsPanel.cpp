// The Results panel and the Tools row in a main window around the graph
// windows of a generated set, offscreen, with the scripted user interface.

#include "GeneratedSetWindows.h"
#include "dataset/DataSet.h"
#include "graphs/core/Graph.h"
#include "graphs/core/GraphHub.h"
#include "graphs/gui/GraphWindow.h"
#include "graphs/gui/ResultsPanel.h"
#include "graphs/gui/ToolsWindow.h"
#include "platform/chart/Chart.h"
#include "support/RecordingUserInterface.h"
#include "support/TempDir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The main window, MDI area and panel come from GeneratedSetWindows. The panel is hidden after
// setup, so its visibility is left to the results, and a tools row is added with the main window
// as parent.
class ResultsPanelTest : public generatedsetwindows::GeneratedSetWindows
{
protected:
    void SetUp() override
    {
        GeneratedSetWindows::SetUp();
        panel->hide();
        tools = new ToolsWindow(*hub, &main);
    }

    // Two clicked points of a graph, in the mode the menu item chose.
    void measure(qint32 nr, void (GraphWindow::*menuItem)(), qint32 i1, qint32 i2)
    {
        // The pointer to a member chooses the mode. The two clicks then go in as the chart's point
        // signals, with no mouse input involved.
        GraphWindow &w = window(nr);
        (w.*menuItem)();
        emit w.chart().dataPointClicked(i1);
        emit w.chart().dataPointClicked(i2);
    }

    QString cell(int row, int column) const
    {
        const QTableWidgetItem *item = panel->table()->item(row, column);
        return item ? item->text() : QStringLiteral("<none>");
    }

    ToolsWindow *tools = nullptr;
};

// Column order as the tests index the table's columns.
enum Column { GraphCol, MethodCol, TimeCol, PointsCol, ValueCol, FitCol, StateCol };

} // namespace

TEST_F(ResultsPanelTest, EachMeasurementIsListedAndAnEditPutsEarlierOnesOutOfDate)
{
    EXPECT_FALSE(panel->isVisibleTo(&main)) << "no results, no panel";

    measure(1, &GraphWindow::menuVOD2pt, 700, 900);
    ASSERT_TRUE(panel->isVisibleTo(&main));
    ASSERT_EQ(panel->table()->rowCount(), 1);
    EXPECT_EQ(cell(0, GraphCol), "gw - Channel 1");
    EXPECT_EQ(cell(0, MethodCol), "VOD from 2 points");
    EXPECT_EQ(cell(0, PointsCol), "2");
    const double x1 = graph(1).X()[700], x2 = graph(1).X()[900];
    // The speed is the absolute value rise over time gap, times 1000, shown with one decimal. For
    // example, a rise of 3 over a gap of 2 gives 1500.0 m/s.
    const double v = std::abs((graph(1).Y()[900] - graph(1).Y()[700]) / (x2 - x1)) * 1000.0;
    EXPECT_EQ(cell(0, ValueCol), QStringLiteral("%1 m/s").arg(v, 0, 'f', 1));
    EXPECT_TRUE(cell(0, TimeCol).endsWith(" ms")) << cell(0, TimeCol).toStdString();
    EXPECT_EQ(cell(0, StateCol), "");

    measure(2, &GraphWindow::menuVODLR, 10, 40);
    ASSERT_EQ(panel->table()->rowCount(), 2);
    EXPECT_EQ(cell(1, GraphCol), "gw - " + window(2).caption());
    EXPECT_EQ(cell(1, MethodCol), "VOD by linear regression");

    window(2).menuRemoveBadPt();
    // Removing a point from graph 2 makes only that graph's earlier result out of date, and its
    // value cell turns italic.
    emit window(2).chart().dataPointClicked(20);
    EXPECT_EQ(cell(1, StateCol), "out of date");
    EXPECT_EQ(cell(0, StateCol), "") << "another graph's edit leaves it alone";
    EXPECT_EQ(panel->table()->item(1, ValueCol)->font().italic(), true);

    // Copy takes the selected rows, or all of them.
    panel->copyToClipboard();
    EXPECT_EQ(ui.clipboard, resultRowsAsText(hub->resultRows()));
    // Two rows listed give three line ends when all are copied, and selecting one row drops one
    // line end.
    EXPECT_EQ(ui.clipboard.count(QStringLiteral("\r\n")), 3);
    panel->table()->selectRow(1);
    panel->copyToClipboard();
    EXPECT_EQ(ui.clipboard.count(QStringLiteral("\r\n")), 2);
    EXPECT_TRUE(ui.clipboard.contains("\tout of date\r\n"));
}

TEST_F(ResultsPanelTest, ResultsComeBackWithTheSetAfterReopening)
{
    measure(1, &GraphWindow::menuCalcDelay, 300, 500);
    measure(2, &GraphWindow::menuVOD2pt, 10, 40);
    window(2).menuRemoveBadPt();
    emit window(2).chart().dataPointClicked(25);
    const std::vector<ResultRow> before = panel->rows();
    ASSERT_EQ(before.size(), 2u);

    // Closing the set empties the table and hides the panel again.
    hub->closeAllDataSets();
    EXPECT_EQ(panel->table()->rowCount(), 0);
    EXPECT_FALSE(panel->isVisibleTo(&main));

    // Reopening brings back the same rows from the set, including the out-of-date state of the
    // edited graph's result.
    open();
    EXPECT_TRUE(panel->isVisibleTo(&main));
    EXPECT_EQ(panel->rows(), before);
    EXPECT_EQ(cell(1, StateCol), "out of date");
}

TEST_F(ResultsPanelTest, TheToolsSitAboveTheGraphWindowsAndGiveTheKeysBackToTheGraph)
{
    tools->setShown(true);
    QCoreApplication::processEvents();
    ASSERT_TRUE(tools->isVisible());
    const QRect toolsRect(tools->mapTo(&main, QPoint()), tools->size());
    const QRect areaRect(area->mapTo(&main, QPoint()), area->size());
    // The tools row must lie wholly above the MDI area, with no overlap.
    EXPECT_FALSE(toolsRect.intersects(areaRect));
    EXPECT_LE(toolsRect.bottom(), areaRect.top());

    measure(1, &GraphWindow::menuCalcDelay, 300, 500); // shows the panel, whose table takes the keys
    hub->setCurrentGraph(ds->dataSetNr(), 1);
    main.activateWindow();
    // The table holds the focus before the button press, so the check below shows the press moving
    // the focus away from it.
    panel->table()->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), panel->table());

    QTest::mouseClick(tools->buttonNamed("ZoomGraph"), Qt::LeftButton);
    // The press hands the focus to the chart of the current graph and puts it in zoom mode.
    EXPECT_EQ(QApplication::focusWidget(), &window(1).chart());
    EXPECT_TRUE(window(1).chart().zoomMode());
}
