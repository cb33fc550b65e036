/*
 * Builds the window's menu bar and keeps its items in step with the kind of graph shown. makeMenus
 * creates every menu once, gives each action an object name through named, and stores in members
 * the actions that later code changes. updateMenusForGraph shows or hides those actions for VOD
 * and event graphs. fillGraphList rebuilds the Graph List from the MDI area each time that menu
 * opens, and setDeviceStr fills in and shows the hidden device item.
 */
#include "graphs/core/Graph.h"
#include "graphs/core/UnitResistanceCommand.h"
#include "graphs/core/GraphHub.h"
#include "graphs/gui/GraphWindow.h"
#include "platform/chart/Chart.h"
#include "common/UserInterface.h"

#include <QActionGroup>
#include <QApplication>
#include <QLayout>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

namespace {

// Returns the same action, so creating, naming and storing it fit in one expression.
QAction *named(QAction *action, const char *name)
{
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

} // namespace

void GraphWindow::makeMenus()
{
    auto *bar = new QMenuBar(this);
    // Set as the layout's menu bar, so fitChartToWindow can take its height out of the space for
    // the chart.
    layout()->setMenuBar(bar);
    // Both close every data set, this window's own too: they run once it is out of the way.
    GraphHub &hub = m_hub;
    // Wraps a hub command in a slot that posts it with a zero-delay single shot on qApp. The
    // command therefore runs from the event loop after the menu slot has returned, and tying it to
    // qApp rather than this window keeps it alive if the window is destroyed meanwhile. The hub is
    // held by reference.
    const auto later = [&hub](void (GraphHub::*command)()) {
        return [&hub, command] { QTimer::singleShot(0, qApp, [&hub, command] { (hub.*command)(); }); };
    };

    QMenu *file = bar->addMenu(QStringLiteral("&File"));
    named(file->addAction(QStringLiteral("Open"), this, later(&GraphHub::exitToOpenDialog)), "MenuFileOpen");
    QMenu *current = file->addMenu(QStringLiteral("Current"));
    MenuCurrentGraphInfo = named(current->addAction(QStringLiteral("Current Graph Information")),
                                 "MenuCurrentGraphInfo");
    // Created with no text and hidden; setDeviceStr gives it a text and shows it.
    MenuDeviceInformation = named(current->addAction(QString()), "MenuDeviceInformation");
    MenuDeviceInformation->setVisible(false);
    named(file->addAction(QStringLiteral("Save as"), this, [this] { menuSaveDataSet(); }), "MenuSaveAs");
    named(file->addAction(QStringLiteral("Blast Information"), this, [this] { menuBlastInformation(); }),
          "MenuBlastInformation");
    named(file->addAction(QStringLiteral("Report..."), this, [this] { menuReport(); }), "MenuReport");
    named(file->addAction(QStringLiteral("Exit"), this, later(&GraphHub::exitToIntro)), "MenuFileExit");

    QMenu *graph = bar->addMenu(QStringLiteral("&Graph"));
    MenuGraphList = graph->addMenu(QStringLiteral("Graph List"));
    MenuGraphList->setObjectName(QStringLiteral("MenuGraphList"));
    connect(MenuGraphList, &QMenu::aboutToShow, this, &GraphWindow::fillGraphList);
    named(graph->addAction(QStringLiteral("Save As ..."), this, [this] { menuSaveAsSubGraph(); }), "MenuGraphSave");
    MenuSaveCurrentStartEndTimes = named(graph->addAction(QStringLiteral("Save Current Start/End Times"), this,
                                                          [this] { menuSaveStartEndTimes(); }),
                                         "MenuSaveCurrentStartEndTimes");
    MenuRename = named(graph->addAction(QStringLiteral("Rename"), this, [this] { menuRenameGraph(); }), "MenuRename");
    MenuGraphDelete = named(graph->addAction(QStringLiteral("Delete"), this, [this] { menuDeleteGraph(); }),
                            "MenuGraphDelete");
    // These items apply only to event graphs: they start hidden, and updateMenusForGraph shows
    // them for event graphs.
    for (QAction *eventOnly : {MenuSaveCurrentStartEndTimes, MenuRename, MenuGraphDelete})
        eventOnly->setVisible(false);
    // Does nothing while the window has no graph.
    MenuUnitResistance = named(graph->addAction(QStringLiteral("Unit Resistance..."), this,
                                                [this] {
                                                    if (m_graph)
                                                        askUnitResistance(*m_graph, m_hub.userInterface());
                                                }),
                               "MenuUnitResistance");
    named(graph->addAction(QStringLiteral("Close"), this, [this] { closeWindow(); }), "MenuGraphClose");
    graph->addSeparator();
    QMenu *preview = graph->addMenu(QStringLiteral("Print Preview"));
    auto *previewGroup = new QActionGroup(this);
    // The orientation number both indexes m_previewItems and is passed to setPrintPreview, which
    // uses that index to check the item. Items in the QActionGroup exclude each other, and "Off"
    // (0) starts checked.
    const auto previewItem = [&](const QString &caption, const char *name, qint32 orientation) {
        QAction *item = named(preview->addAction(caption, this, [this, orientation] { setPrintPreview(orientation); }),
                              name);
        item->setCheckable(true);
        item->setChecked(orientation == 0);
        previewGroup->addAction(item);
        m_previewItems[size_t(orientation)] = item;
    };
    previewItem(QStringLiteral("Portrait"), "MenuPreviewPortrait", 2);
    previewItem(QStringLiteral("Landscape"), "MenuPreviewLandscape", 1);
    previewItem(QStringLiteral("Off"), "MenuPreviewOff", 0);
    named(graph->addAction(QStringLiteral("Print"), this, [this] { menuPrint(); }), "MenuPrint");

    QMenu *edit = bar->addMenu(QStringLiteral("&Edit"));
    // Ctrl+Z is Zoom's.
    MenuUndo = named(edit->addAction(QStringLiteral("Undo"), QKeySequence(Qt::ALT | Qt::Key_Backspace), this,
                                     [this] { menuUndo(); }),
                     "MenuUndo");
    MenuRedo = named(edit->addAction(QStringLiteral("Redo"), QKeySequence(Qt::CTRL | Qt::Key_Y), this,
                                     [this] { menuRedo(); }),
                     "MenuRedo");
    // Undo and Redo are enabled from the edit history only while the menu is open. On hiding, both
    // are enabled again, so their shortcuts always reach the handlers.
    connect(edit, &QMenu::aboutToShow, this, [this] { showEditHistoryItems(true); });
    connect(edit, &QMenu::aboutToHide, this, [this] { showEditHistoryItems(false); });
    edit->addSeparator();
    named(edit->addAction(QStringLiteral("Copy Graph"), QKeySequence(Qt::CTRL | Qt::Key_C), this,
                          [this] { copyGraphToClipboard(); }),
          "MenuCopyGraph");
    named(edit->addAction(QStringLiteral("Change Axes"), this, [this] { menuChangeAxes(); }), "MenuChangeAxes");
    QMenu *clipImages = edit->addMenu(QStringLiteral("Copy Graph to Clipboard"));
    named(clipImages->addAction(QStringLiteral("Windows MetaFile"), this,
                                [this] { imageToClipboard(ChartImageFormat::Metafile); }),
          "MenuMetaFileToClipBoard");
    named(clipImages->addAction(QStringLiteral("Bitmap"), this, [this] { imageToClipboard(ChartImageFormat::Bitmap); }),
          "MenuExportBitmapToClipboard");
    named(clipImages->addAction(QStringLiteral("Jpeg"), this, [this] { imageToClipboard(ChartImageFormat::Jpeg); }),
          "MenuExportJpegToClipboard");
    QMenu *fileImages = edit->addMenu(QStringLiteral("Export Graph to File"));
    named(fileImages->addAction(QStringLiteral("Windows MetaFile"), this,
                                [this] { imageToFile(ChartImageFormat::Metafile); }),
          "MenuMakeMetafile");
    named(fileImages->addAction(QStringLiteral("Bitmap"), this, [this] { imageToFile(ChartImageFormat::Bitmap); }),
          "MenuExportBitmapToFile");
    named(fileImages->addAction(QStringLiteral("Jpeg"), this, [this] { imageToFile(ChartImageFormat::Jpeg); }),
          "MenuMakeJpgFile");
    QMenu *clipData = edit->addMenu(QStringLiteral("Copy Data to Clipboard"));
    // Passes 0, 1 or 2 as the copyType for X, Y or both.
    named(clipData->addAction(QStringLiteral("Copy &X Data"), this, [this] { copyDataToClipboard(0); }),
          "MenuCopyXdata");
    named(clipData->addAction(QStringLiteral("Copy &Y Data"), this, [this] { copyDataToClipboard(1); }),
          "MenuCopyYdata");
    named(clipData->addAction(QStringLiteral("Copy X &and Y Data"), this, [this] { copyDataToClipboard(2); }),
          "MenuCopyXandYdata");
    QMenu *exportData = edit->addMenu(QStringLiteral("Export Data"));
    named(exportData->addAction(QStringLiteral("Make Data File"), this, [this] { menuMakeDataFile(); }),
          "MenuMakeGraphDataFile");
    named(exportData->addAction(QStringLiteral("Make Data File from All Channels"), this,
                                [this] { menuMakeAllChannelsDataFile(); }),
          "menuExportAsciiAllChannels");
    named(exportData->addAction(QStringLiteral("Export Data to Excel"), this, [this] { menuExportToExcel(); }),
          "MenuExportToExcel");

    QMenu *analyze = bar->addMenu(QStringLiteral("&Analyze"));
    // The hub's zoom cursor is set before zoom mode starts.
    named(analyze->addAction(QStringLiteral("Zoom"), QKeySequence(Qt::CTRL | Qt::Key_Z), this,
                             [this] {
                                 m_hub.setZoomCursor();
                                 menuZoom();
                             }),
          "MenuZoom");
    named(analyze->addAction(QStringLiteral("Unzoom"), QKeySequence(Qt::CTRL | Qt::Key_U), this, [this] { Unzoom(); }),
          "MenuUnzoom");
    named(analyze->addAction(QStringLiteral("Reset To Full Range"), QKeySequence(Qt::CTRL | Qt::Key_F), this,
                             [this] { menuResetToFullRange(); }),
          "MenuResetToFullRange");
    named(analyze->addAction(QStringLiteral("Remove Bad Data Pt"), QKeySequence(Qt::CTRL | Qt::Key_R), this,
                             [this] { menuRemoveBadPt(); }),
          "MenuRemoveBadDataPt");
    named(analyze->addAction(QStringLiteral("Move Bad Data Pt"), this, [this] { menuMoveBadPt(); }), "MenuMoveBadDataPt");
    MenuOffset = named(analyze->addAction(QStringLiteral("Offset"), this, [this] { menuOffsetClicked(); }), "MenuOffset");
    MenuRemoveOffset = named(analyze->addAction(QStringLiteral("Remove Offset"), this,
                                                [this] { menuRemoveOffsetClicked(); }),
                             "MenuRemoveOffset");
    analyze->addSeparator();
    MenuVODLR_ = named(analyze->addAction(QStringLiteral("Calculate VOD (Linear Regression)"), this,
                                          [this] { menuVODLR(); }),
                       "MenuVODLR");
    MenuVOD2pt_ = named(analyze->addAction(QStringLiteral("Calculate VOD (From 2 Points)"), this,
                                           [this] { menuVOD2pt(); }),
                        "MenuVOD2pt");
    MenuRemoveDownSpikes = named(analyze->addAction(QStringLiteral("Remove Negative Distance Changes"), this,
                                                    [this] { menuRemoveNegativeDistanceChanges(); }),
                                 "MenuRemoveDownSpikes");
    named(analyze->addAction(QStringLiteral("Calculate Y value Difference"), this, [this] { menuCalcYDifference(); }),
          "MenuDeltaY");
    named(analyze->addAction(QStringLiteral("Calculate Delay"), this, [this] { menuCalcDelay(); }),
          "MenuCalculateDelay");
    analyze->addSeparator();
    MenuFindSteadySegments = named(analyze->addAction(QStringLiteral("Find Steady Segments"), this,
                                                      [this] { menuFindSteadySegments(); }),
                                   "MenuFindSteadySegments");
    MenuCheckRecord = named(analyze->addAction(QStringLiteral("Check Record"), this, [this] { menuCheckRecord(); }),
                            "MenuCheckRecord");

    QMenu *window = bar->addMenu(QStringLiteral("&Window"));
    // The Window and Help actions hold a reference to the hub's UserInterface, taken once here.
    UserInterface &ui = m_hub.userInterface();
    named(window->addAction(QStringLiteral("Tile Horizontally"), this, [&ui] { ui.tileWindows(true); }),
          "MenuTileHorizontally");
    named(window->addAction(QStringLiteral("Tile Vertically"), this, [&ui] { ui.tileWindows(false); }),
          "MenuTileVertically");
    named(window->addAction(QStringLiteral("Cascade"), this, [&ui] { ui.cascadeWindows(); }), "MenuCascade");
    named(window->addAction(QStringLiteral("Arrange"), this, [&ui] { ui.arrangeMinimizedWindows(); }), "MenuArrange");
    window->addSeparator();
    named(window->addAction(QStringLiteral("Compare..."), this, [&ui] { ui.compareGraphs(); }), "MenuCompare");

    QMenu *help = bar->addMenu(QStringLiteral("&Help"));
    MenuKorvalisManual = named(help->addAction(QStringLiteral("Korvalis Operations Manual.pdf"), this,
                                               [&ui] { ui.openManual(); }),
                               "MenuKorvalisManual");
    named(help->addAction(QStringLiteral("About"), this, [&ui] { ui.showAbout(); }), "MenuHelpAbout");
}

// VOD-only items and the two offset items are shown in opposite cases. Without a graph both flags
// are false, so the offset items show and the event-only items hide.
void GraphWindow::updateMenusForGraph()
{
    const bool vod = m_graph && m_graph->isVodGraph();
    MenuVODLR_->setVisible(vod);
    MenuVOD2pt_->setVisible(vod);
    MenuRemoveDownSpikes->setVisible(vod);
    MenuFindSteadySegments->setVisible(vod);
    MenuCheckRecord->setVisible(vod);
    MenuOffset->setVisible(!vod);
    MenuRemoveOffset->setVisible(!vod);
    MenuUnitResistance->setVisible(vod);
    MenuKorvalisManual->setVisible(true);
    const bool event = m_graph && m_graph->isEventGraph();
    for (QAction *eventOnly : {MenuSaveCurrentStartEndTimes, MenuRename, MenuGraphDelete})
        eventOnly->setVisible(event);
}

// Rebuilt from scratch every time the menu opens. Only visible sub-windows are listed, numbered
// from 1 in creation order, with the active one checked; for example "&3 Channel 4". A window
// outside an MDI area gets an empty list.
void GraphWindow::fillGraphList()
{
    MenuGraphList->clear();
    QMdiArea *area = m_sub ? m_sub->mdiArea() : nullptr;
    if (!area)
        return;
    int number = 0;
    for (QMdiSubWindow *window : area->subWindowList(QMdiArea::CreationOrder)) {
        if (!window->isVisible())
            continue;
        // Channel graph windows have no caption: they go by their channel.
        QString title = window->windowTitle();
        const auto *graphWindow = qobject_cast<const GraphWindow *>(window->widget());
        // A graph window with an empty caption is named by its channel number.
        if (title.isEmpty() && graphWindow && graphWindow->m_graph)
            title = QStringLiteral("Channel %1").arg(graphWindow->m_graph->channelNr());
        ++number;
        QAction *item = MenuGraphList->addAction(QStringLiteral("&%1 %2").arg(number).arg(title));
        item->setCheckable(true);
        item->setChecked(window == area->activeSubWindow());
        // A QPointer, so choosing an entry after its sub-window was deleted does nothing.
        QPointer<QMdiSubWindow> target(window);
        connect(item, &QAction::triggered, this, [area, target] {
            if (!target)
                return;
            // A minimized window is restored before it is activated.
            if (target->isMinimized())
                target->showNormal();
            area->setActiveSubWindow(target);
        });
    }
}

// Stores the text, shows it as "Device: " plus the text, and reveals the item created hidden in
// makeMenus.
void GraphWindow::setDeviceStr(const QString &text)
{
    m_deviceStr = text;
    MenuDeviceInformation->setText(QStringLiteral("Device: ") + text);
    MenuDeviceInformation->setVisible(true);
}
