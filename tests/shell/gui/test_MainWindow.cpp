/*
 * Drives the whole shell through its main window by way of the ShellTest fixture. The fixture's ui
 * object records messages and questions and supplies scripted answers instead of showing dialogs.
 * The tests cover the start-up menus, the intro box's placement and the per-user settings, the
 * intro box buttons and key letters, and closing with sets open. They also cover the status strip
 * texts, the Help menu, graph windows supplied through installGraphWindows, and the progress bar
 * with Cancel during long exports. Several tests open example sets through the GraphHub from
 * shell->hub().
 */
#include "ShellFixture.h"

#include "datafiles/ProgramConfig.h"
#include "dataset/DataSet.h"
#include "dataset/GraphDataExport.h"
#include "dataset/GraphWorkbookExport.h"
#include "graphs/core/HeadlessGraphView.h"
#include "graphs/core/GraphHub.h"
#include "common/PathUtils.h"
#include "common/WorkProgress.h"
#include "platform/chart/Chart.h"
#include "platform/workbook/XlsxWorkbookOutput.h"
#include "shell/gui/OpenSetDialog.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>

using namespace shelltest;

namespace {

// Collects the text of each action in order; a separator gives an empty string, as in the File
// menu's expected list.
QStringList captions(const QList<QAction *> &actions)
{
    QStringList texts;
    for (const QAction *action : actions)
        texts << action->text();
    return texts;
}

} // namespace

TEST_F(ShellTest, StartUpShowsTheIntroBoxCentredAndWritesThePerUserSettings)
{
    EXPECT_EQ(main().windowTitle(), "Korvalis");
    // The menu bar, File menu and Help menu are compared item by item, with their ampersand
    // accelerators.
    EXPECT_EQ(captions(main().menuBar()->actions()), QStringList({"&File", "&Analyze", "&Retrieve", "&Help"}));
    EXPECT_EQ(captions(main().findChild<QMenu *>("MenuFile")->actions()), QStringList({"Recent Sets", "", "E&xit"}));
    EXPECT_EQ(captions(main().findChild<QMenu *>("MenuHelp")->actions()),
              QStringList({"Korvalis Operations Manual.pdf", "About"}));

    ASSERT_TRUE(intro().isVisible());
    const QRect area = main().mdiArea()->rect();
    // The intro box's centre may differ from the MDI area's centre by at most one pixel on each
    // axis.
    EXPECT_LE(std::abs(intro().geometry().center().x() - area.center().x()), 1);
    EXPECT_LE(std::abs(intro().geometry().center().y() - area.center().y()), 1);
    // All five title labels, lblNrChannelsTitle_0 to lblNrChannelsTitle_4, carry the program name.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(intro().findChild<QLabel *>(QStringLiteral("lblNrChannelsTitle_%1").arg(i))->text(), "Korvalis");
    EXPECT_EQ(intro().findChild<QLabel *>("lblExit")->accessibleName(), "  E&xit");
    EXPECT_EQ(intro().findChild<QLabel *>("lblAnalyze")->accessibleName(), "&Analyze Data");

    const QString programDir = QCoreApplication::applicationDirPath();
    // The Lunetta settings record the program folder and its drivers subfolder, both with native
    // separators.
    QSettings lunetta("Lunetta");
    EXPECT_EQ(lunetta.value("General/Installed").toString(), QDir::toNativeSeparators(programDir));
    EXPECT_EQ(lunetta.value("General/Drivers").toString(), QDir::toNativeSeparators(programDir + "/drivers"));
    // The data folder under the fixture home's Documents must exist after start-up and be stored
    // as the Palm synched files location.
    const QString dataFolder = home.path("Documents/Quorvane/Korvalis/data");
    EXPECT_TRUE(QFileInfo(dataFolder).isDir());
    EXPECT_EQ(QSettings("Korvalis").value("Settings/Palm Synched Files Location").toString(),
              QDir::toNativeSeparators(dataFolder));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ShellTest, IntroBoxButtonsAndLetters)
{
    // The two blanks after the full stop and the trailing blank are part of the text, because the
    // comparison is exact.
    const QString programQuestion = "Running the change settings program will cause this program to exit.  Continue? ";
    // Each case acts on a freshly started shell. It gives the scripted answers and states whether
    // the open dialog, the intro box and the main window end up visible, along with the questions
    // and messages expected.
    struct Case
    {
        const char *what;
        std::function<void(IntroBox &)> act;
        std::deque<bool> answers;
        bool openDialog;
        bool introShown;
        bool running;
        QStringList questions;
        QStringList messages;
    };
    // press clicks a tool button found by object name; type sends a key click to the box itself,
    // with optional modifiers such as Shift.
    const auto press = [](const char *key) { return [key](IntroBox &box) { box.findChild<QToolButton *>(key)->click(); }; };
    const auto type = [](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        return [key, modifiers](IntroBox &box) { QTest::keyClick(&box, key, modifiers); };
    };
    // Reading one row: "P then OK, no settings program" answers the question with true and expects
    // the intro box and main window to stay up with no open dialog. It also expects one message
    // naming the program that could not be started. The key "Help", which is no command, ends like
    // Exit: nothing stays visible.
    const std::vector<Case> cases = {
        {"Analyze button", press("Analyze"), {}, true, false, true, {}, {}},
        {"A key", type(Qt::Key_A), {}, true, false, true, {}, {}},
        {"Shift+A", type(Qt::Key_A, Qt::ShiftModifier), {}, true, false, true, {}, {}},
        {"Retrieve button without a download window", press("Retrieve"), {}, false, true, true, {}, {}},
        {"P then Cancel", type(Qt::Key_P), {false}, false, true, true, {programQuestion}, {}},
        {"P then OK, no settings program",
         type(Qt::Key_P),
         {true},
         false,
         true,
         true,
         {programQuestion},
         {"The change settings program korvalis-no-such-program could not be started."}},
        {"Exit button", press("ExitBtn"), {}, false, false, false, {}, {}},
        {"X key", type(Qt::Key_X), {}, false, false, false, {}, {}},
        {"a button key that is no command", [](IntroBox &box) { box.buttonClick("Help"); }, {}, false, false, false, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new shell for each case, so every case starts from the intro box; the recorder lists
        // are then emptied of anything start-up produced.
        startShell();
        ui.messages.clear();
        ui.questions.clear();
        // The answers to give, in order, to the questions this case raises.
        ui.answers = c.answers;
        c.act(intro());

        // openSetDialog can be null when the dialog was never loaded, so visibility is read only
        // once the pointer is known to be set.
        EXPECT_EQ(main().openSetDialog() && main().openSetDialog()->isVisible(), c.openDialog);
        EXPECT_EQ(intro().isVisible(), c.introShown);
        EXPECT_EQ(main().isVisible(), c.running);
        QStringList questions;
        for (const auto &q : ui.questions) {
            EXPECT_EQ(q.title, "  Message");
            questions << q.text;
        }
        EXPECT_EQ(questions, c.questions);
        ASSERT_EQ(ui.messages.size(), size_t(c.messages.size()));
        for (size_t i = 0; i < ui.messages.size(); ++i) {
            EXPECT_EQ(ui.messages[i].title, "  Message");
            // A "*" among the expected messages matches any text, so only the title is checked.
            if (c.messages[qsizetype(i)] != "*") {
                EXPECT_EQ(ui.messages[i].text, c.messages[qsizetype(i)]);
            }
        }
    }
}

TEST_F(ShellTest, ClosingWithSetsOpenClosesThemAndReturnsToTheIntroBox)
{
    TempDir sets;
    const QString example = prepareExampleSet(sets);
    GraphHub &hub = shell->hub();
    ASSERT_TRUE(hub.OpenDataSet(example, true));
    ASSERT_TRUE(hub.OpenDataSet(example, true));
    ASSERT_FALSE(intro().isVisible());

    // The first close with sets open does not close the window; it closes every set and brings
    // back the intro box.
    main().close();
    EXPECT_FALSE(hub.anyDataSetOpen());
    EXPECT_TRUE(main().isVisible());
    EXPECT_TRUE(intro().isVisible());

    // A second close, with no sets open, hides the main window and leaves no open dialog loaded.
    main().close();
    EXPECT_FALSE(main().isVisible());
    EXPECT_FALSE(main().openSetLoaded());

    // Menu Exit closes the sets first, so the window goes at once.
    startShell();
    ASSERT_TRUE(shell->hub().OpenDataSet(example, true));
    main().findChild<QAction *>("MenuExit")->trigger();
    EXPECT_FALSE(shell->hub().anyDataSetOpen());
    EXPECT_FALSE(main().isVisible());
}

TEST_F(ShellTest, StatusStripTexts)
{
    UserInterface &shellUi = shell->userInterface();
    // The arguments read as graph number, total and deleted count. Graph progress (3, 5, 1) gives
    // "Graph 3 of 5 (1 deleted )", and the blank before the bracket is part of the text.
    shellUi.setGraphProgress(2, 5, 0);
    EXPECT_TRUE(stripShown());
    EXPECT_EQ(stripText(), "Graph 2 of 5");
    shellUi.setGraphProgress(3, 5, 1);
    EXPECT_EQ(stripText(), "Graph 3 of 5 (1 deleted )");
    // Once the total number of points is set, the moved count replaces the graph text: 1200 of
    // 65536.
    shellUi.setNrPts2move(65536);
    shellUi.setNrPtsMoved(1200);
    EXPECT_EQ(stripText(), "1200 points moved of 65536");
    shellUi.closeBottomMsg();
    EXPECT_FALSE(stripShown());
    shellUi.showBottomMsg("Writing the data file");
    EXPECT_TRUE(stripShown());
    // An empty text hides the strip, just as closeBottomMsg does.
    shellUi.showBottomMsg(QString());
    EXPECT_FALSE(stripShown());
}

TEST_F(ShellTest, HelpMenuManualAndAboutBox)
{
    // With no manual in the program folder, the user gets one message that names the underscored
    // file name in that folder.
    main().findChild<QAction *>("MenuManual")->trigger();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "  Message");
    EXPECT_EQ(ui.messages[0].text, "Error - cannot find file "
                                       + QDir::toNativeSeparators(programDir()
                                                                  + "Korvalis_Operations_Manual_Edition_1.pdf"));

    main().findChild<QAction *>("MenuHelpAbout")->trigger();
    auto *about = main().findChild<QDialog *>("AboutBox");
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    EXPECT_TRUE(about->isModal());
    EXPECT_EQ(about->windowTitle(), "Korvalis");
    // The About box's five title labels end in two blanks, unlike the intro box's labels.
    EXPECT_EQ(about->findChild<QLabel *>("lblVersionNr")->text(), "Version 2.1");
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(about->findChild<QLabel *>(QStringLiteral("lblNrChannelsTitle_%1").arg(i))->text(), "Korvalis  ");
    // OK hides the modal box.
    about->findChild<QPushButton *>("cmdOK")->click();
    EXPECT_FALSE(about->isVisible());
}

TEST_F(ShellTest, GraphWindowsPlugInThroughTheSeam)
{
    TempDir sets;
    for (const char *name : {"KV2026Dec006.kvp", "KV2026Dec006.raw"})
        ASSERT_TRUE(QFile::copy(examplesFolder() + "/" + name, sets.path(name)));
    // A HubWindows that only counts toolbar resets.
    struct Toolbar : HubWindows
    {
        void resetToolbar() override { ++resets; }
        int resets = 0;
    } toolbar;
    int views = 0;
    std::vector<bool> toolbarShown;
    GraphWindows windows;
    // Called once for each graph window the hub builds; it returns a HeadlessGraphView bound to
    // the hub, and the counter records how many were asked for.
    windows.makeView = [&](GraphHub &hub) {
        ++views;
        return std::make_unique<HeadlessGraphView>(hub);
    };
    windows.toolbar = &toolbar;
    // Every show or hide of the toolbar is recorded, so the last entry is its current state.
    windows.showToolbar = [&](bool shown) { toolbarShown.push_back(shown); };
    shell->installGraphWindows(windows);
    // Uninstalls on every way out of the test, including a failed ASSERT, so the shell is not left
    // holding hooks that refer to this test's locals.
    const auto uninstall = qScopeGuard([this] { shell->installGraphWindows({}); });

    GraphHub &hub = shell->hub();
    ASSERT_TRUE(hub.OpenDataSet(sets.path("KV2026Dec006.kvp"), true));
    EXPECT_EQ(views, 3); // the channel and its two stored event graphs; the deleted one gets none
    ASSERT_FALSE(toolbarShown.empty());
    EXPECT_TRUE(toolbarShown.back());
    hub.resetToolbarAndFocus();
    EXPECT_EQ(toolbar.resets, 1);

    // The graph windows' Open closes every set and shows the open dialog.
    hub.exitToOpenDialog();
    // The toolbar is hidden as the sets close.
    EXPECT_FALSE(toolbarShown.back());
    EXPECT_FALSE(hub.anyDataSetOpen());
    ASSERT_NE(main().openSetDialog(), nullptr);
    EXPECT_TRUE(main().openSetDialog()->isVisible());
    EXPECT_FALSE(intro().isVisible());
}

// Long work shows its task, a bar and Cancel in the status strip; Cancel
// there leaves no file, no temporary and the earlier file byte for byte, for
// the data file, the workbook and a picture.
TEST_F(ShellTest, LongWorkShowsABarWithCancelInTheStripAndCancelLeavesNoFile)
{
    TempDir sets;
    const QString example = prepareExampleSet(sets);
    GraphHub &hub = shell->hub();
    ASSERT_TRUE(hub.OpenDataSet(example, true));
    DataSet &ds = *hub.dataSet(1);
    // The hub is given an XlsxWorkbookOutput built with a callback that returns true whatever text
    // it gets.
    XlsxWorkbookOutput workbooks([](const QString &) { return true; });
    hub.setWorkbookOutput(&workbooks);
    auto *cancel = main().findChild<QPushButton *>("workCancel");
    auto *bar = main().findChild<QProgressBar *>("workBar");
    ASSERT_TRUE(cancel && bar);
    // Cancel stays hidden while no work runs.
    EXPECT_FALSE(cancel->isVisible());

    struct Case
    {
        const char *name;
        QString target;
        std::function<void()> run;
    };
    // Each case writes a different kind of output over an earlier file holding "earlier\r\n".
    // After Cancel that file must be unchanged and the folder listing identical, so neither
    // partial output nor a temporary may remain.
    const Case cases[] = {
        {"data file", ds.asciiFileName(1), [&ds] { GraphDataExport(ds).copyGraphNrDataToFile(1, -1e9, 1e9); }},
        {"workbook", ds.graphFileName(1, ".xlsx"),
         [&ds] { GraphWorkbookExport(ds).copyDataToExcel(1, "Distance (m)", -1e9, 1e9, "info"); }},
        {"picture", sets.path("graph.png"),
         [&hub, &sets] {
             // As a graph window exports one: the chart's steps drive the strip.
             Chart chart;
             chart.resize(400, 300);
             WorkProgress work(hub.userInterface(), "Writing " + sets.path("graph.png"));
             // A 4000 by 3000 image is asked for from a 400 by 300 chart. Each progress report is
             // passed to work.step, and its result is handed back to saveImage.
             chart.saveImage(sets.path("graph.png"), ChartImageFormat::Png, {4000, 3000},
                             [&work](qint64 done, qint64 total) { return work.step(done, total); });
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The earlier file takes the target's own name, so the export would replace it.
        const QString earlier = QFileInfo(c.target).fileName();
        sets.write(earlier, "earlier\r\n");
        // Hidden and system files are listed too, so a temporary left beside the target would show
        // up.
        const QStringList filesBefore = QDir(sets.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        QString shownTask;
        bool barShown = false;
        int runs = 0;
        // Runs each time the UI processes events during the work. The first run with Cancel
        // visible only counts; on the second, the bar state and strip text are captured and then
        // Cancel is clicked.
        ui.onEventsRun = [&] {
            // A step, then the person presses Cancel.
            if (!cancel->isVisible() || ++runs < 2)
                return;
            barShown = bar->isVisible() && cancel->isEnabled();
            shownTask = stripText();
            QTest::mouseClick(cancel, Qt::LeftButton);
        };
        ui.messages.clear();
        c.run();
        // Cleared before the checks, so no later event run clicks Cancel.
        ui.onEventsRun = nullptr;
        EXPECT_TRUE(barShown);
        EXPECT_TRUE(shownTask.startsWith("Writing ")) << shownTask.toStdString();
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_EQ(QDir(sets.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), filesBefore);
        EXPECT_EQ(TempDir::read(c.target), QByteArray("earlier\r\n"));
        // The bar and Cancel go away once the work ends.
        EXPECT_FALSE(cancel->isVisible());
    }
}
