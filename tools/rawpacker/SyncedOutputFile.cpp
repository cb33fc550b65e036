/*
 * Wraps SafeFileWriter so that each failed step throws PackingError with the writer's error text;
 * the file is opened in the constructor.
 */
#include "SyncedOutputFile.h"

SyncedOutputFile::SyncedOutputFile(const QString &path) : m_file(path)
{
    check(m_file.open());
}

void SyncedOutputFile::write(const char *data, qint64 size)
{
    // Empty writes are skipped, such as a compression step that produced no output.
    if (size > 0)
        check(m_file.write(QByteArrayView(data, size)));
}

void SyncedOutputFile::overwriteAt(qint64 position, const QByteArray &bytes)
{
    check(m_file.overwriteAt(position, bytes));
}

void SyncedOutputFile::commit()
{
    check(m_file.commit());
}

void SyncedOutputFile::check(bool done) const
{
    if (!done)
        throw PackingError{m_file.errorString()};
}
