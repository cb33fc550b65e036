#pragma once

#include "shell/gui/ShellOptions.h"

#include <QMainWindow>
#include <QPointer>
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
class GraphHub;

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
    void Load();

    void SetupForAnalysis();
    void SetupForRetrieval();
    void MdiMain_Exit();
    void ChangeHardwareSettings();
    // The download window plugs in here.
    void SetRetrievalWindow(std::function<void()> setup, std::function<void()> unload);

    // The status strip.
    void ShowBottomMsg(const QString &text);
    void CloseBottomMsg();
    void SetNrPts2move(qint32 count);
    void SetNrPtsMoved(qint32 count);

    void ShowIntroBox();
    void UnloadIntroBox();
    // After a task window closes: the intro box, unless data sets are open.
    void ReturnToIntro();
    // Lines up the minimised graph windows along the bottom.
    void ArrangeIcons();
    void TileWindows(bool horizontally);
    void CascadeWindows();
    // Lays out the windows of a data set that has just opened.
    void ArrangeOpenedGraphs();
    void OpenManual();
    void ShowAbout();

    // While a data set opens, nothing may start another or close the window.
    void SetBusy(bool busy);
    bool isBusy() const { return m_busy; }

    QMdiArea *MdiArea() const { return m_mdiArea; }
    IntroBox *introBox() const { return m_intro; }
    bool bIntroLoaded() const { return m_introLoaded; }
    OpenSetDialog *openSetDialog() const;
    bool bOpenSetLoaded() const { return !m_openSet.isNull(); }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateMenus();
    void CreateStatusStrip();
    void WriteInstallSettings() const;
    void IntroCommand(const QString &key);
    void CentreIntroBox();

    GraphHub &m_hub;
    UserInterface &m_ui;
    GraphWindowsSeam &m_seam;
    ShellOptions m_options;

    QMdiArea *m_mdiArea = nullptr;
    QFrame *picMessage = nullptr;
    QLabel *lblMessage = nullptr;
    IntroBox *m_intro = nullptr;
    QPointer<OpenSetDialog> m_openSet;
    QPointer<AboutBox> m_about;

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
