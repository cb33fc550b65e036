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
    Toolbar()
    {
        GraphWindows windows;
        InstallToolbar(windows, toolbar);
        seam.Install(windows);
    }
    ~Toolbar() override
    {
        hub.CloseAllDataSets();
        seam.Install({});
    }

    DataSet &openWithEventGraph()
    {
        EXPECT_TRUE(hub.OpenDataSet(writeHandMadeSetWithEvent(dir, {500, 510, 520, 530, 540}), true));
        DataSet &ds = *hub.dataSet(1);
        hub.SetCurrentGraph(1, 2);
        return ds;
    }

    QStringList keysInRow() const
    {
        QStringList keys;
        for (int i = 0; i < toolbar.layout()->count(); ++i)
            keys << toolbar.layout()->itemAt(i)->widget()->objectName();
        return keys;
    }

    TempDir dir;
    RecordingUserInterface ui;
    GraphWindowsSeam seam;
    GraphHub hub{ui, seam.Factory(), &seam, seam.PointsBox()};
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

    const size_t channelMessages = view(ds, 1).Messages().size();
    std::vector<GraphMessage> sent;
    for (const auto &[key, tooltip, code] : expected) {
        SCOPED_TRACE(key.toStdString());
        QAbstractButton *button = toolbar.Button(key);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->toolTip(), tooltip);
        EXPECT_FALSE(button->icon().isNull());
        QTest::mouseClick(button, Qt::LeftButton);
        sent.push_back(code);
    }
    const std::vector<GraphMessage> &received = view(ds, 2).Messages();
    ASSERT_GE(received.size(), sent.size());
    EXPECT_EQ(std::vector<GraphMessage>(received.end() - qint64(sent.size()), received.end()), sent);
    EXPECT_EQ(view(ds, 1).Messages().size(), channelMessages);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(Toolbar, OneButtonLooksPressedAndUnzoomOrPrintGoBackToTheNormalMouse)
{
    openWithEventGraph();
    EXPECT_EQ(toolbar.sPressedKey(), "NormalMouse");

    QTest::mouseClick(toolbar.Button("DrawLine"), Qt::LeftButton);
    EXPECT_EQ(toolbar.sPressedKey(), "DrawLine");
    QTest::mouseClick(toolbar.Button("DrawLine"), Qt::LeftButton);
    EXPECT_EQ(toolbar.sPressedKey(), "DrawLine"); // a second press does not release it
    QTest::mouseClick(toolbar.Button("UnzoomGraph"), Qt::LeftButton);
    EXPECT_EQ(toolbar.sPressedKey(), "NormalMouse");
    QTest::mouseClick(toolbar.Button("CalcVOD"), Qt::LeftButton);
    QTest::mouseClick(toolbar.Button("PrintGraph"), Qt::LeftButton);
    EXPECT_EQ(toolbar.sPressedKey(), "NormalMouse");

    int checked = 0;
    for (const QAbstractButton *button : toolbar.findChildren<QAbstractButton *>())
        checked += button->isChecked() ? 1 : 0;
    EXPECT_EQ(checked, 1);
}

TEST_F(Toolbar, HubHooksOnlyChangeThePressedButton)
{
    DataSet &ds = openWithEventGraph();
    const std::vector<GraphMessage> before = view(ds, 2).Messages();

    hub.SetZoomCursor();
    EXPECT_EQ(toolbar.sPressedKey(), "ZoomGraph");
    hub.SetDataCursor();
    EXPECT_EQ(toolbar.sPressedKey(), "ShowDataValue");
    EXPECT_EQ(view(ds, 2).Messages(), before);

    hub.ResetToolbarAndFocus();
    EXPECT_EQ(toolbar.sPressedKey(), "NormalMouse");
}

TEST_F(Toolbar, ShownByTheShellNearTheOwnersTopRightAndSilentWithNothingOpen)
{
    owner.setGeometry(100, 100, 900, 600);
    owner.show();
    seam.ShowToolbar(true);
    ASSERT_TRUE(toolbar.isVisible());
    EXPECT_EQ(toolbar.windowTitle(), "Tools");
    EXPECT_TRUE(toolbar.windowFlags().testFlag(Qt::Tool));
    EXPECT_EQ(toolbar.frameGeometry().top(), owner.frameGeometry().top() + 670 / 15);
    EXPECT_LE(toolbar.frameGeometry().right(), owner.frameGeometry().right());
    EXPECT_GT(toolbar.frameGeometry().left(), owner.frameGeometry().center().x());

    QTest::mouseClick(toolbar.Button("ZoomGraph"), Qt::LeftButton);
    EXPECT_TRUE(ui.messages.empty());

    seam.UnloadToolbar();
    EXPECT_FALSE(toolbar.isVisible());
}
