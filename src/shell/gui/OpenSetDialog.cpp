#include "shell/gui/OpenSetDialog.h"

#include "datafiles/ProgramConfig.h"
#include "datafiles/IniValues.h"
#include "graphs/core/GraphHub.h"
#include "common/GeneralUtils.h"
#include "common/KvError.h"
#include "common/PathUtils.h"
#include "common/UserInterface.h"
#include "shell/gui/CentreInMainWindow.h"
#include "shell/gui/DirectoryLists.h"
#include "shell/gui/ExampleSets.h"
#include "shell/gui/MainWindow.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

const QString kSettings = QStringLiteral("settings");
const QString kNameTooShort = QStringLiteral("File name must have more than one character.");

// While it lives, nothing in the main window may start another opening.
class BusyMainWindow
{
public:
    explicit BusyMainWindow(MainWindow &main) : m_main(main) { m_main.setBusy(true); }
    ~BusyMainWindow() { m_main.setBusy(false); }
    BusyMainWindow(const BusyMainWindow &) = delete;
    BusyMainWindow &operator=(const BusyMainWindow &) = delete;

private:
    MainWindow &m_main;
};

} // namespace

OpenSetDialog::OpenSetDialog(GraphHub &hub, UserInterface &ui, MainWindow &mainWindow, const QString &examplesFolder)
    : QDialog(&mainWindow), m_hub(hub), m_ui(ui), m_main(mainWindow), m_examplesFolder(examplesFolder)
{
    m_loading = true;
    setObjectName(QStringLiteral("OpenSetDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);

    createControls();
    layOutControls();
    connectControls();

    setCaptions();
    m_lists->fillDriveList();
    try {
        goToDirectory(DirectoryLists::startDirectory());
    } catch (...) {
        // The dialog still opens wherever the lists stand.
    }
    txtNewName_Change();
    m_loading = false;
}

void OpenSetDialog::createControls()
{
    framGFN = new QGroupBox(this);
    framGFN->setObjectName(QStringLiteral("framGFN"));

    m_lists = new DirectoryLists(framGFN);
    m_lists->setKeepsChosenFile(true);
    m_lists->refreshWhenActivated(*this);

    cmdHomeDir = new QPushButton(framGFN);
    cmdHomeDir->setObjectName(QStringLiteral("cmdHomeDir"));
    cmdExamples = new QPushButton(framGFN);
    cmdExamples->setObjectName(QStringLiteral("cmdExamples"));
    cmdExamples->setToolTip(QStringLiteral("The example data sets installed with the program"));
    cmdExamples->setVisible(QFileInfo(m_examplesFolder).isDir());
    cmdSetStartDirectory = new QPushButton(framGFN);
    cmdSetStartDirectory->setObjectName(QStringLiteral("cmdSetStartDirectory"));

    lblDirectory = m_lists->directoryLabel();
    filList = m_lists->filList();
    filList->setMinimumWidth(240);
    cboPattern = new QComboBox(framGFN);
    cboPattern->setObjectName(QStringLiteral("cboPattern"));
    cboPattern->addItem(QStringLiteral("Korvalis data sets (*.kvp)"));
    cboPattern->addItem(QStringLiteral("All recorder data sets"));
    cboPattern->setItemData(1, QStringLiteral("*.kvp *.kv2 *.lnr *.osv *.pd2"), Qt::ToolTipRole);
    m_lists->setFilePatterns(patterns());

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

void OpenSetDialog::layOutControls()
{
    QVBoxLayout *left = m_lists->driveAndDirectoryColumn();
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

void OpenSetDialog::connectControls()
{
    connect(m_lists, &DirectoryLists::driveChosen, this, [this](const QString &root) { drvList_Change(root); });
    connect(m_lists, &DirectoryLists::directoryChanged, this, [this] { directoryChanged(); });
    connect(filList, &QListWidget::currentRowChanged, this, [this] { filList_Click(); });
    connect(filList, &QListWidget::itemDoubleClicked, this, [this] {
        if (cmdOpen->isEnabled())
            cmdOpen_Click();
    });
    connect(cboPattern, &QComboBox::currentIndexChanged, this, [this] {
        m_lists->setFilePatterns(patterns());
        m_lists->refreshFileList();
        clearChoice();
    });
    connect(txtNewName, &QLineEdit::textChanged, this, [this] { txtNewName_Change(); });
    connect(cmdOpen, &QPushButton::clicked, this, [this] { cmdOpen_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &OpenSetDialog::reject);
    connect(cmdHomeDir, &QPushButton::clicked, this, [this] { cmdHomeDir_Click(); });
    connect(cmdExamples, &QPushButton::clicked, this, [this] { cmdExamples_Click(); });
    connect(cmdSetStartDirectory, &QPushButton::clicked, this, [this] { cmdSetStartDirectory_Click(); });
    txtNewName->installEventFilter(this);
    filList->installEventFilter(this);
}

void OpenSetDialog::setCaptions()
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

void OpenSetDialog::setup()
{
    setCaptions();
    m_lists->refreshFileList();
    txtNewName_Change();
    if (!m_placed) {
        m_placed = true;
        placeInMainWindow(*this, m_main);
    }
    show();
    raise();
    activateWindow();
    m_lists->keepCurrentInSight();
}

QString OpenSetDialog::getName() const
{
    return txtNewName->text();
}

// ---- Browsing

QString OpenSetDialog::currentDirectory() const
{
    return m_lists->directory();
}

void OpenSetDialog::goToDirectory(const QString &dir)
{
    const bool wasLoading = m_loading;
    m_loading = true;
    m_lists->goToDirectory(dir);
    m_loading = wasLoading;
}

void OpenSetDialog::drvList_Change(const QString &root)
{
    lblFileError->hide();
    txtShowComment->clear();
    txtNewName->clear();
    if (m_loading)
        return;
    m_lists->chooseDrive(root);
}

void OpenSetDialog::changeDirectory(const QString &dir)
{
    m_lists->changeDirectory(dir);
}

void OpenSetDialog::directoryChanged()
{
    // The lists have shown the directory and its files.
    clearChoice();
}

QStringList OpenSetDialog::patterns() const
{
    if (cboPattern->currentIndex() == 1)
        return {QStringLiteral("*.kvp"), QStringLiteral("*.kv2"), QStringLiteral("*.lnr"), QStringLiteral("*.osv"),
                QStringLiteral("*.pd2")};
    return {QStringLiteral("*.kvp")};
}

void OpenSetDialog::clearChoice()
{
    txtShowComment->clear();
    txtNewName->clear();
    txtSerialNr->clear();
    lblFileError->hide();
}

void OpenSetDialog::filList_Click()
{
    lblFileError->hide();
    const QListWidgetItem *item = filList->currentItem();
    if (!item)
        return;
    txtShowComment->clear();
    // A set without a serial number must not show the one chosen before it.
    txtSerialNr->clear();
    txtNewName->setText(item->text());
    const QString fullName = stripTrailingBackslash(currentDirectory()) + u'/' + item->text();
    try {
        QString comment;
        if (findIniMultiLineString(fullName, kSettings, QStringLiteral("FileComment"), comment))
            txtShowComment->setPlainText(comment.replace(QLatin1String("\r\n"), QLatin1String("\n")));
        QString serial;
        if (findIniString(fullName, kSettings, QStringLiteral("Serial Number"), serial) && !serial.isEmpty())
            txtSerialNr->setText(serial);
        lblFileError->setVisible(iniFlag(fullName, kSettings, QStringLiteral("Errors")));
    } catch (const KvError &) {
        // An unreadable file shows no details; opening it says what is wrong.
    }
}

void OpenSetDialog::txtNewName_Change()
{
    cmdOpen->setEnabled(!txtNewName->text().isEmpty());
}

bool OpenSetDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtNewName && event->type() == QEvent::KeyPress) {
        return nameBoxKeyDiscarded(*static_cast<QKeyEvent *>(event), *txtNewName, QString(),
                                   [this] { showMessage(m_ui, kNameTooShort); });
    }
    if (watched == filList && event->type() == QEvent::FocusIn) {
        if (filList->currentRow() < 0 && filList->count() > 0)
            filList->setCurrentRow(0);
        txtNewName_Change();
    }
    return QDialog::eventFilter(watched, event);
}

// ---- Commands

void OpenSetDialog::cmdOpen_Click()
{
    cmdOpen->setEnabled(false);
    const QString name = getName();
    if (name.isEmpty()) {
        showMessage(m_ui, kNameTooShort);
        cmdOpen->setEnabled(true);
        return;
    }
    const QString settingsFile = stripTrailingBackslash(currentDirectory()) + u'/' + name;
    const QString dataFile =
        changeExtension(settingsFile, rawFileIsCompressed(settingsFile) ? QStringLiteral("cmp") : QStringLiteral("raw"));
    if (!fileExists(settingsFile)) {
        showMessage(m_ui, QStringLiteral("File not found."));
        cmdOpen->setEnabled(true);
        return;
    }
    if (!fileExists(dataFile)) {
        showMessage(m_ui, QStringLiteral("The data file, ") + QDir::toNativeSeparators(dataFile)
                              + QStringLiteral(" was not found. [nl][nl]This file may not have been transferred "
                                               "from another computer."));
        cmdOpen->setEnabled(true);
        return;
    }
    if (iniFlag(settingsFile, kSettings, QStringLiteral("Errors"))
        && !m_ui.ask(kMessageTitle, QStringLiteral("Errors were detected during the download of this data.\r\n"
                                                   "                   Open file?"))) {
        cmdOpen->setEnabled(true);
        return;
    }
    const BusyMainWindow busy(m_main);
    m_ui.letEventsRun();
    hide();
    try {
        // A failed opening has told the person why and brought back the intro box.
        if (m_hub.OpenDataSet(settingsFile, false))
            m_main.arrangeOpenedGraphs();
    } catch (...) {
        showMessage(m_ui, QStringLiteral("Error - cannot open file."));
    }
}

void OpenSetDialog::reject()
{
    hide();
    emit cancelled();
}

void OpenSetDialog::cmdHomeDir_Click()
{
    goToDirectory(DirectoryLists::startDirectory());
}

void OpenSetDialog::cmdExamples_Click()
{
    goToDirectory(exampleSetsFolder(m_examplesFolder));
}

void OpenSetDialog::cmdSetStartDirectory_Click()
{
    DirectoryLists::storeStartDirectory(currentDirectory());
}

void OpenSetDialog::closeEvent(QCloseEvent *event)
{
    QDialog::closeEvent(event);
    if (event->isAccepted())
        emit unloaded();
}
