#include "datafiles/PointFileAccess.h"

#include "common/KvError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

[[noreturn]] void throwAccessError(const QString &fileName, const QString &reason, const QString &source)
{
    throw KvError(KvErrorNr::FileAccess,
                  QStringLiteral("Path/File access error: %1 (%2)").arg(QDir::toNativeSeparators(fileName), reason),
                  source);
}

} // namespace

qint64 lPointFileLength(const QString &fileName)
{
    const QFileInfo info(fileName);
    return info.isFile() ? info.size() : -1;
}

QByteArray ReadPointFileBytes(const QString &fileName, qint64 offset, qint64 count, const QString &source)
{
    QFile file(fileName);
    if (!file.exists())
        return QByteArray();
    if (!file.open(QIODevice::ReadOnly))
        throwAccessError(fileName, file.errorString(), source);
    if (offset >= file.size())
        return QByteArray();
    if (!file.seek(offset))
        throwAccessError(fileName, file.errorString(), source);
    QByteArray bytes = file.read(count);
    if (bytes.isNull() && file.error() != QFileDevice::NoError)
        throwAccessError(fileName, file.errorString(), source);
    return bytes;
}

void WritePointFileBytes(const QString &fileName, qint64 offset, QByteArrayView bytes, const QString &source)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadWrite))
        throwAccessError(fileName, file.errorString(), source);
    // Writing past the end would leave the gap's contents to the platform.
    if (file.size() < offset && !file.resize(offset))
        throwAccessError(fileName, file.errorString(), source);
    if (!file.seek(offset) || file.write(bytes.data(), bytes.size()) != bytes.size() || !file.flush())
        throwAccessError(fileName, file.errorString(), source);
}

void ReplacePointFile(const QString &fileName, QByteArrayView bytes, const QString &source)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), bytes.size()) != bytes.size() || !file.commit())
        throwAccessError(fileName, file.errorString(), source);
}
