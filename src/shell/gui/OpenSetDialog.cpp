/*
 * Lets the user browse drives and folders for a data set's settings file, shows that file's
 * comment, blast facts, serial number and error flag, and hands the confirmed path to the
 * set-opening code. DirectoryLists owns the drive, folder and file lists; this dialog reacts to
 * their signals and keeps the name box, the detail boxes and the Open button in step with the
 * current file. The m_loading flag is set during construction and while goToDirectory moves the
 * lists, so drive changes raised then only clear the details. Cancel only hides the dialog; a real
 * close deletes it.
 */
#include "shell/gui/OpenSetDialog.h"

#include "dataset/BlastInfo.h"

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
#include "shell/gui/SetOpening.h"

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

// The section of each settings file under which the comment, the serial number and the error flag
// are looked up.
const QString kSettings = QStringLiteral("settings");
const QString kNameTooShort = QStringLiteral("File name must have more than one character.");

} // namespace

// m_loading stays true for the whole construction, so drive signals raised while the lists fill do
// not start a second directory move.
OpenSetDialog::OpenSetDialog(GraphHub &hub, UserInterface &ui, MainWindow &mainWindow, const QString &examplesFolder)
    : QDialog(&mainWindow), m_hub(hub), m_ui(ui), m_main(mainWindow), m_examplesFolder(examplesFolder)
{
    m_loading = true;
    setObjectName(QStringLiteral("OpenSetDialog"));
    // Deleted when closed, which is why the main window holds it through a QPointer; hiding keeps
    // it alive for the next setup().
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);

    createControls();
    layOutControls();
    connectControls();

    setCaptions();
    m_lists->fillDriveList();
    try {
        // goToDirectory may throw when the stored start directory cannot be shown.
        goToDirectory(DirectoryLists::startDirectory());
    } catch (...) {
        // The dialog still opens wherever the lists stand.
    }
    // Sets the Open button from whatever name the first listing left in the box.
    newNameChanged();
    m_loading = false;
}

void OpenSetDialog::createControls()
{
    framGFN = new QGroupBox(this);
    framGFN->setObjectName(QStringLiteral("framGFN"));

    m_lists = new DirectoryLists(framGFN);
    m_lists->setKeepsChosenFile(true);
    m_lists->refreshWhenActivated(*this);

    homeDirButton = new QPushButton(framGFN);
    homeDirButton->setObjectName(QStringLiteral("cmdHomeDir"));
    examplesButton = new QPushButton(framGFN);
    examplesButton->setObjectName(QStringLiteral("cmdExamples"));
    examplesButton->setToolTip(QStringLiteral("The example data sets installed with the program"));
    // The Examples button shows only when the examples folder exists as a directory.
    examplesButton->setVisible(QFileInfo(m_examplesFolder).isDir());
    setStartDirectoryButton = new QPushButton(framGFN);
    setStartDirectoryButton->setObjectName(QStringLiteral("cmdSetStartDirectory"));

    directoryLabel = m_lists->directoryLabel();
    fileList = m_lists->fileList();
    fileList->setMinimumWidth(240);
    patternCombo = new QComboBox(framGFN);
    patternCombo->setObjectName(QStringLiteral("cboPattern"));
    patternCombo->addItem(QStringLiteral("Korvalis data sets (*.kvp)"));
    patternCombo->addItem(QStringLiteral("All recorder data sets"));
    // The tooltip lists the same patterns that patterns() returns for index 1, so the two must
    // agree.
    patternCombo->setItemData(1, QStringLiteral("*.kvp *.kv2 *.lnr *.osv *.pd2"), Qt::ToolTipRole);
    // Applies the pattern of the first item before any listing happens.
    m_lists->setFilePatterns(patterns());

    nameLabel = new QLabel(framGFN);
    nameLabel->setObjectName(QStringLiteral("lblName"));
    newNameEdit = new QLineEdit(framGFN);
    newNameEdit->setObjectName(QStringLiteral("txtNewName"));
    commentsLabel = new QLabel(framGFN);
    commentsLabel->setObjectName(QStringLiteral("lblComments"));
    showCommentEdit = new QPlainTextEdit(framGFN);
    showCommentEdit->setObjectName(QStringLiteral("txtShowComment"));
    showCommentEdit->setReadOnly(true);
    showCommentEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    showCommentEdit->setMaximumHeight(90);
    blastLabel = new QLabel(QStringLiteral("Blast Information:"), framGFN);
    blastLabel->setObjectName(QStringLiteral("lblBlast"));
    showBlastEdit = new QPlainTextEdit(framGFN);
    showBlastEdit->setObjectName(QStringLiteral("txtShowBlast"));
    showBlastEdit->setReadOnly(true);
    showBlastEdit->setMaximumHeight(90);
    serialNrLabel = new QLabel(QStringLiteral("Serial #"), framGFN);
    serialNrLabel->setObjectName(QStringLiteral("lblSerialNr"));
    serialNrEdit = new QLineEdit(framGFN);
    serialNrEdit->setObjectName(QStringLiteral("txtSerialNr"));
    serialNrEdit->setReadOnly(true);
    fileErrorLabel = new QLabel(QStringLiteral(" File Error"), framGFN);
    fileErrorLabel->setObjectName(QStringLiteral("lblFileError"));
    fileErrorLabel->setStyleSheet(
        QStringLiteral("color: white; background: #b3261e; font-weight: bold; padding: 2px 8px; border-radius: 3px;"));
    fileErrorLabel->hide();

    openButton = new QPushButton(this);
    openButton->setObjectName(QStringLiteral("cmdOpen"));
    cancelButton = new QPushButton(this);
    cancelButton->setObjectName(QStringLiteral("cmdCancel"));
    // Enter belongs to the name box's rules, not to a default button.
    for (QPushButton *button : {openButton, cancelButton, homeDirButton, examplesButton, setStartDirectoryButton})
        button->setAutoDefault(false);
}

void OpenSetDialog::layOutControls()
{
    // The left column comes from DirectoryLists, already holding its drive and directory lists;
    // the buttons go under them.
    QVBoxLayout *left = m_lists->driveAndDirectoryColumn();
    auto *homeRow = new QHBoxLayout;
    homeRow->addWidget(homeDirButton);
    homeRow->addWidget(examplesButton);
    homeRow->addStretch(1);
    left->addLayout(homeRow);
    left->addWidget(setStartDirectoryButton);

    auto *right = new QGridLayout;
    right->addWidget(directoryLabel, 0, 0, 1, 3);
    right->addWidget(fileList, 1, 0, 1, 3);
    right->addWidget(patternCombo, 2, 0, 1, 3);
    right->addWidget(nameLabel, 3, 0);
    right->addWidget(newNameEdit, 3, 1, 1, 2);
    // The blast's facts beside the comment: both describe the test.
    auto *notes = new QGridLayout;
    notes->addWidget(commentsLabel, 0, 0);
    notes->addWidget(showCommentEdit, 1, 0);
    notes->addWidget(blastLabel, 0, 1);
    notes->addWidget(showBlastEdit, 1, 1);
    notes->setColumnStretch(0, 1);
    notes->setColumnStretch(1, 1);
    // The notes span rows 4–5 across all three columns; the file list's row 1 and column 1 take
    // any spare space.
    right->addLayout(notes, 4, 0, 2, 3);
    right->addWidget(serialNrLabel, 6, 0);
    right->addWidget(serialNrEdit, 6, 1);
    right->addWidget(fileErrorLabel, 6, 2);
    right->setRowStretch(1, 1);
    right->setColumnStretch(1, 1);

    auto *frame = new QHBoxLayout(framGFN);
    frame->addLayout(left, 1);
    frame->addSpacing(8);
    frame->addLayout(right, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(openButton);
    buttons->addWidget(cancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(framGFN, 1);
    layout->addLayout(buttons);
    resize(780, 540);
}

void OpenSetDialog::connectControls()
{
    connect(m_lists, &DirectoryLists::driveChosen, this, [this](const QString &root) { driveListChanged(root); });
    connect(m_lists, &DirectoryLists::directoryChanged, this, [this] { directoryChanged(); });
    connect(fileList, &QListWidget::currentRowChanged, this, [this] { fileListClicked(); });
    // A double-click opens only when Open is enabled, that is when the name box is not empty.
    connect(fileList, &QListWidget::itemDoubleClicked, this, [this] {
        if (openButton->isEnabled())
            openClicked();
    });
    // A new pattern relists the files and clears the details, because the file chosen before may
    // no longer be listed.
    connect(patternCombo, &QComboBox::currentIndexChanged, this, [this] {
        m_lists->setFilePatterns(patterns());
        m_lists->refreshFileList();
        clearChoice();
    });
    connect(newNameEdit, &QLineEdit::textChanged, this, [this] { newNameChanged(); });
    connect(openButton, &QPushButton::clicked, this, [this] { openClicked(); });
    // Cancel goes through the overridden reject, which hides the dialog instead of closing it.
    connect(cancelButton, &QPushButton::clicked, this, &OpenSetDialog::reject);
    connect(homeDirButton, &QPushButton::clicked, this, [this] { homeDirClicked(); });
    connect(examplesButton, &QPushButton::clicked, this, [this] { examplesClicked(); });
    connect(setStartDirectoryButton, &QPushButton::clicked, this, [this] { setStartDirectoryClicked(); });
    // These filters route key presses in the name box and focus on the file list through
    // eventFilter.
    newNameEdit->installEventFilter(this);
    fileList->installEventFilter(this);
}

void OpenSetDialog::setCaptions()
{
    setWindowTitle(QStringLiteral("Choose Korvalis file"));
    nameLabel->setText(QStringLiteral("Name :"));
    cancelButton->setText(QStringLiteral("&Cancel"));
    openButton->setText(QStringLiteral("&Open"));
    commentsLabel->setText(QStringLiteral("File Comments:"));
    homeDirButton->setText(QStringLiteral("&Home Directory"));
    examplesButton->setText(QStringLiteral("&Examples"));
    setStartDirectoryButton->setText(QStringLiteral("Set current directory as default for data analysis"));
}

// Reuses the same dialog each time. It refreshes the listing, which may have changed while hidden,
// and centres the dialog in the main window only the first time, so later moves by the user are
// kept.
void OpenSetDialog::setup()
{
    setCaptions();
    m_lists->refreshFileList();
    newNameChanged();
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
    return newNameEdit->text();
}

// ---- Browsing

QString OpenSetDialog::currentDirectory() const
{
    return m_lists->directory();
}

void OpenSetDialog::goToDirectory(const QString &dir)
{
    // The flag is saved and restored rather than cleared, so a call made during construction
    // leaves m_loading true until the constructor ends.
    const bool wasLoading = m_loading;
    m_loading = true;
    m_lists->goToDirectory(dir);
    m_loading = wasLoading;
}

void OpenSetDialog::driveListChanged(const QString &root)
{
    fileErrorLabel->hide();
    showCommentEdit->clear();
    showBlastEdit->clear();
    newNameEdit->clear();
    // While loading, the drive change comes from a directory move already under way, so only the
    // details are cleared.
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
    // Index 1 is "All recorder data sets"; any other index, including -1 with no selection, gives
    // only *.kvp.
    if (patternCombo->currentIndex() == 1)
        return {QStringLiteral("*.kvp"), QStringLiteral("*.kv2"), QStringLiteral("*.lnr"), QStringLiteral("*.osv"),
                QStringLiteral("*.pd2")};
    return {QStringLiteral("*.kvp")};
}

void OpenSetDialog::clearChoice()
{
    showCommentEdit->clear();
    showBlastEdit->clear();
    newNameEdit->clear();
    serialNrEdit->clear();
    fileErrorLabel->hide();
}

// Runs on every change of the current row, keyboard moves included; with no current item only the
// error label is hidden.
void OpenSetDialog::fileListClicked()
{
    fileErrorLabel->hide();
    const QListWidgetItem *item = fileList->currentItem();
    if (!item)
        return;
    showCommentEdit->clear();
    showBlastEdit->clear();
    // A set without a serial number must not show the one chosen before it.
    serialNrEdit->clear();
    newNameEdit->setText(item->text());
    // The full path joins the current directory and the listed name with "/".
    const QString fullName = stripTrailingBackslash(currentDirectory()) + u'/' + item->text();
    try {
        QString comment;
        // Windows line ends in the comment become plain newlines for the text box.
        if (findIniMultiLineString(fullName, kSettings, QStringLiteral("FileComment"), comment))
            showCommentEdit->setPlainText(comment.replace(QLatin1String("\r\n"), QLatin1String("\n")));
        QStringList facts;
        const BlastInfo blast = BlastInfo::read(fullName);
        // Only fields with a value are listed, one per line as "label: value"; the diameter gets "
        // mm" added, so a value of 76 shows as "…: 76 mm".
        for (const BlastFieldInfo &f : blastFields())
            if (const QString value = blast.value(f.field); !value.isEmpty())
                facts << QString::fromLatin1(f.label) + QStringLiteral(": ") + value
                             + (f.field == BlastField::Diameter ? QStringLiteral(" mm") : QString());
        showBlastEdit->setPlainText(facts.join(u'\n'));
        QString serial;
        if (findIniString(fullName, kSettings, QStringLiteral("Serial Number"), serial) && !serial.isEmpty())
            serialNrEdit->setText(serial);
        // The error badge shows when the settings section's Errors flag is set.
        fileErrorLabel->setVisible(iniFlag(fullName, kSettings, QStringLiteral("Errors")));
    } catch (const KvError &) {
        // An unreadable file shows no details; opening it says what is wrong.
    }
}

void OpenSetDialog::newNameChanged()
{
    // Open is enabled exactly when the name box is not empty.
    openButton->setEnabled(!newNameEdit->text().isEmpty());
}

bool OpenSetDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == newNameEdit && event->type() == QEvent::KeyPress) {
        // nameBoxKeyDiscarded decides whether the key is swallowed; a true result stops the event,
        // and the callback shows the too-short message when it is called.
        return nameBoxKeyDiscarded(*static_cast<QKeyEvent *>(event), *newNameEdit, QString(),
                                   [this] { showMessage(m_ui, kNameTooShort); });
    }
    if (watched == fileList && event->type() == QEvent::FocusIn) {
        // When the file list gains focus with nothing chosen, the first file becomes current,
        // which through currentRowChanged fills the name and the details.
        if (fileList->currentRow() < 0 && fileList->count() > 0)
            fileList->setCurrentRow(0);
        newNameChanged();
    }
    return QDialog::eventFilter(watched, event);
}

// ---- Commands

void OpenSetDialog::openClicked()
{
    // Open is disabled at once, so a second click cannot start a second opening; every early
    // return enables it again.
    openButton->setEnabled(false);
    const QString name = getName();
    if (name.isEmpty()) {
        showMessage(m_ui, kNameTooShort);
        openButton->setEnabled(true);
        return;
    }
    const QString settingsFile = stripTrailingBackslash(currentDirectory()) + u'/' + name;
    // When confirmSetCanOpen refuses, the dialog stays as it was, with Open enabled again.
    if (!confirmSetCanOpen(m_ui, settingsFile)) {
        openButton->setEnabled(true);
        return;
    }
    // The dialog is hidden before the set opens, so this application-modal dialog no longer blocks
    // the windows that opening creates.
    hide();
    openConfirmedSet(m_hub, m_ui, m_main, settingsFile);
}

void OpenSetDialog::reject()
{
    // Only hidden, so the object survives for the next setup(); cancelled lets the owner react.
    hide();
    emit cancelled();
}

void OpenSetDialog::homeDirClicked()
{
    goToDirectory(DirectoryLists::startDirectory());
}

void OpenSetDialog::examplesClicked()
{
    goToDirectory(exampleSetsFolder(m_examplesFolder));
}

void OpenSetDialog::setStartDirectoryClicked()
{
    // Stores the directory now listed as the one the next dialog and the Home Directory button
    // start from.
    DirectoryLists::storeStartDirectory(currentDirectory());
}

void OpenSetDialog::closeEvent(QCloseEvent *event)
{
    QDialog::closeEvent(event);
    // unloaded is emitted only when the close was accepted; with WA_DeleteOnClose the dialog is
    // then deleted.
    if (event->isAccepted())
        emit unloaded();
}
