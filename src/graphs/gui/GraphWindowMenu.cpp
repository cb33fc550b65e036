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

QAction *Named(QAction *action, const char *name)
{
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

} // namespace

void GraphWindow::makeMenus()
{
    auto *bar = new QMenuBar(this);
    layout()->setMenuBar(bar);
    // Both close every data set, this window's own too: they run once it is out of the way.
    GraphHub &hub = m_hub;
    const auto later = [&hub](void (GraphHub::*command)()) {
        return [&hub, command] { QTimer::singleShot(0, qApp, [&hub, command] { (hub.*command)(); }); };
    };

    QMenu *file = bar->addMenu(QStringLiteral("&File"));
    Named(file->addAction(QStringLiteral("Open"), this, later(&GraphHub::exitToOpenDialog)), "MenuFileOpen");
    QMenu *current = file->addMenu(QStringLiteral("Current"));
    MenuCurrentGraphInfo = Named(current->addAction(QStringLiteral("Current Graph Information")),
                                 "MenuCurrentGraphInfo");
    MenuDeviceInformation = Named(current->addAction(QString()), "MenuDeviceInformation");
    MenuDeviceInformation->setVisible(false);
    Named(file->addAction(QStringLiteral("Save as"), this, [this] { menuSaveDataSet(); }), "MenuSaveAs");
    Named(file->addAction(QStringLiteral("Exit"), this, later(&GraphHub::exitToIntro)), "MenuFileExit");

    QMenu *graph = bar->addMenu(QStringLiteral("&Graph"));
    MenuGraphList = graph->addMenu(QStringLiteral("Graph List"));
    MenuGraphList->setObjectName(QStringLiteral("MenuGraphList"));
    connect(MenuGraphList, &QMenu::aboutToShow, this, &GraphWindow::fillGraphList);
    Named(graph->addAction(QStringLiteral("Save As ..."), this, [this] { menuSaveAsSubGraph(); }), "MenuGraphSave");
    MenuSaveCurrentStartEndTimes = Named(graph->addAction(QStringLiteral("Save Current Start/End Times"), this,
                                                          [this] { menuSaveStartEndTimes(); }),
                                         "MenuSaveCurrentStartEndTimes");
    MenuRename = Named(graph->addAction(QStringLiteral("Rename"), this, [this] { menuRenameGraph(); }), "MenuRename");
    MenuGraphDelete = Named(graph->addAction(QStringLiteral("Delete"), this, [this] { menuDeleteGraph(); }),
                            "MenuGraphDelete");
    for (QAction *eventOnly : {MenuSaveCurrentStartEndTimes, MenuRename, MenuGraphDelete})
        eventOnly->setVisible(false);
    MenuUnitResistance = Named(graph->addAction(QStringLiteral("Unit Resistance..."), this,
                                                [this] {
                                                    if (m_graph)
                                                        askUnitResistance(*m_graph, m_hub.userInterface());
                                                }),
                               "MenuUnitResistance");
    Named(graph->addAction(QStringLiteral("Close"), this, [this] { closeWindow(); }), "MenuGraphClose");
    graph->addSeparator();
    QMenu *preview = graph->addMenu(QStringLiteral("Print Preview"));
    auto *previewGroup = new QActionGroup(this);
    const auto previewItem = [&](const QString &caption, const char *name, qint32 orientation) {
        QAction *item = Named(preview->addAction(caption, this, [this, orientation] { setPrintPreview(orientation); }),
                              name);
        item->setCheckable(true);
        item->setChecked(orientation == 0);
        previewGroup->addAction(item);
        m_previewItems[size_t(orientation)] = item;
    };
    previewItem(QStringLiteral("Portrait"), "MenuPreviewPortrait", 2);
    previewItem(QStringLiteral("Landscape"), "MenuPreviewLandscape", 1);
    previewItem(QStringLiteral("Off"), "MenuPreviewOff", 0);
    Named(graph->addAction(QStringLiteral("Print"), this, [this] { menuPrint(); }), "MenuPrint");

    QMenu *edit = bar->addMenu(QStringLiteral("&Edit"));
    Named(edit->addAction(QStringLiteral("Copy Graph"), QKeySequence(Qt::CTRL | Qt::Key_C), this,
                          [this] { copyGraphToClipboard(); }),
          "MenuCopyGraph");
    Named(edit->addAction(QStringLiteral("Change Axes"), this, [this] { menuChangeAxes(); }), "MenuChangeAxes");
    QMenu *clipImages = edit->addMenu(QStringLiteral("Copy Graph to Clipboard"));
    Named(clipImages->addAction(QStringLiteral("Windows MetaFile"), this,
                                [this] { imageToClipboard(ChartImageFormat::Metafile); }),
          "MenuMetaFileToClipBoard");
    Named(clipImages->addAction(QStringLiteral("Bitmap"), this, [this] { imageToClipboard(ChartImageFormat::Bitmap); }),
          "MenuExportBitmapToClipboard");
    Named(clipImages->addAction(QStringLiteral("Jpeg"), this, [this] { imageToClipboard(ChartImageFormat::Jpeg); }),
          "MenuExportJpegToClipboard");
    QMenu *fileImages = edit->addMenu(QStringLiteral("Export Graph to File"));
    Named(fileImages->addAction(QStringLiteral("Windows MetaFile"), this,
                                [this] { imageToFile(ChartImageFormat::Metafile); }),
          "MenuMakeMetafile");
    Named(fileImages->addAction(QStringLiteral("Bitmap"), this, [this] { imageToFile(ChartImageFormat::Bitmap); }),
          "MenuExportBitmapToFile");
    Named(fileImages->addAction(QStringLiteral("Jpeg"), this, [this] { imageToFile(ChartImageFormat::Jpeg); }),
          "MenuMakeJpgFile");
    QMenu *clipData = edit->addMenu(QStringLiteral("Copy Data to Clipboard"));
    Named(clipData->addAction(QStringLiteral("Copy &X Data"), this, [this] { copyDataToClipboard(0); }),
          "MenuCopyXdata");
    Named(clipData->addAction(QStringLiteral("Copy &Y Data"), this, [this] { copyDataToClipboard(1); }),
          "MenuCopyYdata");
    Named(clipData->addAction(QStringLiteral("Copy X &and Y Data"), this, [this] { copyDataToClipboard(2); }),
          "MenuCopyXandYdata");
    QMenu *exportData = edit->addMenu(QStringLiteral("Export Data"));
    Named(exportData->addAction(QStringLiteral("Make Data File"), this, [this] { menuMakeDataFile(); }),
          "MenuMakeGraphDataFile");
    Named(exportData->addAction(QStringLiteral("Make Data File from All Channels"), this,
                                [this] { menuMakeAllChannelsDataFile(); }),
          "menuExportAsciiAllChannels");
    Named(exportData->addAction(QStringLiteral("Export Data to Excel"), this, [this] { menuExportToExcel(); }),
          "MenuExportToExcel");

    QMenu *analyze = bar->addMenu(QStringLiteral("&Analyze"));
    Named(analyze->addAction(QStringLiteral("Zoom"), QKeySequence(Qt::CTRL | Qt::Key_Z), this,
                             [this] {
                                 m_hub.setZoomCursor();
                                 menuZoom();
                             }),
          "MenuZoom");
    Named(analyze->addAction(QStringLiteral("Unzoom"), QKeySequence(Qt::CTRL | Qt::Key_U), this, [this] { Unzoom(); }),
          "MenuUnzoom");
    Named(analyze->addAction(QStringLiteral("Reset To Full Range"), QKeySequence(Qt::CTRL | Qt::Key_F), this,
                             [this] { menuResetToFullRange(); }),
          "MenuResetToFullRange");
    Named(analyze->addAction(QStringLiteral("Remove Bad Data Pt"), QKeySequence(Qt::CTRL | Qt::Key_R), this,
                             [this] { menuRemoveBadPt(); }),
          "MenuRemoveBadDataPt");
    Named(analyze->addAction(QStringLiteral("Move Bad Data Pt"), this, [this] { menuMoveBadPt(); }), "MenuMoveBadDataPt");
    MenuOffset = Named(analyze->addAction(QStringLiteral("Offset"), this, [this] { menuOffsetClicked(); }), "MenuOffset");
    MenuRemoveOffset = Named(analyze->addAction(QStringLiteral("Remove Offset"), this,
                                                [this] { menuRemoveOffsetClicked(); }),
                             "MenuRemoveOffset");
    analyze->addSeparator();
    MenuVODLR_ = Named(analyze->addAction(QStringLiteral("Calculate VOD (Linear Regression)"), this,
                                          [this] { menuVODLR(); }),
                       "MenuVODLR");
    MenuVOD2pt_ = Named(analyze->addAction(QStringLiteral("Calculate VOD (From 2 Points)"), this,
                                           [this] { menuVOD2pt(); }),
                        "MenuVOD2pt");
    MenuRemoveDownSpikes = Named(analyze->addAction(QStringLiteral("Remove Negative Distance Changes"), this,
                                                    [this] { menuRemoveNegativeDistanceChanges(); }),
                                 "MenuRemoveDownSpikes");
    Named(analyze->addAction(QStringLiteral("Calculate Y value Difference"), this, [this] { menuCalcYDifference(); }),
          "MenuDeltaY");
    Named(analyze->addAction(QStringLiteral("Calculate Delay"), this, [this] { menuCalcDelay(); }),
          "MenuCalculateDelay");

    QMenu *window = bar->addMenu(QStringLiteral("&Window"));
    UserInterface &ui = m_hub.userInterface();
    Named(window->addAction(QStringLiteral("Tile Horizontally"), this, [&ui] { ui.tileWindows(true); }),
          "MenuTileHorizontally");
    Named(window->addAction(QStringLiteral("Tile Vertically"), this, [&ui] { ui.tileWindows(false); }),
          "MenuTileVertically");
    Named(window->addAction(QStringLiteral("Cascade"), this, [&ui] { ui.cascadeWindows(); }), "MenuCascade");
    Named(window->addAction(QStringLiteral("Arrange"), this, [&ui] { ui.arrangeMinimizedWindows(); }), "MenuArrange");

    QMenu *help = bar->addMenu(QStringLiteral("&Help"));
    MenuKorvalisManual = Named(help->addAction(QStringLiteral("Korvalis Operations Manual.pdf"), this,
                                               [&ui] { ui.openManual(); }),
                               "MenuKorvalisManual");
    Named(help->addAction(QStringLiteral("About"), this, [&ui] { ui.showAbout(); }), "MenuHelpAbout");
}

void GraphWindow::updateMenusForGraph()
{
    const bool vod = m_graph && m_graph->isVodGraph();
    MenuVODLR_->setVisible(vod);
    MenuVOD2pt_->setVisible(vod);
    MenuRemoveDownSpikes->setVisible(vod);
    MenuOffset->setVisible(!vod);
    MenuRemoveOffset->setVisible(!vod);
    MenuUnitResistance->setVisible(vod);
    MenuKorvalisManual->setVisible(true);
    const bool event = m_graph && m_graph->isEventGraph();
    for (QAction *eventOnly : {MenuSaveCurrentStartEndTimes, MenuRename, MenuGraphDelete})
        eventOnly->setVisible(event);
}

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
        if (title.isEmpty() && graphWindow && graphWindow->m_graph)
            title = QStringLiteral("Channel %1").arg(graphWindow->m_graph->channelNr());
        ++number;
        QAction *item = MenuGraphList->addAction(QStringLiteral("&%1 %2").arg(number).arg(title));
        item->setCheckable(true);
        item->setChecked(window == area->activeSubWindow());
        QPointer<QMdiSubWindow> target(window);
        connect(item, &QAction::triggered, this, [area, target] {
            if (!target)
                return;
            if (target->isMinimized())
                target->showNormal();
            area->setActiveSubWindow(target);
        });
    }
}

void GraphWindow::setDeviceStr(const QString &text)
{
    m_deviceStr = text;
    MenuDeviceInformation->setText(QStringLiteral("Device: ") + text);
    MenuDeviceInformation->setVisible(true);
}
