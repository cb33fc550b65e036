/*
 * Tests the tools row installed the way the shell installs it: through the GraphWindowsSeam the
 * hub was built with, over headless graph windows whose received messages can be read. Each button
 * must send its message, followed by a Focus message, to the current graph alone. Exactly one
 * button shows as pressed, and the hub's cursor hooks may change it without sending anything. The
 * last test checks where the shell places the row over its owner and that it stays silent with no
 * set open.
 */
#include "graphs/core/HubFixture.h"
#include "graphs/gui/ToolsWindow.h"
#include "shell/gui/GraphWindowsSeam.h"

#include <QAbstractButton>
#include <QLayout>
#include <QTest>

using namespace hubtest;

namespace {

// The toolbar installed the way the shell installs it: through the seam the
// hub was made with, over headless graph windows.
class Toolbar : public ::testing::Test
{
protected:
    // The toolbar is put into the windows before they are handed to the seam, so the seam holds
    // them with the toolbar already in place.
    Toolbar()
    {
        GraphWindows windows;
        installToolbar(windows, toolbar);
        seam.install(windows);
    }
    ~Toolbar() override
    {
        // Sets are closed before the seam is emptied, so closing still goes through the installed
        // windows.
        hub.closeAllDataSets();
        seam.install({});
    }

    DataSet &openWithEventGraph()
    {
        // A hand-made set with event times 500 to 540. Graph 2 of set 1 is made current, so the
        // buttons act on it and not on graph 1.
        EXPECT_TRUE(hub.OpenDataSet(writeHandMadeSetWithEvent(dir, {500, 510, 520, 530, 540}), true));
        DataSet &ds = *hub.dataSet(1);
        hub.setCurrentGraph(1, 2);
        return ds;
    }

    QStringList keysInRow() const
    {
        QStringList keys;
        // Reads the buttons' object names in layout order, which is the order they sit in the row.
        for (int i = 0; i < toolbar.layout()->count(); ++i)
            keys << toolbar.layout()->itemAt(i)->widget()->objectName();
        return keys;
    }

    TempDir dir;
    RecordingUserInterface ui;
    GraphWindowsSeam seam;
    // Members are built in the order declared. The seam exists before the hub takes its factory,
    // and the hub and owner exist before the toolbar. They are destroyed in reverse, toolbar
    // first.
    GraphHub hub{ui, seam.factory(), &seam, seam.PointsBox()};
    QWidget owner;
    ToolsWindow toolbar{hub, &owner};
};

} // namespace

TEST_F(Toolbar, EachButtonSendsItsMessageToTheCurrentGraphOnly)
{
    DataSet &ds = openWithEventGraph();
    const std::vector<std::tuple<QString, QString, GraphMessage>> expected = {
        {"NormalMouse", "Normal Mouse", GraphMessage::NormalMouse},
        {"DrawText", "Add Text", GraphMessage::DrawText},
        {"ZoomGraph", "Zoom", GraphMessage::Zoom},
        {"UnzoomGraph", "Unzoom", GraphMessage::Unzoom},
        {"ShowDataValue", "Show Data Value", GraphMessage::ShowDataValue},
        {"DrawLine", "Draw Line", GraphMessage::DrawLine},
        {"CalcVOD", "VOD", GraphMessage::CalcVod},
        {"DrawArrow", "Draw Arrow", GraphMessage::DrawArrow},
        {"ShowDelay", "Show Delay", GraphMessage::ShowDelay},
        {"PrintGraph", "Print Graph", GraphMessage::Print},
    };
    QStringList keys;
    for (const auto &[key, tooltip, code] : expected)
        keys << key;
    EXPECT_EQ(keysInRow(), keys);

    // Graph 1's message count is taken first, so the end of the test can show that no button
    // reached it.
    const size_t channelMessages = view(ds, 1).messages().size();
    std::vector<GraphMessage> sent;
    for (const auto &[key, tooltip, code] : expected) {
        SCOPED_TRACE(key.toStdString());
        QAbstractButton *button = toolbar.buttonNamed(key);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->toolTip(), tooltip);
        EXPECT_FALSE(button->icon().isNull());
        QTest::mouseClick(button, Qt::LeftButton);
        // The keys go back to the graph after every press.
        sent.push_back(code);
        sent.push_back(GraphMessage::Focus);
    }
    const std::vector<GraphMessage> &received = view(ds, 2).messages();
    ASSERT_GE(received.size(), sent.size());
    // Only the last messages are compared, since opening the set may already have sent graph 2
    // messages of its own.
    EXPECT_EQ(std::vector<GraphMessage>(received.end() - qint64(sent.size()), received.end()), sent);
    EXPECT_EQ(view(ds, 1).messages().size(), channelMessages);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(Toolbar, OneButtonLooksPressedAndUnzoomOrPrintGoBackToTheNormalMouse)
{
    openWithEventGraph();
    EXPECT_EQ(toolbar.pressedKey(), "NormalMouse");

    QTest::mouseClick(toolbar.buttonNamed("DrawLine"), Qt::LeftButton);
    EXPECT_EQ(toolbar.pressedKey(), "DrawLine");
    QTest::mouseClick(toolbar.buttonNamed("DrawLine"), Qt::LeftButton);
    // A second press on the pressed button leaves it pressed instead of releasing it.
    EXPECT_EQ(toolbar.pressedKey(), "DrawLine"); // a second press does not release it
    QTest::mouseClick(toolbar.buttonNamed("UnzoomGraph"), Qt::LeftButton);
    EXPECT_EQ(toolbar.pressedKey(), "NormalMouse");
    QTest::mouseClick(toolbar.buttonNamed("CalcVOD"), Qt::LeftButton);
    // CalcVOD presses its own button, and Print then returns the row to NormalMouse.
    QTest::mouseClick(toolbar.buttonNamed("PrintGraph"), Qt::LeftButton);
    EXPECT_EQ(toolbar.pressedKey(), "NormalMouse");

    int checked = 0;
    for (const QAbstractButton *button : toolbar.findChildren<QAbstractButton *>())
        checked += button->isChecked() ? 1 : 0;
    EXPECT_EQ(checked, 1);
}

TEST_F(Toolbar, HubHooksOnlyChangeThePressedButton)
{
    DataSet &ds = openWithEventGraph();
    const std::vector<GraphMessage> before = view(ds, 2).messages();

    // These hooks set the pressed button alone; the check below shows that graph 2 received
    // nothing from them.
    hub.setZoomCursor();
    EXPECT_EQ(toolbar.pressedKey(), "ZoomGraph");
    hub.setDataCursor();
    EXPECT_EQ(toolbar.pressedKey(), "ShowDataValue");
    EXPECT_EQ(view(ds, 2).messages(), before);

    hub.resetToolbarAndFocus();
    EXPECT_EQ(toolbar.pressedKey(), "NormalMouse");
}

TEST_F(Toolbar, ShownByTheShellNearTheOwnersTopRightAndSilentWithNothingOpen)
{
    owner.setGeometry(100, 100, 900, 600);
    owner.show();
    seam.showToolbar(true);
    ASSERT_TRUE(toolbar.isVisible());
    EXPECT_EQ(toolbar.windowTitle(), "Tools");
    EXPECT_TRUE(toolbar.windowFlags().testFlag(Qt::Tool));
    // The top sits 670 / 15 pixels below the owner's frame top, in integer division: 44, not
    // 44.67.
    EXPECT_EQ(toolbar.frameGeometry().top(), owner.frameGeometry().top() + 670 / 15);
    EXPECT_LE(toolbar.frameGeometry().right(), owner.frameGeometry().right());
    // The left edge past the owner's centre and the right edge inside it place the row in the
    // owner's right half.
    EXPECT_GT(toolbar.frameGeometry().left(), owner.frameGeometry().center().x());

    QTest::mouseClick(toolbar.buttonNamed("ZoomGraph"), Qt::LeftButton);
    // With no set open, a press finds no graph and must not produce any message.
    EXPECT_TRUE(ui.messages.empty());

    seam.unloadToolbar();
    EXPECT_FALSE(toolbar.isVisible());
}
