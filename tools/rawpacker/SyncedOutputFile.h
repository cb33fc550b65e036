#pragma once

#include <QSaveFile>
#include <QString>

// Thrown with the reason a file could not be packed or expanded.
struct PackingError
{
    QString message;
};

// A file that appears under its name only when complete: written to a
// temporary file beside it, every write checked, flushed and synced to disk,
// then renamed. Dropped unfinished, it leaves the name as it was. Refuses a
// name that is a link, which the rename would follow.
class SyncedOutputFile
{
public:
    // Throws PackingError.
    explicit SyncedOutputFile(const QString &path);

    void write(const char *data, qint64 size);
    // Overwrites bytes already written, then goes on at the end.
    void overwriteAt(qint64 position, const QByteArray &bytes);
    void commit();

private:
    [[noreturn]] void fail(const QString &what) const;

    QSaveFile m_file;
};
