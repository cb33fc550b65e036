/*
 * Builds the main window: an MDI area with the intro box floating in it, a bottom strip for
 * messages and the pointer position, and a menu bar with File, Analyze, Retrieve and Help. Intro
 * commands and menu items both lead to setupForAnalysis, setupForRetrieval or close. The open-set
 * dialog is made on first use and forgotten when it unloads, and both paths bring the intro back
 * while no data set is open. Closing with sets open only closes them; a real close unloads the
 * windows in turn, with m_unloading keeping the dialog's signals from reopening the intro.
 */
#include "shell/gui/MainWindow.h"

#include "shell/gui/WorkProgressStrip.h"
#include "datafiles/ProgramConfig.h"
#include "graphs/core/GraphHub.h"
#include "common/GeneralUtils.h"
#include "common/PathUtils.h"
#include "common/UserInterface.h"
#include "shell/gui/CentreInMainWindow.h"
#include "shell/gui/GraphWindowsSeam.h"
#include "shell/gui/MdiArrangement.h"
#include "shell/gui/MdiMenuMerge.h"
#include "shell/gui/OpenDocument.h"
#include "shell/gui/ShellIcons.h"
#include "shell/gui/AboutBox.h"
#include "shell/gui/IntroBox.h"
#include "shell/gui/OpenSetDialog.h"
#include "shell/gui/RecentSetsMenu.h"
#include "shell/gui/SetDropTarget.h"
#include "shell/gui/SetOpening.h"
#include "shell/gui/WorkProgressStrip.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QVBoxLayout>

namespace {

// File name of the manual, joined to the program folder by openManual.
const QString kManual = QStringLiteral("Korvalis Operations Manual Edition 1.pdf");

} // namespace

MainWindow::MainWindow(GraphHub &hub, UserInterface &ui, GraphWindowsSeam &seam, ShellOptions options,
                       QWidget *parent)
    : QMainWindow(parent), m_hub(hub), m_ui(ui), m_seam(seam), m_options(std::move(options))
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("Korvalis"));
    setWindowIcon(shellIcon(QStringLiteral("korvalis")));

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_mdiArea = new QMdiArea(central);
    m_mdiArea->setObjectName(QStringLiteral("mdiArea"));
    // Through this filter every resize of the area repaints the background, refits the graph
    // windows and re-centres the intro.
    m_mdiArea->installEventFilter(this);
    // A click on the empty area must not take the keys away from the intro box.
    m_mdiArea->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_mdiArea, 1);
    setCentralWidget(central);
    createStatusStrip();
    layout->addWidget(messagePanel);
    createMenus();
    m_menus = new MdiMenuMerge(*this, *m_mdiArea);
    // A graph window's File menu takes the place of this one's while it is current.
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *window) {
        // The recent-sets entries go into the first menu of the graph window's own menu bar; a
        // window without a menu bar, or whose first action is no menu, gets nothing.
        if (auto *bar = window && window->widget() ? window->widget()->findChild<QMenuBar *>() : nullptr)
            if (!bar->actions().isEmpty() && bar->actions().first()->menu())
                m_recentSets->addTo(*bar->actions().first()->menu());
    });
    // Dropped files go through openSetFiles, which first hides a visible open-set dialog.
    new SetDropTarget(*this, [this](const QStringList &files) { openSetFiles(files); });

    // A child of the area itself, not a sub-window; showIntroBox centres it and raises it above
    // the graph windows.
    m_intro = new IntroBox(m_mdiArea);
    m_intro->hide();
    connect(m_intro, &IntroBox::commandChosen, this, &MainWindow::introCommand);

    // Without a screen a 1280x900 area is assumed. The window takes 1100x760 or 92% of the screen
    // each way, whichever is smaller, e.g. 1100x690 on a 1280x750 screen, and is then centred.
    const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 1280, 900);
    resize(QSize(1100, 760).boundedTo(screen.size() * 0.92));
    move(screen.center() - rect().center());
}

MainWindow::~MainWindow() = default;

OpenSetDialog *MainWindow::openSetDialog() const
{
    // Null before the first setupForAnalysis and again after the dialog unloads.
    return m_openSet.data();
}

void MainWindow::createMenus()
{
    MenuFile = menuBar()->addMenu(QStringLiteral("&File"));
    MenuFile->setObjectName(QStringLiteral("MenuFile"));
    MenuExit = MenuFile->addAction(QStringLiteral("E&xit"), this, &MainWindow::exitProgram);
    MenuExit->setObjectName(QStringLiteral("MenuExit"));
    m_recentSets = new RecentSetsMenu(m_hub, m_ui, *this);
    m_recentSets->addTo(*MenuFile);

    // Analyze and Retrieve are bare actions on the menu bar, not menus, so a click triggers them
    // at once.
    MenuAnalyze = menuBar()->addAction(QStringLiteral("&Analyze"));
    MenuAnalyze->setObjectName(QStringLiteral("MenuAnalyze"));
    connect(MenuAnalyze, &QAction::triggered, this, &MainWindow::setupForAnalysis);

    MenuRetrieve = menuBar()->addAction(QStringLiteral("&Retrieve"));
    MenuRetrieve->setObjectName(QStringLiteral("MenuRetrieve"));
    connect(MenuRetrieve, &QAction::triggered, this, &MainWindow::setupForRetrieval);

    MenuHelp = menuBar()->addMenu(QStringLiteral("&Help"));
    MenuHelp->setObjectName(QStringLiteral("MenuHelp"));
    MenuManual = MenuHelp->addAction(QStringLiteral("Korvalis Operations Manual.pdf"), this, &MainWindow::openManual);
    MenuManual->setObjectName(QStringLiteral("MenuManual"));
    MenuHelpAbout = MenuHelp->addAction(QStringLiteral("About"), this, &MainWindow::showAbout);
    MenuHelpAbout->setObjectName(QStringLiteral("MenuHelpAbout"));
}

void MainWindow::createStatusStrip()
{
    messagePanel = new QFrame(this);
    messagePanel->setObjectName(QStringLiteral("picMessage"));
    messagePanel->setFrameShape(QFrame::StyledPanel);
    messagePanel->setFrameShadow(QFrame::Sunken);
    messagePanel->setStyleSheet(QStringLiteral("QFrame#picMessage { background: #f4f6f8; border-top: 1px solid #9aa7b4; }"));
    auto *layout = new QHBoxLayout(messagePanel);
    layout->setContentsMargins(10, 4, 10, 4);
    messageLabel = new QLabel(messagePanel);
    messageLabel->setObjectName(QStringLiteral("lblMessage"));
    // Plain text, so a message holding < or & shows as written.
    messageLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(messageLabel, 1);
    m_workStrip = new WorkProgressStrip(messagePanel);
    layout->addWidget(m_workStrip);
    positionLabel = new QLabel(messagePanel);
    positionLabel->setObjectName(QStringLiteral("lblPosition"));
    positionLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(positionLabel);
    // Stays hidden until a message or a pointer position needs it; it hides again once both labels
    // are empty.
    messagePanel->hide();
}

void MainWindow::load()
{
    // Runs on every start, before the intro box first shows.
    writeInstallSettings();
    showIntroBox();
}

void MainWindow::writeInstallSettings() const
{
    const QString programDir = QCoreApplication::applicationDirPath();
    QSettings lunetta(QStringLiteral("Lunetta"));
    lunetta.setValue(QStringLiteral("General/Installed"), QDir::toNativeSeparators(programDir));
    lunetta.setValue(QStringLiteral("General/Drivers"),
                     QDir::toNativeSeparators(QDir::cleanPath(programDir + QStringLiteral("/drivers"))));
}

void MainWindow::showIntroBox()
{
    centreIntroBox();
    m_intro->show();
    m_intro->raise();
    m_intro->setFocus();
    // The settings write below runs once per intro load; unloadIntroBox clears the flag, so the
    // next showing writes it again.
    if (m_introLoaded)
        return;
    m_introLoaded = true;
    // Also makes the program's folders when they are missing.
    QSettings korvalis(QStringLiteral("Korvalis"));
    korvalis.setValue(QStringLiteral("Settings/Palm Synched Files Location"),
                      QDir::toNativeSeparators(ProgramConfig::dataFolder()));
}

void MainWindow::unloadIntroBox()
{
    m_intro->hide();
    m_introLoaded = false;
}

void MainWindow::openSetFiles(const QStringList &settingsFiles)
{
    // The dialog is hidden, not closed, before the files open.
    if (m_openSet && m_openSet->isVisible())
        m_openSet->hide();
    ::openSetFiles(m_hub, m_ui, *this, settingsFiles);
}

void MainWindow::returnToIntro()
{
    // While a set is open the graph windows stay in view; the intro only returns over an empty
    // area.
    if (!m_hub.anyDataSetOpen())
        showIntroBox();
}

void MainWindow::centreIntroBox()
{
    centreInMainWindow(*m_intro, *m_mdiArea);
}

void MainWindow::introCommand(const QString &key)
{
    // Any other key, such as ExitBtn, closes the window through closeEvent.
    if (key == QLatin1String("Analyze")) {
        unloadIntroBox();
        setupForAnalysis();
    } else if (key == QLatin1String("Retrieve")) {
        unloadIntroBox();
        setupForRetrieval();
    } else if (key == QLatin1String("Program")) {
        // On Cancel the intro stays as it is; on OK it is unloaded and the settings program is
        // started.
        if (m_ui.askOkCancel(kMessageTitle,
                        QStringLiteral(
                            "Running the change settings program will cause this program to exit.  Continue? "))) {
            unloadIntroBox();
            changeHardwareSettings();
        }
    } else {
        close();
    }
}

void MainWindow::setupForAnalysis()
{
    // Also reached from the Analyze menu and from the hub's request, so the intro is hidden here
    // as well.
    unloadIntroBox();
    if (!m_openSet) {
        m_openSet = new OpenSetDialog(m_hub, m_ui, *this, m_options.examplesFolder);
        connect(m_openSet, &OpenSetDialog::cancelled, this, [this] {
            // During closeEvent the dialog's signals must not bring the intro back.
            if (!m_unloading)
                returnToIntro();
        });
        connect(m_openSet, &OpenSetDialog::unloaded, this, [this] {
            // Forgets the dialog, so the next setupForAnalysis makes a new one.
            m_openSet.clear();
            if (!m_unloading)
                returnToIntro();
        });
    }
    m_openSet->setup();
}

void MainWindow::setupForRetrieval()
{
    unloadIntroBox();
    // Without a download window (a shell built for tests) the intro box stays.
    if (m_setupRetrieval)
        m_setupRetrieval();
    else
        returnToIntro();
}

void MainWindow::setRetrievalWindow(std::function<void()> setup, std::function<void()> unload)
{
    // Either may be empty; setupForRetrieval and closeEvent check each before calling it.
    m_setupRetrieval = std::move(setup);
    m_unloadRetrieval = std::move(unload);
}

void MainWindow::exitProgram()
{
    // Closes every set first, so closeEvent does not stop at closing them and goes on to unload
    // and accept.
    m_hub.closeAllDataSets();
    close();
}

void MainWindow::changeHardwareSettings()
{
    // Found on the program search path, started with no shell in between.
    if (!QProcess::startDetached(m_options.settingsProgram, {})) {
        showMessage(m_ui, QStringLiteral("The change settings program %1 could not be started.")
                              .arg(m_options.settingsProgram));
        // On failure the person is told, and the intro box returns instead of the window closing.
        returnToIntro();
        return;
    }
    close();
}

void MainWindow::showBottomMsg(const QString &text)
{
    messageLabel->setText(text);
    messagePanel->show();
}

void MainWindow::closeBottomMsg()
{
    messageLabel->clear();
    // The strip stays while the pointer position still shows.
    messagePanel->setVisible(!positionLabel->text().isEmpty());
}

void MainWindow::showPointerPosition(const QString &text)
{
    positionLabel->setText(text);
    // Shown while either label has text; an empty position with no message hides it.
    messagePanel->setVisible(!text.isEmpty() || !messageLabel->text().isEmpty());
}

void MainWindow::setNrPts2move(qint32 count)
{
    m_nrPts2move = count;
}

void MainWindow::setNrPtsMoved(qint32 count)
{
    // Uses the total set by setNrPts2move, e.g. 40 and then 12 gives "12 points moved of 40".
    showBottomMsg(QString::number(count) + QStringLiteral(" points moved of ") + QString::number(m_nrPts2move));
}

void MainWindow::arrangeIcons()
{
    MdiArrangement::arrangeIcons(*m_mdiArea);
}

void MainWindow::tileWindows(bool horizontally)
{
    MdiArrangement::tile(*m_mdiArea, horizontally);
}

void MainWindow::cascadeWindows()
{
    MdiArrangement::cascade(*m_mdiArea);
}

void MainWindow::arrangeOpenedGraphs()
{
    // A few windows side by side stay readable; more overlap.
    int open = 0;
    for (QMdiSubWindow *window : m_mdiArea->subWindowList())
        open += window->isVisible() && !window->isMinimized();
    // Up to four windows tile side by side; five or more cascade.
    if (open <= 4)
        tileWindows(true);
    else
        cascadeWindows();
    m_menus->refresh();
}

void MainWindow::keepWindowsInside()
{
    // When the area shrinks (the Results strip appears, the window gets
    // smaller), a graph window's lower part, with its time axis, must not end
    // up hidden: it gets shorter, down to what it needs at the least.
    const int bottom = m_mdiArea->viewport()->height();
    for (QMdiSubWindow *window : m_mdiArea->subWindowList()) {
        // Maximized windows already fit the area, and minimized ones are not resized.
        if (!window->isVisible() || window->isMinimized() || window->isMaximized())
            continue;
        const QRect frame = window->geometry();
        // Only windows that cross the bottom edge are touched: one wholly above it fits, and one
        // wholly below it is left alone.
        if (frame.bottom() < bottom || frame.top() >= bottom)
            continue;
        // E.g. with the bottom at 600, a window whose top is at 300 and whose minimum is 200
        // becomes 300 tall; with the top at 500 the minimum of 200 wins and the window still
        // overhangs.
        const int height = std::max(window->minimumSizeHint().height(), bottom - frame.top());
        window->resize(frame.width(), height);
    }
}

void MainWindow::openManual()
{
    openDocument(m_ui, programDir() + kManual, m_options.documents);
}

void MainWindow::showAbout()
{
    // Made once and reused, and centred on the central widget each time it opens.
    if (!m_about)
        m_about = new AboutBox(this);
    centreInMainWindow(*m_about, *centralWidget());
    m_about->open();
}

void MainWindow::setBusy(bool busy)
{
    m_busy = busy;
    menuBar()->setEnabled(!busy);
    // While busy, the intro box is disabled too, and closeEvent refuses every close.
    m_intro->setEnabled(!busy);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_mdiArea && event->type() == QEvent::Resize) {
        // In area coordinates: a gradient relative to the painted part would
        // show the outline of every window that closes over it.
        QLinearGradient background(0, 0, 0, m_mdiArea->height());
        background.setColorAt(0, QColor(0x8e, 0xa2, 0xb5));
        background.setColorAt(1, QColor(0x5f, 0x73, 0x86));
        m_mdiArea->setBackground(background);
        // Windows are shortened first, then the icons are tidied, then the intro is centred if it
        // shows.
        keepWindowsInside();
        arrangeIcons();
        if (m_intro->isVisible())
            centreIntroBox();
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_busy) {
        // A busy window ignores every close, Exit's included.
        event->ignore();
        return;
    }
    // With data sets open a close only closes them and goes back to the intro box.
    if (m_hub.anyDataSetOpen()) {
        m_hub.closeAllDataSets();
        // The intro returns at once; the event is ignored, so the window stays.
        showIntroBox();
        event->ignore();
        return;
    }
    // Set so that any cancelled or unloaded signal from the open-set dialog during these steps
    // leaves the intro hidden.
    m_unloading = true;
    // Toolbar first, then the retrieval window, the open-set dialog and only then the graph
    // dialogs.
    m_seam.unloadToolbar();
    if (m_unloadRetrieval)
        m_unloadRetrieval();
    if (m_openSet)
        m_openSet->close();
    m_seam.unloadDialogs();
    if (m_about)
        m_about->close();
    unloadIntroBox();
    m_unloading = false;
    event->accept();
}
