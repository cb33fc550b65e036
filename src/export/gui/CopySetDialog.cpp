/*
 * Shows a dialog that saves an open data set under a new name in a folder the person picks, while
 * CopySet does the copying. The constructor builds the controls, gives CopySet a packer and opens
 * the lists at the data folder. setFileBoxForCopy names the set and shows the dialog, and
 * saveClicked hands over the folder and name. Each accepted close emits unloaded.
 */
#include "export/gui/CopySetDialog.h"

#include "datafiles/ProgramConfig.h"
#include "export/core/CopySet.h"
#include "export/core/ProcessRawPacker.h"
#include "graphs/core/GraphHub.h"
#include "common/GeneralUtils.h"
#include "common/KvError.h"
#include "common/PathUtils.h"
#include "common/UserInterface.h"
#include "shell/gui/CentreInMainWindow.h"
#include "shell/gui/DirectoryLists.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

const QString kNameTooShort = QStringLiteral("File name must have more than one character.");
const QString kEmptyNameTitle = QStringLiteral("Empty file name");

// The main window's pointer shows the wait while it lives.
class WaitPointer
{
public:
    // Override cursors stack, so each WaitPointer undoes only the one it set.
    WaitPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitPointer() { QApplication::restoreOverrideCursor(); }
    WaitPointer(const WaitPointer &) = delete;
    WaitPointer &operator=(const WaitPointer &) = delete;
};

} // namespace

CopySetDialog::CopySetDialog(GraphHub &hub, UserInterface &ui, QWidget *mainWindow, RawPacker *packer)
    : QDialog(mainWindow), m_hub(hub), m_ui(ui), m_main(mainWindow)
{
    setObjectName(QStringLiteral("CopySetDialog"));
    // Qt deletes the dialog after an accepted close, which closeEvent announces through unloaded.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    // The dialog owns only a packer it makes itself; a packer passed in is used as it stands.
    if (!packer) {
        m_ownPacker = std::make_unique<ProcessRawPacker>(ui);
        packer = m_ownPacker.get();
    }
    m_copy = std::make_unique<CopySet>(ui, *packer);

    createControls();
    layOutControls();
    connectControls();
    setCaptions();
    m_lists->fillDriveList();
    try {
        m_lists->goToDirectory(ProgramConfig::dataFolder());
    } catch (...) {
        // The dialog still opens wherever the lists stand.
    }
    // Sets the Save button for the name box's starting text.
    newNameChanged();
}

CopySetDialog::~CopySetDialog() = default;

void CopySetDialog::createControls()
{
    framLists = new QFrame(this);
    framLists->setObjectName(QStringLiteral("framLists"));
    m_lists = new DirectoryLists(framLists);
    m_lists->setFilePatterns({QStringLiteral("*.kvp")});
    m_lists->refreshWhenActivated(*this);
    fileList = m_lists->fileList();
    fileList->setMinimumWidth(220);
    fileNameLabel = new QLabel(framLists);
    fileNameLabel->setObjectName(QStringLiteral("lblFileName"));
    newNameEdit = new QLineEdit(framLists);
    newNameEdit->setObjectName(QStringLiteral("txtNewName"));
    setNameLabel = new QLabel(framLists);
    setNameLabel->setObjectName(QStringLiteral("lblSetName"));
    // Plain text, so a set name is never read as markup.
    setNameLabel->setTextFormat(Qt::PlainText);
    spaceFreeLabel = new QLabel(framLists);
    spaceFreeLabel->setObjectName(QStringLiteral("lblSpaceFree"));
    copyMsgLabel = new QLabel(this);
    copyMsgLabel->setObjectName(QStringLiteral("lblCopyMsg"));
    copyMsgLabel->setWordWrap(true);
    noMoreCompressionLabel = new QLabel(this);
    noMoreCompressionLabel->setObjectName(QStringLiteral("lblNoMoreCompression"));
    noMoreCompressionLabel->setStyleSheet(QStringLiteral("color: #44505c;"));

    saveButton = new QPushButton(framLists);
    saveButton->setObjectName(QStringLiteral("cmdSave"));
    cancelButton = new QPushButton(this);
    cancelButton->setObjectName(QStringLiteral("cmdCancel"));
    // Enter belongs to the name box's rules, not to a default button.
    saveButton->setAutoDefault(false);
    cancelButton->setAutoDefault(false);
}

void CopySetDialog::layOutControls()
{
    QVBoxLayout *left = m_lists->driveAndDirectoryColumn();
    // Puts the free space under the first item of the drive and directory column.
    left->insertWidget(1, spaceFreeLabel);

    auto *right = new QGridLayout;
    right->addWidget(setNameLabel, 0, 0, 1, 2);
    right->addWidget(fileList, 1, 0, 1, 2);
    right->addWidget(fileNameLabel, 2, 0);
    right->addWidget(newNameEdit, 2, 1);
    right->setRowStretch(1, 1);
    right->setColumnStretch(1, 1);

    auto *lists = new QHBoxLayout;
    lists->setContentsMargins(0, 0, 0, 0);
    lists->addLayout(left, 1);
    lists->addSpacing(8);
    lists->addLayout(right, 1);
    auto *frame = new QVBoxLayout(framLists);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addLayout(lists, 1);
    auto *saveRow = new QHBoxLayout;
    saveRow->addStretch(1);
    saveRow->addWidget(saveButton);
    frame->addLayout(saveRow);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(noMoreCompressionLabel, 1);
    buttons->addWidget(cancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(copyMsgLabel);
    layout->addWidget(framLists, 1);
    layout->addLayout(buttons);
    resize(700, 460);
}

void CopySetDialog::connectControls()
{
    connect(m_lists, &DirectoryLists::driveChosen, this, [this](const QString &root) { driveListChanged(root); });
    connect(fileList, &QListWidget::itemClicked, this, [this] { fileListClicked(); });
    connect(newNameEdit, &QLineEdit::textChanged, this, [this] { newNameChanged(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { saveClicked(); });
    connect(cancelButton, &QPushButton::clicked, this, &CopySetDialog::reject);
    // Key presses in the name box reach eventFilter before the box handles them.
    newNameEdit->installEventFilter(this);
}

void CopySetDialog::setCaptions()
{
    setWindowTitle(QStringLiteral(" Save Data Set As ..."));
    fileNameLabel->setText(QStringLiteral("Name"));
    saveButton->setText(QStringLiteral("&Save Data"));
    cancelButton->setText(QStringLiteral("&Cancel"));
    copyMsgLabel->setText(QStringLiteral("      This copies the .kvp file, the .raw file, and all "
                                       "the associated graph files."));
    noMoreCompressionLabel->setText(QStringLiteral("The compression option has been removed."));
}

void CopySetDialog::setFileBoxForCopy(const QString &setName)
{
    // The source is set first, because the proposed name and the set label are read from it.
    m_copy->setSource(setName);
    newNameEdit->setText(m_copy->proposedName());
    setNameLabel->setText(m_copy->setNameLabel());
    showFreeSpace(m_lists->directory());
    fileList->setEnabled(true);
    cancelButton->setEnabled(true);
    framLists->show();
    m_lists->refreshFileList();
    // The dialog is centred only the first time it is shown: on the main window's central widget
    // when there is one, otherwise on the parent. Later calls leave it where the person moved it.
    if (!m_placed) {
        m_placed = true;
        const auto *main = qobject_cast<const QMainWindow *>(m_main);
        if (main && main->centralWidget())
            centreInMainWindow(*this, *main->centralWidget());
        else if (m_main)
            centreInMainWindow(*this, *m_main);
    }
    show();
    raise();
    activateWindow();
    m_lists->keepCurrentInSight();
    newNameEdit->setFocus();
}

QString CopySetDialog::currentDirectory() const
{
    return m_lists->directory();
}

void CopySetDialog::changeDirectory(const QString &dir)
{
    m_lists->goToDirectory(dir);
    showFreeSpace(dir);
}

void CopySetDialog::showFreeSpace(const QString &path)
{
    const qint32 mb = freeSpaceMB(path);
    // A negative figure means the space could not be found: -1 shows as "unknown", and 512 shows
    // as "512 MB free".
    spaceFreeLabel->setText(mb < 0 ? QStringLiteral("unknown") : QString::number(mb) + QStringLiteral(" MB free"));
}

void CopySetDialog::driveListChanged(const QString &root)
{
    // The figure changes only when the drive could be chosen, so a failed change leaves the old
    // figure in place.
    if (m_lists->chooseDrive(root))
        showFreeSpace(root);
}

void CopySetDialog::fileListClicked()
{
    // setText fires textChanged, so the Save button follows the new name.
    if (const QListWidgetItem *item = fileList->currentItem())
        newNameEdit->setText(nameBeforeFirstDot(item->text()));
}

void CopySetDialog::newNameChanged()
{
    // Only an empty name disables Save; the one-character rule is left to nameBoxKeyDiscarded.
    saveButton->setEnabled(!newNameEdit->text().isEmpty());
}

void CopySetDialog::saveClicked()
{
    const QString name = newNameEdit->text();
    if (name.isEmpty())
        return;
    CopySet::Result result = CopySet::Result::Failed;
    {
        const WaitPointer wait;
        try {
            // CopySet decides when, if at all, the hub closes every data set.
            result = m_copy->save(m_lists->directory(), name, [this] { m_hub.closeAllDataSets(); });
        } catch (...) {
            // An exception leaves result at Failed, so the lists below are still refreshed after
            // the warning.
            m_ui.closeBottomMsg();
            showTitledMessage(m_ui, CopySet::kWarningTitle, CopySet::kNotSaved);
            m_ui.showIntroBox();
        }
    }
    // When the target already exists, the name box keeps focus for another name and the lists stay
    // as they are.
    if (result == CopySet::Result::TargetExists) {
        newNameEdit->setFocus();
        return;
    }
    m_lists->refreshFileList();
    showFreeSpace(m_lists->directory());
}

bool CopySetDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == newNameEdit && event->type() == QEvent::KeyPress) {
        // The key is swallowed when nameBoxKeyDiscarded returns true; its callback shows the
        // too-short message.
        return nameBoxKeyDiscarded(*static_cast<QKeyEvent *>(event), *newNameEdit, QStringLiteral("-_&+"),
                                   [this] { showTitledMessage(m_ui, kEmptyNameTitle, kNameTooShort); });
    }
    return QDialog::eventFilter(watched, event);
}

void CopySetDialog::reject()
{
    // Cancel and Escape end in close rather than a plain hide, so closeEvent runs. Hiding first
    // lets QDialog::closeEvent accept the close instead of calling reject again.
    hide();
    close();
}

void CopySetDialog::unload()
{
    // QDialog::closeEvent routes a visible dialog through reject, which hides it, so the close is
    // still accepted and unloaded is emitted.
    close();
}

void CopySetDialog::closeEvent(QCloseEvent *event)
{
    QDialog::closeEvent(event);
    // Emitted only for an accepted close, after which the dialog is deleted.
    if (event->isAccepted())
        emit unloaded();
}
