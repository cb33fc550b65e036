/*
 * Tests the axis-limits dialog as the shell installs it, over one hand-made data set whose graph
 * windows are headless and keep whatever limits they are given. The fixture fills a GraphWindows
 * set with the dialog hooks and an unload callback that records "points box". It hands that set to
 * the seam, opens the set and makes graph 1 of set 1 current. The destructor closes the sets and
 * installs an empty set. The helpers type into and read back the four limit boxes by object name,
 * always in the order minimum X, minimum Y, maximum X, maximum Y. They also read the same four
 * values back from the headless view, so each test compares what the dialog shows with what the
 * graph got.
 */
#include "graphs/core/HubFixture.h"
#include "graphs/gui/GraphDialogs.h"
#include "graphs/gui/AxisLimitsDialog.h"
#include "graphs/gui/AnnotationEditor.h"
#include "shell/gui/GraphWindowsSeam.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace hubtest;

namespace {

using Limits = std::array<double, 4>; // minimum X, minimum Y, maximum X, maximum Y

// The dialogs installed the way the shell installs them, over one data set
// with headless graph windows, which keep the limits they are given.
class AxisDialog : public ::testing::Test
{
protected:
    AxisDialog()
    {
        GraphWindows windows;
        // Recording the callback lets the last test check that the main window's unload reaches
        // the points box as well as the two dialogs.
        windows.unloadDialogs = [this] { unloads << "points box"; };
        installGraphDialogs(windows, dialogs);
        // The seam gets the set only after installGraphDialogs has filled it, so the hub sees the
        // dialog hooks through the seam.
        seam.install(windows);
        // A known main-window frame lets the opening test check that the dialog lines up with its
        // top-right corner.
        main.setGeometry(100, 80, 700, 500);
        // The set holds 100 samples, all 500, written into the fixture's temporary directory.
        EXPECT_TRUE(hub.OpenDataSet(writeHandMadeSet(dir, std::vector<quint16>(100, 500)), true));
        hub.setCurrentGraph(1, 1);
    }
    ~AxisDialog() override
    {
        hub.closeAllDataSets();
        // An empty set leaves the seam with no hooks into this fixture's dialogs, which are
        // destroyed right after this body runs.
        seam.install({});
    }

    QLineEdit *box(const char *name) const { return axes().findChild<QLineEdit *>(name); }
    void click(const char *name) { QTest::mouseClick(axes().findChild<QAbstractButton *>(name), Qt::LeftButton); }
    // QString::number keeps at most six significant digits, so 40.125 is typed as "40.125" and 5
    // as "5".
    void type(const Limits &limits)
    {
        QStringList texts;
        for (double limit : limits)
            texts << QString::number(limit);
        type(texts);
    }
    // The list needs at least four entries, taken in the Limits order.
    void type(const QStringList &texts)
    {
        box("txtMinX")->setText(texts[0]);
        box("txtMinY")->setText(texts[1]);
        box("txtMaxX")->setText(texts[2]);
        box("txtMaxY")->setText(texts[3]);
    }
    QStringList shown() const
    {
        return {box("txtMinX")->text(), box("txtMinY")->text(), box("txtMaxX")->text(), box("txtMaxY")->text()};
    }
    // The view's values come back reordered into the Limits order: XStart, YMin, XEnd, YMax.
    Limits graphLimits()
    {
        HeadlessGraphView &v = view(*hub.dataSet(1), 1);
        return {v.graphValuePE(GraphValue::XStart), v.graphValuePE(GraphValue::YMin), v.graphValuePE(GraphValue::XEnd), v.graphValuePE(GraphValue::YMax)};
    }
    AxisLimitsDialog &axes() const { return dialogs.axes(); }

    TempDir dir;
    RecordingUserInterface ui;
    QStringList unloads;
    GraphWindowsSeam seam;
    // Members are built in declaration order, so seam exists before the hub takes its factory and
    // points box, and the hub, ui and main exist before the dialogs.
    GraphHub hub{ui, seam.factory(), &seam, seam.PointsBox()};
    QWidget main;
    GraphDialogs dialogs{hub, ui, &main};
};

} // namespace

TEST_F(AxisDialog, OpensBesideTheGraphsWithTheVisibleRanges)
{
    // The arguments are minimum X, minimum Y, maximum X, maximum Y, the same order as the boxes.
    hub.openAxisDialog(-0.5, -12.25, 1.023456789, 300);
    ASSERT_TRUE(axes().isVisible());
    EXPECT_TRUE(hub.windows().axisDialogLoaded());
    EXPECT_EQ(axes().windowTitle(), "Change Axis Limits");
    EXPECT_FALSE(axes().isModal());
    EXPECT_TRUE(axes().windowFlags() & Qt::WindowStaysOnTopHint);
    // The boxes show at most six significant digits and at least one decimal place: 1.023456789
    // becomes "1.02346" and 300 becomes "300.0".
    EXPECT_EQ(shown(), QStringList({"-0.5", "-12.25", "1.02346", "300.0"}));
    // The dialog's frame shares the right and top edges of the main window's frame.
    EXPECT_EQ(axes().frameGeometry().right(), main.frameGeometry().right());
    EXPECT_EQ(axes().frameGeometry().top(), main.frameGeometry().top());

    QStringList captions;
    // Only direct children are inspected, and the captions are sorted, so the order in which the
    // labels were created does not matter.
    for (const QObject *child : axes().children()) {
        if (const auto *label = qobject_cast<const QLabel *>(child))
            captions << label->text();
    }
    captions.sort();
    EXPECT_EQ(captions, QStringList({"Maximum", "Minimum", "X-axis", "Y-axis"}));
    for (const char *button : {"cmdApply", "cmdUndo", "cmdExit"})
        EXPECT_NE(axes().findChild<QAbstractButton *>(button), nullptr) << button;

    // Entering a box selects all of it, for typing over.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::MouseFocusReason);
    // The focus event is sent straight to the box, and pending events are then processed so that
    // any deferred selection has run before the selected text is read.
    QApplication::sendEvent(box("txtMaxX"), &focusIn);
    QApplication::processEvents();
    EXPECT_EQ(box("txtMaxX")->selectedText(), "1.02346");
}

// The cases show that a comma and a point are both accepted as the decimal separator and that
// surrounding blanks are accepted. A minimum above its maximum is applied as typed. When boxes are
// bad, only the first one in the order minimum X, minimum Y, maximum X, maximum Y is reported, and
// the graph keeps its earlier limits.
TEST_F(AxisDialog, ApplyReadsTheBoxesInTheHubsOrderAndStopsAtTheFirstBadOne)
{
    struct Case
    {
        const char *name;
        QStringList texts; // minimum X, minimum Y, maximum X, maximum Y
        QString message;   // empty: the limits are set
        Limits limits;
    };
    const Limits before = {1, 2, 30, 40};
    const std::vector<Case> cases = {
        {"decimal comma", {"12,5", "-3", "40.25", "7"}, "", {12.5, -3, 40.25, 7}},
        {"decimal point", {"12.5", " -3 ", "40,25", "7"}, "", {12.5, -3, 40.25, 7}},
        {"minimum above maximum", {"50", "10", "20", "5"}, "", {50, 10, 20, 5}},
        {"minimum X", {"abc", "x", "x", "x"}, "Error in minimum X value.", before},
        {"minimum Y before maximum X", {"0", "1.2.3", "", "7"}, "Error in minimum Y value.", before},
        {"maximum X", {"0", "1", "", "7"}, "Error in maximum X value.", before},
        {"maximum Y", {"0", "1", "2", "7x"}, "Error in maximum Y value.", before},
    };
    hub.openAxisDialog(0, 0, 1, 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ui.messages.clear();
        // Each case starts from the same known limits, so a refused Apply can be told apart from
        // the previous case's success.
        hub.setCurAxisLimits(before[0], before[1], before[2], before[3]);
        type(c.texts);
        click("cmdApply");
        EXPECT_EQ(ui.messageTexts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(graphLimits(), c.limits);
        // The dialog stays open after Apply, whether the limits were taken or refused.
        EXPECT_TRUE(axes().isVisible());
    }

    // Enter applies too.
    type(Limits{3, 4, 5, 6});
    // Return in the last box applies the limits as the Apply button does.
    QTest::keyClick(box("txtMaxY"), Qt::Key_Return);
    EXPECT_EQ(graphLimits(), (Limits{3, 4, 5, 6}));
    EXPECT_TRUE(axes().isVisible());
}

TEST_F(AxisDialog, UndoPutsBackTheLimitsItWasOpenedWith)
{
    // Opening again replaces the limits that Undo goes back to, and a later Apply does not replace
    // them.
    hub.openAxisDialog(0, -1, 99, 1);
    hub.openAxisDialog(1.5, 2, 30, 40.125);
    type(Limits{5, 6, 7, 8});
    click("cmdApply");
    type(Limits{9, 9, 9, 9});
    click("cmdUndo");
    // Undo puts the opening limits back into the boxes, formatted as on opening, and into the
    // graph.
    EXPECT_EQ(shown(), QStringList({"1.5", "2.0", "30.0", "40.125"}));
    EXPECT_EQ(graphLimits(), (Limits{1.5, 2, 30, 40.125}));
    EXPECT_TRUE(ui.messages.empty());

    // With no data set left the graph is gone: said, not thrown.
    hub.closeAllDataSets();
    click("cmdApply");
    EXPECT_EQ(ui.messages.size(), 1u);
}

// Four routes unload the dialog: the Exit button, Escape in any box, the hub's closeAxisDialog,
// and a close() that the dialog accepts.
TEST_F(AxisDialog, ExitEscapeAndGraphActivationUnloadIt)
{
    hub.openAxisDialog(0, 0, 1, 1);
    click("cmdExit");
    EXPECT_FALSE(axes().isVisible());
    EXPECT_FALSE(hub.windows().axisDialogLoaded());

    hub.openAxisDialog(0, 0, 1, 1);
    QTest::keyClick(box("txtMinX"), Qt::Key_Escape);
    EXPECT_FALSE(hub.windows().axisDialogLoaded());

    hub.openAxisDialog(0, 0, 1, 1);
    hub.closeAxisDialog();
    EXPECT_FALSE(axes().isVisible());
    EXPECT_FALSE(hub.windows().axisDialogLoaded());

    hub.openAxisDialog(0, 0, 1, 1);
    EXPECT_TRUE(axes().close());
    EXPECT_FALSE(hub.windows().axisDialogLoaded());
}

TEST_F(AxisDialog, MainWindowUnloadClosesThePointsBoxFirstThenBothDialogs)
{
    hub.openAxisDialog(0, 0, 1, 1);
    // The annotation editor is opened on arrow number 2 with colour 255, so both dialogs are
    // loaded when the unload runs.
    hub.openEditDialog({.type = AnnotationEditType::Arrow, .number = 2, .color = 255}, 0, 0);
    ASSERT_TRUE(dialogs.editor().loaded());
    // This runs the unload hook the seam was given, which is the path the main window's unload
    // takes.
    seam.unloadDialogs();
    EXPECT_EQ(unloads, QStringList({"points box"}));
    EXPECT_FALSE(dialogs.editor().isVisible());
    EXPECT_FALSE(dialogs.editor().loaded());
    EXPECT_FALSE(axes().isVisible());
    EXPECT_FALSE(hub.windows().axisDialogLoaded());
}
