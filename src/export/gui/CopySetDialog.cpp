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
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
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
    txtNewName_Change();
}

CopySetDialog::~CopySetDialog() = default;

void CopySetDialog::createControls()
{
    framLists = new QFrame(this);
    framLists->setObjectName(QStringLiteral("framLists"));
    m_lists = new DirectoryLists(framLists);
    m_lists->setFilePatterns({QStringLiteral("*.kvp")});
    m_lists->refreshWhenActivated(*this);
    filList = m_lists->filList();
    filList->setMinimumWidth(220);
    lblFileName = new QLabel(framLists);
    lblFileName->setObjectName(QStringLiteral("lblFileName"));
    txtNewName = new QLineEdit(framLists);
    txtNewName->setObjectName(QStringLiteral("txtNewName"));
    lblSetName = new QLabel(framLists);
    lblSetName->setObjectName(QStringLiteral("lblSetName"));
    lblSetName->setTextFormat(Qt::PlainText);
    lblSpaceFree = new QLabel(framLists);
    lblSpaceFree->setObjectName(QStringLiteral("lblSpaceFree"));
    lblCopyMsg = new QLabel(this);
    lblCopyMsg->setObjectName(QStringLiteral("lblCopyMsg"));
    lblCopyMsg->setWordWrap(true);
    lblNoMoreCompression = new QLabel(this);
    lblNoMoreCompression->setObjectName(QStringLiteral("lblNoMoreCompression"));
    lblNoMoreCompression->setStyleSheet(QStringLiteral("color: #44505c;"));

    cmdSave = new QPushButton(framLists);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Enter belongs to the name box's rules, not to a default button.
    cmdSave->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
}

void CopySetDialog::layOutControls()
{
    QVBoxLayout *left = m_lists->driveAndDirectoryColumn();
    left->insertWidget(1, lblSpaceFree);

    auto *right = new QGridLayout;
    right->addWidget(lblSetName, 0, 0, 1, 2);
    right->addWidget(filList, 1, 0, 1, 2);
    right->addWidget(lblFileName, 2, 0);
    right->addWidget(txtNewName, 2, 1);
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
    saveRow->addWidget(cmdSave);
    frame->addLayout(saveRow);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(lblNoMoreCompression, 1);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblCopyMsg);
    layout->addWidget(framLists, 1);
    layout->addLayout(buttons);
    resize(700, 460);
}

void CopySetDialog::connectControls()
{
    connect(m_lists, &DirectoryLists::driveChosen, this, [this](const QString &root) { drvList_Change(root); });
    connect(filList, &QListWidget::itemClicked, this, [this] { filList_Click(); });
    connect(txtNewName, &QLineEdit::textChanged, this, [this] { txtNewName_Change(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &CopySetDialog::reject);
    txtNewName->installEventFilter(this);
}

void CopySetDialog::setCaptions()
{
    setWindowTitle(QStringLiteral(" Save Data Set As ..."));
    lblFileName->setText(QStringLiteral("Name"));
    cmdSave->setText(QStringLiteral("&Save Data"));
    cmdCancel->setText(QStringLiteral("&Cancel"));
    lblCopyMsg->setText(QStringLiteral("      This copies the .kvp file, the .raw file, and all "
                                       "the associated graph files."));
    lblNoMoreCompression->setText(QStringLiteral("The compression option has been removed."));
}

void CopySetDialog::setFileBoxForCopy(const QString &setName)
{
    m_copy->setSource(setName);
    txtNewName->setText(m_copy->proposedName());
    lblSetName->setText(m_copy->setNameLabel());
    showFreeSpace(m_lists->directory());
    filList->setEnabled(true);
    cmdCancel->setEnabled(true);
    framLists->show();
    m_lists->refreshFileList();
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
    txtNewName->setFocus();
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
    lblSpaceFree->setText(mb < 0 ? QStringLiteral("unknown") : QString::number(mb) + QStringLiteral(" MB free"));
}

void CopySetDialog::drvList_Change(const QString &root)
{
    if (m_lists->chooseDrive(root))
        showFreeSpace(root);
}

void CopySetDialog::filList_Click()
{
    if (const QListWidgetItem *item = filList->currentItem())
        txtNewName->setText(nameBeforeFirstDot(item->text()));
}

void CopySetDialog::txtNewName_Change()
{
    cmdSave->setEnabled(!txtNewName->text().isEmpty());
}

void CopySetDialog::cmdSave_Click()
{
    const QString name = txtNewName->text();
    if (name.isEmpty())
        return;
    CopySet::Result result = CopySet::Result::Failed;
    {
        const WaitPointer wait;
        try {
            result = m_copy->save(m_lists->directory(), name, [this] { m_hub.closeAllDataSets(); });
        } catch (...) {
            m_ui.closeBottomMsg();
            showTitledMessage(m_ui, CopySet::kWarningTitle, CopySet::kNotSaved);
            m_ui.showIntroBox();
        }
    }
    if (result == CopySet::Result::TargetExists) {
        txtNewName->setFocus();
        return;
    }
    m_lists->refreshFileList();
    showFreeSpace(m_lists->directory());
}

bool CopySetDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtNewName && event->type() == QEvent::KeyPress) {
        return nameBoxKeyDiscarded(*static_cast<QKeyEvent *>(event), *txtNewName, QStringLiteral("-_&+"),
                                   [this] { showTitledMessage(m_ui, kEmptyNameTitle, kNameTooShort); });
    }
    return QDialog::eventFilter(watched, event);
}

void CopySetDialog::reject()
{
    hide();
    close();
}

void CopySetDialog::unload()
{
    close();
}

void CopySetDialog::closeEvent(QCloseEvent *event)
{
    QDialog::closeEvent(event);
    if (event->isAccepted())
        emit unloaded();
}
