#include "datafiles/SetWriteLock.h"

#include "common/KvError.h"

#include <QDir>
#include <QFileInfo>
#include <map>
#include <QLockFile>
#include <QMutex>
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

QString keyOf(const QString &settingsFile)
{
    return QFileInfo(settingsFile).absoluteFilePath();
}

// Why the set's files cannot be changed; empty when they can.
QString writeRefusal(const QString &settingsFile)
{
    const QFileInfo file(settingsFile);
    const QString name = QDir::toNativeSeparators(file.absoluteFilePath());
    if (file.exists() && !file.isWritable())
        return QStringLiteral("The data set cannot be changed: the settings file %1 is read-only.").arg(name);
    if (!QFileInfo(file.absolutePath()).isWritable())
        return QStringLiteral("The data set cannot be changed: the folder of %1 is not writable.").arg(name);
    return QString();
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
    if (!file->tryLock(g_waitMs)) {
        g_held.erase(m_key);
        if (file->error() == QLockFile::LockFailedError)
            throw KvError(KvErrorNr::FileAccess, kInUseMsg, kSource);
        throw KvError(KvErrorNr::FileAccess,
                      QStringLiteral("Cannot create the lock file %1.").arg(QDir::toNativeSeparators(lockFileName(m_key))),
                      kSource);
    }
    held.file = std::move(file);
    held.depth = 1;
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
