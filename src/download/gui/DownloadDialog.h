#pragma once

#include "download/core/ProbeList.h"
#include "download/core/RetrievalView.h"

#include <QDialog>
#include <memory>
#include <vector>

class DirectoryLists;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class SerialLine;
class UserInterface;
class RecorderDownload;
class MainWindow;

// Where a person prepares a retrieval from the recorder: the port, the
// directory and name of the new data set, the probe and its unit resistance,
// the length unit and a comment. Download reads the test over the line it
// owns and writes the set; the window stays live meanwhile but disabled.
class DownloadDialog : public QDialog, public RetrievalView
{
    Q_OBJECT

public:
    DownloadDialog(MainWindow &mainWindow, UserInterface &ui, std::unique_ptr<SerialLine> line);
    ~DownloadDialog() override;

    // Loads the window on first use, prepares it and shows it modally.
    void setup();
    // The Download command.
    bool startRetrieval();
    bool loaded() const { return m_loaded; }
    bool retrieving() const { return m_retrieving; }
    // The directory list and the file list move there.
    void changeDirectory(const QString &dir);
    // The main window closes: hidden and unloaded, without the intro box.
    void unloadWithMainWindow();

    // What the download takes from the window and shows in it.
    QString portName() const override;
    QString targetDirectory() const override;
    QString newName() const override;
    bool enteredUnitResistance(double &unitResistance) const override;
    bool metresChosen() const override;
    QString enteredComment() const override;
    void setRetrievalEnabled(bool enable) override;
    void showRetrievedMessage(const QString &text) override;
    void showPercentDone(const QString &text) override;
    void unload() override;

public slots:
    // Cancel and Escape.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void createNewDirectoryPanel();
    void layOutControls();
    void connectControls();
    void setCaptions();
    void load();
    void fillPortList();
    void fillProbeList();
    void probeTypeChanged(int index);
    void unitResistanceEdited();
    // A typed unit resistance that cannot be used: its message shown, true.
    bool typedUnitResistanceRefused();
    void driveListChanged(const QString &root);
    void fileListClicked();
    void setStartDirClicked();
    void newDirectoryClicked();
    void newDirOkClicked();
    void cancelNewDirClicked();
    void pause(int milliseconds);

    MainWindow &m_main;
    UserInterface &m_ui;
    std::unique_ptr<SerialLine> m_line;
    std::unique_ptr<RecorderDownload> m_download;
    std::vector<ProbeListItem> m_probes;
    QString m_rememberedDrive;
    bool m_loaded = false;
    bool m_retrieving = false;
    bool m_busyPointer = false;
    bool m_placed = false;

    QStackedWidget *m_panels = nullptr;
    QWidget *downloadKVPanel = nullptr;
    QGroupBox *targetFrame = nullptr;
    QGroupBox *recorderFrame = nullptr;
    QLabel *comPortLabel = nullptr;
    QComboBox *comPortCombo = nullptr;
    // The drive list driveList and the directory list directoryTree.
    DirectoryLists *m_lists = nullptr;
    QLabel *directoryLabel = nullptr;
    QListWidget *fileList = nullptr;
    QPushButton *setStartDirButton = nullptr;
    QPushButton *newDirectoryButton = nullptr;
    QLabel *criteriaLabel = nullptr;
    QLineEdit *newNameEdit = nullptr;
    QLabel *probeTypeLabel = nullptr;
    QComboBox *probeTypeCombo = nullptr;
    // The unit resistance of the chosen probe, or one typed in for a probe not in the list.
    QLabel *unitResistanceLabel = nullptr;
    QLineEdit *unitResistanceEdit = nullptr;
    QLabel *unitResistanceUnitLabel = nullptr;
    QRadioButton *radMetres = nullptr;
    QRadioButton *radFeet = nullptr;
    QLabel *enterCommentLabel = nullptr;
    QPlainTextEdit *showCommentEdit = nullptr;
    QLabel *retrievedMessageLabel = nullptr;
    QLabel *kvPercentDoneLabel = nullptr;
    QPushButton *downloadButton = nullptr;
    QPushButton *cancelButton = nullptr;

    QWidget *newDirectoryPanel = nullptr;
    QLabel *newDirLabel = nullptr;
    QLineEdit *newDirectoryEdit = nullptr;
    QPushButton *newDirOKButton = nullptr;
    QPushButton *cancelNewDirButton = nullptr;
};
