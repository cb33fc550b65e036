/*
 * Keeps a current directory, m_dir, and shows it in a drive combo box and a folder tree over
 * QFileSystemModel, plus an optional file list and path label. changeDirectory is the common path:
 * it normalises the directory, re-roots the model when the volume changes, reveals the folder in
 * the tree, updates the label and file list, and emits directoryChanged. m_syncingTree keeps
 * programmatic tree changes from being taken as user choices. m_treePending and a single-shot
 * timer bring the current folder back into sight as the model loads, until the user handles the
 * tree.
 */
#include "shell/gui/DirectoryLists.h"

#include "common/KvError.h"
#include "datafiles/ProgramConfig.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QStorageInfo>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

const QString kStartDirectoryKey = QStringLiteral("Korvalis Analysis Start Directory");

} // namespace

DirectoryLists::DirectoryLists(QWidget *parent)
    : QObject(parent), m_drives(new QComboBox(parent)), m_tree(new QTreeView(parent)),
      m_model(new QFileSystemModel(this)), m_treeTimer(new QTimer(this))
{
    m_drives->setObjectName(QStringLiteral("drvList"));
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_tree->setObjectName(QStringLiteral("dirList"));
    m_tree->setModel(m_model);
    m_tree->setHeaderHidden(true);
    // Only the name column stays visible.
    for (int column = 1; column < m_model->columnCount(); ++column)
        m_tree->hideColumn(column);
    m_tree->setMinimumWidth(260);

    // The model reads folders in the background: the tree shows the current
    // directory once the folders above it have been read.
    m_treeTimer->setSingleShot(true);
    connect(m_treeTimer, &QTimer::timeout, this, &DirectoryLists::showCurrentDirectoryInTree);
    // The timer's default zero interval folds bursts of model signals into one call once control
    // returns to the event loop.
    connect(m_model, &QFileSystemModel::directoryLoaded, m_treeTimer, qOverload<>(&QTimer::start));
    connect(m_model, &QFileSystemModel::rowsInserted, m_treeTimer, qOverload<>(&QTimer::start));
    connect(m_model, &QFileSystemModel::layoutChanged, m_treeTimer, qOverload<>(&QTimer::start));
    connect(m_drives, &QComboBox::activated, this,
            [this](int index) { emit driveChosen(m_drives->itemData(index).toString()); });
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { directoryTreeChanged(current); });
    m_tree->viewport()->installEventFilter(this);
    m_tree->installEventFilter(this);
    connect(m_tree->verticalScrollBar(), &QScrollBar::sliderPressed, this, [this] { m_treePending = false; });
}

QString DirectoryLists::volumeRoot(const QString &dir)
{
    const QStorageInfo volume(dir);
    // An invalid volume falls back to the filesystem root.
    return volume.isValid() ? volume.rootPath() : QDir::rootPath();
}

void DirectoryLists::fillDriveList()
{
    m_drives->clear();
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        // Volumes that are not ready, or whose root is not a directory, are left out of the list.
        if (!volume.isValid() || !volume.isReady() || !QFileInfo(volume.rootPath()).isDir())
            continue;
        QString text = QDir::toNativeSeparators(volume.rootPath());
        if (!volume.name().isEmpty())
            text += QStringLiteral("  [") + volume.name() + u']';
        m_drives->addItem(text, volume.rootPath());
    }
}

void DirectoryLists::driveFollowsDirectory()
{
    const QString root = volumeRoot(m_dir);
    int index = m_drives->findData(root);
    if (index < 0) {
        // A volume missing from the list is appended so the combo can still show it.
        m_drives->addItem(QDir::toNativeSeparators(root), root);
        index = m_drives->count() - 1;
    }
    // Blocks the combo's signals so that this programmatic selection triggers no listeners.
    const QSignalBlocker quiet(m_drives);
    m_drives->setCurrentIndex(index);
}

bool DirectoryLists::chooseDrive(const QString &root)
{
    const QFileInfo drive(root);
    if (!drive.isDir() || !drive.isReadable()) {
        // The combo returns to the drive of the directory still in use.
        driveFollowsDirectory();
        return false;
    }
    changeDirectory(root);
    return true;
}

QStringList DirectoryLists::filesInDirectory(const QStringList &patterns) const
{
    // Files only, sorted by name case-insensitively.
    return QDir(m_dir).entryList(patterns, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

void DirectoryLists::setFilePatterns(const QStringList &patterns)
{
    m_patterns = patterns;
}

QListWidget *DirectoryLists::fileList()
{
    if (!m_files) {
        // Created on first request and parented to the tree's parent widget; later calls return
        // the same list.
        m_files = new QListWidget(m_tree->parentWidget());
        m_files->setObjectName(QStringLiteral("filList"));
    }
    return m_files;
}

void DirectoryLists::refreshFileList()
{
    // Without patterns the directory would list every file, without a directory the working one.
    if (!m_files || m_patterns.isEmpty() || m_dir.isEmpty())
        return;
    // The chosen name is kept only when m_keepsChosenFile is set, and is selected again if it is
    // still present after the refill.
    const QString chosen = m_keepsChosenFile && m_files->currentItem() ? m_files->currentItem()->text() : QString();
    // Blocking signals keeps the clear and refill from reporting selection changes.
    const QSignalBlocker quiet(m_files);
    m_files->clear();
    m_files->addItems(filesInDirectory(m_patterns));
    const auto same = m_files->findItems(chosen, Qt::MatchExactly);
    if (!chosen.isEmpty() && !same.isEmpty())
        m_files->setCurrentItem(same.first());
}

QLabel *DirectoryLists::directoryLabel()
{
    if (!m_dirLabel) {
        m_dirLabel = new QLabel(m_tree->parentWidget());
        m_dirLabel->setObjectName(QStringLiteral("lblDirectory"));
        m_dirLabel->setTextFormat(Qt::PlainText);
        m_dirLabel->setStyleSheet(QStringLiteral("color: #44505c;"));
        // Ignored horizontally so a long path cannot widen the dialog; the tooltip still shows the
        // whole path.
        m_dirLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    return m_dirLabel;
}

QVBoxLayout *DirectoryLists::driveAndDirectoryColumn() const
{
    // A new layout on each call, which the caller must place. The tree takes the stretch.
    auto *column = new QVBoxLayout;
    column->addWidget(m_drives);
    column->addWidget(m_tree, 1);
    return column;
}

void DirectoryLists::refreshWhenActivated(QWidget &window)
{
    m_window = &window;
    // Each activation refreshes the file list, so files created while the window was in the
    // background appear.
    window.installEventFilter(this);
}

QString DirectoryLists::startDirectory()
{
    try {
        const QString stored = ProgramConfig::stationSetting(kStartDirectoryKey);
        // A stored directory that no longer exists falls back to the data folder.
        if (QFileInfo(stored).isDir())
            return stored;
    } catch (...) {
        // An unreadable station file is no reason to refuse the dialog: the data folder serves.
    }
    return ProgramConfig::dataFolder();
}

void DirectoryLists::storeStartDirectory(const QString &dir)
{
    ProgramConfig::writeStationSetting(kStartDirectoryKey, QDir::toNativeSeparators(dir));
}

void DirectoryLists::goToDirectory(const QString &dir)
{
    changeDirectory(dir);
    // Unlike chooseDrive, where the combo already shows the drive, an arbitrary directory needs
    // the combo brought into line.
    driveFollowsDirectory();
}

void DirectoryLists::changeDirectory(const QString &dir)
{
    // For example, "data/../logs" with a working directory of /home/u becomes "/home/u/logs".
    m_dir = QDir::cleanPath(QFileInfo(dir).absoluteFilePath());
    const QString root = volumeRoot(m_dir);
    // The root is reset only when the volume changes, because setRootPath reloads the model. The
    // guard keeps the resulting current-index change from re-entering changeDirectory.
    m_syncingTree = true;
    if (m_model->rootPath() != root) {
        m_model->setRootPath(root);
        m_tree->setRootIndex(m_model->index(root));
    }
    m_syncingTree = false;
    m_treePending = true;
    showCurrentDirectoryInTree();
    if (m_dirLabel) {
        m_dirLabel->setText(QDir::toNativeSeparators(m_dir));
        m_dirLabel->setToolTip(m_dirLabel->text());
    }
    refreshFileList();
    emit directoryChanged(m_dir);
}

void DirectoryLists::keepCurrentInSight()
{
    m_treePending = true;
    // Re-arms the reveal and schedules it for after pending events.
    m_treeTimer->start();
}

void DirectoryLists::showCurrentDirectoryInTree()
{
    // Folders still arriving move the current one, so it is brought back into
    // sight until the person takes the tree in hand.
    if (!m_treePending)
        return;
    const QModelIndex current = m_model->index(m_dir);
    // The folder may not be loaded yet; the next model signal retries through the timer.
    if (!current.isValid())
        return;
    m_syncingTree = true;
    m_tree->setCurrentIndex(current);
    m_tree->scrollTo(current, QAbstractItemView::PositionAtCenter);
    m_syncingTree = false;
}

void DirectoryLists::directoryTreeChanged(const QModelIndex &index)
{
    // Only user selections reach changeDirectory.
    if (m_syncingTree || !index.isValid())
        return;
    changeDirectory(m_model->filePath(index));
}

bool DirectoryLists::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::WindowActivate)
        refreshFileList();
    // Any mouse press, wheel or key on the tree means the user has taken it in hand, so the
    // automatic reveal stops.
    if ((watched == m_tree || watched == m_tree->viewport())
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::Wheel
            || event->type() == QEvent::KeyPress))
        m_treePending = false;
    // Events are only observed; the base result lets them through.
    return QObject::eventFilter(watched, event);
}

// Returns true when a key typed into a name box should be dropped. Editing and navigation keys
// pass, as do ASCII letters and digits and the given extra characters. An "é" is dropped unless it
// is listed in extraCharacters.
bool nameKeyDiscarded(const QKeyEvent &key, const QString &extraCharacters)
{
    switch (key.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
        return false;
    default:
        break;
    }
    const QString text = key.text();
    if (text.isEmpty())
        return false; // moves the cursor, types nothing
    // Text of more than one character, such as an input-method composition, is dropped whole.
    if (text.size() != 1)
        return true;
    const QChar c = text.at(0);
    return !((c.unicode() < 128 && c.isLetterOrNumber()) || extraCharacters.contains(c));
}

bool nameBoxKeyDiscarded(const QKeyEvent &key, const QLineEdit &box, const QString &extraCharacters,
                         const std::function<void()> &emptyName)
{
    // Return and Enter are always consumed. An empty box calls emptyName first, so the caller can
    // react to the missing name.
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
        if (box.text().isEmpty())
            emptyName();
        return true;
    }
    return nameKeyDiscarded(key, extraCharacters);
}
