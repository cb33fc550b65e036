#include "shell/gui/frmOpenSet.h"

#include "datafiles/QuorvaneIni_Utils.h"
#include "datafiles/iniFunctions.h"
#include "graphs/core/msgGraphs.h"
#include "shell/core/GeneralUtils.h"
#include "shell/core/KvError.h"
#include "shell/core/PathUtils.h"
#include "shell/core/UserInterface.h"
#include "shell/gui/CentreInMainWindow.h"
#include "shell/gui/ExampleSets.h"
#include "shell/gui/frmMDImain.h"

#include <QComboBox>
#include <QScrollBar>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStorageInfo>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

const QString kStartDirectoryKey = QStringLiteral("Korvalis Analysis Start Directory");
const QString kSettings = QStringLiteral("settings");
const QString kNameTooShort = QStringLiteral("File name must have more than one character.");
constexpr int kScreenMargin = 4; // 50 twips, whole pixels

// While it lives, nothing in the main window may start another opening.
class BusyMainWindow
{
public:
    explicit BusyMainWindow(frmMDImain &main) : m_main(main) { m_main.SetBusy(true); }
    ~BusyMainWindow() { m_main.SetBusy(false); }
    BusyMainWindow(const BusyMainWindow &) = delete;
    BusyMainWindow &operator=(const BusyMainWindow &) = delete;

private:
    frmMDImain &m_main;
};

// The analysis start directory of the station INI file, or the data folder
// when none is stored or the stored one has gone.
QString sAnalysisStartDirectory()
{
    try {
        const QString stored = QuorvaneIni_Utils::sGetStationSetting(kStartDirectoryKey);
        if (QFileInfo(stored).isDir())
            return stored;
    } catch (const KvError &) {
    }
    return QuorvaneIni_Utils::sDataFolder();
}

QString sVolumeRoot(const QString &dir)
{
    const QStorageInfo volume(dir);
    return volume.isValid() ? volume.rootPath() : QDir::rootPath();
}

} // namespace

frmOpenSet::frmOpenSet(msgGraphs &hub, UserInterface &ui, frmMDImain &mainWindow, const QString &examplesFolder)
    : QDialog(&mainWindow), m_hub(hub), m_ui(ui), m_main(mainWindow), m_examplesFolder(examplesFolder)
{
    m_loading = true;
    setObjectName(QStringLiteral("frmOpenSet"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);

    CreateControls();
    LayOutControls();
    ConnectControls();

    SetCaptions();
    FillDriveList();
    try {
        GoToDirectory(sAnalysisStartDirectory());
    } catch (...) {
        // The dialog still opens wherever the lists stand.
    }
    txtNewName_Change();
    m_loading = false;
}

void frmOpenSet::CreateControls()
{
    framGFN = new QGroupBox(this);
    framGFN->setObjectName(QStringLiteral("framGFN"));

    drvList = new QComboBox(framGFN);
    drvList->setObjectName(QStringLiteral("drvList"));
    m_dirModel = new QFileSystemModel(this);
    m_dirModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    dirList = new QTreeView(framGFN);
    dirList->setObjectName(QStringLiteral("dirList"));
    dirList->setModel(m_dirModel);
    dirList->setHeaderHidden(true);
    for (int column = 1; column < m_dirModel->columnCount(); ++column)
        dirList->hideColumn(column);
    dirList->setMinimumWidth(260);

    cmdHomeDir = new QPushButton(framGFN);
    cmdHomeDir->setObjectName(QStringLiteral("cmdHomeDir"));
    cmdExamples = new QPushButton(framGFN);
    cmdExamples->setObjectName(QStringLiteral("cmdExamples"));
    cmdExamples->setToolTip(QStringLiteral("The example data sets installed with the program"));
    cmdExamples->setVisible(QFileInfo(m_examplesFolder).isDir());
    cmdSetStartDirectory = new QPushButton(framGFN);
    cmdSetStartDirectory->setObjectName(QStringLiteral("cmdSetStartDirectory"));

    lblDirectory = new QLabel(framGFN);
    lblDirectory->setObjectName(QStringLiteral("lblDirectory"));
    lblDirectory->setTextFormat(Qt::PlainText);
    lblDirectory->setStyleSheet(QStringLiteral("color: #44505c;"));
    lblDirectory->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    filList = new QListWidget(framGFN);
    filList->setObjectName(QStringLiteral("filList"));
    filList->setMinimumWidth(240);
    cboPattern = new QComboBox(framGFN);
    cboPattern->setObjectName(QStringLiteral("cboPattern"));
    cboPattern->addItem(QStringLiteral("Korvalis data sets (*.kvp)"));
    cboPattern->addItem(QStringLiteral("All recorder data sets"));
    cboPattern->setItemData(1, QStringLiteral("*.kvp *.kv2 *.lnr *.osv *.pd2"), Qt::ToolTipRole);

    lblName = new QLabel(framGFN);
    lblName->setObjectName(QStringLiteral("lblName"));
    txtNewName = new QLineEdit(framGFN);
    txtNewName->setObjectName(QStringLiteral("txtNewName"));
    lblComments = new QLabel(framGFN);
    lblComments->setObjectName(QStringLiteral("lblComments"));
    txtShowComment = new QPlainTextEdit(framGFN);
    txtShowComment->setObjectName(QStringLiteral("txtShowComment"));
    txtShowComment->setReadOnly(true);
    txtShowComment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtShowComment->setMaximumHeight(90);
    lblSerialNr = new QLabel(QStringLiteral("Serial #"), framGFN);
    lblSerialNr->setObjectName(QStringLiteral("lblSerialNr"));
    txtSerialNr = new QLineEdit(framGFN);
    txtSerialNr->setObjectName(QStringLiteral("txtSerialNr"));
    txtSerialNr->setReadOnly(true);
    lblFileError = new QLabel(QStringLiteral(" File Error"), framGFN);
    lblFileError->setObjectName(QStringLiteral("lblFileError"));
    lblFileError->setStyleSheet(
        QStringLiteral("color: white; background: #b3261e; font-weight: bold; padding: 2px 8px; border-radius: 3px;"));
    lblFileError->hide();

    cmdOpen = new QPushButton(this);
    cmdOpen->setObjectName(QStringLiteral("cmdOpen"));
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Enter belongs to the name box's rules, not to a default button.
    for (QPushButton *button : {cmdOpen, cmdCancel, cmdHomeDir, cmdExamples, cmdSetStartDirectory})
        button->setAutoDefault(false);
}

void frmOpenSet::LayOutControls()
{
    auto *left = new QVBoxLayout;
    left->addWidget(drvList);
    left->addWidget(dirList, 1);
    auto *homeRow = new QHBoxLayout;
    homeRow->addWidget(cmdHomeDir);
    homeRow->addWidget(cmdExamples);
    homeRow->addStretch(1);
    left->addLayout(homeRow);
    left->addWidget(cmdSetStartDirectory);

    auto *right = new QGridLayout;
    right->addWidget(lblDirectory, 0, 0, 1, 3);
    right->addWidget(filList, 1, 0, 1, 3);
    right->addWidget(cboPattern, 2, 0, 1, 3);
    right->addWidget(lblName, 3, 0);
    right->addWidget(txtNewName, 3, 1, 1, 2);
    right->addWidget(lblComments, 4, 0, 1, 3);
    right->addWidget(txtShowComment, 5, 0, 1, 3);
    right->addWidget(lblSerialNr, 6, 0);
    right->addWidget(txtSerialNr, 6, 1);
    right->addWidget(lblFileError, 6, 2);
    right->setRowStretch(1, 1);
    right->setColumnStretch(1, 1);

    auto *frame = new QHBoxLayout(framGFN);
    frame->addLayout(left, 1);
    frame->addSpacing(8);
    frame->addLayout(right, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOpen);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(framGFN, 1);
    layout->addLayout(buttons);
    resize(780, 540);
}

void frmOpenSet::ConnectControls()
{
    // The model reads folders in the background: the tree shows the current
    // directory once the folders above it have been read.
    m_treeTimer = new QTimer(this);
    m_treeTimer->setSingleShot(true);
    connect(m_treeTimer, &QTimer::timeout, this, &frmOpenSet::ShowCurrentDirectoryInTree);
    connect(m_dirModel, &QFileSystemModel::directoryLoaded, m_treeTimer, qOverload<>(&QTimer::start));
    connect(m_dirModel, &QFileSystemModel::rowsInserted, m_treeTimer, qOverload<>(&QTimer::start));
    connect(m_dirModel, &QFileSystemModel::layoutChanged, m_treeTimer, qOverload<>(&QTimer::start));
    connect(drvList, &QComboBox::activated, this, &frmOpenSet::drvList_Change);
    connect(dirList->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { dirList_Change(current); });
    connect(filList, &QListWidget::currentRowChanged, this, [this] { filList_Click(); });
    connect(filList, &QListWidget::itemDoubleClicked, this, [this] {
        if (cmdOpen->isEnabled())
            cmdOpen_Click();
    });
    connect(cboPattern, &QComboBox::currentIndexChanged, this, [this] {
        RefreshFileList();
        ClearChoice();
    });
    connect(txtNewName, &QLineEdit::textChanged, this, [this] { txtNewName_Change(); });
    connect(cmdOpen, &QPushButton::clicked, this, [this] { cmdOpen_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &frmOpenSet::reject);
    connect(cmdHomeDir, &QPushButton::clicked, this, [this] { cmdHomeDir_Click(); });
    connect(cmdExamples, &QPushButton::clicked, this, [this] { cmdExamples_Click(); });
    connect(cmdSetStartDirectory, &QPushButton::clicked, this, [this] { cmdSetStartDirectory_Click(); });
    txtNewName->installEventFilter(this);
    filList->installEventFilter(this);
    dirList->viewport()->installEventFilter(this);
    dirList->installEventFilter(this);
    connect(dirList->verticalScrollBar(), &QScrollBar::sliderPressed, this, [this] { m_treePending = false; });
}

void frmOpenSet::SetCaptions()
{
    setWindowTitle(QStringLiteral("Choose Korvalis file"));
    lblName->setText(QStringLiteral("Name :"));
    cmdCancel->setText(QStringLiteral("&Cancel"));
    cmdOpen->setText(QStringLiteral("&Open"));
    lblComments->setText(QStringLiteral("File Comments:"));
    cmdHomeDir->setText(QStringLiteral("&Home Directory"));
    cmdExamples->setText(QStringLiteral("&Examples"));
    cmdSetStartDirectory->setText(QStringLiteral("Set current directory as default for data analysis"));
}

void frmOpenSet::Setup()
{
    SetCaptions();
    RefreshFileList();
    txtNewName_Change();
    if (!m_placed) {
        m_placed = true;
        CentreInMainWindow(*this, *m_main.centralWidget());
        if (const QScreen *screen = m_main.screen()) {
            const QRect available = screen->availableGeometry();
            move(qMax(pos().x(), available.left() + kScreenMargin), qMax(pos().y(), available.top() + kScreenMargin));
        }
    }
    show();
    raise();
    activateWindow();
    m_treeTimer->start();
}

QString frmOpenSet::sGetName() const
{
    return txtNewName->text();
}

// ---- Browsing

void frmOpenSet::FillDriveList()
{
    drvList->clear();
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady() || !QFileInfo(volume.rootPath()).isDir())
            continue;
        QString text = QDir::toNativeSeparators(volume.rootPath());
        if (!volume.name().isEmpty())
            text += QStringLiteral("  [") + volume.name() + u']';
        drvList->addItem(text, volume.rootPath());
    }
}

void frmOpenSet::DriveFollowsDirectory()
{
    const QString root = sVolumeRoot(m_dir);
    int index = drvList->findData(root);
    if (index < 0) {
        drvList->addItem(QDir::toNativeSeparators(root), root);
        index = drvList->count() - 1;
    }
    drvList->setCurrentIndex(index);
}

void frmOpenSet::GoToDirectory(const QString &dir)
{
    const bool wasLoading = m_loading;
    m_loading = true;
    ChangeDirectory(dir);
    DriveFollowsDirectory();
    m_loading = wasLoading;
}

void frmOpenSet::drvList_Change(int index)
{
    lblFileError->hide();
    txtShowComment->clear();
    txtNewName->clear();
    if (m_loading)
        return;
    const QString root = drvList->itemData(index).toString();
    if (QFileInfo(root).isDir() && QFileInfo(root).isReadable())
        ChangeDirectory(root);
    else
        DriveFollowsDirectory();
}

void frmOpenSet::ChangeDirectory(const QString &dir)
{
    m_dir = QDir::cleanPath(QFileInfo(dir).absoluteFilePath());
    const QString root = sVolumeRoot(m_dir);
    m_syncingTree = true;
    if (m_dirModel->rootPath() != root) {
        m_dirModel->setRootPath(root);
        dirList->setRootIndex(m_dirModel->index(root));
    }
    m_syncingTree = false;
    m_treePending = true;
    ShowCurrentDirectoryInTree();
    lblDirectory->setText(QDir::toNativeSeparators(m_dir));
    lblDirectory->setToolTip(lblDirectory->text());
    RefreshFileList();
    ClearChoice();
}

void frmOpenSet::ShowCurrentDirectoryInTree()
{
    // Folders still arriving move the current one, so it is brought back into
    // sight until the person takes the tree in hand.
    if (!m_treePending)
        return;
    const QModelIndex current = m_dirModel->index(m_dir);
    if (!current.isValid())
        return;
    m_syncingTree = true;
    dirList->setCurrentIndex(current);
    dirList->scrollTo(current, QAbstractItemView::PositionAtCenter);
    m_syncingTree = false;
}

void frmOpenSet::dirList_Change(const QModelIndex &index)
{
    if (m_syncingTree || !index.isValid())
        return;
    ChangeDirectory(m_dirModel->filePath(index));
}

QStringList frmOpenSet::Patterns() const
{
    if (cboPattern->currentIndex() == 1)
        return {QStringLiteral("*.kvp"), QStringLiteral("*.kv2"), QStringLiteral("*.lnr"), QStringLiteral("*.osv"),
                QStringLiteral("*.pd2")};
    return {QStringLiteral("*.kvp")};
}

void frmOpenSet::RefreshFileList()
{
    const QString chosen = filList->currentItem() ? filList->currentItem()->text() : QString();
    const QSignalBlocker quiet(filList);
    filList->clear();
    filList->addItems(QDir(m_dir).entryList(Patterns(), QDir::Files, QDir::Name | QDir::IgnoreCase));
    const auto same = filList->findItems(chosen, Qt::MatchExactly);
    if (!chosen.isEmpty() && !same.isEmpty())
        filList->setCurrentItem(same.first());
}

void frmOpenSet::ClearChoice()
{
    txtShowComment->clear();
    txtNewName->clear();
    txtSerialNr->clear();
    lblFileError->hide();
}

void frmOpenSet::filList_Click()
{
    lblFileError->hide();
    const QListWidgetItem *item = filList->currentItem();
    if (!item)
        return;
    txtShowComment->clear();
    // A set without a serial number must not show the one chosen before it.
    txtSerialNr->clear();
    txtNewName->setText(item->text());
    const QString fullName = sStripTrailingBackslash(m_dir) + u'/' + item->text();
    try {
        QString comment;
        if (GetIniMultiLineStrCheckFound(fullName, kSettings, QStringLiteral("FileComment"), comment))
            txtShowComment->setPlainText(comment.replace(QLatin1String("\r\n"), QLatin1String("\n")));
        QString serial;
        if (GetIniStrCheckFound(fullName, kSettings, QStringLiteral("Serial Number"), serial) && !serial.isEmpty())
            txtSerialNr->setText(serial);
        lblFileError->setVisible(bIniSettingTrue(fullName, kSettings, QStringLiteral("Errors")));
    } catch (const KvError &) {
        // An unreadable file shows no details; opening it says what is wrong.
    }
}

void frmOpenSet::txtNewName_Change()
{
    cmdOpen->setEnabled(!txtNewName->text().isEmpty());
}

bool frmOpenSet::bNameKeyDiscarded(const QKeyEvent &key)
{
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (txtNewName->text().isEmpty())
            ShowMessage(m_ui, kNameTooShort);
        return true;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
        return false;
    default:
        break;
    }
    const QString text = key.text();
    if (text.isEmpty())
        return false; // moves the cursor, types nothing
    const QChar c = text.at(0);
    const bool letterOrDigit = text.size() == 1 && c.unicode() < 128 && c.isLetterOrNumber();
    return !letterOrDigit;
}

bool frmOpenSet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtNewName && event->type() == QEvent::KeyPress)
        return bNameKeyDiscarded(*static_cast<QKeyEvent *>(event));
    if ((watched == dirList || watched == dirList->viewport())
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::Wheel
            || event->type() == QEvent::KeyPress))
        m_treePending = false;
    if (watched == filList && event->type() == QEvent::FocusIn) {
        if (filList->currentRow() < 0 && filList->count() > 0)
            filList->setCurrentRow(0);
        txtNewName_Change();
    }
    return QDialog::eventFilter(watched, event);
}

bool frmOpenSet::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        RefreshFileList();
    return QDialog::event(event);
}

// ---- Commands

void frmOpenSet::cmdOpen_Click()
{
    cmdOpen->setEnabled(false);
    const QString name = sGetName();
    if (name.isEmpty()) {
        ShowMessage(m_ui, kNameTooShort);
        cmdOpen->setEnabled(true);
        return;
    }
    const QString settingsFile = sStripTrailingBackslash(m_dir) + u'/' + name;
    const QString dataFile =
        sChangeExtension(settingsFile, bRawFileCompressed(settingsFile) ? QStringLiteral("cmp") : QStringLiteral("raw"));
    if (!bFileExists(settingsFile)) {
        ShowMessage(m_ui, QStringLiteral("File not found."));
        cmdOpen->setEnabled(true);
        return;
    }
    if (!bFileExists(dataFile)) {
        ShowMessage(m_ui, QStringLiteral("The data file, ") + QDir::toNativeSeparators(dataFile)
                              + QStringLiteral(" was not found. [nl][nl]This file may not have been transferred "
                                               "from another computer."));
        cmdOpen->setEnabled(true);
        return;
    }
    if (bIniSettingTrue(settingsFile, kSettings, QStringLiteral("Errors"))
        && !m_ui.Ask(kMessageTitle, QStringLiteral("Errors were detected during the download of this data.\r\n"
                                                   "                   Open file?"))) {
        cmdOpen->setEnabled(true);
        return;
    }
    const BusyMainWindow busy(m_main);
    m_ui.LetEventsRun();
    hide();
    try {
        // A failed opening has told the person why and brought back the intro box.
        if (m_hub.OpenDataSet(settingsFile, false))
            m_main.ArrangeOpenedGraphs();
    } catch (...) {
        ShowMessage(m_ui, QStringLiteral("Error - cannot open file."));
    }
}

void frmOpenSet::reject()
{
    hide();
    emit cancelled();
}

void frmOpenSet::cmdHomeDir_Click()
{
    GoToDirectory(sAnalysisStartDirectory());
}

void frmOpenSet::cmdExamples_Click()
{
    GoToDirectory(sExampleSetsFolder(m_examplesFolder));
}

void frmOpenSet::cmdSetStartDirectory_Click()
{
    QuorvaneIni_Utils::WriteStationSetting(kStartDirectoryKey, QDir::toNativeSeparators(m_dir));
}

void frmOpenSet::closeEvent(QCloseEvent *event)
{
    QDialog::closeEvent(event);
    if (event->isAccepted())
        emit unloaded();
}
