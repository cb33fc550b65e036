#include "datafiles/SetWriteLock.h"

#include "common/KvError.h"
#include "datafiles/SetFileJournal.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <map>
#include <QLockFile>
#include <QMutex>
#include <QRandomGenerator>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <memory>

namespace {

struct HeldLock
{
    std::unique_ptr<QLockFile> file;
    int depth = 0;
};

QMutex g_mutex;
std::map<QString, HeldLock> g_held;
// Long enough for another program's single edit, short enough not to look hung.
int g_waitMs = 4000;
// A live owner takes its kernel lock within microseconds of creating the file.
constexpr qint64 kOwnerlessStaleMs = 1000;

QString keyOf(const QString &settingsFile)
{
    return QFileInfo(settingsFile).absoluteFilePath();
}

} // namespace

QString SetWriteLock::writeRefusal(const QString &settingsFile)
{
    const QFileInfo file(settingsFile);
    const QString name = QDir::toNativeSeparators(file.absoluteFilePath());
    // A file marked read-only is one for every user, also one the system lets write.
    constexpr QFile::Permissions kAnyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    if (file.exists() && (!file.isWritable() || !(file.permissions() & kAnyWrite)))
        return QStringLiteral("The data set cannot be changed: the settings file %1 is read-only.").arg(name);
    if (!QFileInfo(file.absolutePath()).isWritable())
        return QStringLiteral("The data set cannot be changed: the folder of %1 is not writable.").arg(name);
    return QString();
}

namespace {

// The temporary files of an edit killed part-way: the settings file's and the
// point files'. Only an edit holding the lock writes them, so none is in use.
// Also the lock's own removal locks ("<lock>.rmlock", nested for a removal
// lock itself stale) of a program killed while it took a dead owner's lock
// over: they guard that takeover only, and nobody takes over a live lock.
// And the side files of a replacement of several files that never committed.
void removeLeftoverTemporaries(const QString &settingsFile)
{
    const QFileInfo file(settingsFile);
    const QString stem = file.fileName().section(u'.', 0, 0);
    QDir folder = file.absoluteDir();
    const QStringList patterns = QStringList{QStringLiteral(".%1-*.part").arg(file.fileName()),
                                             QStringLiteral(".%1.[rst][0-9][0-9]-*.part").arg(stem),
                                             QStringLiteral(".%1.m[lv][0-9]*-*.part").arg(stem),
                                             QStringLiteral("%1.lock.rmlock*").arg(file.fileName())}
                                 + SetFileJournal::leftoverPatterns(settingsFile);
    for (const QString &name : folder.entryList(patterns, QDir::Files | QDir::Hidden | QDir::System))
        folder.remove(name);
}

// The lock file's owner holds a kernel lock on it while it lives (QLockFile
// takes one right after creating the file); the kernel drops it when the owner
// dies. This catches what the owner's process id cannot: a process killed
// before it wrote its id, a zombie not yet reaped, an id already reused.
bool hasNoLiveOwner(const QString &lockFile)
{
    const int fd = ::open(QFile::encodeName(lockFile).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool unheld = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    struct stat status{};
    const bool old = ::fstat(fd, &status) == 0
                     && QDateTime::fromSecsSinceEpoch(status.st_mtim.tv_sec).addMSecs(status.st_mtim.tv_nsec / 1000000)
                                .msecsTo(QDateTime::currentDateTime())
                            > kOwnerlessStaleMs;
    ::close(fd);
    return unheld && old;
}

} // namespace

QString SetWriteLock::lockFileName(const QString &settingsFile)
{
    return keyOf(settingsFile) + QStringLiteral(".lock");
}

void SetWriteLock::setWaitMs(int ms)
{
    g_waitMs = ms;
}

SetWriteLock::SetWriteLock(const QString &settingsFile) : m_key(keyOf(settingsFile))
{
    QMutexLocker guard(&g_mutex);
    HeldLock &held = g_held[m_key];
    if (held.depth > 0) {
        ++held.depth;
        return;
    }
    if (const QString refusal = writeRefusal(m_key); !refusal.isEmpty()) {
        g_held.erase(m_key);
        throw KvError(KvErrorNr::FileAccess, refusal, kSource);
    }
    auto file = std::make_unique<QLockFile>(lockFileName(m_key));
    // Only a lock whose process is gone is stale; an edit may take long.
    file->setStaleLockTime(0);
    // Short polls: the lock file's own wait backs off to seconds between tries.
    QDeadlineTimer deadline(g_waitMs);
    bool locked = file->tryLock(0);
    while (!locked && file->error() == QLockFile::LockFailedError && !deadline.hasExpired()) {
        QThread::msleep(5 + QRandomGenerator::global()->bounded(10));
        if (hasNoLiveOwner(file->fileName()))
            file->removeStaleLockFile();
        locked = file->tryLock(0);
    }
    if (!locked) {
        const int reason = errno;
        g_held.erase(m_key);
        if (file->error() == QLockFile::LockFailedError)
            throw KvError(KvErrorNr::FileAccess, kInUseMsg, kSource);
        throw KvError(KvErrorNr::FileAccess,
                      QStringLiteral("Cannot create the lock file %1: %2")
                          .arg(QDir::toNativeSeparators(lockFileName(m_key)), qt_error_string(reason)),
                      kSource);
    }
    held.file = std::move(file);
    held.depth = 1;
    // A replacement of several files cut short is finished before anyone reads them.
    try {
        SetFileJournal::finishMarked(m_key);
    } catch (...) {
        g_held.erase(m_key);
        throw;
    }
    removeLeftoverTemporaries(m_key);
}

SetWriteLock::~SetWriteLock()
{
    QMutexLocker guard(&g_mutex);
    auto it = g_held.find(m_key);
    if (it == g_held.end())
        return;
    if (--it->second.depth == 0)
        g_held.erase(it);
}
