/*
 * Tests the Current Point box as the shell installs it through installPointsBox, driven by points
 * picked through the hub. The fixture installs the box into the seam and, where a test asks, opens
 * a generated osv set whose first channel is a probe and whose second is on a scope input, with
 * graph 1 of set 1 made current. Setting a picked point shows the box, the select buttons copy the
 * picked point into point 1 or 2, and the measurement buttons send GraphMessages to the current
 * graph's headless view. Refusals go to the recording user interface as messages, which the tests
 * compare by exact text.
 */
#include "graphs/core/HubFixture.h"
#include "graphs/gui/CurrentPointBox.h"
#include "shell/gui/GraphWindowsSeam.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

using namespace hubtest;

namespace {

// The tests compare against these exact texts, so they must match what the box says word for word.
const QString kClickFirst = "You must click on a data point in the current graph before this button will work.";
const QString kBothPoints = "Both Point 1 and Point 2 must be set to use this function.";
const QString kVodOnly = "This function is only available for VOD graphs.";

// The box installed the way the shell installs it, over headless graph windows.
class PointsBox : public ::testing::Test
{
protected:
    PointsBox()
    {
        GraphWindows windows;
        installPointsBox(windows, box);
        seam.install(windows);
    }
    ~PointsBox() override
    {
        hub.closeAllDataSets();
        seam.install({});
    }

    // Channel 1 records a probe, channel 2 a sensor on a scope input.
    DataSet &openProbeAndScope()
    {
        DatasetGen::DatasetSpec spec;
        spec.kind = "osv";
        // The second channel, index 1, is put on a scope input, which makes graph 2 a graph that
        // is not VOD.
        spec.channels.resize(2);
        spec.channels[1].scope = true;
        const auto set = DatasetGen::generateDataset(dir.path(), "mixed", spec);
        // A failed open prints the hub's reason.
        EXPECT_TRUE(hub.OpenDataSet(set.settingsFile, true)) << hub.lastOpenFailure().toStdString();
        hub.setCurrentGraph(1, 1);
        return *hub.dataSet(1);
    }

    void click(const char *name)
    {
        QAbstractButton *button = box.findChild<QAbstractButton *>(name);
        // A failing ASSERT here returns only from this helper, so the calling test carries on.
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QString field(const char *name) const { return box.findChild<QLineEdit *>(name)->text(); }
    QString tooltip(const char *name) const { return box.findChild<QAbstractButton *>(name)->toolTip(); }

    TempDir dir;
    RecordingUserInterface ui;
    GraphWindowsSeam seam;
    GraphHub hub{ui, seam.factory(), &seam, seam.PointsBox()};
    QWidget owner;
    // Declared last, the box is built after the hub and its owner widget and destroyed before
    // them.
    CurrentPointBox box{hub, ui, &owner};
};

} // namespace

TEST_F(PointsBox, PickedAndSelectedPointsShowAndTheMeasurementsGoToTheCurrentGraph)
{
    DataSet &ds = openProbeAndScope();
    EXPECT_EQ(box.windowTitle(), "Current Point");

    // With nothing picked, selecting says to click first, and a measurement with neither point set
    // says both are needed.
    click("cmdSelectPt1");
    click("cmdDeltaT");
    EXPECT_EQ(ui.messageTexts(), QStringList({kClickFirst, kBothPoints}));

    // Setting a picked point is what shows the box.
    hub.picks().setPickedPoint(1.5, 2.25);
    ASSERT_TRUE(box.isVisible());
    // The clicked point shows four decimals of time and five of Y, and a selected point shows six
    // of Y.
    EXPECT_EQ(field("txtClickedPt"), "1.5000 ms, 2.25000 m");
    click("cmdSelectPt1");
    EXPECT_EQ(field("txtSelectedPt_1"), "1.5000 ms, 2.250000 m");
    // Delta Y with only point 1 set is refused, which makes the third message.
    click("cmdDeltaY");
    EXPECT_EQ(ui.messages.size(), 3u);

    hub.picks().setPickedPoint(3.125, -4.5);
    click("cmdSelectPt2");
    EXPECT_EQ(field("txtSelectedPt_2"), "3.1250 ms, -4.500000 m");
    EXPECT_EQ(field("txtSelectedPt_1"), "1.5000 ms, 2.250000 m");

    // Counting the view's messages first lets the comparison cover only the four sent by these
    // clicks.
    const size_t before = view(ds, 1).messages().size();
    for (const char *name : {"cmdVod2pt", "cmdVodLR", "cmdDeltaT", "cmdDeltaY"})
        click(name);
    const std::vector<GraphMessage> &received = view(ds, 1).messages();
    EXPECT_EQ(std::vector<GraphMessage>(received.begin() + qint64(before), received.end()),
              std::vector<GraphMessage>({GraphMessage::VodTwoPoints, GraphMessage::VodLinearRegression,
                                         GraphMessage::DeltaT, GraphMessage::DeltaY}));
    // With both points set, the measurements go to the graph and add no message.
    EXPECT_EQ(ui.messages.size(), 3u);

    // Copy puts the current point's text on the clipboard and adds one message.
    click("cmdCopy");
    EXPECT_TRUE(ui.clipboard.contains("3.1250 ms, -4.50000"));
    EXPECT_EQ(ui.messageTexts().size(), 4);
}

TEST_F(PointsBox, VodButtonsRefuseOnAGraphThatIsNotVod)
{
    DataSet &ds = openProbeAndScope();
    // Graph 2 is the scope channel, so the VOD buttons refuse it. Delta T is not a VOD measurement
    // and still reaches its view.
    hub.setCurrentGraph(1, 2);
    hub.picks().setPickedPoint(1.0, 1.0);
    click("cmdSelectPt1");
    hub.picks().setPickedPoint(2.0, 3.0);
    click("cmdSelectPt2");
    const std::vector<GraphMessage> before = view(ds, 2).messages();

    click("cmdVod2pt");
    click("cmdVodLR");
    EXPECT_EQ(ui.messageTexts(), QStringList({kVodOnly, kVodOnly}));
    EXPECT_EQ(view(ds, 2).messages(), before);
    click("cmdDeltaT");
    EXPECT_EQ(view(ds, 2).messages().back(), GraphMessage::DeltaT);
}

TEST_F(PointsBox, ButtonsExplainThemselves)
{
    EXPECT_EQ(tooltip("cmdSelectPt1"), "Set the current point to be point 1");
    EXPECT_EQ(tooltip("cmdSelectPt2"), "Set the current point to be point 2");
    EXPECT_EQ(tooltip("cmdDeltaT"), "Calculate and show the time between Point 1 and 2");
    EXPECT_EQ(tooltip("cmdDeltaY"), "Calculate and show the difference in Y values of the 2 chosen points");
    EXPECT_EQ(tooltip("cmdVod2pt"), "Calculate the VOD between the 2 points by connecting them.");
    EXPECT_EQ(tooltip("cmdVodLR"), "Calculate the VOD between the 2 points using Linear Regression");
    EXPECT_EQ(tooltip("cmdCopy"),
              "Copy the current point and the results of the most recent calculation to the clipboard.");
    // These two buttons are checked by text, while the other five must carry an icon.
    EXPECT_EQ(box.findChild<QAbstractButton *>("cmdVod2pt")->text(), "2pt VOD");
    EXPECT_EQ(box.findChild<QAbstractButton *>("cmdVodLR")->text(), "LR VOD");
    for (const char *name : {"cmdSelectPt1", "cmdSelectPt2", "cmdDeltaT", "cmdDeltaY", "cmdCopy"})
        EXPECT_FALSE(box.findChild<QAbstractButton *>(name)->icon().isNull()) << name;
}

TEST_F(PointsBox, ClosingOnlyHidesUntilClosingIsAllowed)
{
    openProbeAndScope();
    hub.picks().setPickedPoint(1.5, 2.25);
    click("cmdSelectPt1");
    // While closing is not allowed, close() returns false, the box only hides, and it counts as
    // still loaded.
    EXPECT_FALSE(box.close());
    EXPECT_FALSE(box.isVisible());
    EXPECT_TRUE(box.everLoaded());

    // Reopening keeps the selected point but clears the clicked-point field.
    hub.openPointsWindow();
    ASSERT_TRUE(box.isVisible());
    EXPECT_EQ(field("txtClickedPt"), "");
    EXPECT_EQ(field("txtSelectedPt_1"), "1.5000 ms, 2.250000 m");

    // Once closing is allowed, the close is accepted, the box is no longer loaded, and its fields
    // are cleared.
    hub.picks().setAllowCloseShowPts(true);
    EXPECT_TRUE(box.close());
    EXPECT_FALSE(box.everLoaded());
    EXPECT_EQ(field("txtSelectedPt_1"), "");
}
