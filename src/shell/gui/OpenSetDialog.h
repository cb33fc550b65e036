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
    void driveListChanged(const QString &root);
    void directoryChanged();
    void clearChoice();
    void fileListClicked();
    void newNameChanged();
    void openClicked();
    void homeDirClicked();
    void setStartDirectoryClicked();
    void examplesClicked();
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
    QLabel *directoryLabel = nullptr;
    QListWidget *fileList = nullptr;
    QComboBox *patternCombo = nullptr;
    QLabel *nameLabel = nullptr;
    QLineEdit *newNameEdit = nullptr;
    QLabel *commentsLabel = nullptr;
    QPlainTextEdit *showCommentEdit = nullptr;
    QLabel *blastLabel = nullptr;
    QPlainTextEdit *showBlastEdit = nullptr;
    QLabel *serialNrLabel = nullptr;
    QLineEdit *serialNrEdit = nullptr;
    QLabel *fileErrorLabel = nullptr;
    QPushButton *openButton = nullptr;
    QPushButton *cancelButton = nullptr;
    QPushButton *homeDirButton = nullptr;
    QPushButton *examplesButton = nullptr;
    QPushButton *setStartDirectoryButton = nullptr;
};
