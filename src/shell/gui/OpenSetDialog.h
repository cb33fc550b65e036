#pragma once

#include <QDialog>

class DirectoryLists;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class UserInterface;
class MainWindow;
class GraphHub;

// Chooses the settings file of a stored data set and opens it through the hub.
class OpenSetDialog : public QDialog
{
    Q_OBJECT

public:
    OpenSetDialog(GraphHub &hub, UserInterface &ui, MainWindow &mainWindow, const QString &examplesFolder);

    // Shows the dialog, modal, on the directory it was left in.
    void setup();
    QString getName() const;
    QString currentDirectory() const;
    // The directory list moves there (as if the person chose it).
    void changeDirectory(const QString &dir);

signals:
    // Hidden by Cancel; the main window shows the intro box again.
    void cancelled();
    // Closed for good.
    void unloaded();

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void layOutControls();
    void connectControls();
    void setCaptions();
    void drvList_Change(const QString &root);
    void directoryChanged();
    void clearChoice();
    void filList_Click();
    void txtNewName_Change();
    void cmdOpen_Click();
    void cmdHomeDir_Click();
    void cmdSetStartDirectory_Click();
    void cmdExamples_Click();
    // With the loading flag set, a change of drive does not move the directory list.
    void goToDirectory(const QString &dir);
    QStringList patterns() const;

    GraphHub &m_hub;
    UserInterface &m_ui;
    MainWindow &m_main;
    QString m_examplesFolder;
    bool m_loading = false;
    bool m_placed = false;

    QGroupBox *framGFN = nullptr;
    DirectoryLists *m_lists = nullptr;
    QLabel *lblDirectory = nullptr;
    QListWidget *filList = nullptr;
    QComboBox *cboPattern = nullptr;
    QLabel *lblName = nullptr;
    QLineEdit *txtNewName = nullptr;
    QLabel *lblComments = nullptr;
    QPlainTextEdit *txtShowComment = nullptr;
    QLabel *lblSerialNr = nullptr;
    QLineEdit *txtSerialNr = nullptr;
    QLabel *lblFileError = nullptr;
    QPushButton *cmdOpen = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdHomeDir = nullptr;
    QPushButton *cmdExamples = nullptr;
    QPushButton *cmdSetStartDirectory = nullptr;
};
