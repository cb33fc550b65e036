#pragma once

#include "common/SafeFileWriter.h"

#include <QString>

// Thrown with the reason a file could not be packed or expanded.
struct PackingError
{
    QString message;
};

// A file that appears under its name only when complete, through the
// program's safe-write path; dropped unfinished, it leaves the name as it was.
// Refuses a name that is a link or anything but a regular file.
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
    void check(bool done) const;

    SafeFileWriter m_file;
};
