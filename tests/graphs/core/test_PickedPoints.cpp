// Point picking: the picked and selected points of each graph, what the
// "Current Point" box shows, and the clipboard text.
#include "graphs/core/PickedPoints.h"
#include "graphs/core/PointsBoxView.h"
#include "support/RecordingUserInterface.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// The box's visibility and fields, written only while it is visible.
struct FakePointsBox : PointsBoxView
{
    // Once shown, the box counts as loaded even after it is hidden again.
    bool everLoaded() const override { return loaded; }
    bool shown() const override { return visible; }
    void setShown(bool v) override
    {
        visible = v;
        loaded = loaded || v;
    }
    void setClickedPtText(const QString &text) override { clicked = text; }
    // Point 1 goes to the first field, any other number to the second.
    void setSelectedPtText(int point, const QString &text) override { (point == 1 ? selected1 : selected2) = text; }
    void setAllowClose(bool allow) override { allowClose = allow; }

    bool loaded = false;
    bool visible = false;
    bool allowClose = false;
    QString clicked, selected1, selected2;
};

// picks writes its fields to the fake box and its clipboard text and messages to ui.
class PointPicking : public ::testing::Test
{
protected:
    RecordingUserInterface ui;
    FakePointsBox box;
    PickedPoints picks{ui, box};
};

// Before a click there is no point to select, so the box stays hidden.
TEST_F(PointPicking, SelectingBeforeAnyClickChangesNothing)
{
    picks.selectPickGraph(1, 1);
    picks.selectPoint(1);
    EXPECT_FALSE(picks.pickedPointSet());
    EXPECT_FALSE(picks.bothPointsSet());
    EXPECT_FALSE(picks.current().point1Set);
    EXPECT_FALSE(box.visible);
}

TEST_F(PointPicking, TwoClicksGiveTwoPoints)
{
    picks.selectPickGraph(2, 1);
    // The first click shows the box; the clicked field shows y with fewer digits than the selected
    // fields.
    picks.setPickedPoint(1.25, 3.5);
    EXPECT_TRUE(box.visible);
    EXPECT_EQ(box.clicked, "1.2500 ms, 3.50000");
    picks.selectPoint(1);
    picks.setPickedPoint(-0.5, 10.0);
    picks.selectPoint(2);
    // A number other than 1 or 2 is ignored.
    picks.selectPoint(3); // no such point
    EXPECT_EQ(box.selected1, "1.2500 ms, 3.500000");
    EXPECT_EQ(box.selected2, "-0.5000 ms, 10.000000");

    // twoPoints gives the selected points in the order 1, 2.
    const auto points = picks.twoPoints();
    ASSERT_TRUE(points.has_value());
    EXPECT_EQ(std::vector<double>({points->first.x(), points->first.y(), points->second.x(), points->second.y()}),
              std::vector<double>({1.25, 3.5, -0.5, 10.0}));
}

TEST_F(PointPicking, SwitchingGraphsRefreshesOrHidesTheBox)
{
    picks.selectPickGraph(1, 1);
    picks.setPickedPoint(1.0, 2.0);
    picks.selectPoint(1);
    picks.selectPickGraph(2, 1);
    picks.setPickedPoint(3.0, 4.0);
    picks.selectPoint(2);

    // Graph 3 has no picked point: the box stays, with that graph's (empty) fields.
    picks.selectPickGraph(3, 1);
    EXPECT_TRUE(box.visible);
    EXPECT_EQ(box.clicked, "");
    EXPECT_EQ(box.selected1, "");
    EXPECT_EQ(box.selected2, "");

    // A graph with a picked point hides the box and leaves its fields.
    picks.selectPickGraph(1, 1);
    EXPECT_FALSE(box.visible);
    EXPECT_EQ(box.selected1, "");

    // The same graph number of another data set is another record.
    picks.selectPickGraph(2, 2);
    EXPECT_FALSE(picks.pickedPointSet());
    picks.selectPickGraph(2, 1);
    EXPECT_TRUE(picks.pickedPointSet());
    // On this graph only point 2 was selected; point 1 was selected on graph 1.
    EXPECT_TRUE(picks.current().point2Set);
    EXPECT_FALSE(picks.current().point1Set);
}

// One record for each data set picked on graph 130, so 200 records.
TEST_F(PointPicking, TableGrowsWithGraphsAndDataSetsAndEmptiesOnReset)
{
    for (qint32 set = 1; set <= 200; ++set) {
        picks.selectPickGraph(130, set);
        picks.setPickedPoint(set, 1.0);
    }
    EXPECT_EQ(picks.recordCount(), 200);
    picks.selectPickGraph(130, 150);
    EXPECT_EQ(picks.current().pickedX, 150.0);

    // Made visible so the clearing of the clicked field by the reset can be seen.
    box.visible = true;
    picks.resetPickedPoints();
    EXPECT_EQ(picks.recordCount(), 0);
    EXPECT_FALSE(picks.pickedPointSet());
    EXPECT_EQ(box.clicked, "");
}

TEST_F(PointPicking, ClipboardTextWithAResult)
{
    picks.selectPickGraph(1, 1);
    picks.setPickedPoint(0.5, 1.0);
    picks.selectPoint(1);
    picks.setPickedPoint(0.75, 2.5);
    picks.selectPoint(2);
    picks.setPointInfo("VOD = 6350.0 m/s");
    picks.copyPointsToClipboard("m");

    // A leading CRLF, the two selected points with the unit, then the result, each line ending in
    // CRLF.
    EXPECT_EQ(ui.clipboard, "\r\n0.5000 ms, 1.000000 m\r\n0.7500 ms, 2.500000 m\r\nVOD = 6350.0 m/s\r\n");
    // Five parts: empty before the first CRLF and empty after the last.
    EXPECT_EQ(ui.clipboard.split("\r\n").size(), 5);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "  Message");
    EXPECT_EQ(ui.messages[0].text,
              "Current point information copied to the clipboard.\r\nIt can now be pasted to another application.");
}

TEST_F(PointPicking, ClipboardTextOfThePickedPointAlone)
{
    picks.selectPickGraph(1, 1);
    picks.copyPointsToClipboard("V");
    // Without a click the numbers are empty, but " ms" and the unit remain.
    EXPECT_EQ(ui.clipboard, "\r\n ms,  V\r\n");
    picks.setPickedPoint(-0.25, 3.141592);
    picks.copyPointsToClipboard("V");
    EXPECT_EQ(ui.clipboard, "\r\n-0.2500 ms, 3.14159 V\r\n");

    // With a result but an unset point, its numbers are empty.
    picks.selectPoint(2);
    picks.setPointInfo("dT = 1 ms");
    picks.copyPointsToClipboard("V");
    // With a result, the two selected points are written in place of the clicked one.
    EXPECT_EQ(ui.clipboard, "\r\n ms,  V\r\n-0.2500 ms, 3.141592 V\r\ndT = 1 ms\r\n");

    // The flag only passes through to the box.
    picks.setAllowCloseShowPts(true);
    EXPECT_TRUE(box.allowClose);
}

} // namespace
