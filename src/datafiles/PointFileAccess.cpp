/*
 * Turns file status checks, positioned QFile reads and SafeFileWriter calls into functions that
 * raise KvError FileAccess instead of returning errors, with the caller's source on each.
 */
#include "datafiles/PointFileAccess.h"

#include "common/KvError.h"
#include "common/SafeFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

[[noreturn]] void throwAccessError(const QString &fileName, const QString &reason, const QString &source)
{
    throw KvError(KvErrorNr::FileAccess,
                  QStringLiteral("Path/File access error: %1 (%2)").arg(QDir::toNativeSeparators(fileName), reason),
                  source);
}

} // namespace

qint64 pointFileLength(const QString &fileName)
{
    const FileStatus status = regularFileStatus(fileName);
    // A status that is not usable raises with its refusal text; a usable one that is not a regular
    // file counts as no file.
    if (!status.isUsable())
        throw KvError(KvErrorNr::FileAccess, status.refusal, QStringLiteral("Point Files"));
    return status.isRegular() ? QFileInfo(fileName).size() : -1;
}

QByteArray readPointFileBytes(const QString &fileName, qint64 offset, qint64 count, const QString &source)
{
    const FileStatus status = regularFileStatus(fileName);
    if (status.isMissing())
        return QByteArray();
    QFile file;
    QString error;
    if (!openRegularFileForReading(file, fileName, error))
        throw KvError(KvErrorNr::FileAccess, error, source);
    // Asking at or past the end gives an empty result before any seek, so reading beyond a file is
    // not an error.
    if (offset >= file.size())
        return QByteArray();
    if (!file.seek(offset))
        throwAccessError(fileName, file.errorString(), source);
    QByteArray bytes = file.read(count);
    // Only a null result with the file's error set raises; a short result just means the file
    // ended first.
    if (bytes.isNull() && file.error() != QFileDevice::NoError)
        throwAccessError(fileName, file.errorString(), source);
    return bytes;
}

void writePointFileBytes(const QString &fileName, qint64 offset, QByteArrayView bytes, const QString &source)
{
    QString error;
    if (!SafeFileWriter::writeInPlace(fileName, offset, bytes, error))
        throw KvError(KvErrorNr::FileAccess, error, source);
}

void replacePointFile(const QString &fileName, QByteArrayView bytes, const QString &source)
{
    QString error;
    if (!SafeFileWriter::writeWhole(fileName, bytes, error))
        throw KvError(KvErrorNr::FileAccess, error, source);
}
