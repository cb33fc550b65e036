/*
 * Batches the disk syncs of files put in place during one operation on one thread. Each scope's
 * constructor raises a thread-local depth, and defer records absolute paths only while that depth
 * is above zero. The outermost scope's destructor syncs every recorded file, then each of their
 * folders once. It stores the result for lastFailure and logs any failure as a warning; it never
 * throws and never undoes the writes.
 */
#include "common/DurabilityScope.h"

#include "common/SafeFileWriter.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// One thread's state: how deeply scopes nest, the files waiting for a sync in the order first
// deferred, and the error text of the last outermost sync.
struct PendingSyncs
{
    int depth = 0;
    QStringList files;
    QString lastFailure;
};

thread_local PendingSyncs t_pending;

#ifdef Q_OS_UNIX
// A folder's file system may refuse to sync it with EINVAL; nothing is left to do then.
int syncPath(const QString &path, bool folder)
{
    // O_NOFOLLOW refuses a symbolic link in the final part of the path, and O_NONBLOCK keeps a
    // FIFO found there from blocking the open.
    const int flags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | (folder ? O_DIRECTORY : 0);
    const int fd = ::open(QFile::encodeName(path).constData(), flags);
    if (fd < 0)
        return errno == ENOENT ? 0 : errno; // a file removed since has nothing left to keep
    const int result = ::fsync(fd) == 0 || (folder && errno == EINVAL) ? 0 : errno;
    ::close(fd);
    return result;
}
#endif

QString syncAll(const QStringList &files)
{
    if (files.isEmpty())
        return QString();
    // A test hook can make the whole sync fail with an error number, reported against the first
    // file.
    if (const int injected = SafeFileWriter::faultForTesting(SafeWriteStep::Sync))
        return QStringLiteral("Cannot sync %1: %2").arg(QDir::toNativeSeparators(files.front()),
                                                         QString::fromLocal8Bit(std::strerror(injected)));
#ifdef Q_OS_UNIX
    // A set, so files sharing a folder lead to one sync of it, done after all files; the first
    // failure stops everything after it.
    QSet<QString> folders;
    for (const QString &file : files) {
        folders.insert(QFileInfo(file).absolutePath());
        if (const int error = syncPath(file, false))
            return QStringLiteral("Cannot sync %1: %2").arg(QDir::toNativeSeparators(file),
                                                             QString::fromLocal8Bit(std::strerror(error)));
    }
    for (const QString &folder : folders)
        if (const int error = syncPath(folder, true))
            return QStringLiteral("Cannot sync the folder %1: %2").arg(QDir::toNativeSeparators(folder),
                                                                        QString::fromLocal8Bit(std::strerror(error)));
#endif
    return QString();
}

} // namespace

DurabilityScope::DurabilityScope()
{
    ++t_pending.depth;
}

DurabilityScope::~DurabilityScope()
{
    // Only the outermost scope syncs; an inner one just lowers the depth.
    if (--t_pending.depth > 0)
        return;
    // The list is emptied before syncing, so the next outermost scope starts with nothing pending
    // even when this sync fails.
    const QStringList files = std::exchange(t_pending.files, {});
    t_pending.lastFailure = syncAll(files);
    // The files are in place either way; only their lasting a power cut is in doubt.
    if (!t_pending.lastFailure.isEmpty())
        qWarning().noquote() << t_pending.lastFailure;
}

bool DurabilityScope::isOpen()
{
    return t_pending.depth > 0;
}

bool DurabilityScope::defer(const QString &path)
{
    if (t_pending.depth == 0)
        return false;
    // Made absolute, so one file deferred under two spellings is synced once.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (!t_pending.files.contains(absolute))
        t_pending.files.append(absolute);
    return true;
}

QString DurabilityScope::lastFailure()
{
    return t_pending.lastFailure;
}
