#pragma once

#include <QDialog>
#include <memory>

class CopySet;
class DirectoryLists;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class RawPacker;
class UserInterface;
class GraphHub;

// "Save Data Set As": copies every file of an open data set under a new name
// into the chosen directory.
class CopySetDialog : public QDialog
{
    Q_OBJECT

public:
    // Without a packer given, the maker's packing program expands compressed
    // sets.
    CopySetDialog(GraphHub &hub, UserInterface &ui, QWidget *mainWindow, RawPacker *packer = nullptr);
    ~CopySetDialog() override;

    // Sets the dialog up for the set of that settings file and shows it, modal.
    void setFileBoxForCopy(const QString &setName);
    QString currentDirectory() const;
    void changeDirectory(const QString &dir);
    // Hides and unloads the dialog (it deletes itself).
    void unload();

signals:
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
    void showFreeSpace(const QString &path);
    void driveListChanged(const QString &root);
    void fileListClicked();
    void newNameChanged();
    void saveClicked();

    GraphHub &m_hub;
    UserInterface &m_ui;
    QWidget *m_main;
    std::unique_ptr<RawPacker> m_ownPacker;
    std::unique_ptr<CopySet> m_copy;
    bool m_placed = false;

    QFrame *framLists = nullptr;
    DirectoryLists *m_lists = nullptr;
    QListWidget *fileList = nullptr;
    QLabel *fileNameLabel = nullptr;
    QLineEdit *newNameEdit = nullptr;
    QLabel *setNameLabel = nullptr;
    QLabel *spaceFreeLabel = nullptr;
    QLabel *copyMsgLabel = nullptr;
    QLabel *noMoreCompressionLabel = nullptr;
    QPushButton *saveButton = nullptr;
    QPushButton *cancelButton = nullptr;
};
