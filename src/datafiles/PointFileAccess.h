#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Positioned reads and writes of the fixed-layout point files. Each call opens
// and closes the file, so nothing stays open between two operations. A failure
// raises KvError FileAccess with the given source.

// Up to count bytes from offset on; fewer (or none) where the file ends first,
// and none at all when the file does not exist.
QByteArray readPointFileBytes(const QString &fileName, qint64 offset, qint64 count, const QString &source);

// Writes the bytes at offset, creating the file when absent, and syncs them to
// disk. A gap between the old end of the file and offset is filled with zero
// bytes, which read as empty entries.
void writePointFileBytes(const QString &fileName, qint64 offset, QByteArrayView bytes, const QString &source);

// Replaces the whole file in one step: a reader sees either the old or the new
// contents, never a half-written file.
void replacePointFile(const QString &fileName, QByteArrayView bytes, const QString &source);

// The file's length in bytes; -1 when there is no file. Something other than a
// regular file under the name (a link, a FIFO) raises KvError FileAccess.
qint64 pointFileLength(const QString &fileName);
