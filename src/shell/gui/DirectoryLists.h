#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QFileSystemModel;
class QKeyEvent;
class QModelIndex;
class QTimer;
class QVBoxLayout;
class QTreeView;
class QWidget;

// The lists the file dialogs (open, save as, download) share: the drive list
// holds the mounted volumes, the directory list the folder tree of the chosen
// one, the file list the data sets in the current directory, and the
// directory label its path. The dialogs lay the widgets out and decide what a
// choice means; the lists only keep each other in step.
class DirectoryLists : public QObject
{
    Q_OBJECT

public:
    explicit DirectoryLists(QWidget *parent);

    QComboBox *driveList() const { return m_drives; }
    QTreeView *directoryTree() const { return m_tree; }
    // The file list and the label with the current directory's path are made
    // on first use, where the dialog wants them in its tab order; a dialog
    // without a file list leaves fileList uncalled.
    QListWidget *fileList();
    QLabel *directoryLabel();
    // A new column with the drive list above the directory list, which takes the height.
    QVBoxLayout *driveAndDirectoryColumn() const;
    // The file list is filled again whenever the window is activated: files
    // may have come or gone meanwhile.
    void refreshWhenActivated(QWidget &window);
    QString directory() const { return m_dir; }

    void fillDriveList();
    // The directory list moves there; the drive list follows quietly.
    void goToDirectory(const QString &dir);
    // The directory list moves there (as if the person chose it).
    void changeDirectory(const QString &dir);
    // The drive list shows the directory list's drive again.
    void driveFollowsDirectory();
    // The directory list moves to the root of a chosen drive; a drive that
    // cannot be read puts the drive list back. False then.
    bool chooseDrive(const QString &root);
    // The files of the current directory that match, by name, any case.
    QStringList filesInDirectory(const QStringList &patterns) const;
    // What the file list shows; it is filled anew with every directory.
    void setFilePatterns(const QStringList &patterns);
    // After a refresh the file chosen before stays chosen where it is still listed.
    void setKeepsChosenFile(bool keep) { m_keepsChosenFile = keep; }
    // Fills the file list again without telling of a change of choice.
    void refreshFileList();
    // The directory the file dialogs start in: the station's analysis start
    // directory, or the data folder when none is stored or it has gone.
    static QString startDirectory();
    // Raises a KvError when the station file cannot be written.
    static void storeStartDirectory(const QString &dir);
    // The tree keeps the current directory in sight while folders arrive.
    void keepCurrentInSight();

    static QString volumeRoot(const QString &dir);

signals:
    void directoryChanged(const QString &dir);
    // The person chose the drive of that root.
    void driveChosen(const QString &root);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showCurrentDirectoryInTree();
    void directoryTreeChanged(const QModelIndex &index);

    QComboBox *m_drives;
    QTreeView *m_tree;
    QListWidget *m_files = nullptr;
    QLabel *m_dirLabel = nullptr;
    QWidget *m_window = nullptr;
    QStringList m_patterns;
    bool m_keepsChosenFile = false;
    QFileSystemModel *m_model;
    QTimer *m_treeTimer;
    QString m_dir;
    bool m_syncingTree = false;
    bool m_treePending = false;
};

// The name boxes take letters and digits of the plain alphabet, the extra
// characters given, and the keys that edit or move without typing. Enter is
// the caller's business.
bool nameKeyDiscarded(const QKeyEvent &key, const QString &extraCharacters);
// The rules of a name box: Enter is swallowed, and on an empty box calls
// emptyName (which tells the person); the other keys as nameKeyDiscarded.
bool nameBoxKeyDiscarded(const QKeyEvent &key, const QLineEdit &box, const QString &extraCharacters,
                         const std::function<void()> &emptyName);
