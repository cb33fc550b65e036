#include "datafiles/SetWriteLock.h"

#include "common/KvError.h"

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
constexpr qint64 kOwnerlessStaleMs = 1000;

QString keyOf(const QString &settingsFile)
{
    return QFileInfo(settingsFile).absoluteFilePath();
}

// Why the set's files cannot be changed; empty when they can.
QString writeRefusal(const QString &settingsFile)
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

// The temporary files of an edit killed part-way: the settings file's and the
// point files'. Only an edit holding the lock writes them, so none is in use.
void removeLeftoverTemporaries(const QString &settingsFile)
{
    const QFileInfo file(settingsFile);
    const QString stem = file.fileName().section(u'.', 0, 0);
    QDir folder = file.absoluteDir();
    const QStringList patterns{QStringLiteral(".%1-*.part").arg(file.fileName()),
                               QStringLiteral(".%1.[rst][0-9][0-9]-*.part").arg(stem),
                               QStringLiteral(".%1.m[lv][0-9]*-*.part").arg(stem)};
    for (const QString &name : folder.entryList(patterns, QDir::Files | QDir::Hidden | QDir::System))
        folder.remove(name);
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
        // A process killed between creating the lock file and writing its id
        // into it leaves a lock that names no owner: stale once it is old.
        qint64 pid = 0;
        QString host, application;
        if (!file->getLockInfo(&pid, &host, &application)
            && QFileInfo(file->fileName()).lastModified().msecsTo(QDateTime::currentDateTime()) > kOwnerlessStaleMs)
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
