#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QComboBox;
class QFileSystemModel;
class QKeyEvent;
class QModelIndex;
class QTimer;
class QTreeView;
class QWidget;

// The drive and directory lists of the file dialogs: the drive list holds the
// mounted volumes, the directory list the folder tree of the chosen one.
class DirectoryLists : public QObject
{
    Q_OBJECT

public:
    explicit DirectoryLists(QWidget *parent);

    QComboBox *drvList() const { return m_drives; }
    QTreeView *dirList() const { return m_tree; }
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
    void dirList_Change(const QModelIndex &index);

    QComboBox *m_drives;
    QTreeView *m_tree;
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
