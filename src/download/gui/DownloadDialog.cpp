#include "download/gui/DownloadDialog.h"

#include "datafiles/ProgramConfig.h"
#include "download/core/SerialLine.h"
#include "download/core/TypedUnitResistance.h"
#include "download/core/RecorderDownload.h"
#include "platform/serial/SerialPortNames.h"
#include "common/GeneralUtils.h"
#include "common/KvError.h"
#include "common/NumberFormat.h"
#include "common/PathUtils.h"
#include "common/UserInterface.h"
#include "shell/gui/CentreInMainWindow.h"
#include "shell/gui/DirectoryLists.h"
#include "shell/gui/MainWindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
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
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QThread>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

const QString kSettingsPattern = QStringLiteral("*.kvp");
const QString kWarningTitle = QStringLiteral("  Warning");
const QString kDriveNotValid = QStringLiteral("Drive not valid for saving data file.");
// Pauses at least this long keep the window live while they last.
constexpr int kLivePauseMs = 50;
constexpr int kLiveSliceMs = 10;

// The drives "a" and "b", where there are drive letters.
bool floppyDrive(const QString &root)
{
    return root.size() >= 2 && root.at(1) == u':' && QStringLiteral("ab").contains(root.at(0).toLower());
}

} // namespace

DownloadDialog::DownloadDialog(MainWindow &mainWindow, UserInterface &ui, std::unique_ptr<SerialLine> line)
    : QDialog(&mainWindow), m_main(mainWindow), m_ui(ui), m_line(std::move(line))
{
    setObjectName(QStringLiteral("DownloadDialog"));
    setWindowModality(Qt::ApplicationModal);
    createControls();
    createNewDirectoryPanel();
    layOutControls();
    connectControls();
    setCaptions();
    m_lists->fillDriveList();
}

DownloadDialog::~DownloadDialog() = default;

// ---- Controls

void DownloadDialog::createControls()
{
    m_panels = new QStackedWidget(this);
    m_panels->setObjectName(QStringLiteral("panels"));
    picDownloadKV = new QWidget(m_panels);
    picDownloadKV->setObjectName(QStringLiteral("picDownloadKV"));

    fraTarget = new QGroupBox(picDownloadKV);
    fraTarget->setObjectName(QStringLiteral("fraTarget"));
    m_lists = new DirectoryLists(fraTarget);
    m_lists->setFilePatterns({kSettingsPattern});
    // Before its first showing the lists stand in no directory and show nothing.
    m_lists->refreshWhenActivated(*this);
    cmdNewDirectory = new QPushButton(fraTarget);
    cmdNewDirectory->setObjectName(QStringLiteral("cmdNewDirectory"));
    cmdSetStartDir = new QPushButton(fraTarget);
    cmdSetStartDir->setObjectName(QStringLiteral("cmdSetStartDir"));

    lblDirectory = m_lists->directoryLabel();
    filList = m_lists->filList();
    filList->setMinimumWidth(220);
    lblCriteria = new QLabel(fraTarget);
    lblCriteria->setObjectName(QStringLiteral("lblCriteria"));
    txtNewName = new QLineEdit(fraTarget);
    txtNewName->setObjectName(QStringLiteral("txtNewName"));
    // Keys are filtered one by one; this keeps pasted text to the same characters.
    txtNewName->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9_]*")), txtNewName));
    lblCriteria->setBuddy(txtNewName);

    fraRecorder = new QGroupBox(picDownloadKV);
    fraRecorder->setObjectName(QStringLiteral("fraRecorder"));
    lblComPort = new QLabel(fraRecorder);
    lblComPort->setObjectName(QStringLiteral("lblComPort"));
    cboComPort = new QComboBox(fraRecorder);
    cboComPort->setObjectName(QStringLiteral("cboComPort"));
    // A device path can be typed in (a pseudo-terminal, an adapter the system does not list).
    cboComPort->setEditable(true);
    cboComPort->setInsertPolicy(QComboBox::NoInsert);
    cboComPort->lineEdit()->setPlaceholderText(QStringLiteral("device, e.g. /dev/ttyUSB0"));
    cboComPort->setMinimumContentsLength(16);
    cboComPort->setToolTip(QStringLiteral("A serial port of this computer, or the path of a serial device"));
    lblComPort->setBuddy(cboComPort);
    lblProbeType = new QLabel(fraRecorder);
    lblProbeType->setObjectName(QStringLiteral("lblProbeType"));
    cboProbeType = new QComboBox(fraRecorder);
    cboProbeType->setObjectName(QStringLiteral("cboProbeType"));
    cboProbeType->setMinimumContentsLength(26);
    lblProbeType->setBuddy(cboProbeType);
    lblUnitResistance = new QLabel(fraRecorder);
    lblUnitResistance->setObjectName(QStringLiteral("lblUnitResistance"));
    txtUnitResistance = new QLineEdit(fraRecorder);
    txtUnitResistance->setObjectName(QStringLiteral("txtUnitResistance"));
    txtUnitResistance->setMaximumWidth(txtUnitResistance->fontMetrics().horizontalAdvance(QStringLiteral("00000.000"))
                                       + 16);
    lblUnitResistance->setBuddy(txtUnitResistance);
    lblUnitResistanceUnit = new QLabel(fraRecorder);
    lblUnitResistanceUnit->setObjectName(QStringLiteral("lblUnitResistanceUnit"));
    radMetres = new QRadioButton(fraRecorder);
    radMetres->setObjectName(QStringLiteral("radMetres"));
    radMetres->setChecked(true);
    radFeet = new QRadioButton(fraRecorder);
    radFeet->setObjectName(QStringLiteral("radFeet"));
    lblEnterComment = new QLabel(fraRecorder);
    lblEnterComment->setObjectName(QStringLiteral("lblEnterComment"));
    txtShowComment = new QPlainTextEdit(fraRecorder);
    txtShowComment->setObjectName(QStringLiteral("txtShowComment"));
    txtShowComment->setTabChangesFocus(true);
    txtShowComment->setFixedHeight(txtShowComment->fontMetrics().lineSpacing() * 3 + 14);
    lblEnterComment->setBuddy(txtShowComment);

    lblRetrievedMessage = new QLabel(picDownloadKV);
    lblRetrievedMessage->setObjectName(QStringLiteral("lblRetrievedMessage"));
    lblRetrievedMessage->setTextFormat(Qt::PlainText);
    lblRetrievedMessage->setStyleSheet(QStringLiteral("font-weight: bold; color: #1d4f91;"));
    lblRetrievedMessage->setContentsMargins(0, 0, 12, 0);
    lblKvPercentDone = new QLabel(picDownloadKV);
    lblKvPercentDone->setObjectName(QStringLiteral("lblKvPercentDone"));
    lblKvPercentDone->setTextFormat(Qt::PlainText);
    // Both stay readable while the rest of the window is disabled.
    lblKvPercentDone->setStyleSheet(QStringLiteral("color: #26323d;"));
    lblKvPercentDone->setMinimumWidth(lblKvPercentDone->fontMetrics().horizontalAdvance(QStringLiteral("100 % complete")) + 8);
    cmdDownload = new QPushButton(picDownloadKV);
    cmdDownload->setObjectName(QStringLiteral("cmdDownload"));
    cmdCancel = new QPushButton(picDownloadKV);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Enter belongs to the name box's rules, not to a default button.
    for (QPushButton *button : {cmdDownload, cmdCancel, cmdNewDirectory, cmdSetStartDir})
        button->setAutoDefault(false);
}

void DownloadDialog::createNewDirectoryPanel()
{
    picNewDirectory = new QWidget(m_panels);
    picNewDirectory->setObjectName(QStringLiteral("picNewDirectory"));
    lblNewDir = new QLabel(picNewDirectory);
    lblNewDir->setObjectName(QStringLiteral("lblNewDir"));
    txtNewDirectory = new QLineEdit(picNewDirectory);
    txtNewDirectory->setObjectName(QStringLiteral("txtNewDirectory"));
    lblNewDir->setBuddy(txtNewDirectory);
    cmdNewDirOK = new QPushButton(picNewDirectory);
    cmdNewDirOK->setObjectName(QStringLiteral("cmdNewDirOK"));
    cmdCancelNewDir = new QPushButton(picNewDirectory);
    cmdCancelNewDir->setObjectName(QStringLiteral("cmdCancelNewDir"));
    cmdNewDirOK->setAutoDefault(false);
    cmdCancelNewDir->setAutoDefault(false);
}

void DownloadDialog::layOutControls()
{
    QVBoxLayout *left = m_lists->driveAndDirectoryColumn();
    auto *dirButtons = new QHBoxLayout;
    dirButtons->addWidget(cmdNewDirectory);
    dirButtons->addWidget(cmdSetStartDir);
    dirButtons->addStretch(1);
    left->addLayout(dirButtons);

    auto *right = new QGridLayout;
    right->addWidget(lblDirectory, 0, 0, 1, 2);
    right->addWidget(filList, 1, 0, 1, 2);
    right->addWidget(lblCriteria, 2, 0);
    right->addWidget(txtNewName, 2, 1);
    right->setRowStretch(1, 1);
    right->setColumnStretch(1, 1);

    auto *target = new QHBoxLayout(fraTarget);
    target->addLayout(left, 3);
    target->addSpacing(8);
    target->addLayout(right, 2);

    auto *units = new QHBoxLayout;
    units->addWidget(radMetres);
    units->addWidget(radFeet);
    units->addStretch(1);
    auto *resistance = new QHBoxLayout;
    resistance->addWidget(txtUnitResistance);
    resistance->addWidget(lblUnitResistanceUnit);
    resistance->addStretch(1);
    auto *recorder = new QGridLayout(fraRecorder);
    recorder->addWidget(lblComPort, 0, 0);
    recorder->addWidget(cboComPort, 0, 1);
    recorder->addWidget(lblProbeType, 0, 3);
    recorder->addWidget(cboProbeType, 0, 4);
    recorder->addLayout(units, 0, 5);
    recorder->addWidget(lblUnitResistance, 1, 3);
    recorder->addLayout(resistance, 1, 4);
    recorder->addWidget(lblEnterComment, 2, 0, 1, 6);
    recorder->addWidget(txtShowComment, 3, 0, 1, 6);
    recorder->setColumnMinimumWidth(2, 12);
    recorder->setColumnStretch(4, 1);

    auto *status = new QHBoxLayout;
    status->addWidget(lblRetrievedMessage);
    status->addWidget(lblKvPercentDone);
    status->addStretch(1);
    status->addWidget(cmdDownload);
    status->addWidget(cmdCancel);

    auto *download = new QVBoxLayout(picDownloadKV);
    download->setContentsMargins(0, 0, 0, 0);
    download->addWidget(fraTarget, 1);
    download->addWidget(fraRecorder);
    download->addLayout(status);

    auto *newDirButtons = new QHBoxLayout;
    newDirButtons->addStretch(1);
    newDirButtons->addWidget(cmdNewDirOK);
    newDirButtons->addWidget(cmdCancelNewDir);
    auto *newDir = new QVBoxLayout(picNewDirectory);
    newDir->addStretch(1);
    newDir->addWidget(lblNewDir);
    newDir->addWidget(txtNewDirectory);
    newDir->addLayout(newDirButtons);
    newDir->addStretch(2);

    m_panels->addWidget(picDownloadKV);
    m_panels->addWidget(picNewDirectory);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_panels);
    resize(800, 600);
}

void DownloadDialog::connectControls()
{
    connect(m_lists, &DirectoryLists::driveChosen, this, &DownloadDialog::drvList_Change);
    connect(filList, &QListWidget::itemClicked, this, [this] { filList_Click(); });
    connect(filList, &QListWidget::currentRowChanged, this, [this] { filList_Click(); });
    connect(radMetres, &QRadioButton::clicked, this, &DownloadDialog::fillProbeList);
    connect(radFeet, &QRadioButton::clicked, this, &DownloadDialog::fillProbeList);
    connect(cboProbeType, &QComboBox::currentIndexChanged, this, &DownloadDialog::cboProbeType_Change);
    connect(txtUnitResistance, &QLineEdit::textEdited, this, &DownloadDialog::txtUnitResistance_Edited);
    connect(cmdDownload, &QPushButton::clicked, this, [this] { startRetrieval(); });
    connect(cmdCancel, &QPushButton::clicked, this, &DownloadDialog::reject);
    connect(cmdSetStartDir, &QPushButton::clicked, this, [this] { cmdSetStartDir_Click(); });
    connect(cmdNewDirectory, &QPushButton::clicked, this, [this] { cmdNewDirectory_Click(); });
    connect(cmdNewDirOK, &QPushButton::clicked, this, [this] { cmdNewDirOK_Click(); });
    connect(cmdCancelNewDir, &QPushButton::clicked, this, [this] { cmdCancelNewDir_Click(); });
    txtNewName->installEventFilter(this);
}

void DownloadDialog::setCaptions()
{
    setWindowTitle(QStringLiteral("  Enter a New File Name"));
    fraTarget->setTitle(QStringLiteral("New data set"));
    fraRecorder->setTitle(QStringLiteral("Recorder and probe"));
    lblComPort->setText(QStringLiteral("Comm Port:"));
    lblProbeType->setText(QStringLiteral("Probe:"));
    cboProbeType->setPlaceholderText(QStringLiteral("Choose a probe, or type its unit resistance"));
    lblUnitResistance->setText(QStringLiteral("&Unit resistance:"));
    txtUnitResistance->setToolTip(
        QStringLiteral("Filled in by the chosen probe; type the value of a probe that is not in the list"));
    cmdSetStartDir->setText(QStringLiteral("Set As Default Start Directory"));
    cmdNewDirectory->setText(QStringLiteral("Create New Directory"));
    lblCriteria->setText(QStringLiteral("&Name:"));
    radMetres->setText(QStringLiteral("&m/s"));
    radFeet->setText(QStringLiteral("&ft/s"));
    lblEnterComment->setText(QStringLiteral("Enter Comments"));
    cmdDownload->setText(QStringLiteral("&Download"));
    cmdCancel->setText(QStringLiteral("&Cancel"));
    lblKvPercentDone->setText(QStringLiteral("0 % Complete"));
    lblNewDir->setText(QStringLiteral("Enter new directory name"));
    txtNewDirectory->setText(QStringLiteral("NewDirectory"));
    cmdNewDirOK->setText(QStringLiteral("OK"));
    cmdCancelNewDir->setText(QStringLiteral("Cancel"));
}

// ---- Load, set-up and leaving

void DownloadDialog::load()
{
    m_loaded = true;
    m_ui.letEventsRun();
    // A fresh protocol: its cumulative wait count starts at 0 with the window.
    m_download = std::make_unique<RecorderDownload>(*m_line, *this, m_ui, [this](int ms) { pause(ms); });
    setCaptions();
    radMetres->setChecked(true);
    try {
        m_lists->goToDirectory(DirectoryLists::startDirectory());
    } catch (...) {
        m_lists->goToDirectory(QDir::homePath());
    }
    fillProbeList();
}

void DownloadDialog::setup()
{
    if (m_retrieving)
        return;
    if (!m_loaded)
        load();
    m_rememberedDrive = m_lists->drvList()->currentData().toString();
    m_lists->refreshFileList();
    filList->setEnabled(true);
    cmdCancel->setEnabled(true);
    fillPortList();

    const QDateTime now = QDateTime::currentDateTime();
    txtShowComment->setPlainText(QStringLiteral("Korvalis data retrieved at ") + mediumTime(now.time())
                                 + QStringLiteral(" on ") + formatDate(now.date(), QStringLiteral("dd mmm yyyy")));
    setWindowTitle(QStringLiteral("  Enter a New File Name"));
    QString name;
    try {
        name = ProgramConfig::newDownloadName();
    } catch (...) {
        name = QStringLiteral("zlmrtest");
    }
    txtNewName->setText(name);
    showRetrievedMessage(QString());
    lblKvPercentDone->setText(QStringLiteral("0 % Complete"));
    m_panels->setCurrentWidget(picDownloadKV);

    setEnabled(true);
    cmdDownload->setEnabled(true);
    if (!m_placed) {
        m_placed = true;
        placeInMainWindow(*this, m_main);
    }
    show();
    raise();
    activateWindow();
    txtNewName->setFocus();
    m_lists->keepCurrentInSight();
}

void DownloadDialog::reject()
{
    if (m_retrieving)
        return;
    hide();
    m_main.returnToIntro();
}

void DownloadDialog::unload()
{
    hide();
    m_loaded = false;
    m_main.returnToIntro();
}

void DownloadDialog::unloadWithMainWindow()
{
    hide();
    m_loaded = false;
}

void DownloadDialog::closeEvent(QCloseEvent *event)
{
    // The window frame's close button is Cancel; during a download it does nothing.
    event->ignore();
    reject();
}

// ---- The download

bool DownloadDialog::startRetrieval()
{
    if (m_retrieving || !m_download)
        return false;
    if (portName().isEmpty()) {
        showMessage(m_ui, QStringLiteral("Please choose a Comm Port."));
        return false;
    }
    if (typedUnitResistanceRefused())
        return false;
    m_retrieving = true;
    bool retrieved = false;
    try {
        retrieved = m_download->startRetrieval();
    } catch (const KvError &error) {
        setRetrievalEnabled(true);
        showMessage(m_ui, error.description());
    } catch (...) {
        setRetrievalEnabled(true);
    }
    // A failed download leaves the window ready for another try.
    if (!retrieved)
        showRetrievedMessage(QString());
    m_retrieving = false;
    return retrieved;
}

void DownloadDialog::pause(int milliseconds)
{
    if (milliseconds < kLivePauseMs) {
        QThread::msleep(ulong(qMax(milliseconds, 0)));
        return;
    }
    QElapsedTimer elapsed;
    elapsed.start();
    for (qint64 left = milliseconds; left > 0; left = milliseconds - elapsed.elapsed()) {
        m_ui.letEventsRun();
        QThread::msleep(ulong(qMin<qint64>(left, kLiveSliceMs)));
    }
}

QString DownloadDialog::portName() const
{
    return cboComPort->currentText().trimmed();
}

QString DownloadDialog::newName() const
{
    return txtNewName->text();
}

bool DownloadDialog::enteredUnitResistance(double &unitResistance) const
{
    // A chosen probe gives its exact value, not the rounded one the box shows.
    if (cboProbeType->currentIndex() >= 0)
        return ::enteredUnitResistance(m_probes, cboProbeType->currentIndex(), metresChosen(), unitResistance);
    const std::optional<double> typed = parseTypedUnitResistance(txtUnitResistance->text());
    if (typed)
        unitResistance = *typed;
    return typed.has_value();
}

bool DownloadDialog::typedUnitResistanceRefused()
{
    const QString typed = txtUnitResistance->text();
    if (cboProbeType->currentIndex() >= 0 || typed.trimmed().isEmpty() || parseTypedUnitResistance(typed))
        return false;
    showMessage(m_ui, typedUnitResistanceRefusal(metresChosen() ? QStringLiteral("m") : QStringLiteral("ft")));
    txtUnitResistance->setFocus();
    txtUnitResistance->selectAll();
    return true;
}

bool DownloadDialog::metresChosen() const
{
    return radMetres->isChecked();
}

QString DownloadDialog::enteredComment() const
{
    // Line breaks as a text box holds them: CR LF.
    QString text = txtShowComment->toPlainText();
    text.replace(u'\n', QLatin1String("\r\n"));
    return text;
}

void DownloadDialog::setRetrievalEnabled(bool enable)
{
    setEnabled(enable);
    cmdDownload->setEnabled(enable);
    cmdCancel->setEnabled(enable);
    // Nothing in the main window may start another task or close it meanwhile.
    m_main.setBusy(!enable);
    if (enable == m_busyPointer) {
        m_busyPointer = !enable;
        for (QWidget *window : {static_cast<QWidget *>(&m_main), static_cast<QWidget *>(this)}) {
            if (enable)
                window->unsetCursor();
            else
                window->setCursor(Qt::WaitCursor);
        }
    }
}

void DownloadDialog::showRetrievedMessage(const QString &text)
{
    lblRetrievedMessage->setText(text);
    lblRetrievedMessage->setVisible(!text.isEmpty());
}

void DownloadDialog::showPercentDone(const QString &text)
{
    lblKvPercentDone->setText(text);
}

// ---- Ports and probes

void DownloadDialog::fillPortList()
{
    const QString typed = cboComPort->currentText();
    cboComPort->clear();
    for (const SerialPortName &port : availableSerialPorts()) {
        cboComPort->addItem(port.name);
        cboComPort->setItemData(cboComPort->count() - 1, port.description, Qt::ToolTipRole);
    }
    // With no port listed, a path typed in before stays.
    if (cboComPort->count() > 0)
        cboComPort->setCurrentIndex(0);
    else
        cboComPort->setEditText(typed);
}

void DownloadDialog::fillProbeList()
{
    cboProbeType->clear();
    m_probes = ::fillProbeList(probeFilePath(), metresChosen());
    for (const ProbeListItem &item : m_probes)
        cboProbeType->addItem(item.text);
    cboProbeType->setCurrentIndex(-1);
    // A value typed for the other unit means something else now: it is typed again too.
    txtUnitResistance->clear();
    lblUnitResistanceUnit->setText(metresChosen() ? QStringLiteral("ohms/m") : QStringLiteral("ohms/ft"));
}

void DownloadDialog::cboProbeType_Change(int index)
{
    double ohms = 0.0;
    if (index >= 0 && ::enteredUnitResistance(m_probes, index, metresChosen(), ohms))
        txtUnitResistance->setText(format(ohms, QStringLiteral("0.0#")));
}

void DownloadDialog::txtUnitResistance_Edited()
{
    // A typed value stands for a probe of its own: the list's choice no longer holds.
    const QSignalBlocker quiet(cboProbeType);
    cboProbeType->setCurrentIndex(-1);
}

// ---- Drives, directories and files

QString DownloadDialog::targetDirectory() const
{
    return m_lists->directory();
}

void DownloadDialog::drvList_Change(const QString &root)
{
    // A floppy, or a nearly full (or read-only) volume, cannot take a data set.
    if (floppyDrive(root) || (root != m_rememberedDrive && freeSpaceMB(root) < 1)) {
        showTitledMessage(m_ui, kWarningTitle, kDriveNotValid);
        QComboBox *drives = m_lists->drvList();
        const int remembered = drives->findData(m_rememberedDrive);
        if (remembered >= 0)
            drives->setCurrentIndex(remembered);
        else
            m_lists->driveFollowsDirectory();
        return;
    }
    m_lists->chooseDrive(root);
}

void DownloadDialog::changeDirectory(const QString &dir)
{
    m_lists->goToDirectory(dir);
}

void DownloadDialog::filList_Click()
{
    if (const QListWidgetItem *item = filList->currentItem())
        txtNewName->setText(nameBeforeFirstDot(item->text()));
}

void DownloadDialog::cmdSetStartDir_Click()
{
    try {
        DirectoryLists::storeStartDirectory(targetDirectory());
    } catch (const KvError &error) {
        showMessage(m_ui, error.description());
    }
}

void DownloadDialog::cmdNewDirectory_Click()
{
    m_panels->setCurrentWidget(picNewDirectory);
    txtNewDirectory->setFocus();
    txtNewDirectory->selectAll();
}

void DownloadDialog::cmdCancelNewDir_Click()
{
    m_panels->setCurrentWidget(picDownloadKV);
}

void DownloadDialog::cmdNewDirOK_Click()
{
    m_panels->setCurrentWidget(picDownloadKV);
    const QString name = txtNewDirectory->text();
    const QString newDir = stripTrailingBackslash(targetDirectory()) + u'/' + name;
    // One new folder inside the current one; a name that leaves it is no new directory.
    if (name.trimmed().isEmpty() || name.contains(u'/') || name.contains(u'\\') || name == u"." || name == u".."
        || !QDir().mkdir(newDir)) {
        showTitledMessage(m_ui, kMessageTitle, QStringLiteral("Error: Directory not created."));
        return;
    }
    m_lists->goToDirectory(newDir);
}

// ---- Keys and events

bool DownloadDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtNewName && event->type() == QEvent::KeyPress)
        return nameBoxKeyDiscarded(*static_cast<QKeyEvent *>(event), *txtNewName, QStringLiteral("_"), [this] {
            showTitledMessage(m_ui, QStringLiteral("Empty file name"),
                              QStringLiteral("File name must have more than one character."));
        });
    return QDialog::eventFilter(watched, event);
}
