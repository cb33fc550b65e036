// The message hub: data set numbering, closing, the current graph, relays
// and their busy flag, and the windows it drives.
#include "graphs/core/HubFixture.h"

#include <functional>

using namespace hubtest;

namespace {

// The shell windows as the hub drives them.
struct RecordingWindows : HubWindows
{
    // Each call is recorded as a string, so a test can compare the whole sequence in order.
    void setToolbarToVibMode(bool on) override { calls << QStringLiteral("vib %1").arg(int(on)); }
    void resetToolbar() override { calls << "reset toolbar"; }
    void setZoomCursorOn() override { calls << "zoom cursor"; }
    void setDataCursorOn() override { calls << "data cursor"; }
    // Records the four numbers and marks the dialog as loaded. closeAxisBox clears the mark, so a
    // close with no dialog loaded makes no call.
    void initAxisDialog(double a, double b, double c, double d) override
    {
        calls << QStringLiteral("axis %1 %2 %3 %4").arg(a).arg(b).arg(c).arg(d);
        axisLoaded = true;
    }
    bool axisDialogLoaded() const override { return axisLoaded; }
    void closeAxisBox() override
    {
        calls << "close axis";
        axisLoaded = false;
    }
    // Keeps the edit for an equality check and records where the dialog opens.
    void setupEdit(const AnnotationEdit &edit, qint32 x, qint32 y) override
    {
        edits.push_back(edit);
        calls << QStringLiteral("edit at %1,%2").arg(x).arg(y);
    }
    void showOpenSetDialog() override { calls << "open dialog"; }
    void setFileBoxForCopy(const QString &file) override { calls << "copy " + file; }

    QStringList calls;
    std::vector<AnnotationEdit> edits;
    bool axisLoaded = false;
};

// A window that sends a message of its own while it handles one.
class ReentrantView : public HeadlessGraphView
{
public:
    // Keeps references to the hub and to the caller's list of handled messages. Both must outlive
    // the view.
    ReentrantView(GraphHub &hub, std::vector<GraphMessage> &handled)
        : HeadlessGraphView(hub), m_hub(hub), m_handled(handled)
    {
    }
    void processMsg(GraphMessage code) override
    {
        m_handled.push_back(code);
        // Sends a second message while the hub is still handling Zoom. The hub's busy flag should
        // drop it.
        if (code == GraphMessage::Zoom)
            m_hub.sendCurGraphMsg(GraphMessage::ShowDataValue);
        HeadlessGraphView::processMsg(code);
    }

private:
    GraphHub &m_hub;
    std::vector<GraphMessage> &m_handled;
};

class MessageHub : public ::testing::Test, public HubFixture
{
protected:
    // A set of five codes with one event, written again for each call.
    QString setFile() { return writeHandMadeSetWithEvent(dir, {500, 510, 520, 530, 540}); }
};

TEST_F(MessageHub, DataSetsAreNumberedFromOneAndAFailureKeepsTheCount)
{
    const QString file = setFile();
    for (int n = 1; n <= 3; ++n) {
        ASSERT_TRUE(hub.OpenDataSet(file, true));
        EXPECT_EQ(hub.dataSetCount(), n);
        EXPECT_EQ(hub.dataSet(n)->dataSetNr(), n);
        EXPECT_EQ(graphOf(*hub.dataSet(n), 1)->dataSetNr(), n);
    }
    // A failed open leaves the count at 3 and slot 4 empty. The next good open then takes number
    // 4.
    EXPECT_FALSE(hub.OpenDataSet(dir.path("missing.kvp"), true));
    EXPECT_EQ(hub.dataSetCount(), 3);
    EXPECT_EQ(hub.dataSet(4), nullptr);
    ASSERT_TRUE(hub.OpenDataSet(file, true));
    EXPECT_EQ(hub.dataSet(4)->dataSetNr(), 4);

    // Closing everything resets the numbering, so the next set opened is number 1 again.
    hub.closeAllDataSets();
    EXPECT_FALSE(hub.anyDataSetOpen());
    EXPECT_EQ(hub.dataSet(1), nullptr);
    ASSERT_TRUE(hub.OpenDataSet(file, true));
    EXPECT_EQ(hub.dataSet(1)->dataSetNr(), 1);
}

TEST_F(MessageHub, ClosingWithNothingOpenOnlyHidesTheToolbar)
{
    // The toolbar is set visible first, so the test shows closing hides it even with no set open.
    ui.toolbarVisible = true;
    hub.closeAllDataSets();
    EXPECT_FALSE(ui.toolbarVisible);
    EXPECT_EQ(hub.dataSetCount(), 0);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(MessageHub, RelaysWithoutACurrentDataSetFail)
{
    // Each entry pairs the relay's name with a call that needs a current data set. The hub has
    // none open here.
    const std::vector<std::pair<const char *, std::function<void()>>> relays = {
        {"SendCurGraphMsg", [&] { hub.sendCurGraphMsg(GraphMessage::NormalMouse); }},
        {"FocusCurGraph", [&] { hub.focusCurGraph(); }},
        {"currentGraphSetting", [&] { hub.currentGraphSetting(GraphSetting::IsVod); }},
        {"currentGraphValue", [&] { hub.currentGraphValue(GraphValue::XStart); }},
        {"currentGraphString", [&] { hub.currentGraphString(GraphText::YUnits); }},
        {"SetCurGraphString", [&] { hub.setCurGraphString(GraphText::EventTitle, "x"); }},
        {"SetCurAxisLimits", [&] { hub.setCurAxisLimits(0, 0, 1, 1); }},
        {"SaveCurGraphAs", [&] { hub.saveCurGraphAs("x", 16); }},
        {"editCurGraph", [&] { hub.editCurGraph({.type = AnnotationEditType::Text, .number = 1, .text = "x"}); }},
        {"editCurGraphTitle", [&] { hub.editCurGraphTitle({.type = AnnotationEditType::MainTitle, .text = "x"}); }},
        {"currentTempPlotName", [&] { hub.currentTempPlotName(); }},
        {"SaveCurDataSet", [&] { hub.saveCurDataSet(); }},
        {"CopyPointsToClipboard", [&] { hub.copyPointsToClipboard(); }},
    };
    for (const auto &[name, relay] : relays) {
        SCOPED_TRACE(name);
        // Every relay must throw this number and text. The busy flag must be clear afterwards,
        // even though the call threw.
        try {
            relay();
            ADD_FAILURE() << "no error";
        } catch (const KvError &e) {
            EXPECT_EQ(e.number(), GraphHub::kErrNoCurrentDataSet);
            EXPECT_EQ(e.description(), "No data set is open.");
        }
        EXPECT_FALSE(hub.isBusy());
    }
}

TEST_F(MessageHub, BusyFlagDropsNestedMessagesAndClearsOnFailure)
{
    std::vector<GraphMessage> handled;
    // A separate hub whose windows are ReentrantView. Its messages are logged into handled.
    GraphHub reentrant(ui, [&](GraphHub &h) { return std::make_unique<ReentrantView>(h, handled); });
    ASSERT_TRUE(reentrant.OpenDataSet(setFile(), true));
    // Messages sent while the set opened are cleared, so only this test's messages are checked.
    handled.clear();
    reentrant.sendCurGraphMsg(GraphMessage::Zoom);
    EXPECT_EQ(handled, std::vector<GraphMessage>{GraphMessage::Zoom}); // the nested ShowDataValue was dropped
    EXPECT_FALSE(reentrant.isBusy());

    // Graph 99 does not exist, so the relay throws. The busy flag must still be cleared.
    reentrant.setCurrentGraph(1, 99);
    EXPECT_THROW(reentrant.sendCurGraphMsg(GraphMessage::NormalMouse), KvError);
    EXPECT_FALSE(reentrant.isBusy());
    reentrant.setCurrentGraph(1, 2);
    // After the failure, a message to a valid graph goes through, so the hub was not left busy.
    reentrant.sendCurGraphMsg(GraphMessage::NormalMouse);
    EXPECT_EQ(handled.back(), GraphMessage::NormalMouse);
}

TEST_F(MessageHub, CurrentGraphShowsTheToolbarAndSelectsItsPicks)
{
    RecordingWindows windows;
    // A hub with an empty view factory but with shell windows, so every window call is recorded.
    GraphHub shell(ui, {}, &windows);
    ASSERT_TRUE(shell.OpenDataSet(setFile(), true));
    shell.picks().setPickedPoint(1.0, 2.0);
    ui.toolbarVisible = false;
    windows.calls.clear();

    // Switching graph shows the toolbar and sets vibration mode off. Graph 2 has no picked point.
    shell.setCurrentGraph(1, 2);
    EXPECT_TRUE(ui.toolbarVisible);
    EXPECT_EQ(windows.calls, QStringList{"vib 0"});
    EXPECT_FALSE(shell.picks().pickedPointSet());
    shell.setCurrentGraph(1, 1);
    // Returning to graph 1 finds the point picked before the switch, so picks are kept per graph.
    EXPECT_TRUE(shell.picks().pickedPointSet());
}

TEST_F(MessageHub, WindowOperations)
{
    RecordingWindows windows;
    GraphHub shell(ui, {}, &windows);
    ASSERT_TRUE(shell.OpenDataSet(setFile(), true));
    DataSet &ds = *shell.dataSet(1);
    windows.calls.clear();

    // The dialog is not loaded yet, so this records nothing.
    shell.closeAxisDialog(); // not loaded: nothing
    shell.openAxisDialog(1, 2, 3, 4);
    shell.closeAxisDialog();
    shell.setZoomCursor();
    shell.setDataCursor();
    const AnnotationEdit line{.type = AnnotationEditType::LineStart,
                              .number = 3,
                              .text = "line",
                              .color = 255,
                              .thickness = LineThickness::Medium,
                              .x2 = 1,
                              .y2 = 1};
    shell.openEditDialog(line, 600, 900);
    // Saving the current set asks the shell to copy the set's settings file.
    shell.saveCurDataSet();
    // Resets the toolbar and sends Focus to the current graph's window, graph 1.
    shell.resetToolbarAndFocus();
    EXPECT_EQ(windows.calls, (QStringList{"axis 1 2 3 4", "close axis", "zoom cursor", "data cursor",
                                          "edit at 600,900", "copy " + ds.settingsFileName(),
                                          "reset toolbar"}));
    EXPECT_EQ(windows.edits, std::vector<AnnotationEdit>{line});
    EXPECT_EQ(view(ds, 1).messages().back(), GraphMessage::Focus);
    EXPECT_EQ(shell.currentTempPlotName(), ds.tempPlotName());

    shell.setPendingPlotName("chart.plot000");
    EXPECT_EQ(shell.pendingPlotName(), "chart.plot000");

    // This closes every set before showing the open dialog.
    shell.exitToOpenDialog();
    EXPECT_FALSE(shell.anyDataSetOpen());
    EXPECT_EQ(windows.calls.last(), "open dialog");
    shell.exitToIntro();
    EXPECT_EQ(ui.introBoxShown, 1);
}

TEST_F(MessageHub, CodeTables)
{
    // Lookup is by exact name. "showdelay" differs only in case and gives None, as do an unknown
    // key and the empty string.
    const std::pair<const char *, GraphMessage> keys[] = {
        {"NormalMouse", GraphMessage::NormalMouse},
        {"ZoomGraph", GraphMessage::Zoom},
        {"ShowDataValue", GraphMessage::ShowDataValue},
        {"DrawArrow", GraphMessage::DrawArrow},
        {"UnzoomGraph", GraphMessage::Unzoom},
        {"DrawLine", GraphMessage::DrawLine},
        {"PrintGraph", GraphMessage::Print},
        {"DrawText", GraphMessage::DrawText},
        {"CalcVOD", GraphMessage::CalcVod},
        {"ShowDelay", GraphMessage::ShowDelay},
        {"showdelay", GraphMessage::None},
        {"Open", GraphMessage::None},
        {"", GraphMessage::None},
    };
    for (const auto &[k, code] : keys)
        EXPECT_EQ(GraphHub::toolbarKeyCode(k), code) << k;

    // Each line-start kind maps to its thickness and back again.
    const std::pair<AnnotationKind, LineThickness> lines[] = {{AnnotationKind::ThinLineStart, LineThickness::Thin},
                                                              {AnnotationKind::MediumLineStart, LineThickness::Medium},
                                                              {AnnotationKind::ThickLineStart, LineThickness::Thick}};
    for (const auto &[kind, thickness] : lines) {
        EXPECT_TRUE(isLineStart(kind));
        EXPECT_EQ(thicknessOfLineStart(kind), thickness);
        EXPECT_EQ(lineStartOfThickness(thickness), kind);
    }
    // Kinds that do not start a line have no thickness.
    for (AnnotationKind other : {AnnotationKind::Text, AnnotationKind::ArrowHead, AnnotationKind::LineEnd}) {
        EXPECT_FALSE(isLineStart(other)) << qint32(other);
        EXPECT_FALSE(thicknessOfLineStart(other).has_value()) << qint32(other);
    }
    // No thickness has no line-start kind.
    EXPECT_FALSE(lineStartOfThickness(LineThickness::None).has_value());
}

} // namespace
