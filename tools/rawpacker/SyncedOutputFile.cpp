#include "SyncedOutputFile.h"

#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <io.h>
#endif

namespace {

bool bSyncedToDisk(int handle)
{
#ifdef Q_OS_UNIX
    return handle >= 0 && ::fsync(handle) == 0;
#elif defined(Q_OS_WIN)
    return handle >= 0 && ::_commit(handle) == 0;
#else
    Q_UNUSED(handle);
    return true;
#endif
}

} // namespace

SyncedOutputFile::SyncedOutputFile(const QString &path) : m_file(path)
{
    const QFileInfo info(path);
    if (info.isSymLink())
        throw PackingError{QStringLiteral("The target is a link: ") + QDir::toNativeSeparators(path)};
    if (info.exists() && !info.isFile())
        throw PackingError{QStringLiteral("The target is not a file: ") + QDir::toNativeSeparators(path)};
    if (!m_file.open(QIODevice::WriteOnly))
        fail(QStringLiteral("Can't create"));
}

void SyncedOutputFile::write(const char *data, qint64 size)
{
    if (size > 0 && m_file.write(data, size) != size)
        fail(QStringLiteral("Can't write"));
}

void SyncedOutputFile::overwriteAt(qint64 position, const QByteArray &bytes)
{
    const qint64 end = m_file.pos();
    if (!m_file.seek(position))
        fail(QStringLiteral("Can't write"));
    write(bytes.constData(), bytes.size());
    if (!m_file.seek(end))
        fail(QStringLiteral("Can't write"));
}

void SyncedOutputFile::commit()
{
    // The rename of commit() would go ahead after a failed flush.
    if (!m_file.flush())
        fail(QStringLiteral("Can't write"));
    if (!bSyncedToDisk(m_file.handle()))
        fail(QStringLiteral("Can't sync"));
    if (!m_file.commit())
        fail(QStringLiteral("Can't replace"));
}

void SyncedOutputFile::fail(const QString &what) const
{
    throw PackingError{what + u' ' + QDir::toNativeSeparators(m_file.fileName()) + QStringLiteral(": ")
                       + m_file.errorString()};
}
