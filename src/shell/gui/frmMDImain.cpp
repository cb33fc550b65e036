#include "shell/gui/frmMDImain.h"

#include "datafiles/QuorvaneIni_Utils.h"
#include "graphs/core/msgGraphs.h"
#include "shell/core/GeneralUtils.h"
#include "shell/core/PathUtils.h"
#include "shell/core/UserInterface.h"
#include "shell/gui/CentreInMainWindow.h"
#include "shell/gui/GraphWindowsSeam.h"
#include "shell/gui/MdiArrangement.h"
#include "shell/gui/OpenDocument.h"
#include "shell/gui/ShellIcons.h"
#include "shell/gui/frmHelpAbout.h"
#include "shell/gui/frmIntroBx.h"
#include "shell/gui/frmOpenSet.h"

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

const QString kManual = QStringLiteral("Korvalis Operations Manual Edition 1.pdf");

} // namespace

frmMDImain::frmMDImain(msgGraphs &hub, UserInterface &ui, GraphWindowsSeam &seam, ShellOptions options,
                       QWidget *parent)
    : QMainWindow(parent), m_hub(hub), m_ui(ui), m_seam(seam), m_options(std::move(options))
{
    setObjectName(QStringLiteral("frmMDImain"));
    setWindowTitle(QStringLiteral("Korvalis"));
    setWindowIcon(ShellIcon(QStringLiteral("korvalis")));

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_mdiArea = new QMdiArea(central);
    m_mdiArea->setObjectName(QStringLiteral("mdiArea"));
    m_mdiArea->installEventFilter(this);
    // A click on the empty area must not take the keys away from the intro box.
    m_mdiArea->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_mdiArea, 1);
    setCentralWidget(central);
    CreateStatusStrip();
    layout->addWidget(picMessage);
    CreateMenus();

    m_intro = new frmIntroBx(m_mdiArea);
    m_intro->hide();
    connect(m_intro, &frmIntroBx::commandChosen, this, &frmMDImain::IntroCommand);

    const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 1280, 900);
    resize(QSize(1100, 760).boundedTo(screen.size() * 0.92));
    move(screen.center() - rect().center());
}

frmMDImain::~frmMDImain() = default;

frmOpenSet *frmMDImain::OpenSetDialog() const
{
    return m_openSet.data();
}

void frmMDImain::CreateMenus()
{
    MenuFile = menuBar()->addMenu(QStringLiteral("&File"));
    MenuFile->setObjectName(QStringLiteral("MenuFile"));
    MenuExit = MenuFile->addAction(QStringLiteral("E&xit"), this, &frmMDImain::MdiMain_Exit);
    MenuExit->setObjectName(QStringLiteral("MenuExit"));

    MenuAnalyze = menuBar()->addAction(QStringLiteral("&Analyze"));
    MenuAnalyze->setObjectName(QStringLiteral("MenuAnalyze"));
    connect(MenuAnalyze, &QAction::triggered, this, &frmMDImain::SetupForAnalysis);

    MenuRetrieve = menuBar()->addAction(QStringLiteral("&Retrieve"));
    MenuRetrieve->setObjectName(QStringLiteral("MenuRetrieve"));
    connect(MenuRetrieve, &QAction::triggered, this, &frmMDImain::SetupForRetrieval);

    MenuHelp = menuBar()->addMenu(QStringLiteral("&Help"));
    MenuHelp->setObjectName(QStringLiteral("MenuHelp"));
    MenuManual = MenuHelp->addAction(QStringLiteral("Korvalis Operations Manual.pdf"), this, &frmMDImain::OpenManual);
    MenuManual->setObjectName(QStringLiteral("MenuManual"));
    MenuHelpAbout = MenuHelp->addAction(QStringLiteral("About"), this, &frmMDImain::ShowAbout);
    MenuHelpAbout->setObjectName(QStringLiteral("MenuHelpAbout"));
}

void frmMDImain::CreateStatusStrip()
{
    picMessage = new QFrame(this);
    picMessage->setObjectName(QStringLiteral("picMessage"));
    picMessage->setFrameShape(QFrame::StyledPanel);
    picMessage->setFrameShadow(QFrame::Sunken);
    picMessage->setStyleSheet(QStringLiteral("QFrame#picMessage { background: #f4f6f8; border-top: 1px solid #9aa7b4; }"));
    auto *layout = new QHBoxLayout(picMessage);
    layout->setContentsMargins(10, 4, 10, 4);
    lblMessage = new QLabel(picMessage);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setTextFormat(Qt::PlainText);
    layout->addWidget(lblMessage, 1);
    picMessage->hide();
}

void frmMDImain::Load()
{
    WriteInstallSettings();
    ShowIntroBox();
}

void frmMDImain::WriteInstallSettings() const
{
    const QString programDir = QCoreApplication::applicationDirPath();
    QSettings lunetta(QStringLiteral("Lunetta"));
    lunetta.setValue(QStringLiteral("General/Installed"), QDir::toNativeSeparators(programDir));
    lunetta.setValue(QStringLiteral("General/Drivers"),
                     QDir::toNativeSeparators(QDir::cleanPath(programDir + QStringLiteral("/drivers"))));
}

void frmMDImain::ShowIntroBox()
{
    CentreIntroBox();
    m_intro->show();
    m_intro->raise();
    m_intro->setFocus();
    if (m_introLoaded)
        return;
    m_introLoaded = true;
    // Also makes the program's folders when they are missing.
    QSettings korvalis(QStringLiteral("Korvalis"));
    korvalis.setValue(QStringLiteral("Settings/Palm Synched Files Location"),
                      QDir::toNativeSeparators(QuorvaneIni_Utils::sDataFolder()));
}

void frmMDImain::UnloadIntroBox()
{
    m_intro->hide();
    m_introLoaded = false;
}

void frmMDImain::ReturnToIntro()
{
    if (!m_hub.bAnyDataSetOpen())
        ShowIntroBox();
}

void frmMDImain::CentreIntroBox()
{
    CentreInMainWindow(*m_intro, *m_mdiArea);
}

void frmMDImain::IntroCommand(const QString &key)
{
    if (key == QLatin1String("Analyze")) {
        UnloadIntroBox();
        SetupForAnalysis();
    } else if (key == QLatin1String("Retrieve")) {
        UnloadIntroBox();
        SetupForRetrieval();
    } else if (key == QLatin1String("Program")) {
        if (m_ui.AskOkCancel(kMessageTitle,
                        QStringLiteral(
                            "Running the change settings program will cause this program to exit.  Continue? "))) {
            UnloadIntroBox();
            ChangeHardwareSettings();
        }
    } else {
        close();
    }
}

void frmMDImain::SetupForAnalysis()
{
    UnloadIntroBox();
    if (!m_openSet) {
        m_openSet = new frmOpenSet(m_hub, m_ui, *this, m_options.examplesFolder);
        connect(m_openSet, &frmOpenSet::cancelled, this, [this] {
            if (!m_unloading)
                ReturnToIntro();
        });
        connect(m_openSet, &frmOpenSet::unloaded, this, [this] {
            m_openSet.clear();
            if (!m_unloading)
                ReturnToIntro();
        });
    }
    m_openSet->Setup();
}

void frmMDImain::SetupForRetrieval()
{
    UnloadIntroBox();
    // Without a download window (a shell built for tests) the intro box stays.
    if (m_setupRetrieval)
        m_setupRetrieval();
    else
        ReturnToIntro();
}

void frmMDImain::SetRetrievalWindow(std::function<void()> setup, std::function<void()> unload)
{
    m_setupRetrieval = std::move(setup);
    m_unloadRetrieval = std::move(unload);
}

void frmMDImain::MdiMain_Exit()
{
    m_hub.CloseAllDataSets();
    close();
}

void frmMDImain::ChangeHardwareSettings()
{
    // Found on the program search path, started with no shell in between.
    if (!QProcess::startDetached(m_options.settingsProgram, {})) {
        ShowMessage(m_ui, QStringLiteral("The change settings program %1 could not be started.")
                              .arg(m_options.settingsProgram));
        ReturnToIntro();
        return;
    }
    close();
}

void frmMDImain::ShowBottomMsg(const QString &text)
{
    lblMessage->setText(text);
    picMessage->show();
}

void frmMDImain::CloseBottomMsg()
{
    picMessage->hide();
}

void frmMDImain::SetNrPts2move(qint32 count)
{
    m_nrPts2move = count;
}

void frmMDImain::SetNrPtsMoved(qint32 count)
{
    ShowBottomMsg(QString::number(count) + QStringLiteral(" points moved of ") + QString::number(m_nrPts2move));
}

void frmMDImain::ArrangeIcons()
{
    MdiArrangement::ArrangeIcons(*m_mdiArea);
}

void frmMDImain::TileWindows(bool horizontally)
{
    MdiArrangement::Tile(*m_mdiArea, horizontally);
}

void frmMDImain::CascadeWindows()
{
    MdiArrangement::Cascade(*m_mdiArea);
}

void frmMDImain::ArrangeOpenedGraphs()
{
    // A few windows side by side stay readable; more overlap.
    int open = 0;
    for (QMdiSubWindow *window : m_mdiArea->subWindowList())
        open += window->isVisible() && !window->isMinimized();
    if (open <= 4)
        TileWindows(true);
    else
        CascadeWindows();
}

void frmMDImain::OpenManual()
{
    OpenDocument(m_ui, sProgramDir() + kManual, m_options.documents);
}

void frmMDImain::ShowAbout()
{
    if (!m_about)
        m_about = new frmHelpAbout(this);
    CentreInMainWindow(*m_about, *centralWidget());
    m_about->open();
}

void frmMDImain::SetBusy(bool busy)
{
    m_busy = busy;
    menuBar()->setEnabled(!busy);
    m_intro->setEnabled(!busy);
}

bool frmMDImain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_mdiArea && event->type() == QEvent::Resize) {
        // In area coordinates: a gradient relative to the painted part would
        // show the outline of every window that closes over it.
        QLinearGradient background(0, 0, 0, m_mdiArea->height());
        background.setColorAt(0, QColor(0x8e, 0xa2, 0xb5));
        background.setColorAt(1, QColor(0x5f, 0x73, 0x86));
        m_mdiArea->setBackground(background);
        ArrangeIcons();
        if (m_intro->isVisible())
            CentreIntroBox();
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMDImain::closeEvent(QCloseEvent *event)
{
    if (m_busy) {
        event->ignore();
        return;
    }
    // With data sets open a close only closes them and goes back to the intro box.
    if (m_hub.bAnyDataSetOpen()) {
        m_hub.CloseAllDataSets();
        ShowIntroBox();
        event->ignore();
        return;
    }
    m_unloading = true;
    m_seam.UnloadToolbar();
    if (m_unloadRetrieval)
        m_unloadRetrieval();
    if (m_openSet)
        m_openSet->close();
    m_seam.UnloadDialogs();
    if (m_about)
        m_about->close();
    UnloadIntroBox();
    m_unloading = false;
    event->accept();
}
