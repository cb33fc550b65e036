/*
 * The download window: it gathers the target folder, new set name, port, probe and comment, and
 * implements RetrievalView so that RecorderDownload reads those choices and reports progress
 * through it. setup shows the window, calling load on first use or after a successful download,
 * and load creates a fresh RecorderDownload whose pauses run through this window's pause.
 * startRetrieval guards against a second start, checks the port and any typed resistance, then
 * hands over to RecorderDownload. A second panel in the same stack takes a new folder name.
 * m_probes stays index-aligned with the probe combo box, so the chosen index finds the exact
 * resistance.
 */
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

// Only existing settings files are listed; clicking one copies its name into the name box.
const QString kSettingsPattern = QStringLiteral("*.kvp");
const QString kWarningTitle = QStringLiteral("  Warning");
const QString kDriveNotValid = QStringLiteral("Drive not valid for saving data file.");
// Pauses at least this long keep the window live while they last.
constexpr int kLivePauseMs = 50;
// Longer pauses sleep in slices of at most this long, with events run between slices.
constexpr int kLiveSliceMs = 10;

// The drives "a" and "b", where there are drive letters.
bool floppyDrive(const QString &root)
{
    // A root such as "A:\" or "b:" matches; a root without a colon second, such as "/", never
    // does.
    return root.size() >= 2 && root.at(1) == u':' && QStringLiteral("ab").contains(root.at(0).toLower());
}

} // namespace

// The order matters: widgets are made before they are laid out and connected, and the drive list
// is filled last, once its signals reach driveListChanged.
DownloadDialog::DownloadDialog(MainWindow &mainWindow, UserInterface &ui, std::unique_ptr<SerialLine> line)
    : QDialog(&mainWindow), m_main(mainWindow), m_ui(ui), m_line(std::move(line))
{
    setObjectName(QStringLiteral("DownloadDialog"));
    // While shown, the rest of the application takes no input.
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
    // The download panel and the new-folder panel share one space; setCurrentWidget shows one of
    // them at a time.
    m_panels = new QStackedWidget(this);
    m_panels->setObjectName(QStringLiteral("panels"));
    downloadKVPanel = new QWidget(m_panels);
    downloadKVPanel->setObjectName(QStringLiteral("picDownloadKV"));

    targetFrame = new QGroupBox(downloadKVPanel);
    targetFrame->setObjectName(QStringLiteral("fraTarget"));
    // The lists own the directory label and file list taken below; the grid layout places them.
    m_lists = new DirectoryLists(targetFrame);
    m_lists->setFilePatterns({kSettingsPattern});
    // Before its first showing the lists stand in no directory and show nothing.
    m_lists->refreshWhenActivated(*this);
    newDirectoryButton = new QPushButton(targetFrame);
    newDirectoryButton->setObjectName(QStringLiteral("cmdNewDirectory"));
    setStartDirButton = new QPushButton(targetFrame);
    setStartDirButton->setObjectName(QStringLiteral("cmdSetStartDir"));

    directoryLabel = m_lists->directoryLabel();
    fileList = m_lists->fileList();
    fileList->setMinimumWidth(220);
    criteriaLabel = new QLabel(targetFrame);
    criteriaLabel->setObjectName(QStringLiteral("lblCriteria"));
    newNameEdit = new QLineEdit(targetFrame);
    newNameEdit->setObjectName(QStringLiteral("txtNewName"));
    // Keys are filtered one by one; this keeps pasted text to the same characters.
    newNameEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9_]*")), newNameEdit));
    criteriaLabel->setBuddy(newNameEdit);

    recorderFrame = new QGroupBox(downloadKVPanel);
    recorderFrame->setObjectName(QStringLiteral("fraRecorder"));
    comPortLabel = new QLabel(recorderFrame);
    comPortLabel->setObjectName(QStringLiteral("lblComPort"));
    comPortCombo = new QComboBox(recorderFrame);
    comPortCombo->setObjectName(QStringLiteral("cboComPort"));
    // A device path can be typed in (a pseudo-terminal, an adapter the system does not list).
    comPortCombo->setEditable(true);
    comPortCombo->setInsertPolicy(QComboBox::NoInsert);
    comPortCombo->lineEdit()->setPlaceholderText(QStringLiteral("device, e.g. /dev/ttyUSB0"));
    comPortCombo->setMinimumContentsLength(16);
    comPortCombo->setToolTip(QStringLiteral("A serial port of this computer, or the path of a serial device"));
    comPortLabel->setBuddy(comPortCombo);
    probeTypeLabel = new QLabel(recorderFrame);
    probeTypeLabel->setObjectName(QStringLiteral("lblProbeType"));
    probeTypeCombo = new QComboBox(recorderFrame);
    probeTypeCombo->setObjectName(QStringLiteral("cboProbeType"));
    probeTypeCombo->setMinimumContentsLength(26);
    probeTypeLabel->setBuddy(probeTypeCombo);
    unitResistanceLabel = new QLabel(recorderFrame);
    unitResistanceLabel->setObjectName(QStringLiteral("lblUnitResistance"));
    unitResistanceEdit = new QLineEdit(recorderFrame);
    unitResistanceEdit->setObjectName(QStringLiteral("txtUnitResistance"));
    // Wide enough for "00000.000" plus a margin.
    unitResistanceEdit->setMaximumWidth(unitResistanceEdit->fontMetrics().horizontalAdvance(QStringLiteral("00000.000"))
                                       + 16);
    unitResistanceLabel->setBuddy(unitResistanceEdit);
    unitResistanceUnitLabel = new QLabel(recorderFrame);
    unitResistanceUnitLabel->setObjectName(QStringLiteral("lblUnitResistanceUnit"));
    radMetres = new QRadioButton(recorderFrame);
    radMetres->setObjectName(QStringLiteral("radMetres"));
    // Metres is the starting unit; load sets it again on each reload.
    radMetres->setChecked(true);
    radFeet = new QRadioButton(recorderFrame);
    radFeet->setObjectName(QStringLiteral("radFeet"));
    enterCommentLabel = new QLabel(recorderFrame);
    enterCommentLabel->setObjectName(QStringLiteral("lblEnterComment"));
    showCommentEdit = new QPlainTextEdit(recorderFrame);
    showCommentEdit->setObjectName(QStringLiteral("txtShowComment"));
    showCommentEdit->setTabChangesFocus(true);
    // Three text lines tall plus the frame.
    showCommentEdit->setFixedHeight(showCommentEdit->fontMetrics().lineSpacing() * 3 + 14);
    enterCommentLabel->setBuddy(showCommentEdit);

    retrievedMessageLabel = new QLabel(downloadKVPanel);
    retrievedMessageLabel->setObjectName(QStringLiteral("lblRetrievedMessage"));
    // Plain text so messages are never read as markup.
    retrievedMessageLabel->setTextFormat(Qt::PlainText);
    retrievedMessageLabel->setStyleSheet(QStringLiteral("font-weight: bold; color: #1d4f91;"));
    retrievedMessageLabel->setContentsMargins(0, 0, 12, 0);
    kvPercentDoneLabel = new QLabel(downloadKVPanel);
    kvPercentDoneLabel->setObjectName(QStringLiteral("lblKvPercentDone"));
    kvPercentDoneLabel->setTextFormat(Qt::PlainText);
    // Both stay readable while the rest of the window is disabled.
    kvPercentDoneLabel->setStyleSheet(QStringLiteral("color: #26323d;"));
    kvPercentDoneLabel->setMinimumWidth(kvPercentDoneLabel->fontMetrics().horizontalAdvance(QStringLiteral("100 % complete")) + 8);
    downloadButton = new QPushButton(downloadKVPanel);
    downloadButton->setObjectName(QStringLiteral("cmdDownload"));
    cancelButton = new QPushButton(downloadKVPanel);
    cancelButton->setObjectName(QStringLiteral("cmdCancel"));
    // Enter belongs to the name box's rules, not to a default button.
    for (QPushButton *button : {downloadButton, cancelButton, newDirectoryButton, setStartDirButton})
        button->setAutoDefault(false);
}

void DownloadDialog::createNewDirectoryPanel()
{
    newDirectoryPanel = new QWidget(m_panels);
    newDirectoryPanel->setObjectName(QStringLiteral("picNewDirectory"));
    newDirLabel = new QLabel(newDirectoryPanel);
    newDirLabel->setObjectName(QStringLiteral("lblNewDir"));
    newDirectoryEdit = new QLineEdit(newDirectoryPanel);
    newDirectoryEdit->setObjectName(QStringLiteral("txtNewDirectory"));
    newDirLabel->setBuddy(newDirectoryEdit);
    newDirOKButton = new QPushButton(newDirectoryPanel);
    newDirOKButton->setObjectName(QStringLiteral("cmdNewDirOK"));
    cancelNewDirButton = new QPushButton(newDirectoryPanel);
    cancelNewDirButton->setObjectName(QStringLiteral("cmdCancelNewDir"));
    newDirOKButton->setAutoDefault(false);
    cancelNewDirButton->setAutoDefault(false);
}

void DownloadDialog::layOutControls()
{
    // The left column, from DirectoryLists, holds the drive and folder lists; the folder buttons
    // go beneath it.
    QVBoxLayout *left = m_lists->driveAndDirectoryColumn();
    auto *dirButtons = new QHBoxLayout;
    dirButtons->addWidget(newDirectoryButton);
    dirButtons->addWidget(setStartDirButton);
    dirButtons->addStretch(1);
    left->addLayout(dirButtons);

    auto *right = new QGridLayout;
    right->addWidget(directoryLabel, 0, 0, 1, 2);
    right->addWidget(fileList, 1, 0, 1, 2);
    right->addWidget(criteriaLabel, 2, 0);
    right->addWidget(newNameEdit, 2, 1);
    right->setRowStretch(1, 1);
    right->setColumnStretch(1, 1);

    auto *target = new QHBoxLayout(targetFrame);
    target->addLayout(left, 3);
    target->addSpacing(8);
    // The target frame gives 3 parts of its width to the folders and 2 to the file list and name.
    target->addLayout(right, 2);

    auto *units = new QHBoxLayout;
    units->addWidget(radMetres);
    units->addWidget(radFeet);
    units->addStretch(1);
    auto *resistance = new QHBoxLayout;
    resistance->addWidget(unitResistanceEdit);
    resistance->addWidget(unitResistanceUnitLabel);
    resistance->addStretch(1);
    auto *recorder = new QGridLayout(recorderFrame);
    recorder->addWidget(comPortLabel, 0, 0);
    recorder->addWidget(comPortCombo, 0, 1);
    recorder->addWidget(probeTypeLabel, 0, 3);
    recorder->addWidget(probeTypeCombo, 0, 4);
    // The unit buttons sit in row 0 after the probe box; the resistance box sits under the probe
    // box in row 1.
    recorder->addLayout(units, 0, 5);
    recorder->addWidget(unitResistanceLabel, 1, 3);
    recorder->addLayout(resistance, 1, 4);
    recorder->addWidget(enterCommentLabel, 2, 0, 1, 6);
    recorder->addWidget(showCommentEdit, 3, 0, 1, 6);
    // Column 2 stays empty as a 12-pixel gap between the port and the probe.
    recorder->setColumnMinimumWidth(2, 12);
    recorder->setColumnStretch(4, 1);

    auto *status = new QHBoxLayout;
    status->addWidget(retrievedMessageLabel);
    status->addWidget(kvPercentDoneLabel);
    status->addStretch(1);
    status->addWidget(downloadButton);
    status->addWidget(cancelButton);

    auto *download = new QVBoxLayout(downloadKVPanel);
    download->setContentsMargins(0, 0, 0, 0);
    download->addWidget(targetFrame, 1);
    download->addWidget(recorderFrame);
    download->addLayout(status);

    auto *newDirButtons = new QHBoxLayout;
    newDirButtons->addStretch(1);
    newDirButtons->addWidget(newDirOKButton);
    newDirButtons->addWidget(cancelNewDirButton);
    auto *newDir = new QVBoxLayout(newDirectoryPanel);
    newDir->addStretch(1);
    newDir->addWidget(newDirLabel);
    newDir->addWidget(newDirectoryEdit);
    newDir->addLayout(newDirButtons);
    newDir->addStretch(2);

    // The first added panel is the one shown at first.
    m_panels->addWidget(downloadKVPanel);
    m_panels->addWidget(newDirectoryPanel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_panels);
    resize(800, 600);
}

void DownloadDialog::connectControls()
{
    connect(m_lists, &DirectoryLists::driveChosen, this, &DownloadDialog::driveListChanged);
    // Clicks and keyboard moves in the file list both copy the name.
    connect(fileList, &QListWidget::itemClicked, this, [this] { fileListClicked(); });
    connect(fileList, &QListWidget::currentRowChanged, this, [this] { fileListClicked(); });
    // A unit change rebuilds the probe list, which also clears the typed resistance.
    connect(radMetres, &QRadioButton::clicked, this, &DownloadDialog::fillProbeList);
    connect(radFeet, &QRadioButton::clicked, this, &DownloadDialog::fillProbeList);
    connect(probeTypeCombo, &QComboBox::currentIndexChanged, this, &DownloadDialog::probeTypeChanged);
    // textEdited fires only for the person's edits, so the value probeTypeChanged writes into the
    // box does not undo the chosen probe.
    connect(unitResistanceEdit, &QLineEdit::textEdited, this, &DownloadDialog::unitResistanceEdited);
    connect(downloadButton, &QPushButton::clicked, this, [this] { startRetrieval(); });
    connect(cancelButton, &QPushButton::clicked, this, &DownloadDialog::reject);
    connect(setStartDirButton, &QPushButton::clicked, this, [this] { setStartDirClicked(); });
    connect(newDirectoryButton, &QPushButton::clicked, this, [this] { newDirectoryClicked(); });
    connect(newDirOKButton, &QPushButton::clicked, this, [this] { newDirOkClicked(); });
    connect(cancelNewDirButton, &QPushButton::clicked, this, [this] { cancelNewDirClicked(); });
    // Key presses in the name box go through eventFilter before the box sees them.
    newNameEdit->installEventFilter(this);
}

void DownloadDialog::setCaptions()
{
    setWindowTitle(QStringLiteral("  Enter a New File Name"));
    targetFrame->setTitle(QStringLiteral("New data set"));
    recorderFrame->setTitle(QStringLiteral("Recorder and probe"));
    comPortLabel->setText(QStringLiteral("Comm Port:"));
    probeTypeLabel->setText(QStringLiteral("Probe:"));
    probeTypeCombo->setPlaceholderText(QStringLiteral("Choose a probe, or type its unit resistance"));
    unitResistanceLabel->setText(QStringLiteral("&Unit resistance:"));
    unitResistanceEdit->setToolTip(
        QStringLiteral("Filled in by the chosen probe; type the value of a probe that is not in the list"));
    setStartDirButton->setText(QStringLiteral("Set As Default Start Directory"));
    newDirectoryButton->setText(QStringLiteral("Create New Directory"));
    criteriaLabel->setText(QStringLiteral("&Name:"));
    radMetres->setText(QStringLiteral("&m/s"));
    radFeet->setText(QStringLiteral("&ft/s"));
    enterCommentLabel->setText(QStringLiteral("Enter Comments"));
    downloadButton->setText(QStringLiteral("&Download"));
    cancelButton->setText(QStringLiteral("&Cancel"));
    kvPercentDoneLabel->setText(QStringLiteral("0 % Complete"));
    newDirLabel->setText(QStringLiteral("Enter new directory name"));
    newDirectoryEdit->setText(QStringLiteral("NewDirectory"));
    newDirOKButton->setText(QStringLiteral("OK"));
    cancelNewDirButton->setText(QStringLiteral("Cancel"));
}

// ---- Load, set-up and leaving

void DownloadDialog::load()
{
    // Set before events run, so a setup that arrives meanwhile does not load again.
    m_loaded = true;
    m_ui.letEventsRun();
    // A fresh protocol: its cumulative wait count starts at 0 with the window.
    m_download = std::make_unique<RecorderDownload>(*m_line, *this, m_ui, [this](int ms) { pause(ms); });
    setCaptions();
    radMetres->setChecked(true);
    try {
        // Any failure to reach the stored start folder falls back to the home folder.
        m_lists->goToDirectory(DirectoryLists::startDirectory());
    } catch (...) {
        m_lists->goToDirectory(QDir::homePath());
    }
    fillProbeList();
}

void DownloadDialog::setup()
{
    // Nothing in the window changes while a download runs.
    if (m_retrieving)
        return;
    if (!m_loaded)
        load();
    // Remembered so driveListChanged can return to this drive and skip the free-space check for
    // it.
    m_rememberedDrive = m_lists->driveList()->currentData().toString();
    m_lists->refreshFileList();
    fileList->setEnabled(true);
    cancelButton->setEnabled(true);
    // Ports are listed anew on each showing, so an adapter plugged in since then appears.
    fillPortList();

    const QDateTime now = QDateTime::currentDateTime();
    // The comment starts as the time and date of this showing.
    showCommentEdit->setPlainText(QStringLiteral("Korvalis data retrieved at ") + mediumTime(now.time())
                                 + QStringLiteral(" on ") + formatDate(now.date(), QStringLiteral("dd mmm yyyy")));
    setWindowTitle(QStringLiteral("  Enter a New File Name"));
    QString name;
    try {
        name = ProgramConfig::newDownloadName();
    } catch (...) {
        // Used when the configured name cannot be read.
        name = QStringLiteral("zlmrtest");
    }
    newNameEdit->setText(name);
    showRetrievedMessage(QString());
    kvPercentDoneLabel->setText(QStringLiteral("0 % Complete"));
    m_panels->setCurrentWidget(downloadKVPanel);

    setEnabled(true);
    downloadButton->setEnabled(true);
    if (!m_placed) {
        m_placed = true;
        // Placed only on the first showing; later showings keep where the person moved it.
        placeInMainWindow(*this, m_main);
    }
    show();
    raise();
    activateWindow();
    newNameEdit->setFocus();
    m_lists->keepCurrentInSight();
}

void DownloadDialog::reject()
{
    // During a download Cancel and the close button do nothing.
    if (m_retrieving)
        return;
    hide();
    // m_loaded stays true, so the next setup keeps the folder, probe and RecorderDownload.
    m_main.returnToIntro();
}

void DownloadDialog::unload()
{
    // Called through RetrievalView after a successful download; the next setup reloads everything.
    hide();
    m_loaded = false;
    m_main.returnToIntro();
}

void DownloadDialog::unloadWithMainWindow()
{
    // Like unload, but without returning the main window to its intro.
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
    // Events run during the download, so this flag keeps a second start, and reject and setup,
    // from acting until it ends.
    if (m_retrieving || !m_download)
        return false;
    if (portName().isEmpty()) {
        showMessage(m_ui, QStringLiteral("Please choose a Comm Port."));
        return false;
    }
    // A blank typed value passes here; RecorderDownload then asks for a unit resistance.
    if (typedUnitResistanceRefused())
        return false;
    m_retrieving = true;
    bool retrieved = false;
    try {
        retrieved = m_download->startRetrieval();
    } catch (const KvError &error) {
        // The read failure and other KvErrors re-enable the window and show their text; any other
        // exception only re-enables it.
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
    // Short pauses, such as RecorderDownload's 1 ms waits, sleep outright, with a negative time
    // taken as 0.
    if (milliseconds < kLivePauseMs) {
        QThread::msleep(ulong(qMax(milliseconds, 0)));
        return;
    }
    QElapsedTimer elapsed;
    elapsed.start();
    // A 1000 ms pause, for example, runs events and sleeps about 100 times, recomputing what is
    // left from the timer so event time counts against it.
    for (qint64 left = milliseconds; left > 0; left = milliseconds - elapsed.elapsed()) {
        m_ui.letEventsRun();
        QThread::msleep(ulong(qMin<qint64>(left, kLiveSliceMs)));
    }
}

QString DownloadDialog::portName() const
{
    // Blanks around a typed path are dropped; an empty result makes startRetrieval ask for a port.
    return comPortCombo->currentText().trimmed();
}

QString DownloadDialog::newName() const
{
    return newNameEdit->text();
}

bool DownloadDialog::enteredUnitResistance(double &unitResistance) const
{
    // A chosen probe gives its exact value, not the rounded one the box shows.
    if (probeTypeCombo->currentIndex() >= 0)
        return ::enteredUnitResistance(m_probes, probeTypeCombo->currentIndex(), metresChosen(), unitResistance);
    // Empty or unparseable text gives false, which RecorderDownload answers by asking for a unit
    // resistance.
    const std::optional<double> typed = parseTypedUnitResistance(unitResistanceEdit->text());
    if (typed)
        unitResistance = *typed;
    return typed.has_value();
}

bool DownloadDialog::typedUnitResistanceRefused()
{
    const QString typed = unitResistanceEdit->text();
    // Refused only when no probe is chosen and the box holds non-blank text that is not a valid
    // value.
    if (probeTypeCombo->currentIndex() >= 0 || typed.trimmed().isEmpty() || parseTypedUnitResistance(typed))
        return false;
    showMessage(m_ui, typedUnitResistanceRefusal(metresChosen() ? QStringLiteral("m") : QStringLiteral("ft")));
    unitResistanceEdit->setFocus();
    // The refused text is selected so the next keys replace it.
    unitResistanceEdit->selectAll();
    return true;
}

bool DownloadDialog::metresChosen() const
{
    return radMetres->isChecked();
}

QString DownloadDialog::enteredComment() const
{
    // Line breaks as a text box holds them: CR LF.
    QString text = showCommentEdit->toPlainText();
    // For example "a\nb" becomes "a\r\nb".
    text.replace(u'\n', QLatin1String("\r\n"));
    return text;
}

void DownloadDialog::setRetrievalEnabled(bool enable)
{
    // Disabling the dialog disables its children; the buttons are set as well so re-enabling
    // restores them too.
    setEnabled(enable);
    downloadButton->setEnabled(enable);
    cancelButton->setEnabled(enable);
    // Nothing in the main window may start another task or close it meanwhile.
    m_main.setBusy(!enable);
    // The pointer changes only when the state flips, so repeated calls with the same value never
    // set the wait pointer twice or clear it unset.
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
    retrievedMessageLabel->setText(text);
    // An empty message hides the label so it takes no room.
    retrievedMessageLabel->setVisible(!text.isEmpty());
}

void DownloadDialog::showPercentDone(const QString &text)
{
    kvPercentDoneLabel->setText(text);
}

// ---- Ports and probes

void DownloadDialog::fillPortList()
{
    // Kept so a typed device path survives when the system lists no ports.
    const QString typed = comPortCombo->currentText();
    comPortCombo->clear();
    for (const SerialPortName &port : availableSerialPorts()) {
        comPortCombo->addItem(port.name);
        // Each port's description shows as the tooltip of its item.
        comPortCombo->setItemData(comPortCombo->count() - 1, port.description, Qt::ToolTipRole);
    }
    // With no port listed, a path typed in before stays.
    if (comPortCombo->count() > 0)
        comPortCombo->setCurrentIndex(0);
    else
        comPortCombo->setEditText(typed);
}

void DownloadDialog::fillProbeList()
{
    probeTypeCombo->clear();
    // Rebuilt from the probe file on each call, so m_probes and the combo items stay in the same
    // order.
    m_probes = ::fillProbeList(probeFilePath(), metresChosen());
    for (const ProbeListItem &item : m_probes)
        probeTypeCombo->addItem(item.text);
    // Nothing is chosen after a rebuild; the placeholder shows instead.
    probeTypeCombo->setCurrentIndex(-1);
    // A value typed for the other unit means something else now: it is typed again too.
    unitResistanceEdit->clear();
    unitResistanceUnitLabel->setText(metresChosen() ? QStringLiteral("ohms/m") : QStringLiteral("ohms/ft"));
}

void DownloadDialog::probeTypeChanged(int index)
{
    double ohms = 0.0;
    // Index -1, from clear or an unselect, leaves the box as it is.
    if (index >= 0 && ::enteredUnitResistance(m_probes, index, metresChosen(), ohms))
        unitResistanceEdit->setText(format(ohms, QStringLiteral("0.0#")));
}

void DownloadDialog::unitResistanceEdited()
{
    // A typed value stands for a probe of its own: the list's choice no longer holds.
    const QSignalBlocker quiet(probeTypeCombo);
    probeTypeCombo->setCurrentIndex(-1);
}

// ---- Drives, directories and files

QString DownloadDialog::targetDirectory() const
{
    return m_lists->directory();
}

void DownloadDialog::driveListChanged(const QString &root)
{
    // A floppy, or a nearly full (or read-only) volume, cannot take a data set.
    if (floppyDrive(root) || (root != m_rememberedDrive && freeSpaceMB(root) < 1)) {
        showTitledMessage(m_ui, kWarningTitle, kDriveNotValid);
        QComboBox *drives = m_lists->driveList();
        // The drive list goes back to the remembered drive, or, if it is no longer listed, to the
        // drive of the current folder.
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

void DownloadDialog::fileListClicked()
{
    // No current item, as when the list is empty, leaves the name box alone; "site1.kvp" gives
    // "site1".
    if (const QListWidgetItem *item = fileList->currentItem())
        newNameEdit->setText(nameBeforeFirstDot(item->text()));
}

void DownloadDialog::setStartDirClicked()
{
    try {
        // Storing can raise a KvError, whose text is shown.
        DirectoryLists::storeStartDirectory(targetDirectory());
    } catch (const KvError &error) {
        showMessage(m_ui, error.description());
    }
}

void DownloadDialog::newDirectoryClicked()
{
    m_panels->setCurrentWidget(newDirectoryPanel);
    newDirectoryEdit->setFocus();
    newDirectoryEdit->selectAll();
}

void DownloadDialog::cancelNewDirClicked()
{
    m_panels->setCurrentWidget(downloadKVPanel);
}

void DownloadDialog::newDirOkClicked()
{
    // Switching back first means both success and failure return to the download panel.
    m_panels->setCurrentWidget(downloadKVPanel);
    const QString name = newDirectoryEdit->text();
    const QString newDir = stripTrailingBackslash(targetDirectory()) + u'/' + name;
    // One new folder inside the current one; a name that leaves it is no new directory.
    if (name.trimmed().isEmpty() || name.contains(u'/') || name.contains(u'\\') || name == u"." || name == u".."
        || !QDir().mkdir(newDir)) {
        showTitledMessage(m_ui, kMessageTitle, QStringLiteral("Error: Directory not created."));
        return;
    }
    // The new folder becomes the target folder.
    m_lists->goToDirectory(newDir);
}

// ---- Keys and events

bool DownloadDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == newNameEdit && event->type() == QEvent::KeyPress)
        return nameBoxKeyDiscarded(*static_cast<QKeyEvent *>(event), *newNameEdit, QStringLiteral("_"), [this] {
            showTitledMessage(m_ui, QStringLiteral("Empty file name"),
                              QStringLiteral("File name must have more than one character."));
        });
    return QDialog::eventFilter(watched, event);
}
