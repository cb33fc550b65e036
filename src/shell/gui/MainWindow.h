#pragma once

#include "shell/gui/ShellOptions.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <functional>

class GraphWindowsSeam;
class QAction;
class QFrame;
class QLabel;
class QMdiArea;
class QMenu;
class UserInterface;
class AboutBox;
class IntroBox;
class OpenSetDialog;
class RecentSetsMenu;
class GraphHub;
class MdiMenuMerge;
class WorkProgressStrip;

// The frame of the program: the graph windows of the open data sets inside
// it, the menus, the status strip at the bottom, and the intro box while no
// data set is open.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    MainWindow(GraphHub &hub, UserInterface &ui, GraphWindowsSeam &seam, ShellOptions options,
               QWidget *parent = nullptr);
    ~MainWindow() override;

    // Start-up once the window shows: settings, folders, the intro box.
    void load();

    void setupForAnalysis();
    void setupForRetrieval();
    void exitProgram();
    void changeHardwareSettings();
    // The download window plugs in here.
    void setRetrievalWindow(std::function<void()> setup, std::function<void()> unload);

    // The status strip.
    void showBottomMsg(const QString &text);
    void closeBottomMsg();
    void setNrPts2move(qint32 count);
    void setNrPtsMoved(qint32 count);
    // The time and value under the mouse, at the strip's right end.
    void showPointerPosition(const QString &text);
    // The bar with Cancel for long work, in the strip.
    WorkProgressStrip *workStrip() const { return m_workStrip; }

    void showIntroBox();
    void unloadIntroBox();
    // After a task window closes: the intro box, unless data sets are open.
    void returnToIntro();
    // Lines up the minimised graph windows along the bottom.
    void arrangeIcons();
    void tileWindows(bool horizontally);
    void cascadeWindows();
    // Lays out the windows of a data set that has just opened.
    void arrangeOpenedGraphs();
    void openManual();
    void showAbout();
    // Opens the sets named (the command line, a drop, the recent list) beside those open.
    void openSetFiles(const QStringList &settingsFiles);

    // While a data set opens, nothing may start another or close the window.
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }

    QMdiArea *mdiArea() const { return m_mdiArea; }
    IntroBox *introBox() const { return m_intro; }
    bool introLoaded() const { return m_introLoaded; }
    OpenSetDialog *openSetDialog() const;
    bool openSetLoaded() const { return !m_openSet.isNull(); }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Shortens graph windows that would reach below the area.
    void keepWindowsInside();
    void createMenus();
    void createStatusStrip();
    void writeInstallSettings() const;
    void introCommand(const QString &key);
    void centreIntroBox();

    GraphHub &m_hub;
    UserInterface &m_ui;
    GraphWindowsSeam &m_seam;
    ShellOptions m_options;

    QMdiArea *m_mdiArea = nullptr;
    MdiMenuMerge *m_menus = nullptr;
    QFrame *messagePanel = nullptr;
    QLabel *messageLabel = nullptr;
    QLabel *positionLabel = nullptr;
    WorkProgressStrip *m_workStrip = nullptr;
    IntroBox *m_intro = nullptr;
    QPointer<OpenSetDialog> m_openSet;
    QPointer<AboutBox> m_about;
    RecentSetsMenu *m_recentSets = nullptr;

    QMenu *MenuFile = nullptr;
    QAction *MenuExit = nullptr;
    QAction *MenuAnalyze = nullptr;
    QAction *MenuRetrieve = nullptr;
    QMenu *MenuHelp = nullptr;
    QAction *MenuManual = nullptr;
    QAction *MenuHelpAbout = nullptr;

    std::function<void()> m_setupRetrieval;
    std::function<void()> m_unloadRetrieval;
    qint32 m_nrPts2move = 0;
    bool m_introLoaded = false;
    bool m_busy = false;
    bool m_unloading = false;
};
